// Orders played through the game in progress: rounds, contacts where the
// pieces stand at each moment, the same history, journal and draws as the
// keys, the report, and the undo of a phase.
#include "aide_partie.h"

#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "journal/phrases.h"
#include "partie/jeu_ordres.h"

using namespace vorlan;
using namespace vorlan::test;

namespace {

// Noire and Blanche face +x on one row, Blanche 0.5 inch ahead; Grise
// apart.
void preparer(const dossier_partie& d)
{
    d.ecrire("cars.txt", "10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                         "14.5;16;0;2;4;Blanche;blanche.png;0;0;0;0\r\n"
                         "30;5;1.570796326794895;1;2;Grise;noire.png;0;0;0;0\r\n");
}

ordres lire(partie_ouverte& o, const char* texte)
{
    ordres r = lire_ordres(QString::fromUtf8(texte), o.j());
    EXPECT_TRUE(r.bon()) << (r.fautes.empty() ? "" : r.fautes[0].message.toStdString());
    return r;
}

struct dossier_trois : dossier_partie {
    dossier_trois() { preparer(*this); }
};

// The three vehicles' game opened, its orders ready to play.
struct tour_ordres {
    dossier_trois d;
    partie_ouverte o;
    joueur_ordres j;
    explicit tour_ordres(const char* texte, int difficulte = 1, std::uint64_t graine = 1)
        : o(d, graine), j(o.p, lire(o, texte), difficulte)
    {
    }
};

// The MANOEUVRE lines of a journal from the piece on, without number, time
// and check, and without the orders' phase and line when `sans_ordre`.
QStringList manoeuvres(const QByteArray& journal, bool sans_ordre = false)
{
    QStringList m;
    for (const QByteArray& l : journal.split('\n'))
        if (l.startsWith("MANOEUVRE;")) {
            QStringList c = QString::fromUtf8(l.trimmed()).split(QLatin1Char(';'));
            c = c.mid(3, c.size() - 4);
            if (sans_ordre)
                c.removeIf([](const QString& f) { return f.startsWith(QStringLiteral("phase=")) ||
                                                         f.startsWith(QStringLiteral("ordre=")); });
            m << c.join(QLatin1Char(';'));
        }
    return m;
}

} // namespace

// Round k plays every k-th command, in the order of the lines.
TEST(ordres_jeu, les_tours_passent_ligne_apres_ligne)
{
    tour_ordres t("phase 1\nGrise : s x\nNoire : q\nBlanche : d d z\n");
    rapport_phase r;
    ASSERT_TRUE(t.j.jouer_phase(r));
    QStringList qui;
    for (const QString& l : manoeuvres(t.d.lire("journal.txt")))
        qui << l.section(QLatin1Char(';'), 2, 3);
    EXPECT_EQ(qui, QStringList({"Grise;mnu_translate", "Noire;mnu_tourneg", "Blanche;mnu_tourned",
                                "Grise;mnu_reculer", "Blanche;mnu_tourned", "Blanche;mnu_translate0"}));
    EXPECT_TRUE(t.j.fini());
    EXPECT_EQ(r.vehicules, (std::vector<int>{3, 1, 2}));
}

// Each command meets the others where they stand: a vehicle earlier in the
// round has already moved.
TEST(ordres_jeu, chacun_ou_il_se_trouve_a_ce_moment)
{
    struct cas {
        const char* texte;
        std::size_t contacts;
    };
    // Blanche first: both move on and stay half an inch apart. Noire first:
    // it touches Blanche, which then starts from inside Noire's front.
    for (const cas& c : {cas{"phase 1\nBlanche : s\nNoire : s\n", 0}, cas{"phase 1\nNoire : s\nBlanche : s\n", 2}}) {
        tour_ordres t(c.texte);
        rapport_phase r;
        ASSERT_TRUE(t.j.jouer_phase(r));
        ASSERT_EQ(r.contacts.size(), c.contacts) << c.texte;
        if (c.contacts) {
            EXPECT_EQ(r.contacts[0].vehicule, 1);
            EXPECT_EQ(r.contacts[0].commande, 1);
            EXPECT_EQ(r.contacts[0].touche, (piece_touchee{piece_touchee::genre::vehicule, 2}));
            EXPECT_EQ(r.contacts[1].vehicule, 2);
            EXPECT_EQ(r.contacts[1].touche, (piece_touchee{piece_touchee::genre::vehicule, 1}));
        }
        // The board marks every contact of the phase, not only the last
        // move's.
        EXPECT_EQ(t.o.p.marques_contacts().size(), c.contacts);
    }
}

