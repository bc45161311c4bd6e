#pragma once

namespace vorlan {

// One remembered pose of a piece: heading, then centre.
struct position {
    double a = 0; // heading, radians
    double y = 0; // inches
    double x = 0; // inches
};

} // namespace vorlan
