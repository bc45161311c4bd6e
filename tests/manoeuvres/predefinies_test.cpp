// Basic and predefined manoeuvres from the pose (0, 0) facing up, w = 1/2,
// h = 1: final pose, fixed corner, image refresh, one record, and undo.
#include "commun.h"

#include <cmath>
#include <string>

namespace vorlan::test {
namespace {

// Runs the basic and predefined commands through executer and compares the resulting pose with
// worked values or with geometry computed in the test. The kCas rows drive the first test, which
// also checks the refresh kind, a known corner, the single record and the undo. The other tests
// compare equivalent commands, follow the front and rear corners through a bend, and chain
// commands on one vehicle. Poses are noted before the command runs, because executer changes the
// vehicle in place.
struct cas_manoeuvre {
    const char* commande;
    int difficulte;
    double x, y, a;
    // In the table, rows that keep the heading at PI / 2 expect placer and rows that change it
    // expect dessiner.
    maj_image maj;
    coin fixe = coin::aucun; // a corner whose place after the command is known
    // Compared only when fixe is not coin::aucun, so rows without a corner can leave them at zero.
    double cx = 0, cy = 0;
};

// Angles are in radians and a right turn lowers them. For mnu_d1 the centre lies at (-0.25, 0.5)
// from the rear right corner (0.25, -0.5); turned by -15° that offset is (-0.112072, 0.547668),
// which puts the centre at (0.137928, 0.047668). For mnu_translate0 the distance is difficulty /
// 4, so 6 gives 1.5. mnu_dec_vir_droit ends 0.25 to the left of mnu_tourned: 0.137928 - 0.25 =
// -0.112072.
const cas_manoeuvre kCas[] = {
    {"mnu_translate", 1, 0, 1, PI / 2, maj_image::placer},
    {"mnu_translate01", 1, 0, 1, PI / 2, maj_image::placer},
    {"mnu_reculer", 1, 0, -0.5, PI / 2, maj_image::placer},
    {"mnu_translate0", 6, 0, 1.5, PI / 2, maj_image::placer},
    {"mnu_translate0", 1, 0, 0.25, PI / 2, maj_image::placer},
    {"mnu_translate0", 3, 0, 0.75, PI / 2, maj_image::placer},
    {"mnu_decg4", 1, -0.25, 0, PI / 2, maj_image::placer},
    {"mnu_decd4", 1, 0.25, 0, PI / 2, maj_image::placer},
    {"mnu_driftd", 1, 0.25, 1, PI / 2, maj_image::placer},
    {"mnu_driftd", 2, 0.25, 1, PI / 2, maj_image::placer},
    {"mnu_driftd", 3, 0.5, 1, PI / 2, maj_image::placer},
    {"mnu_driftd", 6, 0.5, 1, PI / 2, maj_image::placer},
    {"mnu_driftg", 2, -0.25, 1, PI / 2, maj_image::placer},
    {"mnu_driftg", 6, -0.5, 1, PI / 2, maj_image::placer},
    {"mnu_d1", 1, 0.137928, 0.047668, 1.308997, maj_image::dessiner, coin::ARD, 0.25, -0.5},
    {"mnu_dx1", 1, -0.120891, -0.081742, 1.832596, maj_image::dessiner, coin::ARD, 0.25, -0.5},
    {"mnu_g1", 1, -0.137928, 0.047668, 1.832596, maj_image::dessiner, coin::ARG, -0.25, -0.5},
    {"mnu_gx1", 1, 0.120891, -0.081742, 1.308997, maj_image::dessiner, coin::ARG, -0.25, -0.5},
    // Pivots do not depend on the difficulty.
    {"mnu_d1", 5, 0.137928, 0.047668, 1.308997, maj_image::dessiner, coin::ARD, 0.25, -0.5},
    {"mnu_tourned", 1, 0.137928, 1.047668, 1.308997, maj_image::dessiner, coin::ARD, 0.25, 0.5},
    {"mnu_tourned", 3, 0.426777, 1.03033, 0.785398, maj_image::dessiner},
    {"mnu_tourneg", 1, -0.137928, 1.047668, 1.832596, maj_image::dessiner, coin::ARG, -0.25, 0.5},
    {"mnu_tourneg", 3, -0.426777, 1.03033, 2.356194, maj_image::dessiner},
    {"mnu_dec_vir_droit", 1, -0.112072, 1.047668, 1.308997, maj_image::dessiner, coin::ARD, 0, 0.5},
    {"mnu_dec_vir_gauche", 1, 0.112072, 1.047668, 1.832596, maj_image::dessiner, coin::ARG, 0, 0.5},
};

TEST(predefinies, worked_cases_one_record_and_undo)
{
    for (const cas_manoeuvre& c : kCas) {
        SCOPED_TRACE(std::string(c.commande) + " difficulte " + std::to_string(c.difficulte));
        zepion v = depart();
        const pose avant = de(v);
        // The table is const and executer receives a variable, so a copy is passed. It is compared
        // with the row afterwards to show that the command left the difficulty alone.
        int difficulte = c.difficulte;
        const auto maj = executer(c.commande, 0, v, difficulte, sans_tirage());
        ASSERT_TRUE(maj.has_value());
        EXPECT_EQ(*maj, c.maj);
        expect_pose(v, c.x, c.y, c.a);
        if (c.fixe != coin::aucun) {
            EXPECT_NEAR(coin_x(v, c.fixe), c.cx, k6);
            EXPECT_NEAR(coin_y(v, c.fixe), c.cy, k6);
        }
        EXPECT_EQ(v.w(), 0.5);
        EXPECT_EQ(v.h(), 1);
        EXPECT_EQ(difficulte, c.difficulte);
        EXPECT_EQ(v.r().Count(), 1);
        // The cursor of a piece that has not moved is 1, and one record advances it to 2.
        EXPECT_EQ(v.curseur_historique(), 2);
        v.undo();
        expect_pose_exacte(v, avant);
        // Nothing is left to undo, so this second call must leave the pose alone. The comparison
        // can be exact because undo puts back stored numbers instead of computing the move in
        // reverse.
        v.undo();
        expect_pose_exacte(v, avant);
    }
}

TEST(predefinies, straight_by_one_is_the_same_as_avancer)
{
    zepion a = depart(), b = depart();
    // With an oblique heading both x and y change, so the exact comparison covers both components
    // of the move.
    a.set_Angle(0.3);
    b.set_Angle(0.3);
    int d = 4;
    executer("mnu_translate01", 0, a, d, sans_tirage());
    executer("mnu_translate", 0, b, d, sans_tirage());
    expect_pose_exacte(a, de(b));
    EXPECT_EQ(a.r().Count(), b.r().Count());
    EXPECT_EQ(a.curseur_historique(), b.curseur_historique());
}

TEST(predefinies, long_vehicle_bend_right_difficulty_two)
{
    zepion v = depart(1, 2);
    EXPECT_NEAR(v.posxAVD(), 0.5, 1e-12);
    EXPECT_NEAR(v.posyAVD(), 1, 1e-12);
    int d = 2;
    // The front right corner (0.5, 1) is the centre of the 30° turn, then moves 1 along the
    // heading PI / 3 to (1, 1.866025). The rear right corner is 2 behind it on that heading, at
    // (0, 0.133975).
    executer("mnu_tourned", 0, v, d, sans_tirage());
    EXPECT_NEAR(v.posxAVD(), 1, k6);
    EXPECT_NEAR(v.posyAVD(), 1.866025, k6);
    EXPECT_NEAR(v.posxARD(), 0, k6);
    EXPECT_NEAR(v.posyARD(), 0.133975, k6);
    EXPECT_NEAR(v.Angle(), PI / 3, k6);
}

// A bend is a turn about the front corner on its side followed by 1 inch
// along the new heading, whatever the size, heading and difficulty.
TEST(predefinies, bends_turn_about_the_front_corner)
{
    const double tailles[][2] = {{0.5, 1}, {1, 2}, {0.8, 0.6}};
    for (const auto& t : tailles) {
        for (int d = 1; d <= 6; ++d) {
            for (bool droite : {true, false}) {
                SCOPED_TRACE(std::to_string(d) + (droite ? " droite" : " gauche") + " w " +
                             std::to_string(t[0]) + " h " + std::to_string(t[1]));
                zepion v = depart(t[0], t[1]);
                v.set_Posx(3);
                v.set_Posy(-2);
                v.set_Angle(0.4);
                const coin avant = droite ? coin::AVD : coin::AVG;
                // The corner has to be read before executer runs, since its old place is the
                // centre of the turn.
                const double fx = coin_x(v, avant), fy = coin_y(v, avant);
                int diff = d;
                executer(droite ? "mnu_tourned" : "mnu_tourneg", 0, v, diff, sans_tirage());
                // From 0.4, six steps of 15° give about -1.17 or 1.97. Both lie within half a turn
                // of zero, so no normalised angle has to be allowed for.
                const double a = 0.4 + (droite ? -1 : 1) * d * PI / 12;
                EXPECT_NEAR(v.Angle(), a, 1e-12);
                EXPECT_NEAR(coin_x(v, avant), fx + std::cos(a), 1e-12);
                EXPECT_NEAR(coin_y(v, avant), fy + std::sin(a), 1e-12);
                const coin arriere = droite ? coin::ARD : coin::ARG;
                // The rear corner is t[1] behind the front one, which has advanced by 1. For
                // length 2 it ends 1 behind fx, and for length 1 exactly on it.
                EXPECT_NEAR(coin_x(v, arriere), fx + (1 - t[1]) * std::cos(a), 1e-12);
                EXPECT_NEAR(coin_y(v, arriere), fy + (1 - t[1]) * std::sin(a), 1e-12);
            }
        }
    }
}

TEST(predefinies, each_command_records_once_on_a_moved_vehicle)
{
    // After earlier moves, each command adds exactly one slot and one undo
    // takes it back.
    const char* commandes[] = {"mnu_translate", "mnu_driftg", "mnu_tourned", "mnu_dec_vir_gauche",
                               "mnu_gx1", "mnu_decd4", "mnu_translate0"};
    zepion v = depart();
    int d = 2;
    int curseur = v.curseur_historique();
    for (const char* c : commandes) {
        SCOPED_TRACE(c);
        const pose avant = de(v);
        executer(c, 0, v, d, sans_tirage());
        // Seven commands take the cursor from 1 to 8, far from the 32 slots at which the ring
        // would wrap and break this simple count.
        EXPECT_EQ(v.curseur_historique(), ++curseur);
        v.undo();
        expect_pose_exacte(v, avant);
        // Without the redo the next command would record over the slot just undone, and the cursor
        // would fall behind curseur.
        v.redo();
    }
    EXPECT_EQ(v.r().Count(), 7);
}

} // namespace
} // namespace vorlan::test
