#include "export/image_vue.h"
#include "export/visibles.h"

#include "view/fond.h"

namespace vorlan {

couleurs_plateau::couleurs_plateau(const jeu& j, const repere& e, QRgb fond)
    : fond_(fond | 0xff000000u)
{
    auto est_sombre = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 90; };
    fond_sombre_ = est_sombre(fond_);
    correspondance_fond c = correspondance(j, e);
    largeur_ = c.largeur;
    hauteur_ = c.hauteur;
    colonnes_ = std::move(c.colonnes);
    lignes_ = std::move(c.lignes);
    if (!j.Lefond || j.Lefond->isNull())
        return;
    // Read as QImage::pixel reads it: 32-bit pixels as they are, any other
    // format through its conversion to ARGB32.
    const QImage& img = *j.Lefond;
    image_ = img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32
                 ? img
                 : img.convertToFormat(QImage::Format_ARGB32);
    mots_ = (static_cast<size_t>(image_.width()) + 63) / 64;
    bits_.assign(mots_ * static_cast<size_t>(image_.height()), 0);
    for (int y = 0; y < image_.height(); ++y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        uint64_t* b = bits_.data() + static_cast<size_t>(y) * mots_;
        for (int x = 0; x < image_.width(); ++x)
            if (est_sombre(l[x] | 0xff000000u))
                b[x >> 6] |= uint64_t(1) << (x & 63);
    }
}

// Kept in a file of its own so that the rest of the export links without
// the board view.
resultat_visibles sauver_visibles(jeu& j, const repere& e, QRgb fond, QChar separateur,
                                  const std::function<void(const QString&)>& titre,
                                  const options_vue& o)
{
    // The colours couleur_fond gives, without a call through a std::function
    // per sample: the sight lines read millions of them.
    const couleurs_plateau couleur(j, e, fond);
    resultat_visibles r = ecrire_vues(j.voitures, e, couleur, separateur, titre, j.dossier, o.fils);
    if (o.image.vide())
        return r;
    // The pictures show exactly who the view files list.
    const resultat_visibles images = ecrire_images_vues(j, fond, r.vus, o);
    r.images = images.images;
    r.erreurs += images.erreurs;
    return r;
}

} // namespace vorlan
