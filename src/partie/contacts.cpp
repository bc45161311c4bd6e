/*
 * Finds what a vehicle touches when it moves from one pose to another. The motion becomes a chain
 * of convex polygons, which are compared with the rectangles of the other vehicles and of the
 * scenery, then with the dark pixels of the board picture. Cheap box comparisons come before each
 * exact polygon test. The mask is built once from a game and then only read, so one mask can serve
 * many queries while the picture, its origin and the board size stay the same. The last functions
 * turn the contacts into French text.
 */
#include "partie/contacts.h"

#include "game/jeu.h"
#include "game/pixels_sombres.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlan {

namespace {

// Starts inside out, low sides at +infinity and high sides at -infinity, so that the first point
// folded in sets all four. Call finir() once the sides are final: boites_proches reads grandeur to
// size its tolerance.
struct boite {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    double grandeur = 0; // the largest coordinate, by magnitude
    void finir() { grandeur = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}); }
};

boite boite_de(const polygone& p)
{
    boite b;
    for (const point_pouces& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    b.finir();
    return b;
}

// The boxes' gap is a lower bound of the polygons' distance, so a box gap
// wider than the margin, and than what the roundings of the exact test may
// stray, rules the pair out before that test.
bool boites_proches(const boite& a, const boite& b, double marge)
{
    marge += tolerance_arrondi(std::max({a.grandeur, b.grandeur, marge}));
    // Two boxes are apart as soon as one axis separates them, so all four comparisons must hold.
    // With a ending at x = 1, b starting at x = 1.0005 and a margin of 0.001, 0.9995 <= 1 holds
    // and x does not separate them.
    return a.x0 - marge <= b.x1 && b.x0 - marge <= a.x1 && a.y0 - marge <= b.y1 && b.y0 - marge <= a.y1;
}

// Positive when o, a, b turn left with y upwards, negative when they turn right, zero when they
// are collinear.
double cross(const point_pouces& o, const point_pouces& a, const point_pouces& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull, clockwise, without collinear vertices (Andrew's monotone
// chain, which runs counter-clockwise); one or two vertices when the points
// are a point or lie on a line.
polygone enveloppe(polygone pts)
{
    // The chain needs the points by x, then y. The full order also puts equal points side by side,
    // which unique relies on.
    std::sort(pts.begin(), pts.end(),
              [](const point_pouces& a, const point_pouces& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(),
                          [](const point_pouces& a, const point_pouces& b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
    if (pts.size() < 3)
        return pts;
    // The two passes push fewer than 2n points in all, so this size is never exceeded; k is the
    // number of vertices kept so far.
    polygone h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Drops the last vertex while it makes a right turn or lies on the line. For the corners
        // (0,0), (0,1), (1,0), (1,1) of a square, (0,1) goes when (1,0) arrives, as the cross
        // product is -1.
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0)
            --k;
        h[k++] = pts[i];
    }
    // The way back builds the other side. The bound t keeps it from popping the rightmost point or
    // anything of the first pass.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0)
            --k;
        h[k++] = pts[i - 1];
    }
    // The way back ends by pushing the first point again; k - 1 leaves that copy out.
    h.resize(k - 1);
    // Clockwise, as rectangle_piece: the hull of a piece standing still runs
    // each of its edges the way its rectangle does.
    std::reverse(h.begin(), h.end());
    return h;
}

} // namespace

std::vector<polygone> aire_balayee(const position& avant, const position& apres, double w, double h)
{
    // A NaN or infinite value would make the step count below meaningless. The empty answer makes
    // contacts() report nothing.
    for (double v : {avant.x, avant.y, avant.a, apres.x, apres.y, apres.a, w, h})
        if (!std::isfinite(v))
            return {};
    const auto hull = [&](const position& p, const position& q) {
        polygone pts = rectangle_piece(p, w, h);
        const polygone b = rectangle_piece(q, w, h);
        pts.insert(pts.end(), b.begin(), b.end());
        return enveloppe(std::move(pts));
    };
    // Takes the shorter way round, between minus and plus half a turn. From heading 3.1 to -3.1
    // the difference is -6.2, but theta is about 0.083, which gives 10 steps of at most half a
    // degree.
    const double theta = std::remainder(apres.a - avant.a, 2 * 3.14159265358979323846);
    // The 1e-9 absorbs rounding, so that a quarter turn gives 180 steps and not 181.
    const int n = theta == 0 ? 1 : std::max(1, static_cast<int>(std::ceil(std::abs(theta) / pas_balayage - 1e-9)));
    if (n == 1)
        return {hull(avant, apres)};
    // The rotation about the motion's fixed point c takes the centre p0 to
    // p(t) = c + R(t theta)(p0 - c). With d = p1 - p0 this is
    // p0 + sin(t theta / 2) / sin(theta / 2) R((t - 1) theta / 2) d, which
    // needs no c and stays accurate when c lies far away.
    const double dx = apres.x - avant.x, dy = apres.y - avant.y;
    // Not zero here: more than one step means that theta exceeds pas_balayage, and at half a turn,
    // its largest size, the sine is 1 or -1.
    const double s = std::sin(theta / 2);
    std::vector<polygone> aires;
    aires.reserve(static_cast<size_t>(n));
    position prec = avant;
    for (int k = 1; k <= n; ++k) {
        // The last step uses apres itself, so the sweep ends on the exact pose, free of the
        // formula's rounding.
        position cur = apres;
        if (k < n) {
            const double t = static_cast<double>(k) / n;
            // Halfway through a quarter turn with d = (1, 0), f is about 0.541 and phi is -22.5
            // degrees, which puts the centre at (0.5, -0.207) from its start: on the arc, not on
            // the chord.
            const double f = std::sin(t * theta / 2) / s;
            const double phi = (t - 1) * theta / 2;
            cur.x = avant.x + f * (std::cos(phi) * dx - std::sin(phi) * dy);
            cur.y = avant.y + f * (std::sin(phi) * dx + std::cos(phi) * dy);
            cur.a = avant.a + t * theta;
        }
        aires.push_back(hull(prec, cur));
        prec = cur;
    }
    return aires;
}

// Each early return leaves niveaux_ empty, which is how vide() and touche() know that there is
// nothing to hit.
masque_sombre::masque_sombre(const jeu& j)
{
    if (!j.Lefond || j.Lefond->isNull())
        return;
    const int iw = j.Lefond->width(), ih = j.Lefond->height();
    largeur_plateau_ = j.largeur_plateau;
    hauteur_plateau_ = j.hauteur_plateau;
    // Written as a negated comparison so that a NaN size is refused too.
    if (!(largeur_plateau_ > 0) || !(hauteur_plateau_ > 0) || !std::isfinite(largeur_plateau_ + hauteur_plateau_))
        return;
    // The board view stretches the picture over the board's size, its
    // top-left corner at (-origine_x, hauteur - origine_y) on the board.
    gauche_ = -j.origine_x;
    haut_ = j.hauteur_plateau - j.origine_y;
    dx_ = j.largeur_plateau / iw;
    dy_ = j.hauteur_plateau / ih;
    if (!std::isfinite(gauche_ + haut_))
        return;

    // Only the pixels that cover some of the board can be touched.
    const auto colonne_sur = [&](int i) { return gauche_ + (i + 1) * dx_ > 0 && gauche_ + i * dx_ < largeur_plateau_; };
    // Picture rows run down while board y runs up: with haut_ at 48 and pixels 0.1 high, row 0
    // covers 47.9 to 48. The strict comparisons leave out pixels that merely share an edge with
    // the board.
    const auto ligne_sur = [&](int k) { return haut_ - (k + 1) * dy_ < hauteur_plateau_ && haut_ - k * dy_ > 0; };
    pixels_sombres s = lire_pixels_sombres(*j.Lefond);
    niveau n0;
    n0.largeur = iw;
    n0.hauteur = ih;
    n0.mots = static_cast<int>(s.mots);
    n0.bits = std::move(s.bits);
    // One bit per column over the board, packed as the rows are, so each row is cut 64 pixels at a
    // time. Column 70 is bit 6 of word 1.
    std::vector<std::uint64_t> colonnes(s.mots, 0);
    for (int x = 0; x < iw; ++x)
        if (colonne_sur(x))
            colonnes[static_cast<size_t>(x >> 6)] |= std::uint64_t{1} << (x & 63);
    bool un = false;
    for (int y = 0; y < ih; ++y) {
        std::uint64_t* ligne = n0.bits.data() + static_cast<size_t>(y) * n0.mots;
        const bool sur = ligne_sur(y);
        for (size_t m = 0; m < s.mots; ++m) {
            ligne[m] = sur ? ligne[m] & colonnes[m] : 0;
            un = un || ligne[m] != 0;
        }
    }
    if (!un)
        return;
    niveaux_.push_back(std::move(n0));
    // Each level halves the one before, rounding up, until a single block is left: 5 x 3, 3 x 2, 2
    // x 1, 1 x 1. A block is dark when at least one of its pixels is.
    while (niveaux_.back().largeur > 1 || niveaux_.back().hauteur > 1) {
        const niveau& p = niveaux_.back();
        niveau n;
        n.largeur = (p.largeur + 1) / 2;
        n.hauteur = (p.hauteur + 1) / 2;
        n.mots = (n.largeur + 63) / 64;
        n.bits.assign(static_cast<size_t>(n.mots) * n.hauteur, 0);
        for (int y = 0; y < p.hauteur; ++y)
            for (int x = 0; x < p.largeur; ++x)
                if (p.sombre(x, y))
                    n.bits[static_cast<size_t>(y / 2) * n.mots + (x / 2 >> 6)] |= std::uint64_t{1} << (x / 2 & 63);
        // p refers into niveaux_ and this push may move the storage, so it must follow the last
        // use of p.
        niveaux_.push_back(std::move(n));
    }
}

// Searches block (bx, by) of level k, going down only into blocks that are dark and near the
// polygon.
bool masque_sombre::chercher(const polygone& p, double marge, int k, int bx, int by) const
{
    const niveau& n = niveaux_[static_cast<size_t>(k)];
    if (!n.sombre(bx, by))
        return false;
    const int iw = niveaux_[0].largeur, ih = niveaux_[0].hauteur;
    // Block 1 of level 2 starts at pixel 4 and stops before pixel 8, or at the picture's edge when
    // the last block is incomplete.
    const int i0 = bx << k, i1 = std::min((bx + 1) << k, iw);
    const int j0 = by << k, j1 = std::min((by + 1) << k, ih);
    // The block's board rectangle, cut to the board.
    const double x0 = std::max(0.0, gauche_ + i0 * dx_), x1 = std::min(largeur_plateau_, gauche_ + i1 * dx_);
    const double y0 = std::max(0.0, haut_ - j1 * dy_), y1 = std::min(hauteur_plateau_, haut_ - j0 * dy_);
    if (x0 > x1 || y0 > y1)
        return false;
    boite bloc{x0, y0, x1, y1};
    bloc.finir();
    if (!boites_proches(boite_de(p), bloc, marge))
        return false;
    if (!proches(p, polygone{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, marge))
        return false;
    // A single dark pixel near the polygon is a contact. A larger block only promises a dark pixel
    // somewhere inside, so its parts must be tested.
    if (k == 0)
        return true;
    const niveau& fin = niveaux_[static_cast<size_t>(k - 1)];
    // Up to four parts; the size checks are needed because a level of odd size has no second
    // column or row in its last block.
    for (int y = 2 * by; y <= 2 * by + 1 && y < fin.hauteur; ++y)
        for (int x = 2 * bx; x <= 2 * bx + 1 && x < fin.largeur; ++x)
            if (chercher(p, marge, k - 1, x, y))
                return true;
    return false;
}

bool masque_sombre::touche(const polygone& p, double marge) const
{
    if (niveaux_.empty() || p.empty())
        return false;
    return chercher(p, marge, static_cast<int>(niveaux_.size()) - 1, 0, 0);
}

std::vector<piece_touchee> contacts(const jeu& j, const masque_sombre& m, int vehicule, const position& avant,
                                    const position& apres)
{
    std::vector<piece_touchee> t;
    if (vehicule < 1 || vehicule > j.voitures.Count())
        return t;
    const zepion& v = j.voitures.Item(vehicule);
    const std::vector<polygone> aires = aire_balayee(avant, apres, v.w(), v.h());
    if (aires.empty())
        return t;
    std::vector<boite> boites;
    boites.reserve(aires.size());
    // Box of the whole sweep: a piece far from it is dismissed with one comparison instead of one
    // per polygon.
    boite tout;
    for (const polygone& a : aires) {
        boites.push_back(boite_de(a));
        tout.x0 = std::min(tout.x0, boites.back().x0);
        tout.y0 = std::min(tout.y0, boites.back().y0);
        tout.x1 = std::max(tout.x1, boites.back().x1);
        tout.y1 = std::max(tout.y1, boites.back().y1);
    }
    tout.finir();
    const auto touche = [&](const zepion& z) {
        // The box first, from the corners: most pieces stand far away.
        const coins_piece k = coins(z);
        boite b;
        for (const point_pouces& q : {k.avg, k.avd, k.ard, k.arg}) {
            b.x0 = std::min(b.x0, q.x);
            b.y0 = std::min(b.y0, q.y);
            b.x1 = std::max(b.x1, q.x);
            b.y1 = std::max(b.y1, q.y);
        }
        b.finir();
        if (!boites_proches(tout, b, marge_contact))
            return false;
        const polygone r = rectangle_piece(k, z.w(), z.h());
        for (size_t i = 0; i < aires.size(); ++i)
            if (boites_proches(boites[i], b, marge_contact) && proches(aires[i], r, marge_contact))
                return true;
        return false;
    };
    // The moving vehicle is skipped, since the game still holds it at a place of its own and it
    // would touch itself.
    for (int i = 1; i <= j.voitures.Count(); ++i)
        if (i != vehicule && touche(j.voitures.Item(i)))
            t.push_back({piece_touchee::genre::vehicule, i});
    for (int i = 1; i <= j.decors.Count(); ++i)
        if (touche(j.decors.Item(i)))
            t.push_back({piece_touchee::genre::decor, i});
    // The board counts once, however many polygons of the sweep meet dark pixels.
    for (const polygone& a : aires)
        if (m.touche(a)) {
            t.push_back({piece_touchee::genre::plateau, 0});
            break;
        }
    return t;
}

std::string nom_vehicule(const jeu& j, int vehicule)
{
    if (vehicule >= 1 && vehicule <= j.voitures.Count() && !j.voitures.Item(vehicule).Notes().empty())
        return j.voitures.Item(vehicule).Notes();
    return "véhicule " + std::to_string(vehicule);
}

std::string nom_touche(const jeu& j, const piece_touchee& t)
{
    switch (t.type) {
    case piece_touchee::genre::vehicule:
        return nom_vehicule(j, t.index);
    case piece_touchee::genre::decor: {
        // A scenery piece without a name is called by its number, as in "le décor « 3 »".
        std::string nom = t.index >= 1 && t.index <= j.decors.Count() ? j.decors.Item(t.index).Notes() : std::string();
        if (nom.empty())
            nom = std::to_string(t.index);
        return "le décor « " + nom + " »";
    }
    case piece_touchee::genre::plateau:
        return "un obstacle du plateau";
    }
    return {};
}

std::string legende_contacts(const jeu& j, int vehicule, const std::vector<piece_touchee>& t)
{
    if (t.empty())
        return {};
    const std::string qui = nom_vehicule(j, vehicule);
    std::string s = "Contact : ";
    for (size_t i = 0; i < t.size(); ++i) {
        if (i)
            s += " ; ";
        s += qui + " touche " + nom_touche(j, t[i]);
    }
    return s;
}

} // namespace vorlan
