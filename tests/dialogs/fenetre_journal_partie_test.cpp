// The "Journal" window following a game in progress, with no main window:
// it reads the game's journal, follows the lines written, asks the game for
// the board after the chosen event, and for the present as it closes.
#include "../partie/aide_partie.h"

#include "dialogs/fenetre_journal.h"

#include <QListView>
#include <QTest>

namespace vorlan {
namespace {

using test::dossier_partie;
using test::partie_ouverte;
using test::toutes_poses;

int lignes_montrees(fenetre_journal& f)
{
    return f.findChild<QListView*>(QStringLiteral("lstEvenements"))->model()->rowCount();
}

TEST(fenetre_journal_partie, choosing_an_event_shows_the_past_and_closing_brings_the_present)
{
    dossier_partie d;
    partie_ouverte o(d);
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const std::vector<double> present = toutes_poses(o.j());
    fenetre_journal f;
    f.suivre(o.p);
    f.lire_la_partie();
    f.show();
    ASSERT_GT(lignes_montrees(f), 0);
    int manoeuvre = -1;
    for (size_t k = 0; k < f.journal()->evenements.size() && manoeuvre < 0; ++k)
        if (f.journal()->evenements[k].type == type_evenement::manoeuvre)
            manoeuvre = static_cast<int>(k);
    ASSERT_GE(manoeuvre, 0);
    f.choisir(manoeuvre);
    EXPECT_TRUE(o.p.montre_le_passe());
    EXPECT_NEAR(o.voiture(1).Posy(), 17, 1e-12); // after the first step only
    f.close();
    EXPECT_FALSE(o.p.montre_le_passe());
    EXPECT_EQ(toutes_poses(o.j()), present);
}

TEST(fenetre_journal_partie, the_open_window_follows_the_lines_written_and_closes_for_another_game)
{
    dossier_partie d;
    partie_ouverte o(d);
    fenetre_journal f;
    f.suivre(o.p);
    f.lire_la_partie();
    f.show();
    const int avant = static_cast<int>(f.journal()->evenements.size());
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    // Read again on its own thread, once for the burst.
    for (int k = 0; k < 200 && static_cast<int>(f.journal()->evenements.size()) < avant + 3; ++k)
        QTest::qWait(10);
    EXPECT_EQ(static_cast<int>(f.journal()->evenements.size()), avant + 3);

    dossier_partie autre;
    ASSERT_TRUE(o.p.ouvrir(autre.dossier(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
    EXPECT_FALSE(f.isVisible());
}

} // namespace
} // namespace vorlan
