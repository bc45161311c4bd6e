/*
 * Sets the board's starting geometry and caches decoded piece pictures by file name. A name is
 * resolved by chemin_image_piece, checked for size, then flattened by opaque_rgb32.
 * decoder_pictures can fill the cache in bulk beforehand; picture serves from it and decodes
 * whatever is still absent.
 */
#include "view/plateau.h"

#include "game/chargement.h"

#include <QImageReader>

#include "view/parallele.h"

#include <vector>

namespace vorlan {

plateau::plateau(jeu& j) : j(j)
{
    // Pieces are numbered from 1: element 0 of each picture array stays empty.
    imgcars.resize(1);
    imgobjs.resize(1);
    Map.set_size(static_cast<float>(zoom * largeur_carte), static_cast<float>(hauteur_carte * zoom));
}

void plateau::mise_en_place(int largeur_fenetre)
{
    largeur_carte = 1695;
    hauteur_carte = static_cast<float>(largeur_carte * j.hauteur_plateau / j.largeur_plateau);
    // At 15 twips a pixel, an 801-pixel window gives 12015 / 1695, about 7.09, making Map 12015
    // twips wide.
    zoom = largeur_fenetre * twips_par_pixel / largeur_carte;
    zoom_initial = zoom;
    zoom_rendu = 0;
    Map.set_size(static_cast<float>(zoom * largeur_carte), static_cast<float>(hauteur_carte * zoom));
}

QImage decoder_piece(const QString& fichier)
{
    if (fichier.isEmpty())
        return QImage();
    // The pieces' pixel bound, from the header, before anything is decoded.
    QImageReader lecteur(fichier);
    if (!raison_taille_image(lecteur.size(), limite_mo_piece).isEmpty())
        return QImage();
    const QImage img = lecteur.read();
    if (img.isNull())
        return QImage();
    return opaque_rgb32(img);
}

QImage decoder_piece(const jeu& j, const QString& nom)
{
    return decoder_piece(chemin_image_piece(j, nom));
}

// Null images are cached too, so a failed file isn't retried until forget_pictures. Don't hold the
// reference across a later insertion.
const QImage& plateau::picture(const QString& fichier)
{
    auto it = pictures_.find(fichier);
    if (it == pictures_.end())
        it = pictures_.insert(fichier, decoder_piece(j, fichier));
    return it.value();
}

void plateau::decoder_pictures(const QStringList& fichiers, int fils)
{
    QStringList manquantes;
    for (const QString& f : fichiers)
        if (!pictures_.contains(f) && !manquantes.contains(f))
            manquantes << f;
    // A lone missing name stays undecoded until picture asks for it.
    if (manquantes.size() < 2)
        return; // one alone costs no thread
    std::vector<QImage> lues(static_cast<size_t>(manquantes.size()));
    // Each k writes only its own preallocated slot; pictures_ is filled afterwards, outside the
    // parallel work.
    en_parallele(static_cast<int>(manquantes.size()), fils,
                 [&](int k) { lues[static_cast<size_t>(k)] = decoder_piece(j, manquantes[k]); });
    for (qsizetype k = 0; k < manquantes.size(); ++k)
        pictures_.insert(manquantes[k], std::move(lues[static_cast<size_t>(k)]));
}

} // namespace vorlan
