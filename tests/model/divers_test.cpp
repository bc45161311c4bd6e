// The spin pivot table and the random source.
#include "model/generateur.h"
#include "model/point_de_rotation.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace vorlan {
namespace {

// Checks the pivot chosen for each difficulty, then the range, seeding and sharing of the random
// generator. Sequences are compared through tirer, which advances the generator it is given.
TEST(point_de_rotation, table_by_difficulty)
{
    struct cas {
        int difficulte;
        double a, b;
        bool centre;
    };
    const double w = 0.5, h = 1;
    // Difficulty 2 gives a = -0.5 and b = -0.25. Values outside 1 to 6 fall back to the centre.
    const cas table[] = {
        {1, 0, 0, true},        {4, 0, 0, true},          {2, -h / 2, -w / 2, false},
        {3, -h / 2, w / 2, false}, {5, h / 2, -w / 2, false}, {6, h / 2, w / 2, false},
        {0, 0, 0, true},        {7, 0, 0, true},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.difficulte);
        const pivot p = point_de_rotation(c.difficulte, w, h);
        EXPECT_EQ(p.a, c.a);
        EXPECT_EQ(p.b, c.b);
        EXPECT_EQ(p.centre, c.centre);
    }
}

std::vector<double> tirer(generateur& g, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(g());
    return v;
}

TEST(generateur, uniform_in_unit_interval)
{
    generateur g(12345);
    int bas = 0;
    for (int i = 0; i < 10000; ++i) {
        const double r = g();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        bas += r < 0.5;
    }
    // The expected count is 5000 with a standard deviation of 50, so the bounds are very wide; the
    // fixed seed also makes each run identical.
    EXPECT_GT(bas, 4500);
    EXPECT_LT(bas, 5500);
}

TEST(generateur, seeds_and_reseeds)
{
    generateur a(7), b(7);
    EXPECT_EQ(tirer(a, 5), tirer(b, 5));
    // Five values have been drawn from a, so this shows that seeding restarts the sequence.
    a.seed(7);
    generateur c(7);
    EXPECT_EQ(tirer(a, 5), tirer(c, 5));

    // Two reseeds in immediate succession never repeat each other.
    generateur g;
    std::set<std::vector<double>> vus;
    for (int i = 0; i < 50; ++i) {
        g.reseed();
        vus.insert(tirer(g, 3));
    }
    EXPECT_EQ(vus.size(), 50u);

    generateur d(99), e(99);
    auto f = d.tirage();
    // f takes the first value, so d must continue with the second, in step with e.
    EXPECT_EQ(f(), e());
    EXPECT_EQ(d(), e()); // the draw function shares the generator
}

} // namespace
} // namespace vorlan