// The orders and the same keys typed give the same poses, histories,
// journal lines and random draws.
TEST(ordres_jeu, comme_les_touches)
{
    dossier_trois d1, d2;
    partie_ouverte a(d1, 77), b(d2, 77);
    joueur_ordres j(a.p, lire(a, "phase 1\nGrise : s 3 d Z s X\n"), 1);
    std::vector<rapport_phase> r;
    ASSERT_TRUE(j.jouer_tout(r));
    ASSERT_TRUE(b.p.choisir_voiture(3));
    for (int k : {'s', '3', 'd', 'Z', 's', 'X'})
        b.p.touche(k);
    EXPECT_EQ(toutes_poses(a.j()), toutes_poses(b.j()));
    EXPECT_EQ(a.j().difficulte, b.j().difficulte);
    EXPECT_EQ(manoeuvres(d1.lire("journal.txt"), true), manoeuvres(d2.lire("journal.txt")));
    // The orders' lines say where they came from, the keys' do not.
    const QStringList lignes = manoeuvres(d1.lire("journal.txt"));
    ASSERT_EQ(lignes.size(), 5);
    for (const QString& l : lignes)
        EXPECT_TRUE(l.endsWith(QStringLiteral(";phase=1;ordre=2"))) << l.toStdString();
    EXPECT_FALSE(manoeuvres(d2.lire("journal.txt"))[0].contains(QStringLiteral("phase=")));
    // The same histories, step by step back.
    for (int i = 0; i < 6; ++i) {
        (void)a.p.annuler();
        (void)b.p.annuler();
        EXPECT_EQ(toutes_poses(a.j()), toutes_poses(b.j())) << i;
    }
}

TEST(ordres_jeu, rapport)
{
    tour_ordres t("phase 1\nGrise : s\nNoire : x s\nphase 2\nNoire : s\n");
    rapport_phase r;
    ASSERT_TRUE(t.j.jouer_phase(r));
    EXPECT_EQ(texte_rapport(t.o.j(), r, QLatin1Char(',')).toStdString(),
              "Phase 1\n"
              "Grise : x = 30, y = 6, cap 90°\n"
              "  aucun contact\n"
              "Noire : x = 10,5, y = 16, cap 0°\n"
              "  phase 1, commande 2 : Noire touche Blanche");
    ASSERT_TRUE(t.j.jouer_phase(r));
    EXPECT_EQ(texte_rapport(t.o.j(), r, QLatin1Char(',')).toStdString(),
              "Phase 2\n"
              "Noire : x = 11,5, y = 16, cap 0°\n"
              "  phase 2, commande 1 : Noire touche Blanche");
}

// "Annuler la phase": every vehicle of the phase where it stood before it,
// the others untouched, each vehicle's own undo going back to the end of
// the phase.
TEST(ordres_jeu, annuler_la_phase)
{
    tour_ordres t("phase 1\nGrise : s\nphase 2\nGrise : s s\nNoire : q x\n");
    rapport_phase r;
    ASSERT_TRUE(t.j.jouer_phase(r));
    const std::vector<double> apres_1 = toutes_poses(t.o.j());
    ASSERT_TRUE(t.j.jouer_phase(r));
    const std::vector<double> apres_2 = toutes_poses(t.o.j());
    EXPECT_EQ(t.j.phase_annulable(), 2);
    ASSERT_TRUE(t.j.annuler_phase());
    EXPECT_EQ(toutes_poses(t.o.j()), apres_1);
    EXPECT_EQ(t.j.phase_suivante(), 2);
    EXPECT_EQ(t.j.phase_annulable(), 1);
    // The phase plays again from where it was undone.
    ASSERT_TRUE(t.j.jouer_phase(r));
    EXPECT_EQ(toutes_poses(t.o.j()), apres_2);
    ASSERT_TRUE(t.j.annuler_phase());
    ASSERT_TRUE(t.j.annuler_phase());
    EXPECT_EQ(t.j.phase_annulable(), 0);
    EXPECT_FALSE(t.j.annuler_phase());
    // Grise's own undo steps back over the undo of the phase.
    ASSERT_TRUE(t.o.p.choisir_voiture(3));
    const double y = t.o.voiture(3).Posy();
    ASSERT_TRUE(t.o.p.annuler());
    EXPECT_NE(t.o.voiture(3).Posy(), y);
}

