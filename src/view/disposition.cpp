#include "view/disposition.h"

#include "view/picture_box.h"

#include <algorithm>
#include <cmath>

namespace vorlan {

namespace {

// Range and steps of a shown bar. `vue` is the viewport's length along the
// bar, `total` Map's.
void regler(barre& b, double total, float vue)
{
    b.visible = true;
    b.max = static_cast<int>(std::max(1L, std::min(32000L, nint(total - vue))));
    // A scroll bar needs a page step of at least 1; a viewport of no length
    // (or a board of none) would give 0 or no number at all.
    long page = total > 0 ? nint(vue / total * b.max) : 1;
    b.large_change = static_cast<int>(std::clamp(page, 1L, 32000L));
    b.small_change = static_cast<int>(nint(b.large_change / 10.0 + 1));
}

} // namespace

disposition calculer_disposition(double Wc, double Hc, double W, double H, double TH, double TV)
{
    disposition d;
    if (!(Wc > 0) || !(Hc > 0)) {
        d.vide = true;
        return d;
    }
    // Each test subtracts the other bar's thickness, shown or not.
    const bool vs = Hc - TH <= H;
    const bool hs = Wc - TV <= W;
    double bw, bh;
    if (hs && vs) {
        bw = Wc - TV;
        bh = Hc - TH;
    } else if (hs) {
        bw = Wc;
        bh = Hc - TH;
    } else if (vs) {
        bw = Wc - TV;
        bh = Hc;
    } else {
        bw = W;
        bh = H;
    }
    // A client area thinner than a bar would give a negative viewport.
    d.background_width = static_cast<float>(std::max(0.0, bw));
    d.background_height = static_cast<float>(std::max(0.0, bh));

    if (hs) {
        regler(d.horizontale, W, d.background_width);
        d.horizontale.left = 0;
        d.horizontale.top = d.background_height;
        d.horizontale.length = d.background_width;
    }
    if (vs) {
        regler(d.verticale, H, d.background_height);
        d.verticale.left = d.background_width;
        d.verticale.top = 0;
        d.verticale.length = d.background_height;
    }
    return d;
}

double decalage(double D, int valeur, int max)
{
    return -D * valeur / (max + 1.0);
}

repere echelle_ouverture(double largeur_plateau, double hauteur_plateau, int largeur_fenetre)
{
    // The same steps and types as plateau::mise_en_place and Map's size.
    const float largeur_carte = 1695;
    const float hauteur_carte = static_cast<float>(largeur_carte * hauteur_plateau / largeur_plateau);
    const double zoom = largeur_fenetre * twips_par_pixel / largeur_carte;
    return {static_cast<float>(zoom * largeur_carte), static_cast<float>(hauteur_carte * zoom), largeur_plateau,
            hauteur_plateau};
}

} // namespace vorlan
