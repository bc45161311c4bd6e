#include "export/image_vue.h"
#include "export/visibles.h"

#include "view/fond.h"
#include "view/plateau.h"

namespace vorlan {

// Kept in a file of its own so that the rest of the export links without
// the board view.
QStringList sauver_visibles(plateau& p, QChar separateur,
                            const std::function<void(const QString&)>& titre,
                            const options_vue& o)
{
    const echelle e{p.W(), p.H(), p.largeur_plateau, p.hauteur_plateau};
    const plateau& lecture = p;
    const echantillonneur couleur = [&lecture](double x, double y) {
        return couleur_fond(lecture, x, y);
    };
    const resultat_visibles vues = ecrire_vues(p.voitures, e, couleur, separateur, titre, o.fils);
    // The pictures show exactly who the view files list.
    const resultat_visibles images = ecrire_images_vues(p, vues.vus, o);
    return vues.erreurs + images.erreurs;
}

} // namespace vorlan
