#include "export/visibles.h"

#include "export/geometrie.h"
#include "game/pixels_sombres.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace vorlan {

namespace {

bool dans_boite(const point_pouces& r, const point_pouces& a, const point_pouces& b)
{
    return r.x >= std::min(a.x, b.x) && r.x <= std::max(a.x, b.x)
        && r.y >= std::min(a.y, b.y) && r.y <= std::max(a.y, b.y);
}

bool meme_point(const point_pouces& a, const point_pouces& b)
{
    return a.x == b.x && a.y == b.y;
}

// Steps a walk along A->B is expected to take from A to B: 1/t on a slanted
// line, |dy|/t on a vertical one. Walks are cut off at twice this, plus a
// margin, so that steps lost to rounding can never make them endless.
double pas_maximum(const point_pouces& a, const point_pouces& b, double t)
{
    const double n = (a.x == b.x) ? std::fabs(b.y - a.y) / t : 1.0 / t;
    return 2 * n + 16;
}

// What the sight lines need to know of the target.
struct silhouette {
    point_pouces centre;
    double h2 = 0;
    point_pouces ard, avd, arg;
    // The two strips dedans() tests, across ard->avd and ard->arg: unit
    // directions and lengths. A point's distance to either strip is at most
    // its distance to the target.
    double ux = 0, uy = 0, lu = 0, vx = 0, vy = 0, lv = 0;
    bool bandes = false; // both strips have a width
};

// A lower bound of the distance (inches) from r to the points dedans()
// accepts: to the circle, and to each strip.
double distance_cible(const silhouette& c, const point_pouces& r, double rayon)
{
    const double dx = r.x - c.centre.x, dy = r.y - c.centre.y;
    double d = std::sqrt(dx * dx + dy * dy) - rayon;
    if (c.bandes) {
        const double ax = r.x - c.ard.x, ay = r.y - c.ard.y;
        const double pu = ax * c.ux + ay * c.uy, pv = ax * c.vx + ay * c.vy;
        d = std::max({d, -pu, pu - c.lu, -pv, pv - c.lv});
    }
    return d;
}

bool dedans(const silhouette& c, const point_pouces& r)
{
    const double dx = r.x - c.centre.x, dy = r.y - c.centre.y;
    return dx * dx + dy * dy < c.h2
        && est_entre(c.ard.x, c.ard.y, c.avd.x, c.avd.y, r.x, r.y)
        && est_entre(c.ard.x, c.ard.y, c.arg.x, c.arg.y, r.x, r.y);
}

// point_sur_droite along one line, its slope and intercept worked out once
// (the same operations on the same values, so the same points).
struct droite {
    double x1, y1, x2, y2;
    bool verticale;
    double sgn = 0, m = 0, k = 0;
    droite(const point_pouces& a, const point_pouces& b) : x1(a.x), y1(a.y), x2(b.x), y2(b.y), verticale(a.x == b.x)
    {
        if (verticale) {
            const double d = y2 - y1;
            sgn = d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0);
        } else {
            m = (y1 - y2) / (x1 - x2);
            k = y1 - x1 * m;
        }
    }
    point_pouces pas(const point_pouces& r, double t) const
    {
        if (verticale)
            return {r.x, r.y + t * sgn};
        const double x = r.x + t * (x2 - x1);
        return {x, m * x + k};
    }

