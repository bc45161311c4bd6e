#include "export/visibles.h"

#include "export/geometrie.h"

#include <algorithm>
#include <cmath>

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
};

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
};

// Sight line from P towards S. Returns true when it reaches the target.
// Samples start one step from P; a dark sample stops the line, but a sample
// that is both dark and inside the target still sees it.
// Whether the board is dark at a point (twips), through a colour function
// or the board's own tables.
struct sombre_par_couleur {
    const echantillonneur& couleur;
    bool operator()(double x, double y) const
    {
        const QRgb rgb = couleur(x, y);
        return qRed(rgb) + qGreen(rgb) + qBlue(rgb) < 90;
    }
};
struct sombre_du_plateau {
    const couleurs_plateau& couleur;
    bool operator()(double x, double y) const { return couleur.sombre(x, y); }
};

template <class Sombre>
bool ligne_de_vue(const point& P, const point& S, const silhouette& c, double sx, double sy,
                  double H, const Sombre& est_sombre)
{
    const double pas = 1.0 / std::max(sx, sy);
    const double limite = pas_maximum(P, S, pas);
    const droite d(P, S);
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
        const bool sombre = est_sombre(R.x * sx, H - R.y * sy);
        if (dedans(c, R))
            return true;
        if (sombre)
            return false;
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
