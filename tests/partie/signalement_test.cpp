// What the game in progress tells rather than does in silence: a save over a
// piece file read in part asks first, "Non" by default.
#include "aide_partie.h"

#include "partie/ligne_etat.h"

using namespace vorlan;
using namespace vorlan::test;

namespace {

// A start file whose third line stops the reading: two vehicles read.
const QByteArray voitures_partielles = "10;16;0;2;4;Noire;noire.png\r\n"
                                       "30;16;0;2;4;Blanche;blanche.png\r\n"
                                       "x;16;0;2;4;Grise;noire.png\r\n"
                                       "40;16;0;2;4;Verte;noire.png\r\n";

} // namespace

TEST(signalement, a_save_after_a_partial_reading_asks_first_no_by_default)
{
    // The answer given, and whether the save then writes.
    const struct {
        const char* quoi;
        bool demandeur; // a window to ask (demander_choix)
        bool reponse;
        bool accepte;   // --partiel said beforehand
        bool ecrit;
    } cas[] = {
        {"the referee answers No", true, false, false, false},
        {"the referee answers Yes", true, true, false, true},
        {"nobody to ask: refused with a reason", false, false, false, false},
        {"accepted beforehand: no question", false, false, true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        dossier_partie d;
        d.ecrire("cars.txt", voitures_partielles);
        partie_ouverte o(d);
        ASSERT_EQ(o.j().voitures.Count(), 2);
        std::vector<question> posees;
        if (c.demandeur)
            o.p.demander_choix = [&](const question& q) {
                posees.push_back(q);
                return c.reponse;
            };
        if (c.accepte)
            o.p.accepter_lecture_partielle();
        o.p.jouer(QStringLiteral("mnu_translate"), 0);
        const resultat r = o.p.sauver_voitures();
        EXPECT_EQ(r.ok, c.ecrit);
        EXPECT_EQ(QFileInfo::exists(d.chemin("cars_cur.txt")), c.ecrit);
        if (c.demandeur) {
            ASSERT_EQ(posees.size(), 1u);
            EXPECT_FALSE(posees[0].oui_par_defaut);
            EXPECT_EQ(posees[0].non, QStringLiteral("&Non"));
            EXPECT_TRUE(posees[0].texte.startsWith(
                QStringLiteral("« cars.txt » n'a été lu que jusqu'à la ligne 3 (2 véhicules lus) : "
                               "« cars_cur.txt » ne garderait que ces véhicules")))
                << posees[0].texte.toStdString();
            // Asked once: a save accepted is the file from then on.
            if (c.reponse) {
                EXPECT_TRUE(o.p.sauver_voitures());
                EXPECT_EQ(posees.size(), 1u);
            }
        } else if (!c.accepte) {
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("Rien n'a été enregistré : « cars.txt » n'a été lu que "
                                                            "jusqu'à la ligne 3")))
                << r.message.toStdString();
        }
        // The scenery, read whole, saves without a question.
        const std::size_t avant = posees.size();
        EXPECT_TRUE(o.p.sauver_decors());
        EXPECT_EQ(posees.size(), avant);
    }
}

// A second run on a game another holds: told once at opening, shown as the
// holder has it, and nothing it does reaches the game's files.
TEST(signalement, a_game_held_by_another_opens_read_only)
{
    dossier_partie d;
    auto premiere = std::make_unique<partie_ouverte>(d);
    EXPECT_FALSE(premiere->p.lecture_seule());
    ASSERT_TRUE(premiere->p.jouer(QStringLiteral("mnu_translate"), 0));
    const QByteArray journal = d.lire("journal.txt");
    ASSERT_FALSE(journal.isEmpty());

    generateur g(2);
    partie seconde(g);
    seconde.regler_separateur(QLatin1Char('.'));
    int questions = 0;
    seconde.demander = [&](const QString&, const QString&) { return ++questions, false; };
    ecoute e(seconde);
    ASSERT_TRUE(seconde.ouvrir(d.dossier(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
    EXPECT_TRUE(seconde.lecture_seule());
    EXPECT_EQ(questions, 0);
    ASSERT_EQ(e.avertissements.size(), 1) << e.avertissements.join('\n').toStdString();
    EXPECT_TRUE(e.avertissements[0].startsWith(QStringLiteral("Une autre fenêtre de Vorlan est ouverte sur la partie")))
        << e.avertissements[0].toStdString();
    EXPECT_TRUE(e.avertissements[0].contains(QStringLiteral("lecture seule")));
    // Shown where the holder has it: the move taken up from its journal.
    ASSERT_NE(premiere->voiture(1).Posy(), 16);
    EXPECT_NEAR(seconde.le_jeu().voitures.Item(1).Posy(), premiere->voiture(1).Posy(), 1e-9);

    const std::vector<double> avant = toutes_poses(seconde.le_jeu());
    const QString refus = QStringLiteral("Lecture seule : une autre fenêtre de Vorlan tient cette partie");
    const std::function<resultat()> commandes[] = {
        [&] { return seconde.jouer(QStringLiteral("mnu_translate"), 0); },
        [&] { return seconde.pas_geste(genre_piece::voiture, false, 20, 20, true); },
        [&] { return seconde.annuler(); },
        [&] { return seconde.sauver_voitures(); },
        [&] { return seconde.sauver_decors(); },
        [&] { return seconde.charger(); },
        [&] { return seconde.nouveau_tour(); },
    };
    for (const auto& c : commandes) {
        e.titres.clear();
        const resultat r = c();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(e.titres, QStringList{refus});
    }
    EXPECT_EQ(toutes_poses(seconde.le_jeu()), avant);
    EXPECT_FALSE(QFileInfo::exists(d.chemin("cars_cur.txt")));
    seconde.fermer();
    EXPECT_EQ(d.lire("journal.txt"), journal);
    EXPECT_EQ(e.avertissements.size(), 1);

    // Once the holder is gone, the game plays again.
    premiere->p.fermer();
    premiere.reset();
    partie_ouverte troisieme(d);
    EXPECT_FALSE(troisieme.p.lecture_seule());
}

// The caption follows a drag to its end: after the last step it is the
// status line of the pose that step left, not of the one before.
TEST(signalement, the_caption_follows_a_drag_to_its_last_step)
{
    dossier_partie d;
    partie_ouverte o(d);
    ecoute e(o.p);
    ASSERT_TRUE(o.p.choisir_voiture(1));
    const std::pair<double, double> pas[] = {{12, 16}, {15, 18}, {19, 21}};
    bool premier = true;
    for (const auto& [x, y] : pas) {
        o.p.pointeur(x, y);
        e.legendes.clear();
        ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, x, y, premier));
        premier = false;
        ASSERT_FALSE(e.legendes.isEmpty());
        EXPECT_EQ(e.legendes.back(), ligne_etat(o.j(), x, y, QLatin1Char('.')));
    }
    // The pose the last step left is the one the caption names.
    const QString fin = e.legendes.back();
    EXPECT_EQ(fin, ligne_etat(o.j(), 19, 21, QLatin1Char('.')));
    const zepion& v = o.voiture(1);
    EXPECT_NE(v.Posx(), 10);
    o.p.pointeur(v.Posx(), v.Posy());
    EXPECT_EQ(o.p.etat(), ligne_etat(o.j(), v.Posx(), v.Posy(), QLatin1Char('.')));
}
