#pragma once

#include "export/visibles.h"

#include <vector>

namespace vorlan {

// Which pixels of a view are in the observer's sight: 1 where in sight, 0
// where shaded, row by row.
struct masque_vue {
    int largeur = 0;
    int hauteur = 0;
    std::vector<unsigned char> vu;
    bool visible(int x, int y) const
    {
        return vu[static_cast<size_t>(y) * static_cast<size_t>(largeur) + static_cast<size_t>(x)] != 0;
    }
    int ombres() const; // pixels shaded
};

// The sight of an observer standing at (ox, oy) pixels over a view of
// largeur x hauteur pixels whose board colour at a point in twips (15 to a
// pixel) `couleur` gives: a pixel is in sight when the straight walk from
// the observer's pixel to it meets no dark pixel before it (red + green +
// blue below 90, as for the sight lines); the first dark pixel met is in
// sight, as the face of what blocks. An observer outside the view stands at
// its nearest pixel.
masque_vue calculer_ombre(int largeur, int hauteur, double ox, double oy,
                          const echantillonneur& couleur);

} // namespace vorlan