    // Up to `n` steps of pas(r, t) at once, the point reached exactly the
    // one the steps would reach, each point a step starts from still inside
    // the box of a and b (so that the walk would have gone on); returns the
    // steps taken. Within a binade the steps go many at a time; across a
    // power of two, one by one, as the walk takes them.
    long sauter(point_pouces& r, double t, long n, const point_pouces& a, const point_pouces& b) const
    {
        const double inc = verticale ? t * sgn : t * (x2 - x1);
        auto en = [&](double w) { return verticale ? point_pouces{r.x, w} : point_pouces{w, m * w + k}; };
        double v = verticale ? r.y : r.x;
        long fait = 0;
        while (fait < n) {
            double u = v, unite_pas;
            long j = n - fait >= 2 ? sauter_somme(u, inc, n - fait, unite_pas) : 0;
            // Near the end of the walk, fewer steps, so that the point
            // before the last is still inside the box (every shorter jump is
            // exact too: it stays inside the same binade).
            for (; j >= 2; j /= 2)
                if (dans_boite(en(v + static_cast<double>(j - 1) * unite_pas), a, b))
                    break;
            if (j >= 2) {
                if (!dans_boite(en(v), a, b))
                    break;
                v += static_cast<double>(j) * unite_pas;
                fait += j;
                continue;
            }
            // One step, as the walk takes it.
            const double w = v + inc;
            if (w == v || !dans_boite(en(v), a, b))
                break;
            v = w;
            ++fait;
        }
        if (fait > 0)
            r = en(v);
        return fait;
    }

    // v after up to n additions of inc, each rounded. Within one binade
    // (away from its ends) every addition rounds inc to the same multiple
    // of the binade's unit, unless inc lies exactly half way between two
    // of them, so that j additions add exactly j times that multiple.
    static long sauter_somme(double& v, double inc, long n, double& r)
    {
        if (n <= 1 || v == 0 || !std::isfinite(v) || !std::isfinite(inc))
            return 0;
        const double v1 = v + inc;
        // The binade of |v|, [2^(e-1), 2^e), its unit 2^(e-53), from the
        // exponent bits.
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        const int e = static_cast<int>((bits >> 52) & 0x7ff);
        if (e <= 54 || e >= 0x7fe)
            return 0;
        auto puissance = [](int exposant) { // 2^(exposant - 1023)
            const uint64_t b = static_cast<uint64_t>(exposant) << 52;
            double d;
            std::memcpy(&d, &b, sizeof d);
            return d;
        };
        const double unite = puissance(e - 52);
        const double bas = puissance(e) + 2 * unite, haut = puissance(e + 1) - 2 * unite;
        auto dans = [&](double w) { return std::fabs(w) >= bas && std::fabs(w) <= haut && (w > 0) == (v > 0); };
        if (!dans(v) || !dans(v1))
            return 0;
        r = v1 - v; // exact: both in one binade
        if (r == 0 || std::fabs(inc - r) >= unite / 2)
            return 0;
        // The most steps that stay inside the binade's safe part.
        const double bord = (r > 0) == (v > 0) ? (v > 0 ? haut : -haut) : (v > 0 ? bas : -bas);
        const double place = std::floor((bord - v) / r);
        const long j = static_cast<long>(std::min(static_cast<double>(n), place - 1));
        if (j <= 1)
            return 0;
        const double fin = v + static_cast<double>(j) * r;
        if (!dans(fin))
            return 0;
        v = fin;
        return j;
    }
};

// Sight line from P towards S. Returns true when it reaches the target.
// Samples start one step from P; a dark sample stops the line, but a sample
// that is both dark and inside the target still sees it.
// Whether the board is dark at a point (twips), through a colour function
// or the board's own tables.
// With `clair`: also how far from the point (view pixels, along either
// axis) nothing is dark, as far as is known.
struct sombre_par_couleur {
    const echantillonneur& couleur;
    bool operator()(double x, double y) const
    {
        return couleur_sombre(couleur(x, y));
    }
    bool operator()(double x, double y, double& clair) const
    {
        clair = 0;
        return (*this)(x, y);
    }
    bool pixel(int, int) const { return false; } // not used: no rayons_libres here
};
struct sombre_du_plateau {
    const couleurs_plateau& couleur;
    bool operator()(double x, double y) const { return couleur.sombre(x, y); }
    bool operator()(double x, double y, double& clair) const { return couleur.sombre(x, y, clair); }
    bool pixel(int x, int y) const { return couleur.pixel_sombre(x, y); }
};

// Relative and absolute margins that keep the skipping below on the safe
// side of every rounding (the positions drift by far less).
constexpr double marge = 1e-6;

