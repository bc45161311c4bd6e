#pragma once

namespace vorlan {

// View units: twips, fifteen to a pixel.
inline constexpr double twips_par_pixel = 15.0;

// Nearest integer, a half going to the even neighbour, whatever the FPU's
// rounding mode; NaN gives 0 and huge values saturate.
long nint(double v);

// Twips to whole pixels, rounded as the window system rounds sizes.
inline long vers_pixels(double twips) { return nint(twips / twips_par_pixel); }

// The one mapper between board inches and view twips, for a view of W x H
// twips over a board of largeur x hauteur inches (y upwards on the board,
// downwards in the view).
struct repere {
    double W = 0;
    double H = 0;
    double largeur_plateau = 48;
    double hauteur_plateau = 32;

    bool vide() const { return W <= 0 || H <= 0; }

    // A board point to the view.
    double x_vue(double X) const { return W * X / largeur_plateau; }
    double y_vue(double Y) const { return (hauteur_plateau - Y) * H / hauteur_plateau; }
    // A view point to the board.
    double x_plateau(double x) const { return x * largeur_plateau / W; }
    double y_plateau(double y) const { return hauteur_plateau - y * hauteur_plateau / H; }
    // A view distance along x or y to inches.
    double dx_plateau(double dx) const { return dx * largeur_plateau / W; }
    double dy_plateau(double dy) const { return dy * hauteur_plateau / H; }
    // A length in inches along x or y to twips.
    double largeur_vue(double w) const { return W * w / largeur_plateau; }
    double hauteur_vue(double h) const { return H * h / hauteur_plateau; }
    // Twips per inch along each axis.
    double sx() const { return W / largeur_plateau; }
    double sy() const { return H / hauteur_plateau; }
};

} // namespace vorlan
