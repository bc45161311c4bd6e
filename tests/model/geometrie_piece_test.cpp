// The one geometry of the pieces: corners, segment distance, distance and
// overlap between outlines, a point on a piece.
#include "model/geometrie_piece.h"

#include "model/pi.h"
#include "model/zepion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace vorlan {
namespace {

constexpr double deg = PI / 180;

zepion piece(double x, double y, double a, double w, double h)
{
    zepion z;
    z.set_Posx(x);
    z.set_Posy(y);
    z.set_Angle(a);
    z.set_w(w);
    z.set_h(h);
    return z;
}

// Twice the signed area: negative for a clockwise outline.
double aire(const polygone& p)
{
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const point_pouces& a = p[i];
        const point_pouces& b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}

// Each corner is the centre plus or minus half the length along the heading
// and plus or minus half the width to its left, a quarter turn further.
TEST(geometrie_piece, corners_of_a_turned_piece)
{
    struct cas {
        double x, y, a, w, h;
    };
    for (const cas& c : {cas{10, 5, 30 * deg, 2, 4}, cas{0, 0, 90 * deg, 1, 3}, cas{-4, 7, 180 * deg, 0.5, 1},
                         cas{3, -2, -135 * deg, 3, 1.5}, cas{1, 1, 0, 2, 4}}) {
        SCOPED_TRACE(std::to_string(c.a / deg) + " degrees");
        const zepion z = piece(c.x, c.y, c.a, c.w, c.h);
        const coins_piece k = coins(z);
        const double fx = std::cos(c.a) * c.h / 2, fy = std::sin(c.a) * c.h / 2;   // to the front
        const double gx = -std::sin(c.a) * c.w / 2, gy = std::cos(c.a) * c.w / 2;  // to the left
        const struct {
            const char* nom;
            point_pouces p;
            double sf, sg;
        } attendus[] = {{"AVG", k.avg, 1, 1}, {"AVD", k.avd, 1, -1}, {"ARD", k.ard, -1, -1}, {"ARG", k.arg, -1, 1}};
        for (const auto& e : attendus) {
            SCOPED_TRACE(e.nom);
            EXPECT_NEAR(e.p.x, c.x + e.sf * fx + e.sg * gx, 1e-12);
            EXPECT_NEAR(e.p.y, c.y + e.sf * fy + e.sg * gy, 1e-12);
        }
        // The piece's own corners, and so its pivots, are these to the bit.
        EXPECT_EQ(z.posxAVG(), k.avg.x);
        EXPECT_EQ(z.posyAVG(), k.avg.y);
        EXPECT_EQ(z.posxAVD(), k.avd.x);
        EXPECT_EQ(z.posyAVD(), k.avd.y);
        EXPECT_EQ(z.posxARD(), k.ard.x);
        EXPECT_EQ(z.posyARD(), k.ard.y);
        EXPECT_EQ(z.posxARG(), k.arg.x);
        EXPECT_EQ(z.posyARG(), k.arg.y);
        // The sides: the front edge is as long as the piece is wide.
        EXPECT_NEAR(distance_points(k.avg, k.avd), c.w, 1e-12);
        EXPECT_NEAR(distance_points(k.avd, k.ard), c.h, 1e-12);
        // The rectangle runs clockwise, its area the piece's.
        const polygone r = rectangle_piece(z);
        ASSERT_EQ(r.size(), 4u);
        EXPECT_NEAR(aire(r), -2 * c.w * c.h, 1e-9);
    }
}

// A negative width or length names the same rectangle; it still runs
// clockwise.
TEST(geometrie_piece, a_negative_size_gives_the_same_rectangle_clockwise)
{
    const zepion a = piece(2, 3, 20 * deg, 1, 2);
    for (const zepion& b : {piece(2, 3, 20 * deg, -1, 2), piece(2, 3, 20 * deg, 1, -2), piece(2, 3, 20 * deg, -1, -2)}) {
        const polygone r = rectangle_piece(b);
        EXPECT_NEAR(aire(r), -4, 1e-9);
        for (const point_pouces& p : r) {
            double d = 1e9;
            for (const point_pouces& q : rectangle_piece(a))
                d = std::min(d, distance_points(p, q));
            EXPECT_LT(d, 1e-12);
        }
        EXPECT_EQ(distance_bords(b, piece(10, 3, 20 * deg, 1, 2)), distance_bords(a, piece(10, 3, 20 * deg, 1, 2)));
    }
}

TEST(geometrie_piece, segment_distance)
{
    struct cas {
        const char* quoi;
        point_pouces p, a, b;
        double attendu;
    };
    const cas table[] = {
        {"foot inside the segment", {1, 5}, {-3, 0}, {3, 0}, 5},
        {"beyond b: to b", {7, 4}, {0, 0}, {4, 0}, 5},
        {"beyond a: to a", {-3, -4}, {0, 0}, {4, 0}, 5},
        {"on the segment", {2, 0}, {0, 0}, {4, 0}, 0},
        {"at an end", {4, 0}, {0, 0}, {4, 0}, 0},
        {"on the line past an end", {6, 0}, {0, 0}, {4, 0}, 2},
        {"vertical segment", {3, 1}, {0, -2}, {0, 2}, 3},
        {"slanted segment", {0, 2}, {-1, -1}, {1, 1}, std::sqrt(2.0)},
        {"a point for a segment", {4, 5}, {1, 1}, {1, 1}, 5},
        {"on a point for a segment", {1, 1}, {1, 1}, {1, 1}, 0},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.quoi);
        EXPECT_NEAR(distance_segment(c.p, c.a, c.b), c.attendu, 1e-12);
        EXPECT_NEAR(distance_segment(c.p, c.b, c.a), c.attendu, 1e-12);
    }
}