// An angle's stand-in in [0, 4), increasing with the angle from (1, 0)
// towards (0, 1), opposite directions 2 apart: no trigonometry.
double pseudo_angle(double dx, double dy)
{
    const double p = dy / (std::fabs(dx) + std::fabs(dy));
    return dx >= 0 ? (dy >= 0 ? p : 4 + p) : 2 - p;
}

int secteur(double a)
{
    return static_cast<int>(a * (rayons_libres::secteurs / 4.0)) & (rayons_libres::secteurs - 1);
}

// Steps from P, along the line's unit direction (dx, dy), that stay outside
// one of the target's two strips widened by `marge`, so that no sample up to
// there can be inside the target; each step is at most `pas_pouces` long.
double pas_hors_cible(const silhouette& c, const point_pouces& P, double dx, double dy, double pas_pouces)
{
    if (!c.bandes)
        return 0;
    // Strips of under a thousandth of an inch: the roundings of est_entre
    // could reach past the margin, so no jump.
    if (c.lu < 1e-3 || c.lv < 1e-3)
        return 0;
    double debut = 0, fin = std::numeric_limits<double>::infinity();
    auto bande = [&](double ex, double ey, double longueur) {
        const double p0 = (P.x - c.ard.x) * ex + (P.y - c.ard.y) * ey;
        const double dp = dx * ex + dy * ey;
        const double bas = -marge, haut = longueur + marge;
        if (std::fabs(dp) < 1e-12) {
            if (!(p0 > bas && p0 < haut))
                fin = -1;
            return;
        }
        double a = (bas - p0) / dp, b = (haut - p0) / dp;
        if (a > b)
            std::swap(a, b);
        debut = std::max(debut, a);
        fin = std::min(fin, b);
    };
    bande(c.ux, c.uy, c.lu);
    bande(c.vx, c.vy, c.lv);
    if (std::isnan(debut) || std::isnan(fin)) // no number: the walk decides
        return 0;
    if (!(debut <= fin)) // never inside both strips at once
        return std::numeric_limits<double>::infinity();
    return (debut - marge) / pas_pouces;
}

