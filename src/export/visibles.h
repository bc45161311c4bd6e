#pragma once

#include "files/resultat.h"
#include "game/jeu.h"
#include "game/repere.h"

#include <QChar>
#include <QImage>
#include <QDate>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorlan {

// Colour of the bare board picture at a Map point (twips, origin top-left,
// y downwards), as the view shows it at the current zoom.
using echantillonneur = std::function<QRgb(double x_twips, double y_twips)>;

// The bare board's colours as couleur_fond gives them for a view through
// the mapper `e` (background `fond`), read through tables made once: the
// same colour at every point, at the cost of two lookups, and whether it is
// dark (red + green + blue below 90) from one bit per picture pixel, which
// keeps what the sight lines read in the processor's cache.
class couleurs_plateau {
public:
    couleurs_plateau(const jeu& j, const repere& e, QRgb fond);
    QRgb operator()(double x, double y) const
    {
        int sx, sy;
        if (!trouver(x, y, sx, sy))
            return 0xffffffffu;
        return sx >= 0 ? reinterpret_cast<const QRgb*>(image_.constScanLine(sy))[sx] | 0xff000000u
                       : fond_;
    }
    // Whether view pixel (x, y) is dark; false beyond the view.
    bool pixel_sombre(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= largeur_ || y >= hauteur_)
            return false;
        return noir(lignes_[static_cast<size_t>(y)], colonnes_[static_cast<size_t>(x)]);
    }
    bool sombre(double x, double y) const
    {
        int sx, sy;
        if (!trouver(x, y, sx, sy))
            return false; // white
        return noir(sy, sx);
    }
    // sombre() and rayon_clair() of one point at once.
    bool sombre(double x, double y, double& clair) const
    {
        clair = 0;
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        const double u = x / twips_par_pixel, v = y / twips_par_pixel;
        const double fx = std::floor(u), fy = std::floor(v);
        if (!(fx >= 0 && fy >= 0 && fx < largeur_ && fy < hauteur_))
            return false;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const bool est_noir = noir(lignes_[static_cast<size_t>(iy)], colonnes_[static_cast<size_t>(ix)]);
        const int bx = ix >> decalage_, by = iy >> decalage_;
        const int d = blocs_[static_cast<size_t>(by) * static_cast<size_t>(blocs_largeur_) + static_cast<size_t>(bx)];
        if (d > 0) {
            const double b = 1 << decalage_;
            clair = std::min({u - b * bx, b * (bx + 1) - u, v - b * by, b * (by + 1) - v}) + b * (d - 1);
        }
        return est_noir;
    }
    // A distance r in view pixels such that no point less than r from this
    // one along either axis is dark (0 when none is known): from each block
    // of 2 x 2 view pixels (8 x 8 on a large view) and its distance to the
    // nearest block that shows a dark pixel.
    double rayon_clair(double x, double y) const
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return 0;
        const double u = x / twips_par_pixel, v = y / twips_par_pixel;
        if (!(u >= 0 && v >= 0 && u < largeur_ && v < hauteur_))
            return 0;
        const int bx = static_cast<int>(u) >> decalage_, by = static_cast<int>(v) >> decalage_;
        const int d = blocs_[static_cast<size_t>(by) * static_cast<size_t>(blocs_largeur_) + static_cast<size_t>(bx)];
        if (d == 0)
            return 0;
        const double b = 1 << decalage_;
        const double bord = std::min({u - b * bx, b * (bx + 1) - u, v - b * by, b * (by + 1) - v});
        return bord + b * (d - 1);
    }

    // Squares of view pixels (left, top, side) holding every dark pixel
    // that touches a pixel which is not dark, or the view's edge: a line
    // from a point that is not dark meets one of them before any other dark
    // pixel. Pixels are grouped in larger squares when there are many.
    // Worked out at the first call (from any thread).
    struct carre {
        int32_t x, y, cote;
    };
    const std::vector<carre>& bords() const
    {
        std::call_once(bords_faits_, [this] { marquer_bords(); });
        return bords_;
    }

private:
    // Whether picture pixel (sx, sy) is dark; the background where either is
    // negative (the picture does not reach there).
    bool noir(int sy, int sx) const
    {
        return sy < 0 || sx < 0 ? fond_sombre_
                                : (bits_[static_cast<size_t>(sy) * mots_ + static_cast<size_t>(sx >> 6)] >> (sx & 63)) & 1u;
    }
    // The picture pixel shown at a point: false outside the view; sx < 0
    // where the picture does not reach.
    bool trouver(double x, double y, int& sx, int& sy) const
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        const double fx = std::floor(x / twips_par_pixel), fy = std::floor(y / twips_par_pixel);
        if (!(fx >= 0 && fy >= 0 && fx < largeur_ && fy < hauteur_))
            return false;
        sy = lignes_[static_cast<size_t>(fy)];
        sx = sy >= 0 ? colonnes_[static_cast<size_t>(fx)] : -1;
        return true;
    }

    void marquer_blocs();
    void marquer_bords() const;

    QImage image_; // the board picture as 32-bit pixels
    std::vector<int> lignes_, colonnes_;
    std::vector<uint64_t> bits_; // dark pixels of image_, mots_ words a row
    size_t mots_ = 0;
    std::vector<uint8_t> blocs_; // by block: 0 when it shows a dark pixel, else the distance in blocks to one
    int blocs_largeur_ = 0;
    int decalage_ = 0; // blocks of 2^decalage_ pixels a side
    double largeur_ = 0, hauteur_ = 0;
    QRgb fond_ = 0;
    bool fond_sombre_ = false;
    mutable std::vector<carre> bords_;
    mutable std::once_flag bords_faits_;
};

