// What the game in progress tells the journal beyond the poses, so that it
// reads like the table: the draws of the random starts, the shooter and the
// target of a fire line, the bounds of the mouse gestures, and the lines a
// refusing disk keeps waiting, said in the caption.
#include "aide_partie.h"

#include "journal/lire_journal.h"
#include "journal/phrases.h"
#include "manoeuvres/manoeuvres.h"
#include "model/pi.h"
#include "partie/ligne_etat.h"

#include <cerrno>
#include <set>

#include <unistd.h>

using namespace vorlan;
using namespace vorlan::test;

namespace {

bool memes_poses(const zepion& a, const zepion& b)
{
    return a.Posx() == b.Posx() && a.Posy() == b.Posy() && a.Angle() == b.Angle();
}

// The manoeuvre events of a journal file.
std::vector<mouvement> manoeuvres_du_journal(const dossier_partie& d)
{
    std::vector<mouvement> m;
    for (const evenement& e : lire_journal(d.chemin("journal.txt")).evenements)
        if (e.type == type_evenement::manoeuvre)
            m.push_back(*e.mvt());
    return m;
}

} // namespace

// Each random start is played from the same pose over several seeds; what
// the caption and the journal say it drew must be the fixed command that
// lands the vehicle where it went (and, for the spin, the corner of the
// difficulty it set).
TEST(lectures, a_random_start_tells_what_it_drew_in_the_caption_and_the_journal)
{
    struct cas {
        const char* commande;
        const char* legende;
        const char* droite; // the fixed commands it stands for
        const char* gauche;
        int phase;
    };
    const cas table[] = {
        {"mnu_tonneau_rnd", "Début tonneau aléatoire", "mnu_tonneau_droit_start", "mnu_tonneau_gauche_start", 0},
        {"mnu_toupie_rnd", "début Toupie aléatoire", "mnu_toupie_droit_suite", "mnu_toupie_gauche_suite", 1},
        {"mnu_fish_maj_rnd", "fishtail majeur aleatoire", "mnu_fish_maj_droite", "mnu_fish_maj_gauche", 0},
    };
    const QString coins[] = {{}, {}, QStringLiteral(", autour du coin arrière gauche"),
                             QStringLiteral(", autour du coin arrière droit"), {},
                             QStringLiteral(", autour du coin avant gauche"),
                             QStringLiteral(", autour du coin avant droit")};
    for (const cas& c : table) {
        SCOPED_TRACE(c.commande);
        std::set<QString> vus;
        for (std::uint64_t graine = 1; graine <= 12; ++graine) {
            dossier_partie d;
            partie_ouverte o(d, graine);
            ecoute e(o.p);
            const zepion avant = o.voiture(1);
            ASSERT_TRUE(o.p.jouer(QString::fromLatin1(c.commande), 0));
            const int difficulte = o.j().difficulte;
            o.p.fermer();

            zepion droite = avant;
            zepion gauche = avant;
            int d1 = difficulte, d2 = difficulte;
            ASSERT_TRUE(executer(c.droite, c.phase, droite, d1, [] { return 0.0; }).has_value());
            ASSERT_TRUE(executer(c.gauche, c.phase, gauche, d2, [] { return 0.0; }).has_value());
            const bool a_droite = memes_poses(o.voiture(1), droite);
            ASSERT_TRUE(a_droite || memes_poses(o.voiture(1), gauche));
            QString tirage = a_droite ? QStringLiteral("à droite") : QStringLiteral("à gauche");
            if (c.phase > 0)
                tirage += coins[difficulte];
            vus.insert(tirage);

            ASSERT_FALSE(e.legendes.isEmpty());
            EXPECT_EQ(e.legendes.last(), QString::fromUtf8(c.legende) + QStringLiteral(" : ") + tirage
                                             + QStringLiteral("  —  ") + o.p.etat());
            const std::vector<mouvement> m = manoeuvres_du_journal(d);
            ASSERT_EQ(m.size(), 1u);
            EXPECT_EQ(QString::fromStdString(m[0].tirage), tirage);
        }
        EXPECT_GE(vus.size(), 2u); // both sides came up
    }
    // A fixed manoeuvre draws nothing and says nothing of a draw.
    dossier_partie d;
    partie_ouverte o(d);
    ecoute e(o.p);
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_tonneau_droit_start"), 0));
    EXPECT_EQ(e.legendes.last(), o.p.etat());
    o.p.fermer();
    const std::vector<mouvement> m = manoeuvres_du_journal(d);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].tirage.empty());
}

TEST(lectures, a_fire_line_is_journaled_and_told_with_its_shooter_and_target)
{
    dossier_partie d;
    {
        partie_ouverte o(d);
        o.p.noter_tir(tir{10, 16, 30, 16, 0.1}, true, false, QStringLiteral("Noire"), QStringLiteral("La Caisse"));
        o.p.noter_tir(tir{10, 16, 5, 5, 0.1}, false, false, QStringLiteral("Noire"), {});
        o.p.fermer();
    }
    const journal_lu lu = lire_journal(d.chemin("journal.txt"));
    ASSERT_TRUE(lu.dommages.empty());
    QStringList tirs;
    for (int k = 0; k < static_cast<int>(lu.evenements.size()); ++k)
        if (lu.evenements[static_cast<size_t>(k)].type == type_evenement::tir)
            tirs << phrase(lu, k, QLatin1Char(',')).mid(10);
    ASSERT_EQ(tirs.size(), 2);
    EXPECT_TRUE(tirs[0].startsWith(QStringLiteral("Tir de Noire sur la Caisse de (10 ; 16) vers (30 ; 16)")))
        << tirs[0].toStdString();
    EXPECT_TRUE(tirs[1].startsWith(QStringLiteral("Tir de Noire de (10 ; 16)"))) << tirs[1].toStdString();
}

