#include "game/repere.h"

#include <climits>
#include <cmath>

namespace vorlan {

long nint(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18)
        return LONG_MAX;
    if (v <= -9.2e18)
        return LONG_MIN;
    // Explicit rule rather than the FPU's current rounding mode.
    const double f = std::floor(v);
    const double d = v - f; // exact for doubles
    const long n = static_cast<long>(f);
    if (d > 0.5)
        return n + 1;
    if (d < 0.5)
        return n;
    return (n % 2 == 0) ? n : n + 1;
}

} // namespace vorlan
