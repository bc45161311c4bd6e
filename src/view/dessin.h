#pragma once

#include "model/collection.h"
#include "view/picture_box.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace vorlan {

// The grid of b horizontal and a vertical lines, RGB(10, 10, 10), none along
// the top and left edges.
void dessiner_grille(picture_box& cible, int a, int b);

// The full straight line through board point (x, y) inches with direction
// `angle` radians, across the whole target; a and b are the board size in
// whole inches.
void tracer_ligne(picture_box& cible, int a, int b, double x, double y, double angle,
                  QRgb couleur = qRgb(0, 255, 0));

// A rotated picture and its box size in twips.
struct image_tournee {
    QImage image; // RGB32
    float width = 0;  // twips
    float height = 0; // twips
};

// The box tourner_image gives for a source box of Ws x Hs twips turned by
// theta, without turning anything: its size in twips, and in pixels (empty
// when tourner_image would give a null image).
struct boite_tournee {
    float width = 0, height = 0; // twips
    QSize pixels;
};
boite_tournee boite_de_rotation(float Ws, float Hs, double theta);

// Rotates `src` (its box being Ws x Hs twips, its pixels src.width() x
// src.height()) by theta radians counter-clockwise on screen about its
// centre: forward mapping at half-pixel steps, white where no sample lands.
// A large picture is turned over `fils` threads (0: every core), with the
// same result.
image_tournee tourner_image(const QImage& src, float Ws, float Hs, double theta, int fils = 1);

// tourner_image in parts, for threads: the constructor lays out the work
// image; tout() turns it all, or bande(b, n) band b of n, distinct bands of
// the same n running at the same time on different threads if wished. Once
// everything is turned, resultat() is tourner_image's result, bit for bit.
class rotation {
public:
    rotation(const QImage& src, float Ws, float Hs, double theta);
    double echantillons() const; // samples to send, the work to share out
    int bandes_max() const;      // bands it can be cut into; 0: nothing to turn
    void tout();
    void bande(int b, int n);
    // The samples sent forward one by one and overwriting each other, the
    // way the result is defined: the yardstick of the faster way tout() and
    // bande() take when they can.
    void en_avant();
    image_tournee resultat() const { return out_; }

private:
    void ligne(int i, int ja, int jb, std::vector<int32_t>& dest);
    void bande_en_avant(int b, int n);
    QRgb couleur(long a, long b) const;
    QRgb pixel_exact(int32_t X, int32_t Y) const;
    void preparer_inverse();
    void lignes_inverses(long y0, long y1);

    // The inverse mapping's constants: the pixel square's highest row of
    // samples and the ends of its chord along a row, as linear functions.
    struct inverse {
        bool ok = false;
        double btX, btY, bt0;      // top of the square, b units
        double huX, huR, hu0, wu;  // upper end (a units) set by u, chord width
        double hvY, hvR, hv0, wv;  // the same set by v
        double acX, acY, ac0, bcX, bcY, bc0, h; // centre and half extent
    };
    inverse g_{};
    // The same in fixed point, sixteen pixels at a time: per-lane offsets
    // from a group's first pixel, in 2^-22 units.
    struct fixe {
        bool ok = false;
        int32_t fl[16], sk[16];  // rows down, whole, and where one more
        int32_t pu[16], pv[16];  // the chord's ends, u and v sides
        int32_t wu, wv, ru, rv;  // chord widths, one row's step
    };
    fixe f_{};
    std::vector<double> ti_, ui_;

    image_tournee out_;
    QImage source_;
    int SW_ = 0, SH_ = 0;
    long SWp_ = 0, SHp_ = 0;
    double S_ = 0, C_ = 0;
    std::vector<double> jc_, js_;
    QRgb* pixels_ = nullptr;
};

// Outline of a piece on a board of the given size in inches: front edge in
// `colo`, the other three edges inverting.
void draw(const zepion& piece, picture_box& im, double largeur_plateau, double hauteur_plateau,
          QRgb colo);
// The piece's name in red, `points` points (12 on the screen), just below
// its lowest corner.
void writename(const zepion& piece, picture_box& im, double largeur_plateau,
               double hauteur_plateau, QRgb colo, int points = 12);

// The collections' dispatch: every piece in index order, the one at `current`
// in the selected colour (red for vehicles, white for scenery), the others
// cyan (vehicles) or black (scenery).
void draw(const voitures& pieces, picture_box& im, double largeur_plateau, double hauteur_plateau,
          int current);
void writename(const voitures& pieces, picture_box& im, double largeur_plateau,
               double hauteur_plateau, int current);
void draw(const decors& pieces, picture_box& im, double largeur_plateau, double hauteur_plateau,
          int current);

} // namespace vorlan