// Pairs of pieces apart, touching and overlapping: the distance between
// their outlines, the same either way round, and whether they lie within a
// margin, which is that distance against the margin.
TEST(geometrie_piece, edge_to_edge_distance_and_overlap)
{
    const double r2 = std::sqrt(0.5);
    struct cas {
        const char* quoi;
        zepion a, b;
        double attendu;
    };
    // Heading 0, w 1, h 2: x -1..1, y -0.5..0.5 about the centre.
    const cas table[] = {
        {"apart along the heading", piece(0, 0, 0, 1, 2), piece(10, 0, 0, 1, 2), 8},
        {"apart across", piece(0, 0, 0, 1, 2), piece(0, 5, 0, 1, 2), 4},
        {"corner to corner", piece(0, 0, 0, 1, 2), piece(5, 4, 0, 1, 2), std::hypot(3, 3)},
        {"edge on edge", piece(0, 0, 0, 1, 2), piece(2, 0, 0, 1, 2), 0},
        {"corner on corner", piece(0, 0, 0, 1, 2), piece(2, 1, 0, 1, 2), 0},
        {"0.0009 apart", piece(0, 0, 0, 1, 2), piece(2.0009, 0, 0, 1, 2), 0.0009},
        {"0.0011 apart", piece(0, 0, 0, 1, 2), piece(2.0011, 0, 0, 1, 2), 0.0011},
        {"overlapping", piece(0, 0, 0, 1, 2), piece(1.5, 0, 0, 1, 2), 0},
        {"one on the other", piece(0, 0, 0, 1, 2), piece(0, 0, 1, 1, 2), 0},
        {"one inside the other", piece(0, 0, 0, 10, 10), piece(1, 1, 0.3, 1, 1), 0},
        // No corner of either lies inside the other; their edges cross.
        {"crossed like a plus sign", piece(0, 0, 0, 1, 6), piece(0, 0, 90 * deg, 1, 6), 0},
        {"a diamond's corner off an edge", piece(0, 0, 0, 1, 2), piece(1.25 + r2, 0.1, 45 * deg, 1, 1), 0.25},
        {"a diamond's corner on an edge", piece(0, 0, 0, 1, 2), piece(1 + r2, 0.1, 45 * deg, 1, 1), 0},
        {"turned apart", piece(5, 5, 30 * deg, 1, 2), piece(5 + 3 * std::cos(30 * deg), 5 + 3 * std::sin(30 * deg), 30 * deg, 1, 2), 1},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.quoi);
        const double d = distance_bords(c.a, c.b);
        EXPECT_NEAR(d, c.attendu, 1e-12);
        EXPECT_EQ(distance_bords(c.b, c.a), d);
        const polygone ra = rectangle_piece(c.a), rb = rectangle_piece(c.b);
        EXPECT_EQ(distance_polygones(ra, rb), d);
        for (double marge : {0.0, 0.001, 0.5, 5.0})
            if (std::abs(c.attendu - marge) > 1e-9)
                EXPECT_EQ(proches(ra, rb, marge), c.attendu < marge) << marge;
    }
}

