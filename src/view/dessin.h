#pragma once

#include "files/resultat.h"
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

// The ways tourner_image can take, all giving the same bytes. A way asked
// for is taken where the picture's angle allows it and the processor runs
// it; elsewhere the one `automatique` takes.
enum class noyau_rotation {
    automatique,     // the fastest this processor runs: the program's choice
    en_avant,        // every sample sent forward, built for any processor
    en_avant_avx2,   // the same, a row's offsets computed with AVX2
    en_avant_avx512, // the same with AVX-512F
    inverse_double,  // each pixel finds its last sample, AVX-512 in double
    inverse_fixe,    // the same, in 32-bit fixed point well inside the rows
};
inline constexpr noyau_rotation noyaux_rotation[] = {
    noyau_rotation::automatique,    noyau_rotation::en_avant,       noyau_rotation::en_avant_avx2,
    noyau_rotation::en_avant_avx512, noyau_rotation::inverse_double, noyau_rotation::inverse_fixe,
};
const char* nom_noyau(noyau_rotation noyau);
// Whether this processor runs `noyau`; if not, why, in one French sentence.
resultat noyau_possible(noyau_rotation noyau);

// Rotates `src` (its box being Ws x Hs twips, its pixels src.width() x
// src.height()) by theta radians counter-clockwise on screen about its
// centre: forward mapping at half-pixel steps, white where no sample lands.
// A large picture is turned over `fils` threads (0: every core), with the
// same result; `noyau` is the way, left automatic but by tests.
image_tournee tourner_image(const QImage& src, float Ws, float Hs, double theta, int fils = 1,
                            noyau_rotation noyau = noyau_rotation::automatique);

// tourner_image in parts, for threads: the constructor lays out the work
// image; tout() turns it all, or bande(b, n) band b of n, distinct bands of
// the same n running at the same time on different threads if wished. Once
// everything is turned, resultat() is tourner_image's result, bit for bit.
class rotation {
public:
    rotation(const QImage& src, float Ws, float Hs, double theta,
             noyau_rotation noyau = noyau_rotation::automatique);
    double echantillons() const; // samples to send, the work to share out
    int bandes_max() const;      // bands it can be cut into; 0: nothing to turn
    noyau_rotation noyau() const { return noyau_; } // the way tout() and bande() take
    void tout();
    void bande(int b, int n);
    // The samples sent forward one by one and overwriting each other, the
    // way the result is defined, built for any processor: the yardstick of
    // the faster ways tout() and bande() take when they can.
    void en_avant();
    image_tournee resultat() const { return out_; }

private:
    // Offsets of a row's samples in the work image, one build of several.
    using decalages = void (*)(const double*, const double*, int, double, double, double, double,
                               int32_t, int32_t*);
    void avant(decalages d);
    void ligne(int i, int ja, int jb, std::vector<int32_t>& dest, decalages d);
    void bande_en_avant(int b, int n);
    void preparer_inverse(noyau_rotation demande);
    QRgb couleur(long a, long b) const;
    QRgb pixel_exact(int32_t X, int32_t Y) const;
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
    noyau_rotation noyau_ = noyau_rotation::en_avant;
    decalages decalages_ = nullptr; // the forward way's, when it is taken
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
