// A "Nouveau tour" pressed by mistake is taken back while nothing has moved
// in it; a take-up from before a turn's marker takes the turn back too.
#include "aide_partie.h"

#include "journal/lire_journal.h"
#include "journal/phrases.h"

using namespace vorlan;
using namespace vorlan::test;

namespace {

int tour_lu(const dossier_partie& d)
{
    return lire_journal(d.chemin("journal.txt")).tour;
}

} // namespace

TEST(annuler_tour, a_new_turn_with_nothing_moved_goes_back_and_the_journal_agrees)
{
    dossier_partie d;
    partie_ouverte o(d);
    ecoute e(o.p);
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const std::vector<double> poses = toutes_poses(o.j());
    ASSERT_TRUE(o.p.nouveau_tour());
    ASSERT_TRUE(o.p.nouveau_tour());
    ASSERT_EQ(o.p.journal().tour(), 3);
    o.p.noter_des(2, QStringLiteral("3 + 4 = 7")); // moves nothing

    const int signaux = e.journal;
    ASSERT_TRUE(o.p.annuler_nouveau_tour());
    EXPECT_EQ(o.p.journal().tour(), 2);
    EXPECT_GT(e.journal, signaux); // the corner reads the turn again
    EXPECT_EQ(e.legendes.last(), QStringLiteral("Tour 3 annulé : la partie revient au tour 2"));
    EXPECT_EQ(toutes_poses(o.j()), poses);
    journal_lu lu = lire_journal(d.chemin("journal.txt"));
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages.front().message().toStdString();
    EXPECT_EQ(lu.tour, 2);
    EXPECT_EQ(lu.tours.back().numero, 2);
    EXPECT_TRUE(phrase(lu.evenements.back(), QLatin1Char('.')).contains(QStringLiteral("revient au tour 2")));

    // Once more, to turn 1; then nothing is left to take back.
    ASSERT_TRUE(o.p.annuler_nouveau_tour());
    EXPECT_EQ(o.p.journal().tour(), 1);
    const QByteArray avant = d.lire("journal.txt");
    const resultat r = o.p.annuler_nouveau_tour();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("tour 1"))) << r.message.toStdString();
    EXPECT_EQ(d.lire("journal.txt"), avant);

    // The next "Nouveau tour" opens turn 2 again, and the journal reads whole,
    // in this run and the next.
    ASSERT_TRUE(o.p.nouveau_tour());
    EXPECT_EQ(o.p.journal().tour(), 2);
    o.p.fermer();
    lu = lire_journal(d.chemin("journal.txt"));
    EXPECT_TRUE(lu.dommages.empty());
    EXPECT_EQ(lu.tour, 2);
    partie_ouverte encore(d, 1, true);
    EXPECT_EQ(encore.p.journal().tour(), 2);
    EXPECT_EQ(tour_lu(d), 2);
}

TEST(annuler_tour, a_turn_where_a_piece_moved_is_not_taken_back)
{
    dossier_partie d;
    partie_ouverte o(d);
    ASSERT_TRUE(o.p.nouveau_tour());
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    // Even undone: the move is in the journal, and "Reprendre à cet
    // événement" is the way back.
    ASSERT_TRUE(o.p.annuler());
    const QByteArray avant = d.lire("journal.txt");
    const resultat r = o.p.annuler_nouveau_tour();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("une pièce y a bougé"))) << r.message.toStdString();
    EXPECT_EQ(o.p.journal().tour(), 2);
    EXPECT_EQ(d.lire("journal.txt"), avant);
}

TEST(annuler_tour, a_take_up_from_before_the_turn_marker_sets_the_turn_back)
{
    dossier_partie d;
    partie_ouverte o(d);
    o.p.demander_choix = [](const question&) { return true; };
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const std::vector<double> poses = toutes_poses(o.j());
    ASSERT_TRUE(o.p.nouveau_tour());
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    ASSERT_TRUE(o.p.nouveau_tour());
    ASSERT_EQ(o.p.journal().tour(), 3);
    const journal_lu lu = lire_journal(d.chemin("journal.txt"));
    int k = -1;
    for (int i = 0; i < static_cast<int>(lu.evenements.size()) && k < 0; ++i)
        if (lu.evenements[static_cast<std::size_t>(i)].type == type_evenement::manoeuvre)
            k = i;
    ASSERT_GE(k, 0);
    ASSERT_TRUE(o.p.reprendre_evenement(lu, k));
    EXPECT_EQ(o.p.journal().tour(), 1);
    // As the journal's 15 digits keep them.
    const std::vector<double> reprises = toutes_poses(o.j());
    ASSERT_EQ(reprises.size(), poses.size());
    for (size_t i = 0; i < poses.size(); ++i)
        EXPECT_NEAR(reprises[i], poses[i], 1e-12);
    const journal_lu apres = lire_journal(d.chemin("journal.txt"));
    EXPECT_TRUE(apres.dommages.empty());
    EXPECT_EQ(apres.tour, 1);
    ASSERT_EQ(apres.tours.size(), 1u);
    // A take-up within the turn leaves the turn where it is.
    ASSERT_TRUE(o.p.nouveau_tour());
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const journal_lu deux = lire_journal(d.chemin("journal.txt"));
    ASSERT_TRUE(o.p.reprendre_evenement(deux, static_cast<int>(deux.evenements.size()) - 2));
    EXPECT_EQ(o.p.journal().tour(), 2);
    EXPECT_EQ(tour_lu(d), 2);
}