// Degenerate polygons: a point, a segment.
TEST(geometrie_piece, distance_of_points_and_segments)
{
    struct cas {
        const char* quoi;
        polygone a, b;
        double attendu;
    };
    const cas table[] = {
        {"two points", {{0, 0}}, {{3, 4}}, 5},
        {"a point and a segment", {{1, 3}}, {{0, 0}, {4, 0}}, 3},
        {"collinear segments apart", {{0, 0}, {1, 0}}, {{3, 0}, {5, 0}}, 2},
        {"crossing segments", {{0, -1}, {0, 1}}, {{-1, 0}, {1, 0}}, 0},
        {"a point inside a square", {{1, 1}}, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 0},
        {"a point off a square", {{5, 1}}, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 3},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.quoi);
        EXPECT_NEAR(distance_polygones(c.a, c.b), c.attendu, 1e-12);
        EXPECT_NEAR(distance_polygones(c.b, c.a), c.attendu, 1e-12);
    }
    EXPECT_EQ(distance_polygones({}, {{0, 0}}), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(proches({}, {{0, 0}}, 1));
}

// The search that stops past a bound answers the margin as the whole
// distance does, to the last bit: random pairs of pieces, the second put at
// the two closest places either side of the margin.
TEST(geometrie_piece, bounded_search_agrees_with_the_whole_distance)
{
    std::mt19937_64 g(271828);
    std::uniform_real_distribution<double> u(0, 1);
    const double marge = 0.001;
    for (int e = 0; e < 3000; ++e) {
        const zepion a = piece(5, 3, (u(g) * 2 - 1) * PI, 0.2 + 2 * u(g), 0.2 + 3 * u(g));
        const double dir = u(g) * 2 * PI, cap = (u(g) * 2 - 1) * PI, w = 0.2 + 2 * u(g), h = 0.2 + 3 * u(g);
        const auto b_a = [&](double r) { return piece(5 + r * std::cos(dir), 3 + r * std::sin(dir), cap, w, h); };
        double lo = 0, hi = 10;
        for (int k = 0; k < 80; ++k) {
            const double m = (lo + hi) / 2;
            if (m == lo || m == hi)
                break;
            (distance_bords(a, b_a(m)) <= marge ? lo : hi) = m;
        }
        for (double r : {lo, hi}) {
            const polygone pa = rectangle_piece(a), pb = rectangle_piece(b_a(r));
            const double d = distance_polygones(pa, pb);
            ASSERT_EQ(proches(pa, pb, marge), d <= marge) << e << " " << d;
            ASSERT_EQ(proches(pb, pa, marge), d <= marge) << e << " " << d;
        }
    }
}

TEST(geometrie_piece, a_point_on_a_piece)
{
    const zepion droit = piece(0, 0, 0, 1, 2);  // x -1..1, y -0.5..0.5
    const zepion tourne = piece(0, 0, 90 * deg, 1, 2); // x -0.5..0.5, y -1..1
    struct cas {
        const char* quoi;
        const zepion& z;
        point_pouces p;
        bool dessus;
    };
    const cas table[] = {
        {"the centre", droit, {0, 0}, true},
        {"inside", droit, {0.9, 0.4}, true},
        {"on the front edge", droit, {1, 0}, true},
        {"on a corner", droit, {1, 0.5}, true},
        {"just past the front", droit, {1.001, 0}, false},
        {"just past the side", droit, {0, 0.501}, false},
        {"along a turned piece", tourne, {0, 0.9}, true},
        {"across a turned piece", tourne, {0.9, 0}, false},
    };
    for (const cas& c : table)
        EXPECT_EQ(sous_la_piece(c.z, c.p), c.dessus) << c.quoi;
}

} // namespace
} // namespace vorlan
