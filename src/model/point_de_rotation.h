#pragma once

namespace vorlan {

// The pivot chosen by the difficulty for spins and for the mouse pivot, as
// offsets from the piece's centre: a along its heading, b to its right.
struct pivot {
    double a = 0;
    double b = 0;
    bool centre = true;
};

pivot point_de_rotation(int difficulte, double w, double h);

} // namespace vorlan
