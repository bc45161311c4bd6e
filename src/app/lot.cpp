#include "app/lot.h"

#include "courrier/preferences.h"
#include "journal/lire_journal.h"
#include "model/generateur.h"
#include "partie/reprise.h"
#include "partie/partie.h"
#include "courrier/echeance.h"
#include "travaux/courrier.h"
#include "travaux/echeances.h"
#include "travaux/releve.h"
#include "travaux/exports.h"
#include "travaux/ordres.h"
#include "travaux/ouverture.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <iostream>

namespace vorlan {

namespace {

// Appends what a job did to what the run did so far; the run stops at the
// first job that failed.
bool ajouter(bilan& tout, const bilan& b)
{
    tout.ajouter(b);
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

// --relever [--repondre]: the players' replies taken in; the output is one
// line a message taken.
bilan releve_lot(partie& p, bool repondre, bool confirmer)
{
    preferences_courrier prefs;
    bilan b = preferences_lot(prefs);
    if (!b.ok())
        return b;
    options_releve o;
    o.repondre = repondre;
    b = relever_avec_echeance(p, prefs, o, confirmer);
    b.ecrits.clear();
    return b;
}

// --rappels [--envoyer]: the reminders due, sent or only told.
bilan rappels_lot(partie& p, bool envoyer)
{
    preferences_courrier prefs;
    bilan b = preferences_lot(prefs);
    if (!b.ok())
        return b;
    b = envoyer_rappels(p, prefs, envoyer);
    b.ecrits.clear();
    return b;
}

} // namespace

bilan executer_lot(const options& o)
{
    bilan tout;
    // A run that changes the game (its journal and saved positions) is
    // refused while a window holds it: the window would save over it.
    const bool change = !o.ordres.isEmpty() || (o.courrier && o.envoyer) || o.relever || (o.rappels && o.envoyer)
                        || !o.echeance.isEmpty();
    if (change) {
        const QString quoi = !o.ordres.isEmpty()   ? QStringLiteral("les ordres n'ont pas été joués.")
                             : o.relever           ? QStringLiteral("les réponses n'ont pas été relevées.")
                             : o.rappels           ? QStringLiteral("les rappels n'ont pas été envoyés.")
                             : !o.echeance.isEmpty() ? QStringLiteral("l'échéance n'a pas été fixée.")
                                                   : QStringLiteral("le courrier n'a pas été envoyé.");
        if (const QString t = partie_tenue(o.dossier, quoi); !t.isEmpty())
            return tout.echouer(t);
    }
    const journal_lu journal_avant = o.ordres.isEmpty()
                                         ? journal_lu{}
                                         : lire_journal(fichier_journal(o.dossier.isEmpty() ? QDir::currentPath() : o.dossier));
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
        // The save never puts older poses over cars_cur.txt than it holds:
        // judged from the journal as it was before this run.
        auto verifier = [&p, &lu = journal_avant, reprendre = !o.depart] {
            return sauvegarde_pas_plus_ancienne(p.le_jeu(), lu, reprendre);
        };
        ajouter(tout, jouer_fichier_ordres(p, o.ordres, verifier));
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
        // A long export says how far it is, at most once a second.
        QElapsedTimer depuis;
        depuis.start();
        ov.progres = [&depuis](int fait, int total) {
            if (fait < total && depuis.elapsed() < 1000)
                return;
            depuis.restart();
            if (fait < total)
                std::cerr << "vorlan : vues " << fait << " sur " << total << std::endl;
        };
        if (o.vues && !ajouter(tout, ecrire_vues(p, vue, ov)))
            return tout;
        if (o.image && !ajouter(tout, exporter_image(p, vue)))
            return tout;
    }
    if (o.courrier)
        ajouter(tout, courrier_lot(p, o.envoyer, o.preparer));
    if (o.relever)
        ajouter(tout, releve_lot(p, o.repondre, o.confirmer_retard));
    if (o.rappels)
        ajouter(tout, rappels_lot(p, o.envoyer));
    if (!o.echeance.isEmpty()) {
        bilan e = fixer_echeance(p, o.echeance);
        ajouter(tout, e);
    }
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
