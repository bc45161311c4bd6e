#pragma once

#include "position.h"

#include <limits>
#include <vector>

namespace vorlan {

class zepion;

// A point of the board, inches.
struct point_pouces {
    double x = 0;
    double y = 0;
};

// The four corners of a piece's rectangle: AR rear, AV front, G left, D right.
struct coins_piece {
    point_pouces avg, avd, ard, arg;
};

// The corners of a rectangle w wide and h long centred on (x, y), its front
// along `angle`: the one formula of a piece's corners.
coins_piece coins(double x, double y, double angle, double w, double h);
coins_piece coins(const zepion& z);

// A convex polygon of the board, its vertices in order round its outline
// (one or two vertices for a degenerate one).
using polygone = std::vector<point_pouces>;

// A piece's rectangle at a pose as a polygon, clockwise: front left, front
// right, rear right, rear left when w and h have one sign.
polygone rectangle_piece(const position& p, double w, double h);
polygone rectangle_piece(const zepion& z);
// The same of the corners `k` of a piece of that width and length.
polygone rectangle_piece(const coins_piece& k, double w, double h);

// The length of the vector v, and the distance between two points.
double longueur(point_pouces v);
double distance_points(point_pouces a, point_pouces b);

// The distance from p to the segment [a, b]; to a when a == b.
double distance_segment(point_pouces p, point_pouces a, point_pouces b);

// The distance between two convex polygons, 0 when they overlap or touch;
// infinite when one is empty. Past `borne`, infinite.
double distance_polygones(const polygone& a, const polygone& b,
                          double borne = std::numeric_limits<double>::infinity());

// Whether two convex polygons lie within `marge` (>= 0) inches of each
// other: distance_polygones(a, b) <= marge, to the bit.
bool proches(const polygone& a, const polygone& b, double marge);

// More than the roundings of the distances here may move a distance between
// points whose coordinates are at most `grandeur`: a test that rules pieces
// out before them (a box) must leave this much to spare.
inline double tolerance_arrondi(double grandeur)
{
    // Each gap or distance is a few sums of products of coordinates, its
    // rounding errors a few units of the last place of the largest one.
    return 64 * std::numeric_limits<double>::epsilon() * grandeur;
}

// The shortest distance in inches between the outlines of two pieces; 0
// when they touch or overlap.
double distance_bords(const zepion& a, const zepion& b);

// Whether the point lies on the piece or on its outline.
bool sous_la_piece(const zepion& z, point_pouces p);

} // namespace vorlan
