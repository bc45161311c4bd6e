#pragma once

#include "model/geometrie_piece.h"

namespace vorlan {

// True when the projection of (x, y) onto the line through (x1, y1) and
// (x2, y2) falls strictly between those two points.
bool est_entre(double x1, double y1, double x2, double y2, double x, double y);

// One step of t along the line through (x1, y1) and (x2, y2), from its point
// (x0, y0): t inches towards (x2, y2) on a vertical line, otherwise the
// fraction t of the segment's horizontal extent, y following the line.
point_pouces point_sur_droite(double x1, double y1, double x2, double y2, double x0, double y0,
                              double t);

} // namespace vorlan
