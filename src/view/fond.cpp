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
    return static_cast<int>(std::clamp<long>(vers_pixels(twips), 0, 1L << 30));
}

} // namespace

void peindre_fond(plateau& p)
{
    if (!p.partie.Lefond || p.partie.Lefond->isNull())
        return;
    const placement pl = placer(p.partie, p.echelle());
    p.Map.paint_picture(p.partie.Lefond, pl.gauche, pl.haut, pl.largeur, pl.hauteur);
}

QRgb couleur_fond(const plateau& p, double x, double y)
{
    return couleur_fond(p.partie, p.echelle(), p.Map.background(), x, y);
}

QRgb couleur_fond(const jeu& j, const repere& e, QRgb couleur_vide, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0xffffffffu;
    const double fx = std::floor(x / twips_par_pixel), fy = std::floor(y / twips_par_pixel);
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

} // namespace vorlan