// A line starts at the difficulty in force when play starts; a digit
// changes it for the rest of its line only.
TEST(ordres_jeu, difficulte_de_chaque_ligne)
{
    tour_ordres t("phase 1\nGrise : z 4 z z\nNoire : z z\n", 2);
    rapport_phase r;
    ASSERT_TRUE(t.j.jouer_phase(r));
    QStringList difficultes;
    for (const QString& l : manoeuvres(t.d.lire("journal.txt")))
        difficultes << l.section(QLatin1Char(';'), 2, 2) + QLatin1Char('=') + l.section(QLatin1Char(';'), 5, 5);
    // Grise's digit holds for the rest of its line, not for Noire's.
    EXPECT_EQ(difficultes, QStringList({"Grise=2", "Noire=2", "Grise=4", "Noire=2", "Grise=4"}));
}

TEST(ordres_jeu, pas_de_jeu_avec_des_fautes)
{
    dossier_trois d;
    partie_ouverte o(d);
    const std::vector<double> avant = toutes_poses(o.j());
    joueur_ordres j(o.p, lire_ordres(QStringLiteral("phase 1\nGrise : s\nZorro : s\n"), o.j()), 1);
    rapport_phase r;
    EXPECT_FALSE(j.jouer_phase(r));
    EXPECT_EQ(toutes_poses(o.j()), avant);
}

// The undo of a phase is one PHASE line; read back, replayed and taken up
// after the program stopped without saving, it gives the same board and the
// same histories.
TEST(ordres_jeu, la_phase_annulee_au_journal)
{
    dossier_trois d;
    std::vector<double> apres_1, apres_2;
    {
        partie_ouverte o(d);
        joueur_ordres j(o.p, lire(o, "phase 1\nGrise : s\nphase 2\nGrise : s s\nNoire : q x\n"), 1);
        rapport_phase r;
        ASSERT_TRUE(j.jouer_phase(r));
        apres_1 = toutes_poses(o.j());
        ASSERT_TRUE(j.jouer_phase(r));
        apres_2 = toutes_poses(o.j());
        ASSERT_TRUE(j.annuler_phase());
        EXPECT_EQ(mots(d.lire("journal.txt")).last(), QStringLiteral("PHASE"));
        const journal_lu lu = lire_journal(fichier_journal(d.dossier()));
        ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
        const evenement& e = lu.evenements.back();
        ASSERT_EQ(e.type, type_evenement::phase);
        const phase_annulee& p = std::get<phase_annulee>(e.donnees);
        EXPECT_EQ(p.phase, 2);
        ASSERT_EQ(p.vehicules.size(), 2u);
        EXPECT_EQ(p.vehicules[0].piece.index, 3);
        EXPECT_EQ(p.vehicules[1].piece.nom, "Noire");
        EXPECT_NEAR(p.vehicules[0].piece.pose.y, o.voiture(3).Posy(), 1e-12);
        EXPECT_NEAR(p.vehicules[0].empiles.at(0).y, apres_2[7], 1e-12);
        EXPECT_TRUE(phrase(e, QLatin1Char(',')).contains(
            QStringLiteral("Phase 2 des ordres annulée : Grise (véhicule 3) revient en ")));
        // The replay shows the board as the undo left it.
        curseur_replay c(lu);
        const etat_pieces& etat = c.aller(static_cast<int>(lu.evenements.size()) - 1);
        ASSERT_EQ(etat.voitures.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(etat.voitures[i].pose.x, apres_1[3 * i], 1e-12);
            EXPECT_NEAR(etat.voitures[i].pose.y, apres_1[3 * i + 1], 1e-12);
            EXPECT_NEAR(etat.voitures[i].pose.a, apres_1[3 * i + 2], 1e-12);
        }
    }
    // Taken up: the board after the undo, and Grise's undo back to phase 2.
    partie_ouverte o(d, 1, true);
    for (std::size_t i = 0; i < apres_1.size(); ++i)
        EXPECT_NEAR(toutes_poses(o.j())[i], apres_1[i], 1e-12) << i;
    ASSERT_TRUE(o.p.choisir_voiture(3));
    ASSERT_TRUE(o.p.annuler());
    EXPECT_NEAR(o.voiture(3).Posy(), apres_2[7], 1e-12);
}

// With "Signaler les contacts" off the report still has the contacts, and
// the board and the caption show none.
TEST(ordres_jeu, contacts_du_rapport_sans_signalement)
{
    tour_ordres t("phase 1\nNoire : s\n");
    ecoute e(t.o.p);
    t.o.p.signaler_contacts(false);
    rapport_phase r;
    ASSERT_TRUE(t.j.jouer_phase(r));
    ASSERT_EQ(r.contacts.size(), 1u);
    EXPECT_TRUE(t.o.p.marques_contacts().empty());
    EXPECT_FALSE(e.legendes.last().contains(QStringLiteral("Contact")));
    EXPECT_TRUE(t.d.lire("journal.txt").contains("CONTACT;"));
}
