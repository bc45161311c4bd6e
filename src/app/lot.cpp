#include "app/lot.h"

#include "export/image_vue.h"
#include "export/visibles.h"
#include "files/nombre.h"
#include "game/chargement.h"
#include "journal/lire_journal.h"
#include "partie/reprise.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <QDir>

namespace vorlan {

int executer_lot(const options& o, QStringList& ecrits, QString& erreur)
{
    jeu partie;
    const resultat r = charger_jeu(o.dossier, o.fichier_voitures, o.fichier_decors, partie);
    if (!r) {
        erreur = r.message;
        return 1;
    }
    // The positions the window's "Reprendre" gives, unless the start ones are
    // asked for.
    if (!o.depart) {
        const resultat t = reprendre_sans_journal(partie, !o.voitures_nommees);
        if (!t) {
            erreur = t.message;
            return 1;
        }
    }
    plateau p(partie);
    vue_initiale(p, largeur_fenetre_initiale, o.zoom.value_or(1));

    if (o.vues) {
        options_vue images;
        images.image = echelle_initiale(p);
        images.facteur = o.echelle.value_or(1);
        // The turn in progress, when the game keeps a journal.
        const journal_lu lu = lire_journal(fichier_journal(partie.dossier));
        if (lu.existe && !lu.evenements.empty())
            images.tour = lu.tour;
        const resultat_visibles v =
            sauver_visibles(partie, p.echelle(), p.Map.background(), separateur_systeme(), {}, images);
        for (const QString& f : v.fichiers + v.images)
            ecrits << partie.chemin(f);
        if (!v.ok()) {
            erreur = v.erreurs.join(QLatin1Char('\n'));
            return 1;
        }
    }
    if (o.image) {
        const QString nom = partie.chemin(QStringLiteral("img.bmp"));
        const resultat b = exporter_bmp(p, nom);
        if (!b) {
            erreur = b.message;
            return 1;
        }
        ecrits << nom;
    }
    return 0;
}

} // namespace vorlan
