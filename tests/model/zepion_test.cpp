// Piece geometry: creation defaults, heading normalisation, corners and the
// four movement primitives.
#include "model/pi.h"
#include "model/zepion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace vorlan {
namespace {

// Expected values in the primitive tables are rounded to six decimals, so they can be off by half
// a unit of the last one, which is this tolerance.
constexpr double k6 = 5e-7; // six decimals

// One row of a corner table. The getters are held as member pointers, so the same check can read a
// differently named pair of coordinates for each row.
struct coin {
    const char* nom;
    double (zepion::*x)() const;
    double (zepion::*y)() const;
    double ex, ey;
};

// A `tol` of 0 is allowed and asks for exact equality. The trace names the corner in a failure
// message, since the expectations are shared by all rows.
void verifier_coins(const zepion& p, std::initializer_list<coin> coins, double tol)
{
    for (const coin& c : coins) {
        SCOPED_TRACE(c.nom);
        EXPECT_NEAR((p.*c.x)(), c.ex, tol);
        EXPECT_NEAR((p.*c.y)(), c.ey, tol);
    }
}

// From the default centre (1, 1), facing up, h = 1 runs along y and w = 0.5 along x: the front is
// at 1 + 0.5 = 1.5 and the left side at 1 - 0.25 = 0.75.
TEST(zepion, new_piece_defaults_and_corners)
{
    const zepion p;
    EXPECT_EQ(p.Posx(), 1);
    EXPECT_EQ(p.Posy(), 1);
    EXPECT_EQ(p.w(), 0.5);
    EXPECT_EQ(p.h(), 1);
    // An exact comparison: PI has to be the constant cut to 3.14159265358979, as a full-precision
    // pi would give a different double when halved.
    EXPECT_EQ(p.Angle(), 1.570796326794895);
    EXPECT_EQ(p.Angle(), PI / 2);
    EXPECT_TRUE(p.Notes().empty());
    EXPECT_TRUE(p.fichier().empty());
    EXPECT_EQ(p.glissade1(), 0);
    EXPECT_EQ(p.glissade4(), 0);
    EXPECT_FALSE(p.is_touchable());
    EXPECT_EQ(p.curseur_historique(), 1);
    EXPECT_EQ(p.debut_historique(), 1);
    EXPECT_EQ(p.fin_historique(), 1);
    EXPECT_FALSE(p.has_history());
    verifier_coins(p,
                   {{"AVG", &zepion::posxAVG, &zepion::posyAVG, 0.75, 1.5},
                    {"AVD", &zepion::posxAVD, &zepion::posyAVD, 1.25, 1.5},
                    {"ARG", &zepion::posxARG, &zepion::posyARG, 0.75, 0.5},
                    {"ARD", &zepion::posxARD, &zepion::posyARD, 1.25, 0.5}},
                   1e-12);
}

// Facing +x, left is +y: centre (10, 5) with h = 4 and w = 2 gives x from 8 to 12 and y from 4 to
// 6. The cosine and sine of 0 are exact, hence the zero tolerance.
TEST(zepion, corners_facing_plus_x)
{
    zepion p;
    p.set_Posx(10);
    p.set_Posy(5);
    p.set_Angle(0);
    p.set_w(2);
    p.set_h(4);
    verifier_coins(p,
                   {{"ARG", &zepion::posxARG, &zepion::posyARG, 8, 6},
                    {"ARD", &zepion::posxARD, &zepion::posyARD, 8, 4},
                    {"AVG", &zepion::posxAVG, &zepion::posyAVG, 12, 6},
                    {"AVD", &zepion::posxAVD, &zepion::posyAVD, 12, 4}},
                   0);
}

// Corners must be worked out from the current fields at each call; a value cached before a setter
// ran would fail here. Half of h = 4 gives 2, then half of h = 6 gives 3.
TEST(zepion, corners_follow_the_fields_each_time)
{
    zepion p;
    p.set_Angle(0);
    p.set_w(2);
    p.set_h(4);
    p.set_Posx(0);
    p.set_Posy(0);
    EXPECT_EQ(p.posxAVD(), 2);
    p.set_h(6);
    EXPECT_EQ(p.posxAVD(), 3);
    p.set_Angle(PI);
    EXPECT_NEAR(p.posxAVD(), -3, 1e-12);
    EXPECT_NEAR(p.posyAVD(), 1, 1e-12); // facing -x, the right side is +y
}

// Negative and zero sizes come back as given, with no clamping or error. The heading is the
// exception among the setters, being normalised on the way in.
TEST(zepion, setters_store_unchecked_values)
{
    zepion p;
    p.set_w(-1);
    p.set_h(0);
    p.set_Notes("Bête");
    p.set_fichier("v.bmp");
    p.set_glissade2(2.5);
    p.set_is_touchable(true);
    EXPECT_EQ(p.w(), -1);
    EXPECT_EQ(p.h(), 0);
    EXPECT_EQ(p.Notes(), "Bête");
    EXPECT_EQ(p.fichier(), "v.bmp");
    EXPECT_EQ(p.glissade2(), 2.5);
    EXPECT_TRUE(p.is_touchable());
}

struct cas_angle {
    double entree;
    // Compared exactly, so each entry repeats the additions or subtractions one turn at a time;
    // taking off three turns in one product could round differently.
    double attendu; // the value worked out by the normalisation loops
    double decimal; // the value written in decimals
};

TEST(zepion, heading_normalisation)
{
    // Both ends of the range, -PI and PI, are kept as they are. A value just above PI wraps to
    // just above -PI, as the fifth row shows.
    const cas_angle cas[] = {
        {7, 7 - DEUX_PI, 0.71681469282042},
        {-4, -4 + DEUX_PI, 2.28318530717958},
        {3.14159265358979, 3.14159265358979, 3.14159265358979},
        {-3.14159265358979, -3.14159265358979, -3.14159265358979},
        {3.1415926535898, 3.1415926535898 - DEUX_PI, -3.14159265358978},
        {20, ((20 - DEUX_PI) - DEUX_PI) - DEUX_PI, 20 - 3 * 6.28318530717958},
        {-20, ((-20 + DEUX_PI) + DEUX_PI) + DEUX_PI, -20 + 3 * 6.28318530717958},
        {0.5, 0.5, 0.5},
    };
    for (const cas_angle& c : cas) {
        SCOPED_TRACE(c.entree);
        zepion p;
        p.set_Angle(c.entree);
        EXPECT_EQ(p.Angle(), c.attendu);
        EXPECT_NEAR(p.Angle(), c.decimal, 1e-13);
        EXPECT_GE(p.Angle(), -PI);
        EXPECT_LE(p.Angle(), PI);
    }
}

TEST(zepion, history_starts_empty_and_reading_it_changes_nothing)
{
    zepion p;
    EXPECT_FALSE(p.has_history());
    EXPECT_EQ(p.r().Count(), 0);
    EXPECT_FALSE(p.has_history());
    p.memo_position();
    EXPECT_TRUE(p.has_history());
}

TEST(zepion, copy_is_deep)
{
    zepion a;
    a.memo_position();
    a.set_Posx(5);
    zepion b(a);
    // Changing the copy's stored position must leave the original's alone. The undo then brings
    // back 42 from the copy's own history, while the original stays at 5.
    b.r().Item(1).x = 42;
    EXPECT_EQ(a.r().Item(1).x, 1);
    b.undo();
    EXPECT_EQ(b.Posx(), 42);
    EXPECT_EQ(a.Posx(), 5);
}

// Primitives from the centre (0, 0) facing up, w = 1/2, h = 1.
zepion depart()
{
    zepion p;
    p.set_Posx(0);
    p.set_Posy(0);
    p.set_Angle(PI / 2);
    p.set_w(0.5);
    p.set_h(1);
    return p;
}

struct cas_primitive {
    const char* nom;
    std::function<void(zepion&)> pas;
    double x, y, a;
};

TEST(zepion, primitives_from_facing_up)
{
    // A right turn pivots on the rear right corner (0.25, -0.5). Turning the centre's offset
    // (-0.25, 0.5) by -15 degrees gives (-0.112072, 0.547668), so the centre lands on (0.137928,
    // 0.047668).
    const cas_primitive cas[] = {
        {"avance(1)", [](zepion& p) { p.avance(1); }, 0, 1, PI / 2},
        {"avance(1) avance(-1/2)", [](zepion& p) { p.avance(1); p.avance(-0.5); }, 0, 0.5, PI / 2},
        {"decale(1/4)", [](zepion& p) { p.decale(0.25); }, 0.25, 0, PI / 2},
        {"decale(-1/4)", [](zepion& p) { p.decale(-0.25); }, -0.25, 0, PI / 2},
        {"tourne_droite(pi/12)", [](zepion& p) { p.tourne_droite(PI / 12); }, 0.137928, 0.047668, 1.308997},
        {"tourne_gauche(pi/12)", [](zepion& p) { p.tourne_gauche(PI / 12); }, -0.137928, 0.047668, 1.832596},
        {"droite then gauche",
         [](zepion& p) {
             // The two turns pivot on different corners, so the heading comes back to PI / 2 but
             // the centre does not return to the origin.
             p.tourne_droite(PI / 12);
             p.tourne_gauche(PI / 12);
         },
         0.017037, 0.12941, PI / 2},
        {"tourne_droite(-pi/12)", [](zepion& p) { p.tourne_droite(-PI / 12); }, -0.120891, -0.081742, 1.832596},
    };
    for (const cas_primitive& c : cas) {
        SCOPED_TRACE(c.nom);
        zepion p = depart();
        c.pas(p);
        EXPECT_NEAR(p.Posx(), c.x, k6);
        EXPECT_NEAR(p.Posy(), c.y, k6);
        EXPECT_NEAR(p.Angle(), c.a, k6);
        EXPECT_EQ(p.w(), 0.5);
        EXPECT_EQ(p.h(), 1);
    }
}

TEST(zepion, turns_keep_their_rear_corner)
{
    struct cas {
        bool droite;
        double zangle;
    };
    // The last two angles exceed a full turn, so the heading must be wrapped without disturbing
    // the pivot corner.
    const cas tours[] = {{true, PI / 12}, {true, -PI / 12}, {false, PI / 12}, {false, -PI / 12},
                         {true, 7.5}, {false, -20}};
    for (const cas& c : tours) {
        SCOPED_TRACE(c.zangle);
        zepion p = depart();
        // The pivot has to be read before the turn, to be compared with the same corner
        // afterwards.
        const double px = c.droite ? p.posxARD() : p.posxARG();
        const double py = c.droite ? p.posyARD() : p.posyARG();
        EXPECT_NEAR(px, c.droite ? 0.25 : -0.25, 1e-12);
        EXPECT_NEAR(py, -0.5, 1e-12);
        if (c.droite)
            p.tourne_droite(c.zangle);
        else
            p.tourne_gauche(c.zangle);
        EXPECT_NEAR(c.droite ? p.posxARD() : p.posxARG(), px, 1e-12);
        EXPECT_NEAR(c.droite ? p.posyARD() : p.posyARG(), py, 1e-12);
        EXPECT_GE(p.Angle(), -PI);
        EXPECT_LE(p.Angle(), PI);
    }
}

TEST(zepion, left_turn_wraps_past_pi)
{
    zepion p = depart();
    p.set_Angle(3.0);
    p.tourne_gauche(PI / 12);
    EXPECT_NEAR(p.Angle(), -3.021386, k6);
    // 3.0 + 0.261799 = 3.261799 passes PI, so one turn comes off. The expression keeps that order
    // of operations because the comparison is exact.
    EXPECT_EQ(p.Angle(), 3.0 + PI / 12 - DEUX_PI);
}

TEST(zepion, straight_moves_undo_each_other)
{
    const double distances[] = {1, -0.5, 0.25, 3.75, 1e-3};
    for (double d : distances) {
        SCOPED_TRACE(d);
        zepion p = depart();
        p.set_Angle(0.7);
        p.avance(d);
        p.avance(-d);
        EXPECT_NEAR(p.Posx(), 0, 1e-12);
        EXPECT_NEAR(p.Posy(), 0, 1e-12);
        p.decale(d);
        // The piece is back at the origin up to rounding, so its distance from there is the length
        // of the sideways step, whatever its sign.
        EXPECT_NEAR(std::hypot(p.Posx(), p.Posy()), std::abs(d), 1e-12);
        p.decale(-d);
        EXPECT_NEAR(p.Posx(), 0, 1e-12);
        EXPECT_NEAR(p.Posy(), 0, 1e-12);
        EXPECT_EQ(p.Angle(), 0.7);
    }
}

TEST(zepion, decale_goes_to_the_right)
{
    // Facing +x, the right is -y.
    zepion p = depart();
    p.set_Angle(0);
    p.decale(1);
    EXPECT_NEAR(p.Posx(), 0, 1e-15);
    EXPECT_NEAR(p.Posy(), -1, 1e-15);
}

TEST(zepion, huge_headings_are_normalised_without_hanging)
{
    // Up to a million the loops run as they are.
    zepion p;
    p.set_Angle(1000);
    double v = 1000;
    while (v > PI)
        v -= DEUX_PI;
    EXPECT_EQ(p.Angle(), v);

    // At 1e17 neighbouring doubles are 16 apart, so subtracting one turn changes nothing and a
    // plain loop would never end.
    const double grands[] = {1e7, -1e7, 1e17, 1e300, -1e300};
    for (double g : grands) {
        SCOPED_TRACE(g);
        p.set_Angle(g);
        EXPECT_GE(p.Angle(), -PI);
        EXPECT_LE(p.Angle(), PI);
    }
    p.set_Angle(1e7);
    // The remainder takes off the nearest whole number of turns in one step; the looser tolerance
    // leaves room for rounding over more than a million turns.
    EXPECT_NEAR(p.Angle(), std::remainder(1e7, DEUX_PI), 1e-6);

    zepion q = depart();
    q.tourne_gauche(1e20);
    EXPECT_GE(q.Angle(), -PI);
    EXPECT_LE(q.Angle(), PI);
    // A heading that is not a number would already fail the range checks; this covers the centre,
    // which the turn computes too.
    EXPECT_TRUE(std::isfinite(q.Posx()) && std::isfinite(q.Posy()));
}

} // namespace
} // namespace vorlan
