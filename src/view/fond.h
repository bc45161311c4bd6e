#pragma once

#include "view/plateau.h"

#include <vector>

namespace vorlan {

// Paints the board picture into Map stretched to W x H, its top-left corner
// at (-origine_x * W / largeur_plateau, origine_y * H / hauteur_plateau).
void peindre_fond(plateau& p);
// The same into any surface `vue` showing the game through the mapper `e`.
void peindre_fond(picture_box& vue, const jeu& j, const repere& e);

// Colour of the bare board at a Map point (twips), read from the decoded
// picture with the same nearest-pixel mapping as peindre_fond: Map's
// background where the picture does not reach, -1 outside Map.
QRgb couleur_fond(const plateau& p, double x, double y);
// The same for a view of the game through the mapper `e`, whose background
// colour is `fond`; needs no surface.
QRgb couleur_fond(const jeu& j, const repere& e, QRgb fond, double x, double y);

// couleur_fond's mapping as tables, for reading many points: the pixel size
// of the view, and for each of its pixel columns (rows) the column (row) of
// the board picture it shows, -1 where the picture does not reach.
struct correspondance_fond {
    int largeur = 0, hauteur = 0;
    std::vector<int> colonnes, lignes;
};
correspondance_fond correspondance(const jeu& j, const repere& e);

} // namespace vorlan