template <class Sombre>
bool ligne_de_vue(const point_pouces& P, const point_pouces& S, const silhouette& c, double sx, double sy,
                  double H, const Sombre& est_sombre, const rayons_libres* libres)
{
    const double pas = 1.0 / std::max(sx, sy);
    const double limite = pas_maximum(P, S, pas);
    const droite d(P, S);
    // How far one step moves: along either axis in view pixels, and in
    // inches. Samples known to be neither dark nor near enough to the
    // target to be inside it are stepped over without being read; the
    // walk itself, and so every sample read, is the same.
    const double ex = d.verticale ? 0 : pas * std::fabs(d.x2 - d.x1);
    const double ey = d.verticale ? pas * std::fabs(d.sgn) : std::fabs(d.m) * ex;
    const double pas_pixels = std::max(ex * sx, ey * sy) / twips_par_pixel * (1 + marge) + marge;
    const double pas_pouces = std::sqrt(ex * ex + ey * ey) * (1 + marge) + marge;
    const double rayon = std::sqrt(c.h2);
    // A line all but vertical (a slope of a million or more on a board of
    // tens of inches) takes its samples' y from m x + k, whose rounding moves
    // them further off the line than the margins below allow: such a line is walked sample by sample, every
    // sample read, so that it sees exactly what the plain walk sees.
    const bool sauts =
        d.verticale || (std::fabs(d.m) * (std::fabs(P.x) + std::fabs(S.x) + 1) + std::fabs(d.k)) * 4.5e-16 < marge / 8;
    if (!sauts)
        libres = nullptr;
    point_pouces R = P;
    bool echantillonne = false;
    double n = 0;
    // From the observer's centre, straight to the first sample that could be
    // dark (the free distance of its direction) or inside the target (where
    // the line may enter both strips), whichever comes first.
    if (libres) {
        const double dx = d.verticale ? 0 : S.x - P.x, dy = d.verticale ? d.sgn : S.y - P.y;
        const double l = std::sqrt(dx * dx + dy * dy);
        const double pas_vue = std::sqrt(ex * sx * ex * sx + ey * sy * ey * sy) / twips_par_pixel;
        const double par_sombre = (libres->libre(dx * sx, -dy * sy) - marge) / (pas_vue * (1 + marge) + marge);
        const double par_cible = l > 0 ? pas_hors_cible(c, P, dx / l, dy / l, pas_pouces) : 0;
        // A line that never meets the target sees nothing.
        if (par_cible == std::numeric_limits<double>::infinity())
            return false;
        // The line may be stopped before the target: one of the first
        // samples that can be dark, if it is dark whatever the roundings of
        // the walk, stops it (the samples before it are not inside the
        // target; a walk that ends sooner sees nothing either).
        if (par_sombre < par_cible && std::isfinite(par_sombre)) {
            const double k0 = std::max(1.0, std::ceil(par_sombre));
            // How far a walk of k steps may drift from k exact steps: one
            // rounding a step, of x and then of y through the slope.
            const double mx = std::max(std::fabs(P.x), std::fabs(S.x)) + 1;
            const double pente = d.verticale ? 0 : std::fabs(d.m);
            const double my = pente * mx + std::fabs(d.k) + std::max(std::fabs(P.y), std::fabs(S.y)) + 1;
            const double inc = d.verticale ? pas * d.sgn : pas * (d.x2 - d.x1);
            for (double k = k0; k < par_cible && k < k0 + 3 && k < limite - 1; ++k) {
                const double ecart = (k + 4) * 2.3e-16;
                const double ex_k = d.verticale ? 2.3e-16 * mx : ecart * mx;
                const double ey_k = d.verticale ? ecart * my : pente * ex_k + 4 * 2.3e-16 * my;
                const double x = d.verticale ? P.x : P.x + k * inc;
                const double y = d.verticale ? P.y + k * inc : d.m * x + d.k;
                const double u = x * sx / twips_par_pixel, v = (H - y * sy) / twips_par_pixel;
                const double eu = ex_k * sx / twips_par_pixel + 1e-9 * (std::fabs(u) + 1);
                const double ev = ey_k * sy / twips_par_pixel + 1e-9 * (std::fabs(v) + 1);
                const double fu = std::floor(u), fv = std::floor(v);
                if (u - fu > eu && fu + 1 - u > eu && v - fv > ev && fv + 1 - v > ev
                    && std::fabs(fu) < 1e9 && std::fabs(fv) < 1e9
                    && est_sombre.pixel(static_cast<int>(fu), static_cast<int>(fv)))
                    return false;
            }
        }
        const double m = std::min({par_sombre, par_cible, limite - 1, 1e9});
        if (m >= 2) {
            const long j = d.sauter(R, pas, static_cast<long>(std::ceil(m)) - 1, P, S);
            n = static_cast<double>(j);
            echantillonne = j > 0;
        }
    }
    for (; dans_boite(R, P, S) && n < limite; ++n) {
        const point_pouces suivant = d.pas(R, pas);
        // A step that no longer moves (P == S, or lost to rounding) would
        // read the same sample forever.
        if (echantillonne && meme_point(suivant, R))
            break;
        R = suivant;
        echantillonne = true;
        double clair;
        const bool sombre = est_sombre(R.x * sx, H - R.y * sy, clair);
        if (dedans(c, R))
            return true;
        if (sombre)
            return false;
        // The samples that follow, up to the first that could be dark or
        // inside the target, are passed over in one jump.
        clair -= marge;
        if (!sauts || clair <= 2 * pas_pixels)
            continue;
        const double loin = distance_cible(c, R, rayon) - marge;
        if (loin > 2 * pas_pouces) {
            const double m = std::min({clair / pas_pixels, loin / pas_pouces, limite - n - 1, 1e9});
            const long j = d.sauter(R, pas, static_cast<long>(m), P, S);
            n += static_cast<double>(j);
        }
    }
    return false;
}

