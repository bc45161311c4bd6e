#include "export/visibles.h"

#include "export/geometrie.h"
#include "game/pixels_sombres.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorlan {

namespace {

bool dans_boite(const point& r, const point& a, const point& b)
{
    return r.x >= std::min(a.x, b.x) && r.x <= std::max(a.x, b.x)
        && r.y >= std::min(a.y, b.y) && r.y <= std::max(a.y, b.y);
}

bool meme_point(const point& a, const point& b)
{
    return a.x == b.x && a.y == b.y;
}

// Steps a walk along A->B is expected to take from A to B: 1/t on a slanted
// line, |dy|/t on a vertical one. Walks are cut off at twice this, plus a
// margin, so that steps lost to rounding can never make them endless.
double pas_maximum(const point& a, const point& b, double t)
{
    const double n = (a.x == b.x) ? std::fabs(b.y - a.y) / t : 1.0 / t;
    return 2 * n + 16;
}

// What the sight lines need to know of the target.
struct silhouette {
    point centre;
    double h2 = 0;
    point ard, avd, arg;
    // The two strips dedans() tests, across ard->avd and ard->arg: unit
    // directions and lengths. A point's distance to either strip is at most
    // its distance to the target.
    double ux = 0, uy = 0, lu = 0, vx = 0, vy = 0, lv = 0;
    bool bandes = false; // both strips have a width
};

// A lower bound of the distance (inches) from r to the points dedans()
// accepts: to the circle, and to each strip.
double distance_cible(const silhouette& c, const point& r, double rayon)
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

bool dedans(const silhouette& c, const point& r)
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
    droite(const point& a, const point& b) : x1(a.x), y1(a.y), x2(b.x), y2(b.y), verticale(a.x == b.x)
    {
        if (verticale) {
            const double d = y2 - y1;
            sgn = d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0);
        } else {
            m = (y1 - y2) / (x1 - x2);
            k = y1 - x1 * m;
        }
    }
    point pas(const point& r, double t) const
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
    long sauter(point& r, double t, long n, const point& a, const point& b) const
    {
        const double inc = verticale ? t * sgn : t * (x2 - x1);
        auto en = [&](double w) { return verticale ? point{r.x, w} : point{w, m * w + k}; };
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
};
struct sombre_du_plateau {
    const couleurs_plateau& couleur;
    bool operator()(double x, double y) const { return couleur.sombre(x, y); }
    bool operator()(double x, double y, double& clair) const { return couleur.sombre(x, y, clair); }
};

// Relative and absolute margins that keep the skipping below on the safe
// side of every rounding (the positions drift by far less).
constexpr double marge = 1e-6;

template <class Sombre>
bool ligne_de_vue(const point& P, const point& S, const silhouette& c, double sx, double sy,
                  double H, const Sombre& est_sombre)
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
    point R = P;
    bool echantillonne = false;
    for (double n = 0; dans_boite(R, P, S) && n < limite; ++n) {
        const point suivant = d.pas(R, pas);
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
        if (clair <= 2 * pas_pixels)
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
bool voit_avec(const zepion& obs, const zepion& g, const repere& e, const Sombre& couleur)
{
    const double sy = e.H / e.hauteur_plateau;
    const double sx = e.W / e.largeur_plateau;
    const point P{obs.Posx(), obs.Posy()};

    const double xs[5] = {g.Posx(), g.posxARD(), g.posxARG(), g.posxAVD(), g.posxAVG()};
    const double ys[5] = {g.Posy(), g.posyARD(), g.posyARG(), g.posyAVD(), g.posyAVG()};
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

    const point Q1{x_loin, y_proche};
    const point Q2{x_proche, y_loin};
    const point E1 = point_sur_droite(P.x, P.y, Q1.x, Q1.y, Q1.x, Q1.y, g.h());
    const point E2 = point_sur_droite(P.x, P.y, Q2.x, Q2.y, Q2.x, Q2.y, g.h());

    silhouette c;
    c.centre = {g.Posx(), g.Posy()};
    c.h2 = g.h() * g.h();
    c.ard = {g.posxARD(), g.posyARD()};
    c.avd = {g.posxAVD(), g.posyAVD()};
    c.arg = {g.posxARG(), g.posyARG()};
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
    // lie on one vertical.
    const double t = 1.0 / 50;
    const double limite = pas_maximum(E2, E1, t);
    const droite balayage(E2, E1);
    point S = E2;
    bool lance = false;
    for (double n = 0; dans_boite(S, E1, E2) && n < limite; ++n) {
        const point suivant = balayage.pas(S, t);
        // E1 == E2, or a step lost to rounding: the same sight line again
        // would see nothing new.
        if (lance && meme_point(suivant, S))
            break;
        S = suivant;
        lance = true;
        if (ligne_de_vue(P, S, c, sx, sy, e.H, couleur))
            return true;
    }
    return false;
}

} // namespace

bool voit(const zepion& obs, const zepion& g, const repere& e, const echantillonneur& couleur)
{
    return voit_avec(obs, g, e, sombre_par_couleur{couleur});
}

// Built a second time for processors with AVX2, chosen at run time: the
// rounding down of the samples' pixels is then one instruction. The same
// operations (AVX2 brings no fused multiply-add), so the same answers.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#if defined(__clang__)
// clang takes no flatten on a function it builds twice.
__attribute__((target_clones("avx2", "default")))
#else
__attribute__((target_clones("avx2", "default"), flatten))
#endif
#endif
#endif
bool voit(const zepion& obs, const zepion& g, const repere& e, const couleurs_plateau& couleur)
{
    return voit_avec(obs, g, e, sombre_du_plateau{couleur});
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

} // namespace vorlan
