#include "app/lot.h"

#include "courrier/preferences.h"
#include "model/generateur.h"
#include "partie/partie.h"
#include "travaux/courrier.h"
#include "travaux/exports.h"
#include "travaux/ordres.h"
#include "travaux/ouverture.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <QDir>
#include <QProcessEnvironment>

#include <iostream>

namespace vorlan {

namespace {

// Appends what a job did to what the run did so far; the run stops at the
// first job that failed.
bool ajouter(bilan& tout, const bilan& b)
{
    tout.ecrits << b.ecrits;
    tout.envoyes << b.envoyes;
    tout.avertissements << b.avertissements;
    tout.echecs << b.echecs;
    tout.sortie += b.sortie;
    if (!b.legende.isEmpty())
        tout.legende = b.legende;
    if (tout.statut == bilan::fin::reussi)
        tout.statut = b.statut;
    return b.ok();
}

// The referee and the sending command from the preferences, the
// environment overriding them.
bilan preferences_lot(preferences_courrier& prefs)
{
    bilan b;
    prefs = lire_preferences();
    if (const resultat env = appliquer_environnement(prefs, QProcessEnvironment::systemEnvironment()); !env)
        b.echouer(env.message);
    return b;
}

// --courrier [--envoyer]: the turn's mail prepared, or sent (prepared first
// when it is not). Only the files of a preparation are listed; a sending
// says what went.
bilan courrier_lot(partie& p, bool envoyer, bool preparer)
{
    preferences_courrier prefs;
    bilan b = preferences_lot(prefs);
    if (!b.ok())
        return b;
    if (!envoyer)
        return preparer_courrier_tour(p, prefs);
    options_envoi o;
    o.preparer_si_absent = true;
    o.preparer_si_perime = preparer;
    b = envoyer_courrier_tour(p, prefs, o);
    b.ecrits.clear();
    return b;
}

} // namespace

bilan executer_lot(const options& o)
{
    bilan tout;
    // A run that changes the game (its journal and saved positions) is
    // refused while a window holds it: the window would save over it.
    const bool change = !o.ordres.isEmpty() || (o.courrier && o.envoyer);
    if (change) {
        const QString quoi = !o.ordres.isEmpty() ? QStringLiteral("les ordres n'ont pas été joués.")
                                                 : QStringLiteral("le courrier n'a pas été envoyé.");
        if (const QString t = partie_tenue(o.dossier, quoi); !t.isEmpty())
            return tout.echouer(t);
    }
    generateur g;
    partie p(g);
    ouverture_lot ouverture;
    ouverture.dossier = o.dossier;
    ouverture.fichier_voitures = o.fichier_voitures;
    ouverture.fichier_decors = o.fichier_decors;
    ouverture.depart = o.depart;
    ouverture.voitures_nommees = o.voitures_nommees;
    ouverture.partiel = o.partiel;
    ouverture.ecrire_journal = change;
    if (!ajouter(tout, ouvrir_en_lot(p, ouverture)))
        return tout;

    if (!o.ordres.isEmpty()) {
        ajouter(tout, jouer_fichier_ordres(p, o.ordres));
        p.fermer();
        tout.ecrits.clear(); // the report says it all
        return tout;
    }
    if (o.vues || o.image) {
        plateau vue(p.le_jeu());
        if (!o.image)
            vue.budget_pieces = 0; // the view files and pictures use none of the board's piece pictures
        vue_initiale(vue, largeur_fenetre_initiale, o.zoom.value_or(1));
        options_vues ov;
        ov.facteur = o.echelle.value_or(1);
        if (o.vues && !ajouter(tout, ecrire_vues(p, vue, ov)))
            return tout;
        if (o.image && !ajouter(tout, exporter_image(p, vue)))
            return tout;
    }
    if (o.courrier)
        ajouter(tout, courrier_lot(p, o.envoyer, o.preparer));
    p.fermer();
    return tout;
}

int rendre_compte(const options& o, const bilan& b)
{
    for (const QString& m : b.avertissements)
        std::cerr << "vorlan : " << m.toStdString() << '\n';
    for (const QString& f : b.ecrits)
        std::cout << QDir::toNativeSeparators(f).toStdString() << '\n';
    std::cout << b.sortie.toStdString();
    // A sending tells what went, on standard output when everything went.
    const bool envoi = o.courrier && o.envoyer && !b.legende.isEmpty();
    if (envoi && b.ok())
        std::cout << b.legende.toStdString() << '\n';
    std::cout << std::flush;
    if (b.statut == bilan::fin::fautes) {
        std::cerr << b.message_echecs().toStdString() << std::endl;
        return b.code_sortie();
    }
    if (!b.ok()) {
        QStringList l = b.echecs;
        if (envoi)
            l << b.legende;
        std::cerr << "vorlan : " << l.join(QLatin1Char('\n')).toStdString() << std::endl;
    }
    std::cerr << std::flush;
    return b.code_sortie();
}

} // namespace vorlan
