#include "export/visibles.h"

#include "files/pieces.h"

#include <QDir>

#include <vector>

namespace vorlan {

resultat_visibles ecrire_vues(voitures& v, const repere& e, const echantillonneur& couleur,
                              QChar separateur,
                              const std::function<void(const QString&)>& titre,
                              const QString& dossier)
{
    resultat_visibles res;
    for (int i = 1; i <= v.Count(); ++i) {
        const std::string& fichier = v.Item(i).fichier();
        const QString nom = nom_fichier_vue(fichier);
        if (titre)
            titre(racine_vue(fichier));
        marquer_visibles(v, i, e, couleur);

        std::vector<std::string> lignes;
        for (int o = 1; o <= v.Count(); ++o) {
            const zepion& z = v.Item(o);
            if (o == i || z.is_touchable())
                lignes.push_back(ligne_voiture(z, separateur));
        }
        // One safe write of the final content: the file is replaced whole, so
        // a vehicle that sees nothing gets its own line only, and a failure
        // leaves the previous file intact.
        const resultat r = ecrire_lignes(dossier.isEmpty() ? nom : QDir(dossier).filePath(nom), lignes);
        if (r.ok) {
            res.fichiers << nom;
        } else {
            res.erreurs << (r.message.isEmpty()
                                ? QStringLiteral("Impossible d'écrire le fichier de vue « %1 ».").arg(nom)
                                : r.message);
        }
    }
    return res;
}

} // namespace vorlan