template <class Sombre>
bool voit_avec(const zepion& obs, const cible_vue& g, const repere& e, const Sombre& couleur,
               const rayons_libres* libres)
{
    const double sy = e.H / e.hauteur_plateau;
    const double sx = e.W / e.largeur_plateau;
    const point_pouces P{obs.Posx(), obs.Posy()};

    const double* xs = g.xs;
    const double* ys = g.ys;
    const double xmin = *std::min_element(xs, xs + 5), xmax = *std::max_element(xs, xs + 5);
    const double ymin = *std::min_element(ys, ys + 5), ymax = *std::max_element(ys, ys + 5);

    // Near and far sides of the box as seen from P; the lower bound wins a tie.
    const bool xmin_proche = std::fabs(xmin - P.x) <= std::fabs(xmax - P.x);
    double x_proche = xmin_proche ? xmin : xmax;
    double x_loin = xmin_proche ? xmax : xmin;
    const bool ymin_proche = std::fabs(ymin - P.y) <= std::fabs(ymax - P.y);
    const double y_proche = ymin_proche ? ymin : ymax;
    double y_loin = ymin_proche ? ymax : ymin;

    // P facing a side of the box: sweep between the two ends of that side.
    if (P.x > std::min(x_proche, x_loin) && P.x < std::max(x_proche, x_loin))
        y_loin = y_proche;
    if (P.y > std::min(y_proche, y_loin) && P.y < std::max(y_proche, y_loin))
        x_loin = x_proche;

    const point_pouces Q1{x_loin, y_proche};
    const point_pouces Q2{x_proche, y_loin};
    const point_pouces E1 = point_sur_droite(P.x, P.y, Q1.x, Q1.y, Q1.x, Q1.y, g.h);
    const point_pouces E2 = point_sur_droite(P.x, P.y, Q2.x, Q2.y, Q2.x, Q2.y, g.h);

    silhouette c;
    c.centre = {xs[0], ys[0]};
    c.h2 = g.h * g.h;
    c.ard = {xs[1], ys[1]};
    c.avd = {xs[3], ys[3]};
    c.arg = {xs[2], ys[2]};
    c.lu = std::sqrt((c.avd.x - c.ard.x) * (c.avd.x - c.ard.x) + (c.avd.y - c.ard.y) * (c.avd.y - c.ard.y));
    c.lv = std::sqrt((c.arg.x - c.ard.x) * (c.arg.x - c.ard.x) + (c.arg.y - c.ard.y) * (c.arg.y - c.ard.y));
    c.bandes = c.lu > 0 && c.lv > 0 && std::isfinite(c.lu) && std::isfinite(c.lv);
    if (c.bandes) {
        c.ux = (c.avd.x - c.ard.x) / c.lu;
        c.uy = (c.avd.y - c.ard.y) / c.lu;
        c.vx = (c.arg.x - c.ard.x) / c.lv;
        c.vy = (c.arg.y - c.ard.y) / c.lv;
    }

    // Sweep from E2 towards E1: 50 equal steps, or 0.02 inch steps when both
    // lie on one vertical. With the free distances, the sight lines are
    // worked out from the middle of the sweep outwards, halving: the answer
    // (one of them sees) does not depend on the order, and the middle ones,
    // through the target's middle, see it soonest. Without, in the sweep's
    // order.
    const double t = 1.0 / 50;
    const double limite = pas_maximum(E2, E1, t);
    const droite balayage(E2, E1);
    thread_local std::vector<point_pouces> visees;
    thread_local std::vector<std::pair<int, int>> parts;
    visees.clear();
    point_pouces S = E2;
    bool lance = false;
    for (double n = 0; dans_boite(S, E1, E2) && n < limite; ++n) {
        const point_pouces suivant = balayage.pas(S, t);
        // E1 == E2, or a step lost to rounding: the same sight line again
        // would see nothing new.
        if (lance && meme_point(suivant, S))
            break;
        S = suivant;
        lance = true;
        visees.push_back(S);
    }
    if (!libres) {
        for (const point_pouces& v : visees)
            if (ligne_de_vue(P, v, c, sx, sy, e.H, couleur, libres))
                return true;
        return false;
    }
    parts.assign(1, {0, static_cast<int>(visees.size())});
    for (size_t k = 0; k < parts.size(); ++k) {
        const auto [a, b] = parts[k];
        if (a >= b)
            continue;
        const int m = a + (b - a) / 2;
        if (ligne_de_vue(P, visees[size_t(m)], c, sx, sy, e.H, couleur, libres))
            return true;
        parts.emplace_back(a, m);
        parts.emplace_back(m + 1, b);
    }
    return false;
}

} // namespace

