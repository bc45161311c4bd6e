#pragma once

#include "game/repere.h"

namespace vorlan {

// One scroll bar's settings after a layout.
struct barre {
    bool visible = false;
    int max = 1;
    int large_change = 1;
    int small_change = 1;
    // Placement in twips.
    float left = 0, top = 0, length = 0;
};

// The layout of the viewport and its two scroll bars in the window's client
// area. All sizes are twips.
struct disposition {
    bool vide = false; // client area empty: nothing laid out
    float background_width = 0;
    float background_height = 0;
    barre horizontale;
    barre verticale;
};

// Wc, Hc: client area; W, H: Map's size; TH, TV: thickness of the horizontal
// and vertical bars.
disposition calculer_disposition(double Wc, double Hc, double W, double H,
                                 double TH = 255, double TV = 255);

// The board offset (twips, negative) for a bar position: -D * v / (Max + 1),
// D being Map's size less the viewport's along the bar.
double decalage(double D, int valeur, int max);

// The mapper of the board at "x1" for a board of `largeur_plateau` x
// `hauteur_plateau` inches when the window opens `largeur_fenetre` pixels
// wide: Map's size as plateau::mise_en_place sets it (the board 1695 twips
// wide at zoom 1, the zoom that fills the window), in the single precision
// Map keeps. The size of the view pictures and of the mail's pictures.
repere echelle_ouverture(double largeur_plateau, double hauteur_plateau, int largeur_fenetre);

} // namespace vorlan
