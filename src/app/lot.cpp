#include "app/lot.h"

#include "courrier/courrier_tour.h"
#include "courrier/envoi.h"
#include "courrier/lot_courrier.h"
#include "courrier/preferences.h"
#include "export/image_vue.h"
#include "export/visibles.h"
#include "files/nombre.h"
#include "game/chargement.h"
#include "journal/journal_ecrivain.h"
#include "journal/lire_journal.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <QDir>
#include <QLocale>
#include <QProcessEnvironment>

#include <iostream>

namespace vorlan {

namespace {

// The factor asked for the view pictures, when this board's pictures would
// exceed the pixel bound at it: the bound and the largest factor that fits.
QString echelle_refusee(double facteur, const repere& image)
{
    const double plus_grande = echelle_maximum(image);
    if (facteur <= plus_grande)
        return {};
    const QLocale fr(QLocale::French, QLocale::France);
    return QStringLiteral("Échelle %1 trop grande pour ce plateau : une image de vue a au plus %2 millions de "
                          "pixels, et ici l'échelle va au plus jusqu'à %3.")
        .arg(fr.toString(facteur, 'g', 6))
        .arg(pixels_maximum_vue / 1'000'000)
        .arg(fr.toString(plus_grande, 'g', 6));
}

// --courrier [--envoyer]: the referee and the sending command from the
// preferences, the environment overriding them; a sending's caption on the
// standard output. Each message given to the command is one line of the
// journal, after a start line that leaves every piece where the journal
// has it (the batch run is a session of its own).
resultat courrier_lot(jeu& partie, bool envoyer, QStringList& ecrits, QStringList& avertissements)
{
    const journal_lu lu = lire_journal(fichier_journal(partie.dossier));
    preferences_courrier prefs = lire_preferences();
    const resultat env = appliquer_environnement(prefs, QProcessEnvironment::systemEnvironment());
    if (!env)
        return env;
    QString message;
    if (!envoyer)
        return preparer_en_lot(partie, lu, prefs, ecrits, message) == 0 ? resultat::succes()
                                                                       : resultat::echec(message);
    const int tour = lu.tours.empty() ? 1 : lu.tours.back().numero;
    journal_ecrivain journal;
    bool ouvert = false, averti = false;
    auto noter = [&](const envoi_joueur& e) {
        resultat r = resultat::succes();
        if (!ouvert) {
            ouvert = true;
            r = journal.ouvrir(partie.dossier, separateur_systeme(), &lu);
            if (r)
                r = poser_fin_du_journal(lu, partie);
            if (r)
                r = journal.debut(partie.fichier_voitures, partie.fichier_decors, partie.voitures, partie.decors);
        }
        if (r && journal.ouvert())
            r = journal.courrier(e.joueur, dossier_courrier({}, tour) + QLatin1Char('/') + e.fichier, e.issue.ok);
        if (!r && !averti && !r.message.isEmpty()) {
            avertissements << r.message;
            averti = true;
        }
    };
    const int code = envoyer_en_lot(partie, lu, prefs, messages_envoyes(lu, tour), noter, message);
    if (journal.ouvert())
        (void)journal.fermer();
    if (code != 0)
        return resultat::echec(message);
    std::cout << message.toStdString() << '\n';
    return resultat::succes();
}

} // namespace

resultat executer_lot(const options& o, QStringList& ecrits, QStringList& avertissements)
{
    jeu partie;
    rapport_chargement rapport;
    const resultat r = charger_jeu(o.dossier, o.fichier_voitures, o.fichier_decors, partie, &rapport);
    if (!r)
        return r;
    const QStringList messages = messages_chargement(rapport);
    if (rapport.arretee() && !o.partiel)
        return resultat::echec(messages.join(QLatin1Char('\n'))
                               + QStringLiteral("\nRien n'a été écrit ; avec --partiel, les fichiers des pièces "
                                                "lues sont écrits."));
    avertissements << messages;
    plateau p(partie);
    if (!o.image)
        p.budget_pieces = 0; // the view files and pictures use none of the board's piece pictures
    vue_initiale(p, largeur_fenetre_initiale, o.zoom.value_or(1));

    if (o.vues) {
        options_vue images;
        images.image = echelle_initiale(p);
        images.facteur = o.echelle.value_or(1);
        const QString trop = echelle_refusee(images.facteur, images.image);
        if (!trop.isEmpty())
            return resultat::echec(trop);
        // The turn in progress, when the game keeps a journal.
        const journal_lu lu = lire_journal(fichier_journal(partie.dossier));
        if (lu.existe && !lu.evenements.empty())
            images.tour = lu.tour;
        const resultat_visibles v =
            sauver_visibles(partie, p.echelle(), p.Map.background(), separateur_systeme(), {}, images);
        for (const QString& f : v.fichiers + v.images)
            ecrits << partie.chemin(f);
        if (!v.ok())
            return resultat::echec(v.erreurs.join(QLatin1Char('\n')));
    }
    if (o.image) {
        const QString nom = partie.chemin(QStringLiteral("img.bmp"));
        const resultat b = exporter_bmp(p, nom);
        if (!b)
            return b;
        ecrits << nom;
    }
    if (o.courrier)
        return courrier_lot(partie, o.envoyer, ecrits, avertissements);
    return resultat::succes();
}

} // namespace vorlan
