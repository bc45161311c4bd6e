#pragma once

#include "export/visibles.h"
#include "view/plateau.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace vorlan {

class plateau;

// The board at "x1", the size Map has at zoom_initial: the view pictures'
// size before their factor.
repere echelle_initiale(const plateau& p);

// The largest view picture, in pixels of board (the title band aside):
// larger ones are refused rather than risk the memory.
inline constexpr std::int64_t pixels_maximum_vue = 100'000'000;

// The largest factor of `image` (two decimals, rounded down) whose view
// pictures stay within pixels_maximum_vue.
double echelle_maximum(const repere& image);

// The picture file of a vehicle's view, beside its view file: "vl_" + stem
// + "png" (see nom_fichier_vue).
QString nom_image_vue(const std::string& fichier);

// The view pictures' colours: the title band, the observer's ring.
inline constexpr QRgb couleur_bande_vue = qRgb(32, 36, 44);
inline constexpr QRgb couleur_anneau_vue = qRgb(255, 220, 0);

// The observer's mark: a yellow ring around its piece, centred on `centre`
// (pixels), dark-edged so that it shows on light and dark ground alike.
void marquer_observateur(QPainter& pt, const zepion& moi, QPointF centre, double pixels_par_pouce);

// Paints the title band of a view picture: the top `hauteur` pixels of
// `out` dark, `texte` in bold white of `points` pixels, cut with "…" when
// too long.
void bande_titre(QImage& out, int hauteur, const QString& texte, int points);

// The title of a view picture: whose view it is, the turn when given, the
// date.
QString titre_vue(const zepion& observateur, const options_vue& o);

// A view picture as PNG bytes, as small as Qt's writer makes them with the
// same pixels: indexed when it has no more than 256 colours, at zlib's
// strongest level. Empty when the encoder failed.
QByteArray coder_png(const QImage& image);

// The view picture of vehicle `observateur` (1-based): a title band above
// the board at o.facteur x o.image's size (`fond` where the board picture
// does not reach), showing the board picture and the scenery, shaded where
// the observer cannot see; the vehicles of `vus` (1-based, as listed in its
// view file) drawn as on the board with their names; the observer marked
// with its outline and a ring. No other vehicle is drawn. Piece pictures
// are read from the game's folder. A null image when it cannot be made.
QImage image_vue(const jeu& j, QRgb fond, int observateur, const std::vector<int>& vus,
                 const options_vue& o);

// What image_vue makes first, at the pictures' size, when many
// pictures of one board are made one at a time (a turn's mail): the bare
// board's dark pixels (pixels_sombres_vue), every vehicle rendered at that
// size (1..n, rendre_image), the board with the scenery laid by AND blits.
struct plateau_vues {
    const std::vector<unsigned char>* sombres = nullptr;
    const std::vector<image_piece>* voitures = nullptr;
    QImage base;
};

// The same picture as image_vue, from what `p` gives; null when `p` does
// not fit the game and the pictures' size.
QImage image_vue(const jeu& j, const plateau_vues& p, int observateur, const std::vector<int>& vus,
                 const options_vue& o);

// Writes nom_image_vue for every vehicle into the game's folder, vus[i - 1]
// being what vehicle i's view file lists (resultat_visibles::vus). Vehicles
// sharing a file name share the picture of the last of them, as they share
// the view file. The pictures are made over o.fils threads. Returns the
// pictures written (in `images`) and a French message for each that could
// not be.
resultat_visibles ecrire_images_vues(const jeu& j, QRgb fond,
                                     const std::vector<std::vector<int>>& vus,
                                     const options_vue& o);

} // namespace vorlan
