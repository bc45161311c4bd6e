/*
 * Places the board picture behind a view of the game and answers which picture pixel, or colour,
 * shows at a view point. Painting, single-point sampling and the lookup tables all start from the
 * same placement in twips. The sampling and the tables then share one nearest-pixel function, so
 * they agree. The overloads taking a plateau pass its game, mapper and Map on to the general ones.
 */
#include "view/fond.h"

#include <algorithm>
#include <cmath>

namespace vorlan {

namespace {

// Where the board picture lies in Map, in twips. One computation for the
// painting and for the sampling, so both see the same pixel.
struct placement {
    double gauche, haut, largeur, hauteur;
};

placement placer(const jeu& j, const repere& e)
{
    return {-e.x_vue(j.origine_x), e.hauteur_vue(j.origine_y), e.W, e.H};
}

// The pixel size of a surface of W x H twips, as picture_box rounds it.
int taille_pixels(double twips)
{
    // The lower bound keeps a negative size from reaching the table allocations in correspondance.
    return static_cast<int>(std::clamp<long>(vers_pixels(twips), 0, 1L << 30));
}

} // namespace

void peindre_fond(plateau& p)
{
    peindre_fond(p.Map, p.j, p.echelle());
}

void peindre_fond(picture_box& vue, const jeu& j, const repere& e)
{
    if (!j.Lefond || j.Lefond->isNull())
        return;
    const placement pl = placer(j, e);
    vue.paint_picture(j.Lefond, pl.gauche, pl.haut, pl.largeur, pl.hauteur);
}

QRgb couleur_fond(const plateau& p, double x, double y)
{
    return couleur_fond(p.j, p.echelle(), p.Map.background(), x, y);
}

QRgb couleur_fond(const jeu& j, const repere& e, QRgb couleur_vide, double x, double y)
{
    // NaN would pass the range test below, since its comparisons are false.
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0xffffffffu;
    // A point just left of Map floors to -1 and is rejected; truncation would put it in column 0.
    const double fx = std::floor(x / twips_par_pixel), fy = std::floor(y / twips_par_pixel);
    // Compared as doubles, so huge coordinates are turned away before the casts to int.
    if (fx < 0 || fy < 0 || fx >= taille_pixels(e.W) || fy >= taille_pixels(e.H))
        return 0xffffffffu;
    const int px = static_cast<int>(fx), py = static_cast<int>(fy);
    const QRgb fond = couleur_vide | 0xff000000u;
    if (!j.Lefond || j.Lefond->isNull())
        return fond;
    const QImage& img = *j.Lefond;
    const placement pl = placer(j, e);
    const int sx = stretch_source(px, pl.gauche, pl.largeur, img.width());
    const int sy = stretch_source(py, pl.haut, pl.hauteur, img.height());
    if (sx < 0 || sy < 0)
        return fond;
    return img.pixel(sx, sy) | 0xff000000u;
}

correspondance_fond correspondance(const jeu& j, const repere& e)
{
    correspondance_fond c;
    c.largeur = taille_pixels(e.W);
    c.hauteur = taille_pixels(e.H);
    // Filled with -1 first, so that without a picture the tables still have their full size.
    c.colonnes.assign(static_cast<size_t>(c.largeur), -1);
    c.lignes.assign(static_cast<size_t>(c.hauteur), -1);
    if (!j.Lefond || j.Lefond->isNull())
        return c;
    const placement pl = placer(j, e);
    // Columns and rows map independently, so a 1000 x 800 view needs 1800 entries, not 800000.
    for (int x = 0; x < c.largeur; ++x)
        c.colonnes[size_t(x)] = stretch_source(x, pl.gauche, pl.largeur, j.Lefond->width());
    for (int y = 0; y < c.hauteur; ++y)
        c.lignes[size_t(y)] = stretch_source(y, pl.haut, pl.hauteur, j.Lefond->height());
    return c;
}

} // namespace vorlan
