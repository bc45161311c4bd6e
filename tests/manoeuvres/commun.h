/*
 * Gives the manoeuvre tests a known vehicle, controlled random draws and pose checks. A test
 * builds its vehicle with depart, hands the command either sans_tirage or the function of a
 * faux_tirage, then compares the result with expect_pose, or with expect_pose_exacte against a
 * pose saved by de. The coin enum lets coin_x and coin_y read the point a turn should leave fixed,
 * aucun standing for the centre.
 */
#pragma once
// Helpers shared by the manoeuvre tests.
#include "manoeuvres/manoeuvres.h"
#include "model/pi.h"
#include "model/zepion.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace vorlan::test {

inline constexpr double k6 = 5e-7; // six decimals

// The starting pose of the worked cases: centre (0, 0) facing up.
inline zepion depart(double w = 0.5, double h = 1)
{
    zepion v;
    v.set_Posx(0);
    v.set_Posy(0);
    v.set_Angle(PI / 2);
    v.set_w(w);
    v.set_h(h);
    return v;
}

// A draw function that hands out given values and counts the calls.
struct faux_tirage {
    std::vector<double> valeurs;
    size_t tires = 0;
    std::function<double()> f()
    {
        // The function keeps a pointer to this struct, which must outlive it; functions from
        // several calls of f share one counter.
        return [this] {
            if (tires >= valeurs.size())
                throw std::logic_error("more draws than expected");
            return valeurs[tires++];
        };
    }
};

// For commands that must not draw.
inline const std::function<double()>& sans_tirage()
{
    static const std::function<double()> f = [] {
        ADD_FAILURE() << "a command drew a random number";
        return 0.0;
    };
    return f;
}

enum class coin { aucun, ARG, ARD, AVG, AVD };

inline double coin_x(const zepion& v, coin c)
{
    switch (c) {
    case coin::ARG: return v.posxARG();
    case coin::ARD: return v.posxARD();
    case coin::AVG: return v.posxAVG();
    case coin::AVD: return v.posxAVD();
    case coin::aucun: break;
    }
    return v.Posx();
}

inline double coin_y(const zepion& v, coin c)
{
    switch (c) {
    case coin::ARG: return v.posyARG();
    case coin::ARD: return v.posyARD();
    case coin::AVG: return v.posyAVG();
    case coin::AVD: return v.posyAVD();
    case coin::aucun: break;
    }
    return v.Posy();
}

struct pose {
    double x, y, a;
};

inline pose de(const zepion& v) { return {v.Posx(), v.Posy(), v.Angle()}; }

// Exact equality suits saved poses, which undo must bring back unchanged.
inline void expect_pose_exacte(const zepion& v, const pose& p)
{
    EXPECT_EQ(v.Posx(), p.x);
    EXPECT_EQ(v.Posy(), p.y);
    EXPECT_EQ(v.Angle(), p.a);
}

inline void expect_pose(const zepion& v, double x, double y, double a)
{
    EXPECT_NEAR(v.Posx(), x, k6);
    EXPECT_NEAR(v.Posy(), y, k6);
    EXPECT_NEAR(v.Angle(), a, k6);
}

} // namespace vorlan::test
