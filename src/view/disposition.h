#pragma once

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

} // namespace vorlan
