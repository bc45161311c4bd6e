// The scripted evening of the window's byte-for-byte test, played straight
// on the game in progress: its journal is the recorded one, time stamps
// aside. The drags are the window's, its pixels turned into board inches
// as a 801-pixel-wide window at "x1" turns them.
#include "aide_partie.h"
#include "soiree.h"

#include "game/repere.h"
#include "manoeuvres/touches.h"

#include <QFile>
#include <QPoint>

using namespace vorlan;
using namespace vorlan::test;

namespace {

// The board view of the window the evening was recorded in.
const repere kVue{12015, 8010, 48, 32};

// A drag in four steps between two viewport pixels, as the mouse tool
// gives it: the first step keeps the vehicle's pose.
void glisser(partie& p, genre_piece genre, bool pivoter, QPoint de, QPoint vers)
{
    for (int k = 0; k <= 4; ++k) {
        const QPoint q = de + (vers - de) * k / 4;
        const float x = static_cast<float>(q.x() * twips_par_pixel);
        const float y = static_cast<float>(q.y() * twips_par_pixel);
        ASSERT_TRUE(p.pas_geste(genre, pivoter, kVue.x_plateau(x), kVue.y_plateau(y), k == 0));
    }
}

} // namespace

TEST(soiree, the_journal_played_on_the_game_in_progress_is_the_recorded_one)
{
    dossier_partie d;
    {
        partie_ouverte o(d, 2024, true);
        partie& p = o.p;
        auto jouer = [&](const char* c) { ASSERT_TRUE(p.jouer(QString::fromLatin1(c), 0)); };
        p.touche('3');
        p.touche('d');
        p.touche('s');
        p.touche(code_fleche(fleche::haut));
        jouer("mnu_tonneau_rnd");
        glisser(p, genre_piece::voiture, false, {150, 200}, {260, 150});
        ASSERT_TRUE(p.annuler());
        ASSERT_TRUE(p.refaire());
        ASSERT_TRUE(p.choisir_voiture(2));
        glisser(p, genre_piece::voiture, true, {500, 200}, {430, 330});
        p.touche('q');
        jouer("mnu_toupie_rnd");
        ASSERT_TRUE(p.annuler());
        ASSERT_TRUE(p.choisir_decor(1));
        glisser(p, genre_piece::decor, false, {400, 100}, {420, 140});
        glisser(p, genre_piece::decor, true, {420, 140}, {480, 60});
        ASSERT_TRUE(p.sauver_voitures());
        ASSERT_TRUE(p.sauver_decors());
        ASSERT_TRUE(p.nouveau_tour());
        p.touche('5');
        jouer("mnu_fish_min_rnd");
        p.touche('e');
        ASSERT_TRUE(p.charger());
        p.touche('z');
        p.fermer();
    }
    QFile f(QString::fromUtf8(soiree_attendue));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << soiree_attendue;
    EXPECT_EQ(sans_horodatage(d.lire("journal.txt")), f.readAll());
}
