#include "app/lot.h"

#include "courrier/courrier_tour.h"
#include "courrier/lot_courrier.h"
#include "export/image_vue.h"
#include "export/visibles.h"
#include "files/nombre.h"
#include "game/chargement.h"
#include "journal/lire_journal.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <QDir>
#include <QProcessEnvironment>

#include <iostream>

namespace vorlan {

namespace {

// --courrier [--envoyer]: the referee and the sending command from the
// preferences, the environment overriding them.
int courrier_lot(const jeu& partie, bool envoyer, QStringList& ecrits, QString& erreur)
{
    const journal_lu lu = lire_journal(fichier_journal(partie.dossier));
    preferences_courrier prefs = lire_preferences();
    const resultat env = appliquer_environnement(prefs, QProcessEnvironment::systemEnvironment());
    if (!env) {
        erreur = env.message;
        return 1;
    }
    if (!envoyer)
        return preparer_en_lot(partie, lu, prefs, ecrits, erreur);
    QString legende;
    const int code = envoyer_en_lot(partie, lu, prefs, {}, {}, legende);
    if (code != 0)
        erreur = legende;
    else
        std::cout << legende.toStdString() << '\n';
    return code;
}

} // namespace

int executer_lot(const options& o, QStringList& ecrits, QString& erreur)
{
    jeu partie;
    const resultat r = charger_jeu(o.dossier, o.fichier_voitures, o.fichier_decors, partie);
    if (!r) {
        erreur = r.message;
        return 1;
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
    if (o.courrier)
        return courrier_lot(partie, o.envoyer, ecrits, erreur);
    return 0;
}

} // namespace vorlan
