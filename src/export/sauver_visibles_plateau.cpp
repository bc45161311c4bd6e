#include "export/visibles.h"

#include "view/fond.h"

namespace vorlan {

// Kept in a file of its own so that the rest of the export links without
// the board view.
resultat_visibles sauver_visibles(jeu& j, const repere& e, QRgb fond, QChar separateur,
                                  const std::function<void(const QString&)>& titre)
{
    const jeu& lecture = j;
    const echantillonneur couleur = [&lecture, e, fond](double x, double y) {
        return couleur_fond(lecture, e, fond, x, y);
    };
    return ecrire_vues(j.voitures, e, couleur, separateur, titre, j.dossier);
}

} // namespace vorlan
