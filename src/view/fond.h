#pragma once

#include "view/plateau.h"

namespace vorlan {

// Paints the board picture into Map stretched to W x H, its top-left corner
// at (-origine_x * W / largeur_plateau, origine_y * H / hauteur_plateau).
void peindre_fond(plateau& p);
// The same into `vue`, a surface standing for the whole board at its own size.
void peindre_fond(picture_box& vue, const plateau& p);

// Colour of the bare board at a Map point (twips), read from the decoded
// picture with the same nearest-pixel mapping as peindre_fond: Map's
// background where the picture does not reach, -1 outside Map.
QRgb couleur_fond(const plateau& p, double x, double y);
// The same for the board as peindre_fond paints it into `vue`.
QRgb couleur_fond(const plateau& p, const picture_box& vue, double x, double y);

} // namespace vorlan
