#include "geometrie_piece.h"

#include "zepion.h"

#include <algorithm>
#include <cmath>

namespace vorlan {

coins_piece coins(double x, double y, double angle, double w, double h)
{
    // The stored poses were made with these very operations (a pivot turns
    // about a corner), so their order is kept: each product, the half of
    // each sum, then the centre.
    const double s = std::sin(angle), c = std::cos(angle);
    const double sw = s * w, ch = c * h, sh = s * h, cw = c * w;
    coins_piece k;
    k.arg = {x - (sw + ch) / 2, y - (sh - cw) / 2};
    k.ard = {x - (ch - sw) / 2, y - (cw + sh) / 2};
    k.avg = {x + (ch - sw) / 2, y + (cw + sh) / 2};
    k.avd = {x + (sw + ch) / 2, y + (sh - cw) / 2};
    return k;
}

coins_piece coins(const zepion& z)
{
    return coins(z.Posx(), z.Posy(), z.Angle(), z.w(), z.h());
}

polygone rectangle_piece(const position& p, double w, double h)
{
    return rectangle_piece(coins(p.x, p.y, p.a, w, h), w, h);
}

polygone rectangle_piece(const coins_piece& k, double w, double h)
{
    // Clockwise whatever the signs of w and h, as the swept areas' hulls
    // are: a piece standing still and its hull then have the same edges,
    // each run the same way, and so the same distances to the rest.
    if (w * h < 0)
        return {k.avg, k.arg, k.ard, k.avd};
    return {k.avg, k.avd, k.ard, k.arg};
}

polygone rectangle_piece(const zepion& z)
{
    return rectangle_piece(position{z.Angle(), z.Posy(), z.Posx()}, z.w(), z.h());
}

double longueur(point_pouces v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

double distance_points(point_pouces a, point_pouces b)
{
    return longueur({a.x - b.x, a.y - b.y});
}

double distance_segment(point_pouces p, point_pouces a, point_pouces b)
{
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double l2 = ex * ex + ey * ey;
    double t = l2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

namespace {

// The largest coordinate of two polygons, and the bound, by magnitude.
double grandeur(const polygone& a, const polygone& b, double borne)
{
    double m = std::isfinite(borne) ? std::fabs(borne) : 0;
    for (const polygone* p : {&a, &b})
        for (const point_pouces& q : *p)
            m = std::max({m, std::fabs(q.x), std::fabs(q.y)});
    return m;
}

// Smallest distance from the vertices of a to the edges of b.
double distance_sommets(const polygone& a, const polygone& b)
{
    double d = std::numeric_limits<double>::infinity();
    for (const point_pouces& p : a) {
        if (b.size() == 1)
            d = std::min(d, std::hypot(p.x - b[0].x, p.y - b[0].y));
        const size_t n = b.size() == 2 ? 1 : b.size();
        for (size_t i = 0; i < n && b.size() >= 2; ++i)
            d = std::min(d, distance_segment(p, b[i], b[(i + 1) % b.size()]));
    }
    return d;
}

// The axes a polygon adds to the separating-axis test: its edges' normals,
// and for a segment its direction too, so that two collinear segments apart
// along their line are found apart. An edge run either way gives the same
// axis to the sign, and the gaps along it the same to the bit.
template <class F> bool pour_axes(const polygone& p, F&& f)
{
    const size_t n = p.size() == 2 ? 1 : (p.size() < 2 ? 0 : p.size());
    for (size_t i = 0; i < n; ++i) {
        const point_pouces& a = p[i];
        const point_pouces& b = p[(i + 1) % p.size()];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double l = std::hypot(ex, ey);
        if (!(l > 0))
            continue;
        if (!f(ey / l, -ex / l))
            return false;
        if (p.size() == 2 && !f(ex / l, ey / l))
            return false;
    }
    return true;
}

} // namespace

double distance_polygones(const polygone& a, const polygone& b, double borne)
{
    if (a.empty() || b.empty())
        return std::numeric_limits<double>::infinity();
    if (a.size() == 1 && b.size() == 1)
        return std::hypot(a[0].x - b[0].x, a[0].y - b[0].y);
    // Separating axes: the gap along a unit axis is a lower bound of the
    // distance, so a gap past `borne` ends the search (as does a gap that is
    // no number: such polygons are taken to be apart); no gap at all on any
    // of them means the polygons overlap.
    double plus_grand = -std::numeric_limits<double>::infinity();
    double tolerance = -1; // worked out when first needed
    const auto axe = [&](double nx, double ny) {
        double a0 = std::numeric_limits<double>::infinity(), a1 = -a0, b0 = a0, b1 = -a0;
        for (const point_pouces& p : a) {
            const double s = p.x * nx + p.y * ny;
            a0 = std::min(a0, s);
            a1 = std::max(a1, s);
        }
        for (const point_pouces& p : b) {
            const double s = p.x * nx + p.y * ny;
            b0 = std::min(b0, s);
            b1 = std::max(b1, s);
        }
        const double ecart = std::max(b0 - a1, a0 - b1);
        plus_grand = std::max(plus_grand, ecart);
        if (ecart <= borne)
            return true;
        // Past the bound by less than the roundings may stray, only the
        // vertices can tell, as they tell the whole distance: the answer
        // against `borne` is then the whole distance's to the bit.
        if (tolerance < 0)
            tolerance = tolerance_arrondi(grandeur(a, b, borne));
        return !(ecart > borne + tolerance) && std::isfinite(tolerance) && !std::isnan(ecart);
    };
    if (!pour_axes(a, axe) || !pour_axes(b, axe))
        return std::numeric_limits<double>::infinity();
    if (plus_grand <= 0)
        return 0;
    // Apart: the distance of two disjoint convex polygons is reached at a
    // vertex of one of them.
    return std::min(distance_sommets(a, b), distance_sommets(b, a));
}

bool proches(const polygone& a, const polygone& b, double marge)
{
    return distance_polygones(a, b, marge) <= marge;
}

double distance_bords(const zepion& a, const zepion& b)
{
    return distance_polygones(rectangle_piece(a), rectangle_piece(b));
}

bool sous_la_piece(const zepion& z, point_pouces p)
{
    // The point in the piece's own axes: along its heading, and across.
    const double dx = p.x - z.Posx();
    const double dy = p.y - z.Posy();
    const double c = std::cos(z.Angle());
    const double s = std::sin(z.Angle());
    const double long_ = dx * c + dy * s;
    const double travers = dy * c - dx * s;
    return std::fabs(long_) <= z.h() / 2 && std::fabs(travers) <= z.w() / 2;
}

} // namespace vorlan