// Two drags of the same scenery piece in a row, each begun at a press, are
// two gestures in the reading, even when the second one's first step moved
// nothing (the mark goes to its first line); steps without a press go on
// the gesture.
TEST(lectures, gestures_are_bounded_where_the_mouse_was_pressed)
{
    dossier_partie d;
    {
        partie_ouverte o(d);
        ASSERT_TRUE(o.p.choisir_decor(1));
        // The piece stands at (24, 8).
        for (const auto& [X, premier] : {std::pair{26.0, true}, {28.0, false}, {28.0, true}, {30.0, false},
                                         {31.0, true}, {32.0, false}})
            ASSERT_TRUE(o.p.pas_geste(genre_piece::decor, false, X, 8, premier));
        // A vehicle's resumed drag without a press stays one gesture.
        for (const auto& [X, premier] : {std::pair{12.0, true}, {13.0, false}, {14.0, false}})
            ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, X, 16, premier));
        o.p.fermer();
    }
    const journal_lu lu = lire_journal(d.chemin("journal.txt"));
    ASSERT_TRUE(lu.dommages.empty());
    ASSERT_EQ(lu.tours.size(), 1u);
    QStringList gestes;
    for (int k : lu.evenements_montres(0))
        if (lu.evenements[static_cast<size_t>(k)].type == type_evenement::glisser)
            gestes << phrase(lu, k, QLatin1Char(',')).mid(10);
    EXPECT_EQ(gestes, (QStringList{QStringLiteral("Caisse glissé de (24 ; 8) à (28 ; 8), cap 0°"),
                                   QStringLiteral("Caisse glissé de (28 ; 8) à (30 ; 8), cap 0°"),
                                   QStringLiteral("Caisse glissé de (30 ; 8) à (32 ; 8), cap 0°"),
                                   QStringLiteral("Noire glissé de (10 ; 16) à (14 ; 16), cap 90°")}));
}

// The disk refuses the journal for two moves: the first failure warns once,
// and every caption says how many lines wait; once it takes them again the
// caption is the plain status line and the journal holds every move.
TEST(lectures, the_caption_counts_the_journal_lines_waiting_for_the_disk)
{
    dossier_partie d;
    {
        partie_ouverte o(d);
        ecoute e(o.p);
        bool plein = true;
        o.p.journal().set_ecriture([&plein](int fd, const char* p, std::size_t n) -> ssize_t {
            if (!plein)
                return ::write(fd, p, n);
            errno = ENOSPC;
            return -1;
        });
        ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
        EXPECT_EQ(e.legendes.last(), o.p.etat() + QStringLiteral("  —  1 ligne du journal attend le disque"));
        EXPECT_EQ(e.avertissements.size(), 1);
        ASSERT_TRUE(o.p.regler_difficulte(2));
        EXPECT_EQ(e.legendes.last(), QStringLiteral("difficulté = 2  —  1 ligne du journal attend le disque"));
        ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
        EXPECT_EQ(o.p.attente_journal(), QStringLiteral("2 lignes du journal attendent le disque"));
        EXPECT_TRUE(e.legendes.last().endsWith(QStringLiteral("  —  2 lignes du journal attendent le disque")));
        EXPECT_EQ(e.avertissements.size(), 1); // told once per outage

        plein = false;
        ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
        EXPECT_EQ(e.legendes.last(), o.p.etat());
        EXPECT_TRUE(o.p.attente_journal().isEmpty());
        o.p.fermer();
    }
    EXPECT_EQ(manoeuvres_du_journal(d).size(), 3u);
}

// Every heading of a degree: the journal's sentence of a move shows the pose
// rounded (hundredths of an inch, tenths of a degree), whole degrees read
// whole, while the status line keeps its figures cut.
TEST(lectures, the_journal_sentences_round_poses_the_status_line_cuts_them)
{
    jeu j;
    j.voitures.Add({.Posx = -0.0004, .Posy = 12.3456789, .Angle = 0, .w = 1, .h = 2, .Notes = "Brutus"});
    zepion& v = j.voitures.Item(1);
    for (int k = -180; k <= 180; ++k) {
        v.set_Angle(k * PI / 180);
        // "Brutus(x,y,h°) dist =..." and "... arrive en (x ; y), cap h°."
        const QString etat = ligne_etat(j, v.Posx(), v.Posy(), QLatin1Char('.'));
        const QString pose_etat = etat.mid(etat.indexOf('(') + 1, etat.indexOf(QChar(0xB0)) - etat.indexOf('(') - 1);
        evenement e;
        e.type = type_evenement::manoeuvre;
        mouvement m;
        m.piece = {genre_piece::voiture, 1, "Brutus", {v.Angle(), v.Posy(), v.Posx()}};
        m.commande = "mnu_translate";
        m.legende = "Avancer 1";
        m.difficulte = 1;
        e.donnees = m;
        const QString texte = phrase(e, QLatin1Char('.'));
        const int ouvre = texte.lastIndexOf('(');
        QString pose_phrase = texte.mid(ouvre + 1, texte.lastIndexOf(QChar(0xB0)) - ouvre - 1);
        pose_phrase.replace(QStringLiteral(" ; "), QStringLiteral(",")).replace(QStringLiteral("), cap "),
                                                                              QStringLiteral(","));
        ASSERT_EQ(pose_phrase, QStringLiteral("0,12.35,%1").arg(k)) << "heading " << k << " degrees: " << texte.toStdString();
        ASSERT_TRUE(pose_etat.startsWith(QStringLiteral("-0.001,12.345,"))) << pose_etat.toStdString();
    }
}
