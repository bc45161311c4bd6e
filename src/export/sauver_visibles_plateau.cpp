#include "export/visibles.h"

#include "view/fond.h"
#include "view/plateau.h"

namespace vorlan {

// Kept in a file of its own so that the rest of the export links without
// the board view.
QStringList sauver_visibles(plateau& p, QChar separateur,
                            const std::function<void(const QString&)>& titre)
{
    const echelle e{p.W(), p.H(), p.largeur_plateau, p.hauteur_plateau};
    const plateau& lecture = p;
    const echantillonneur couleur = [&lecture](double x, double y) {
        return couleur_fond(lecture, x, y);
    };
    return ecrire_vues(p.voitures, e, couleur, separateur, titre).erreurs;
}

} // namespace vorlan