bool voit(const zepion& obs, const zepion& g, const repere& e, const echantillonneur& couleur)
{
    return voit_avec(obs, cible_vue(g), e, sombre_par_couleur{couleur}, nullptr);
}

// Built a second time for processors with AVX2: the rounding down of the
// samples' pixels is then one instruction. The same operations (AVX2 brings
// no fused multiply-add), so the same answers. The build is chosen once
// for the processor, or by the caller, so that tests run both.
#if defined(__x86_64__) && defined(__GNUC__)
#define VORLAN_AVX2 1
#endif
#if defined(__clang__)
#define VORLAN_APLATI
#else
#define VORLAN_APLATI __attribute__((flatten))
#endif

namespace {

VORLAN_APLATI bool voit_base(const zepion& obs, const cible_vue& g, const repere& e, const couleurs_plateau& couleur,
                             const rayons_libres* libres)
{
    return voit_avec(obs, g, e, sombre_du_plateau{couleur}, libres);
}

#if VORLAN_AVX2
__attribute__((target("avx2"))) VORLAN_APLATI bool voit_avx2(const zepion& obs, const cible_vue& g, const repere& e,
                                                              const couleurs_plateau& couleur,
                                                              const rayons_libres* libres)
{
    return voit_avec(obs, g, e, sombre_du_plateau{couleur}, libres);
}

bool processeur_avx2()
{
    static const bool oui = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return oui;
}
#endif

} // namespace

const char* nom_noyau(noyau_visees noyau)
{
    switch (noyau) {
    case noyau_visees::automatique: return "automatique";
    case noyau_visees::base: return "base";
    case noyau_visees::avx2: return "avx2";
    }
    return "?";
}

resultat noyau_possible(noyau_visees noyau)
{
    if (noyau != noyau_visees::avx2)
        return resultat::succes();
#if VORLAN_AVX2
    if (processeur_avx2())
        return resultat::succes();
    return resultat::echec(QStringLiteral("Ce processeur ne peut pas prendre les lignes de vue avx2 : il n'a pas AVX2."));
#else
    return resultat::echec(QStringLiteral("Les lignes de vue avx2 ne sont construites que pour les processeurs x86-64, "
                                          "par GCC ou Clang."));
#endif
}

bool voit(const zepion& obs, const cible_vue& g, const repere& e, const couleurs_plateau& couleur,
          const rayons_libres* libres, noyau_visees noyau)
{
#if VORLAN_AVX2
    if (noyau != noyau_visees::base && processeur_avx2())
        return voit_avx2(obs, g, e, couleur, libres);
#else
    (void)noyau;
#endif
    return voit_base(obs, g, e, couleur, libres);
}

bool voit(const zepion& obs, const cible_vue& g, const repere& e, const couleurs_plateau& couleur,
          const rayons_libres* libres)
{
    return voit(obs, g, e, couleur, libres, noyau_visees::automatique);
}

bool voit(const zepion& obs, const zepion& g, const repere& e, const couleurs_plateau& couleur,
          const rayons_libres* libres)
{
    return voit(obs, cible_vue(g), e, couleur, libres);
}

cible_vue::cible_vue(const zepion& g) : h(g.h())
{
    const coins_piece k = coins(g);
    const point_pouces p[5] = {{g.Posx(), g.Posy()}, k.ard, k.arg, k.avd, k.avg};
    for (int i = 0; i < 5; ++i) {
        xs[i] = p[i].x;
        ys[i] = p[i].y;
    }
}