// Around one point of the view (pixels), for each of `secteurs` sectors of
// directions, a distance (pixels) within which nothing along those
// directions is dark: from the squares of couleurs_plateau::bords(), made
// once per observer, so that each of its sight lines goes at once to where
// it may first meet a dark pixel.
class rayons_libres {
public:
    rayons_libres(const couleurs_plateau& c, double u, double v);
    // Along the direction (du, dv), pixels; 0 for no direction.
    double libre(double du, double dv) const;

    static constexpr int secteurs = 2048;

private:
    std::vector<double> d_;
};

// What the sight lines need of a target, worked out once for every
// observer: its centre and corners, the piece's own numbers.
struct cible_vue {
    explicit cible_vue(const zepion& g);
    double xs[5], ys[5]; // centre, then rear right, rear left, front right, front left
    double h;
};

// Whether `observateur` sees `cible`: one of the sight lines swept from its
// centre across the target's silhouette reaches a point inside the target
// before it crosses a dark pixel (red + green + blue below 90).
bool voit(const zepion& observateur, const zepion& cible, const repere& e,
          const echantillonneur& couleur);
// With `libres` (made for the observer's centre with the same `couleur`),
// the same answer, sooner.
bool voit(const zepion& observateur, const zepion& cible, const repere& e,
          const couleurs_plateau& couleur, const rayons_libres* libres = nullptr);
bool voit(const zepion& observateur, const cible_vue& cible, const repere& e,
          const couleurs_plateau& couleur, const rayons_libres* libres = nullptr);
// The builds of the sight lines through the tables, all giving the same
// answers: `automatique` takes AVX2 where the processor has it. A build
// asked for that the processor cannot run gives way to `base`.
enum class noyau_visees { automatique, base, avx2 };
inline constexpr noyau_visees noyaux_visees[] = {noyau_visees::automatique, noyau_visees::base, noyau_visees::avx2};
const char* nom_noyau(noyau_visees noyau);
// Whether this processor runs `noyau`; if not, why, in one French sentence.
resultat noyau_possible(noyau_visees noyau);
bool voit(const zepion& observateur, const cible_vue& cible, const repere& e,
          const couleurs_plateau& couleur, const rayons_libres* libres, noyau_visees noyau);
// The observer's centre in view pixels, where its rayons_libres are made.
void centre_vue(const zepion& observateur, const repere& e, double& u, double& v);

// Sets is_touchable of every vehicle but the observer (1-based index) to
// whether the observer sees it; the observer's own mark is left as it was.
void marquer_visibles(voitures& v, int observateur, const repere& e,
                      const echantillonneur& couleur);

// The part of a picture file name up to and including its last "." (empty
// when it has none), and the view file named after it: "vl_" + stem + "txt".
QString racine_vue(const std::string& fichier);
QString nom_fichier_vue(const std::string& fichier);

// For each vehicle (0-based, in collection order), the last vehicle whose
// picture has the same stem: vehicles sharing a stem share a view file and
// a view picture, which end with that last one's view.
std::vector<int> derniers_du_nom(const voitures& v);

// Outcome of "Save visible": the view files written, the view pictures
// written, and one French message for each file that could not be written.
// `vus` holds, for each vehicle in collection order whose view its file
// holds (the last of its picture's name), the vehicles listed in that file
// (1-based, in collection order, itself among them); it is empty for the
// others, whose file holds the last one's view.
struct resultat_visibles {
    QStringList fichiers;
    QStringList images;
    QStringList erreurs;
    std::vector<std::vector<int>> vus;
    bool ok() const { return erreurs.isEmpty(); }
};

// The views of all vehicles: for each vehicle in turn, shows its stem
// through `titre`, marks the vehicles it sees and writes its view file (its
// own line and the lines of the vehicles seen, in collection order). Goes on
// past a file that cannot be written. The marks of the last observer stay on
// the vehicles. Who sees whom is worked out over `fils` threads (0: every
// core), `couleur` being called from all of them; the files, the titles and
// the marks are those of one thread. Only the last vehicle of each picture
// name is an observer, and at most paires_vues_maximum pairs are looked at:
// past that nothing is written and the failure says why. `progres` is told
// (observers done, observers) as the work goes.
inline constexpr std::int64_t paires_vues_maximum = 250'000'000;
resultat_visibles ecrire_vues(voitures& v, const repere& e, const echantillonneur& couleur,
                              QChar separateur,
                              const std::function<void(const QString&)>& titre = {},
                              const QString& dossier = {}, int fils = 0,
                              const std::function<void(int, int)>& progres = {});
resultat_visibles ecrire_vues(voitures& v, const repere& e, const couleurs_plateau& couleur,
                              QChar separateur,
                              const std::function<void(const QString&)>& titre = {},
                              const QString& dossier = {}, int fils = 0,
                              const std::function<void(int, int)>& progres = {});

// How the view pictures are made (see image_vue.h).
struct options_vue {
    // The board at the pictures' size before `facteur`: Map's mapper at
    // zoom_initial ("x1", see echelle_initiale); empty: no pictures.
    repere image;
    double facteur = 1;
    std::optional<int> tour; // the turn shown in the title, when known
    QDate date = QDate::currentDate();
    int fils = 0; // threads for the views and the pictures; 0: every core
    // Told (observers done, observers) as the views are worked out.
    std::function<void(int, int)> progres;
};

// "Save visible" on a game seen through the mapper `e` (a view of that size,
// background `fond`), its colours read by couleur_fond, the files written in
// the game's folder: the view files, then, when o.image is given, beside
// each its picture (ecrire_images_vues) showing who the file lists. The
// caller redraws the board afterwards.
resultat_visibles sauver_visibles(jeu& j, const repere& e, QRgb fond, QChar separateur,
                                  const std::function<void(const QString&)>& titre = {},
                                  const options_vue& o = {});

} // namespace vorlan
