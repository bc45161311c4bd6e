#pragma once

#include "game/jeu.h"
#include "game/repere.h"
#include "view/cache_rendus.h"
#include "view/picture_box.h"

#include <QHash>
#include <QStringList>
#include <QImage>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace vorlan {

// A piece's picture decoded as the board draws it: opaque RGB32, any
// transparency laid over white so that an AND blit lets the board show
// through it. A null image when the file is unnamed, cannot be read, or is
// larger than the pieces' bound (told from its header, before decoding).
QImage decoder_piece(const QString& fichier);
// The picture `nom` of a piece of `j`, read only from inside its folder
// (chemin_image_piece): a picture outside it gives a null image.
QImage decoder_piece(const jeu& j, const QString& nom);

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

    // In place of `image`, when the pictures are made on demand (see
    // plateau::budget_pieces): made when a paint first reaches the box.
    std::shared_ptr<const image_differee> differe;
    QSize pixels; // the picture's pixel size, made or not
};

// The board view: the surface Map showing a game at a zoom, with its view
// options, the rendered piece pictures and the wait-box callbacks. It reads
// the game it was made for and changes only the selection in it.
class plateau {
public:
    explicit plateau(jeu& j);
    plateau(const plateau&) = delete;
    plateau& operator=(const plateau&) = delete;

    // The game shown.
    jeu& j;

    // Board view geometry (twips) and zoom.
    float largeur_carte = 1695;
    float hauteur_carte = 1130;
    double zoom = 1;
    double zoom_initial = 1;
    double zoom_rendu = 0;

    // View options held by the menu check marks.
    bool ecrire_noms = false;
    bool fantomes = true;
    bool grille = true;
    bool afficher_tirs = false;
    // The mark around the selected vehicle, left out of exports and prints.
    bool marque_selection = true;
    // The pieces in contact (1-based), outlined in red with the selection
    // mark and left out of exports and prints with it.
    std::vector<int> contacts_voitures;
    std::vector<int> contacts_decors;

    picture_box Map;
    // Pieces use 1..n; index 0 is never a piece. Grown on demand.
    std::vector<image_piece> imgcars;
    std::vector<image_piece> imgobjs;

    // Bytes the piece pictures may take. While all of them take less than a
    // quarter of it, a rebuild renders them all, as the boxes above hold
    // them; beyond it none is rendered there: each is made when a paint (the
    // screen, an export band, a print) reaches it, over the threads, and
    // kept in `rendus` within this budget.
    std::size_t budget_pieces = std::size_t(160) << 20;
    std::shared_ptr<cache_rendus> rendus = std::make_shared<cache_rendus>(budget_pieces);
    bool a_la_demande = false; // the last rebuild left the pictures to be made on demand

    // The wait box, supplied by the window (no-ops without one).
    std::function<void(const QString&)> renommer;
    std::function<void()> fermer_attente;

    // The start geometry for a window `largeur_fenetre` pixels wide: the
    // board 1695 twips wide at zoom 1, and the zoom that fills the window
    // ("x1"); Map takes that size. Nothing is drawn.
    void mise_en_place(int largeur_fenetre);

    // Decoded piece pictures by file name (inside the game folder), white
    // where the file shows transparency; a missing or undecodable file gives
    // a null image.
    const QImage& picture(const QString& fichier);
    // The pictures of `fichiers` not yet decoded, decoded side by side over
    // `fils` threads (0: every core), as picture() would one by one.
    void decoder_pictures(const QStringList& fichiers, int fils = 0);
    void forget_pictures() { pictures_.clear(); }

    // Map's current width and height in twips (W and H).
    double W() const { return Map.width(); }
    double H() const { return Map.height(); }
    // The mapper between the game's inches and Map's twips.
    repere echelle() const { return {W(), H(), j.largeur_plateau, j.hauteur_plateau}; }

    void attente(const QString& texte) const { if (renommer) renommer(texte); }
    void fin_attente() const { if (fermer_attente) fermer_attente(); }

private:
    QHash<QString, QImage> pictures_;
};

// The width of the window at start-up, in pixels: Map fills it at "x1".
inline constexpr int largeur_fenetre_initiale = 801;

} // namespace vorlan