void centre_vue(const zepion& obs, const repere& e, double& u, double& v)
{
    // As the sight lines' samples are read: twips, then pixels.
    u = (obs.Posx() * (e.W / e.largeur_plateau)) / twips_par_pixel;
    v = (e.H - obs.Posy() * (e.H / e.hauteur_plateau)) / twips_par_pixel;
}

rayons_libres::rayons_libres(const couleurs_plateau& c, double u, double v)
    : d_(secteurs, std::numeric_limits<double>::infinity())
{
    // An observer on a dark pixel, or nowhere: no free distance.
    if (!std::isfinite(u) || !std::isfinite(v) || c.sombre(u * twips_par_pixel, v * twips_par_pixel)) {
        std::fill(d_.begin(), d_.end(), 0.0);
        return;
    }
    for (const couleurs_plateau::carre& q : c.bords()) {
        const double x0 = q.x - u, y0 = q.y - v, x1 = x0 + q.cote, y1 = y0 + q.cote;
        const double dx = x0 > 0 ? x0 : (x1 < 0 ? -x1 : 0);
        const double dy = y0 > 0 ? y0 : (y1 < 0 ? -y1 : 0);
        const double dist = std::sqrt(dx * dx + dy * dy) * (1 - marge) - marge;
        if (dist < 1e-2) { // too close for its directions to be told apart
            for (double& d : d_)
                d = std::min(d, std::max(dist, 0.0));
            continue;
        }
        // The directions the square spans: its corners about the direction
        // of its centre (under half a turn away, as the point is outside),
        // one sector more on either side for the roundings.
        const double ac = pseudo_angle((x0 + x1) / 2, (y0 + y1) / 2);
        double lo = 0, hi = 0;
        for (const auto& [cx, cy] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
            double r = pseudo_angle(cx, cy) - ac;
            if (r > 2)
                r -= 4;
            else if (r < -2)
                r += 4;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        const int s0 = static_cast<int>(std::floor((ac + lo) * (secteurs / 4.0))) - 1;
        const int s1 = static_cast<int>(std::floor((ac + hi) * (secteurs / 4.0))) + 1;
        if (s1 - s0 + 1 >= secteurs) {
            for (double& d : d_)
                d = std::min(d, dist);
            continue;
        }
        for (int s = s0; s <= s1; ++s) {
            double& d = d_[size_t(s & (secteurs - 1))];
            d = std::min(d, dist);
        }
    }
}

double rayons_libres::libre(double du, double dv) const
{
    if (!(std::fabs(du) + std::fabs(dv) > 0) || !std::isfinite(du) || !std::isfinite(dv))
        return 0;
    return d_[size_t(secteur(pseudo_angle(du, dv)))];
}

void marquer_visibles(voitures& v, int observateur, const repere& e,
                      const echantillonneur& couleur)
{
    const zepion& obs = v.Item(observateur);
    for (int g = 1; g <= v.Count(); ++g) {
        if (g == observateur)
            continue;
        zepion& cible = v.Item(g);
        cible.set_is_touchable(false);
        cible.set_is_touchable(voit(obs, cible, e, couleur));
    }
}

QString racine_vue(const std::string& fichier)
{
    const auto p = fichier.rfind('.');
    if (p == std::string::npos)
        return {};
    return QString::fromStdString(fichier.substr(0, p + 1));
}

QString nom_fichier_vue(const std::string& fichier)
{
    return QStringLiteral("vl_") + racine_vue(fichier) + QStringLiteral("txt");
}

std::vector<int> derniers_du_nom(const voitures& v)
{
    QHash<QString, int> dernier;
    for (int i = 0; i < v.Count(); ++i)
        dernier[racine_vue(v.Item(i + 1).fichier())] = i;
    std::vector<int> d(static_cast<size_t>(v.Count()));
    for (int i = 0; i < v.Count(); ++i)
        d[size_t(i)] = dernier.value(racine_vue(v.Item(i + 1).fichier()));
    return d;
}

} // namespace vorlan
