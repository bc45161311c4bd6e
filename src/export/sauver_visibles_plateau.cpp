#include "export/image_vue.h"
#include "export/visibles.h"

#include "view/fond.h"

namespace vorlan {

// Kept in a file of its own so that the rest of the export links without
// the board view.
resultat_visibles sauver_visibles(jeu& j, const repere& e, QRgb fond, QChar separateur,
                                  const std::function<void(const QString&)>& titre,
                                  const options_vue& o)
{
    const jeu& lecture = j;
    const echantillonneur couleur = [&lecture, e, fond](double x, double y) {
        return couleur_fond(lecture, e, fond, x, y);
    };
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
