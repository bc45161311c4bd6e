#include "view/fond.h"

#include <cmath>

namespace vorlan {

namespace {

// Where the board picture lies in Map, in twips. One computation for the
// painting and for the sampling, so both see the same pixel.
struct placement {
    double gauche, haut, largeur, hauteur;
};

placement placer(const plateau& p, const picture_box& vue)
{
    const double W = vue.width(), H = vue.height();
    return {-p.origine_x * W / p.largeur_plateau, p.origine_y * H / p.hauteur_plateau, W, H};
}

} // namespace

void peindre_fond(plateau& p)
{
    peindre_fond(p.Map, p);
}

void peindre_fond(picture_box& vue, const plateau& p)
{
    if (!p.Lefond || p.Lefond->isNull())
        return;
    const placement pl = placer(p, vue);
    vue.paint_picture(p.Lefond, pl.gauche, pl.haut, pl.largeur, pl.hauteur);
}

QRgb couleur_fond(const plateau& p, double x, double y)
{
    return couleur_fond(p, p.Map, x, y);
}

QRgb couleur_fond(const plateau& p, const picture_box& vue, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0xffffffffu;
    const double fx = std::floor(x / 15.0), fy = std::floor(y / 15.0);
    if (fx < 0 || fy < 0 || fx >= vue.pixel_width() || fy >= vue.pixel_height())
        return 0xffffffffu;
    const int px = static_cast<int>(fx), py = static_cast<int>(fy);
    const QRgb fond = vue.background() | 0xff000000u;
    if (!p.Lefond || p.Lefond->isNull())
        return fond;
    const QImage& img = *p.Lefond;
    const placement pl = placer(p, vue);
    const int sx = stretch_source(px, pl.gauche, pl.largeur, img.width());
    const int sy = stretch_source(py, pl.haut, pl.hauteur, img.height());
    if (sx < 0 || sy < 0)
        return fond;
    return img.pixel(sx, sy) | 0xff000000u;
}

} // namespace vorlan
