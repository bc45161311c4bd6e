/*
 * Computes directions with atan, which covers only rightward ones, so PI is added when the target
 * lies left.
 */
#include "partie/cap.h"

#include "model/pi.h"

#include <cmath>

namespace vorlan {

double cap_vers(double px, double py, double x, double y)
{
    if (px != x) {
        double theta = std::atan((y - py) / (x - px));
        // From (0, 0) to (-1, 1): -PI/4 + PI = 3*PI/4.
        if (x < px)
            theta += PI;
        return theta;
    }
    return y > py ? PI / 2 : -PI / 2;
}

double direction_vue(double xa, double ya, double xb, double yb)
{
    double theta = std::atan((ya - yb) / (xa - xb));
    if (xa > xb)
        theta += PI;
    return theta;
}

} // namespace vorlan
