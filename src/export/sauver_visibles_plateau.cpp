#include "export/visibles.h"

#include "view/fond.h"
#include "view/plateau.h"

namespace vorlan {

// Kept apart from sauver_visibles.cpp so that the export's logic links without the
// board view.
resultat_visibles sauver_visibles(plateau& p, QChar separateur,
                                  const std::function<void(const QString&)>& titre)
{
    const echelle e{p.W(), p.H(), p.largeur_plateau, p.hauteur_plateau};
    const plateau& lecture = p;
    const echantillonneur couleur = [&lecture](double x, double y) {
        return couleur_fond(lecture, x, y);
    };
    return sauver_visibles(p.voitures, e, couleur, separateur, titre);
}

} // namespace vorlan
