/*
 * Checks two plane-geometry helpers against hand-worked values. est_entre is asked whether a
 * point's projection onto a segment falls strictly between its ends, and point_sur_droite moves a
 * point along the line through A and B. Tables cover the special cases (vertical, reversed and
 * zero-length segments), then loops and combined calls check the properties that follow from them.
 * The tests share no state, so their order does not matter.
 */
#include "export/geometrie.h"

#include <gtest/gtest.h>

#include <cmath>

using vorlan::est_entre;
using vorlan::point_pouces;
using vorlan::point_sur_droite;

namespace {

// Segment from (x1, y1) to (x2, y2), then the tested point (x, y), which need not lie on the line.
struct cas_entre {
    double x1, y1, x2, y2, x, y;
    bool attendu;
    const char* quoi;
};

TEST(est_entre, projection_strictly_between_the_ends)
{
    // The distance from the line plays no part: for the diagonal, (2, -1) gives (2 - 1) / 2 = 0.5,
    // the middle, while (-0.5, 0.3) gives -0.2 / 2 = -0.1, before A.
    const cas_entre cas[] = {
        {0, 0, 10, 0, 5, 3, true, "above the middle"},
        {0, 0, 10, 0, 0.001, -7, true, "just past A"},
        {0, 0, 10, 0, 9.999, 2, true, "just before B"},
        {0, 0, 10, 0, 0, 1, false, "projection on A"},
        {0, 0, 10, 0, 10, -2, false, "projection on B"},
        {0, 0, 10, 0, -1, 0, false, "before A"},
        {0, 0, 10, 0, 11, 0, false, "beyond B"},
        {10, 0, 0, 0, 5, 3, true, "ends swapped"},
        {2, 2, 2, 5, 7, 3, true, "vertical segment, beside it"},
        {2, 2, 2, 5, 7, 5.5, false, "vertical segment, above its top"},
        {0, 0, 1, 1, 1, 0, true, "diagonal, projection on the middle"},
        {0, 0, 1, 1, 2, -1, true, "diagonal, far off the middle"},
        {0, 0, 1, 1, 2, 2, false, "diagonal, beyond B"},
        {0, 0, 1, 1, -0.5, 0.3, false, "diagonal, projection before A"},
        {3, 3, 3, 3, 3, 3, false, "A equal to B"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(est_entre(c.x1, c.y1, c.x2, c.y2, c.x, c.y), c.attendu) << c.quoi;
}

TEST(est_entre, two_sides_tell_inside_a_rectangle)
{
    // Rectangle with rear-right (0,0), front-right (0,4), rear-left (2,0).
    struct { double x, y; bool dedans; } cas[] = {
        {1, 2, true}, {0.1, 3.9, true}, {1.9, 0.1, true},
        {-0.1, 2, false}, {2.1, 2, false}, {1, 4.1, false}, {1, -0.1, false},
        {0, 2, false}, // on a side
    };
    for (const auto& c : cas) {
        // Both sides start at the corner (0,0), so each call bounds one direction; (0, 2) projects
        // onto that corner along the second side and is refused.
        const bool r = est_entre(0, 0, 0, 4, c.x, c.y) && est_entre(0, 0, 2, 0, c.x, c.y);
        EXPECT_EQ(r, c.dedans) << c.x << "," << c.y;
    }
}

// A, B, the starting point Q (x0, y0) and the step t, followed by the expected point.
struct cas_pas {
    double x1, y1, x2, y2, x0, y0, t;
    double x, y;
    const char* quoi;
};

TEST(point_sur_droite, steps)
{
    // Off the vertical, t is a fraction of B - A: from (3, 2) with t = 2, x = 3 + 2 * 2 = 7 and
    // the line gives y = 4. On a vertical, t is a length and only its direction comes from B.
    const cas_pas cas[] = {
        {1, 1, 1, 5, 1, 2, 0.5, 1, 2.5, "vertical, B above: t inches up"},
        {1, 5, 1, 1, 1, 2, 0.5, 1, 1.5, "vertical, B below: t inches down"},
        {1, 1, 1, 5, 1, 2, 3, 1, 5, "vertical: steps are absolute, not a fraction"},
        {3, 3, 3, 3, 3, 3, 0.7, 3, 3, "A equal to B: no move"},
        {0, 0, 2, 1, 0, 0, 0.25, 0.5, 0.25, "slanted, from A"},
        {4, 0, 0, 2, 4, 0, 0.5, 2, 1, "slanted, towards smaller x"},
        {0, 0, 2, 1, 2, 1, 0.5, 3, 1.5, "from B, beyond it"},
        {1, 1, 3, 2, 3, 2, 2, 7, 4, "from Q = B: Q + t (Q - A)"},
        {0, 0, 4, 0, 1, 0, 0.5, 3, 0, "horizontal"},
        {0, 0, 2, 1, 0, 0, -0.5, -1, -0.5, "negative step"},
    };
    for (const auto& c : cas) {
        const point_pouces p = point_sur_droite(c.x1, c.y1, c.x2, c.y2, c.x0, c.y0, c.t);
        EXPECT_NEAR(p.x, c.x, 1e-12) << c.quoi;
        EXPECT_NEAR(p.y, c.y, 1e-12) << c.quoi;
    }
}

TEST(point_sur_droite, a_point_off_the_line_is_brought_onto_it)
{
    // y follows the line from the stepped x, whatever y0 was.
    const point_pouces p = point_sur_droite(0, 0, 2, 2, 1, 7, 0.5);
    // x = 1 + 0.5 * 2 = 2, and the line y = x then gives 2; stepping from y0 would have given 8.
    EXPECT_DOUBLE_EQ(p.x, 2);
    EXPECT_DOUBLE_EQ(p.y, 2);
}

TEST(point_sur_droite, successive_steps_from_a_walk_the_segment)
{
    const double ax = -3, ay = 1.5, bx = 5, by = -2.5, t = 0.125;
    point_pouces p{ax, ay};
    // Each result is the next start, so rounding could build up; B is reached at k = 8 and the
    // last four steps go beyond it.
    for (int k = 1; k <= 12; ++k) {
        p = point_sur_droite(ax, ay, bx, by, p.x, p.y, t);
        EXPECT_NEAR(p.x, ax + k * t * (bx - ax), 1e-12) << k;
        EXPECT_NEAR(p.y, ay + k * t * (by - ay), 1e-12) << k;
    }
    // On a vertical line the steps are t inches each, whatever the length.
    p = {2, 10};
    // B lies below A, so y falls from 10 to 9.9.
    for (int k = 1; k <= 5; ++k)
        p = point_sur_droite(2, 10, 2, 0, p.x, p.y, 0.02);
    EXPECT_DOUBLE_EQ(p.x, 2);
    EXPECT_NEAR(p.y, 10 - 5 * 0.02, 1e-12);
}

TEST(point_sur_droite, pushing_beyond_q_gives_p_plus_one_plus_t_times_pq)
{
    const double px = 10, py = 8, qx = 13, qy = 4, h = 2.5;
    // Q serves as both B and the start: 10 + 3.5 * 3 = 20.5 and 8 - 3.5 * 4 = -6.
    const point_pouces e = point_sur_droite(px, py, qx, qy, qx, qy, h);
    EXPECT_NEAR(e.x, px + (1 + h) * (qx - px), 1e-12);
    EXPECT_NEAR(e.y, py + (1 + h) * (qy - py), 1e-12);
}

} // namespace
