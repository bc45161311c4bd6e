#pragma once

namespace vorlan {

// Heading in board coordinates (y upwards) from (px, py) towards (x, y),
// between -PI/2 and 3*PI/2; straight up or down when the x are equal, and
// -PI/2 when the two points coincide.
double cap_vers(double px, double py, double x, double y);

// Direction of a line in view coordinates (y downwards) from (xa, ya) to
// (xb, yb), between -PI/2 and 3*PI/2; needs xa != xb.
double direction_vue(double xa, double ya, double xb, double yb);

} // namespace vorlan
