#pragma once

#include "export/visibles.h"

#include <QImage>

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
    // Puts in sight every pixel under the non-white pixels of `image` laid
    // with its top-left corner at pixel (x0, y0): a vehicle drawn is seen,
    // and the board under its picture keeps its light.
    void eclairer(const QImage& image, long x0, long y0);
    // Shades every pixel of `image` (RGB32, the mask's size) out of sight.
    void ombrer(QImage& image) const;
};

// A colour in shade, as the view pictures lay it: darkened, with a touch of
// blue so that shade reads as shade on any colour and never as black paint.
QRgb ombrer(QRgb c);

// The sight of an observer standing at (ox, oy) pixels over a view of
// largeur x hauteur pixels whose board colour at a point in twips (15 to a
// pixel) `couleur` gives: a pixel is in sight when the straight walk from
// the observer's pixel to it meets no dark pixel before it (red + green +
// blue below 90, as for the sight lines); the first dark pixel met is in
// sight, as the face of what blocks. An observer outside the view stands at
// its nearest pixel.
masque_vue calculer_ombre(int largeur, int hauteur, double ox, double oy,
                          const echantillonneur& couleur);

// The dark pixels of a picture of the bare board (32-bit pixels), one byte
// each (1: dark), row by row: what calculer_ombre reads, read once for all
// the observers of one board.
std::vector<unsigned char> pixels_sombres_vue(const QImage& nu);

// The same sight, the board's dark pixels given (pixels_sombres_vue of a
// picture of largeur x hauteur pixels).
masque_vue calculer_ombre(int largeur, int hauteur, double ox, double oy,
                          const std::vector<unsigned char>& sombres);

} // namespace vorlan
