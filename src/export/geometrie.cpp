#include "export/geometrie.h"

#include <cmath>

namespace vorlan {

bool est_entre(double x1, double y1, double x2, double y2, double x, double y)
{
    // |AP|^2 - |BP|^2 = L (1 - 2u) where u is the projection's position along
    // AB (0 at A, 1 at B), so |AP|^2 - |BP|^2 is within L exactly when 0 < u < 1.
    const double L = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
    const double ap = (x1 - x) * (x1 - x) + (y1 - y) * (y1 - y);
    const double bp = (x2 - x) * (x2 - x) + (y2 - y) * (y2 - y);
    const double D = std::fabs(ap - bp);
    return D < L;
}

point_pouces point_sur_droite(double x1, double y1, double x2, double y2, double x0, double y0,
                              double t)
{
    if (x1 == x2) {
        const double d = y2 - y1;
        const double sgn = d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0);
        return {x0, y0 + t * sgn};
    }
    const double m = (y1 - y2) / (x1 - x2);
    const double k = y1 - x1 * m;
    const double x = x0 + t * (x2 - x1);
    return {x, m * x + k};
}

} // namespace vorlan
