#pragma once

#include "model/collection.h"
#include "view/picture_box.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vorlan {

// The rendered picture of one piece (imgcars(i), imgobjs(i)): the rotated
// image, its size in twips and its place in Map.
struct image_piece {
    QImage image;      // RGB32, the rendered rotated picture
    float width = 0;   // twips
    float height = 0;  // twips
    float left = 0;    // twips, in Map
    float top = 0;     // twips, in Map

    // What the image was last rendered from, so that a render with the same
    // inputs can be skipped. Whoever replaces `image` by other means must
    // clear `rendu`.
    struct cle {
        qint64 picture = 0; // QImage::cacheKey() of the decoded picture
        double w = 0, h = 0, Angle = 0;
        double W = 0, H = 0, largeur_plateau = 0, hauteur_plateau = 0;
        bool operator==(const cle&) const = default;
    };
    cle source;
    bool rendu = false;
};

// Everything the board view draws from: the board geometry and picture, the
// two piece collections and their selection, the zoom, the view options and
// the surface Map itself.
class plateau {
public:
    plateau();

    // Board geometry (inches) and picture.
    double largeur_plateau = 48;
    double hauteur_plateau = 32;
    double origine_x = 0;
    double origine_y = 0;
    std::shared_ptr<const QImage> Lefond; // decoded board picture; may be null

    // Board view geometry (twips) and zoom.
    float largeur_carte = 1695;
    float hauteur_carte = 1130;
    double zoom = 1;
    double zoom_initial = 1;
    double zoom_rendu = 0;

    vorlan::voitures voitures;
    vorlan::decors decors;
    int voiture_courante = 1;
    int objet_courant = 0;
    int difficulte = 1;

    // View options held by the menu check marks.
    bool ecrire_noms = false;
    bool fantomes = true;
    bool grille = true;
    bool afficher_tirs = false;

    picture_box Map;
    // Index 0 is the loader element; pieces use 1..n. Grown on demand.
    std::vector<image_piece> imgcars;
    std::vector<image_piece> imgobjs;

    // The wait box, supplied by the window (no-ops without one).
    std::function<void(const QString&)> renommer;
    std::function<void()> fermer_attente;

    // Decoded piece pictures by file name, white where the file shows
    // transparency; a missing or undecodable file gives a null image.
    const QImage& picture(const QString& fichier);
    void forget_pictures() { pictures_.clear(); }

    // Map's current width and height in twips (W and H).
    double W() const { return Map.width(); }
    double H() const { return Map.height(); }

    void attente(const QString& texte) const { if (renommer) renommer(texte); }
    void fin_attente() const { if (fermer_attente) fermer_attente(); }

private:
    QHash<QString, QImage> pictures_;
};

} // namespace vorlan
