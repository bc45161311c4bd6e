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
#include "model/generateur.h"
#include "partie/jeu_ordres.h"
#include "partie/partie.h"
#include "partie/reprise.h"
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

namespace {
// A batch run that would change a game a window holds (its journal and
// its saved positions) is refused: the window would save over it.
QString partie_tenue(const QString& dossier, const QString& quoi)
{
    if (!journal_tenu_ailleurs(dossier))
        return {};
    return QStringLiteral("Une fenêtre de Vorlan est ouverte sur la partie « %1 » : %2 Faites-le dans cette fenêtre, ou fermez-la d'abord.")
        .arg(QDir::toNativeSeparators(dossier.isEmpty() ? QDir::currentPath() : dossier), quoi);
}
} // namespace

// --courrier [--envoyer]: the referee and the sending command from the
// preferences, the environment overriding them; a sending's caption on the
// standard output. Each message given to the command is one line of the
// journal, after a start line that leaves every piece where the journal
// has it (the batch run is a session of its own).
resultat courrier_lot(jeu& partie, const journal_lu& lu, bool envoyer, QStringList& ecrits,
                      QStringList& avertissements)
{
    preferences_courrier prefs = lire_preferences();
    const resultat env = appliquer_environnement(prefs, QProcessEnvironment::systemEnvironment());
    if (!env)
        return env;
    QString message;
    if (!envoyer)
        return preparer_en_lot(partie, lu, prefs, ecrits, message) == 0 ? resultat::succes()
                                                                       : resultat::echec(message);
    if (const QString t = partie_tenue(partie.dossier, QStringLiteral("le courrier n'a pas été envoyé.")); !t.isEmpty())
        return resultat::echec(t);
    const int tour = lu.tour_en_cours();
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
    // The positions the window's "Reprendre" gives, unless the start ones are
    // asked for.
    // The journal, read once for the take-up, the turn and the mail.
    const journal_lu lu = lire_journal(fichier_journal(partie.dossier));
    if (!o.depart) {
        const resultat t = reprendre_sans_journal(partie, lu, !o.voitures_nommees);
        if (!t)
            return t;
    }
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
        return courrier_lot(partie, lu, o.envoyer, ecrits, avertissements);
    return resultat::succes();
}


int executer_ordres(const options& o, QString& sortie, QString& erreurs)
{
    if (const QString t = partie_tenue(o.dossier, QStringLiteral("les ordres n'ont pas été joués.")); !t.isEmpty()) {
        erreurs = t;
        return 1;
    }
    generateur g;
    partie p(g);
    // The positions the window's "Reprendre" gives (the save newer than the
    // start file, then the moves the journal holds past the last save), or
    // the start ones with --depart.
    const bool reprendre = !o.depart;
    p.demander = [reprendre](const QString&, const QString&) { return reprendre; };
    QStringList avertissements;
    QObject::connect(&p, &partie::avertissement, [&](const QString& m) { avertissements << m; });
    if (const resultat r = p.ouvrir(o.dossier, o.fichier_voitures, o.fichier_decors, !o.voitures_nommees); !r) {
        erreurs = r.message;
        return 1;
    }
    QString texte;
    if (const resultat r = lire_fichier_ordres(o.ordres, texte); !r) {
        erreurs = r.message;
        return 1;
    }
    const ordres lus = lire_ordres(texte, p.le_jeu());
    if (!lus.bon()) {
        QStringList l;
        for (const faute_ordres& f : lus.fautes)
            l << texte_faute(o.ordres, f);
        erreurs = l.join(QLatin1Char('\n'));
        return 2;
    }
    // Every line starts at difficulty 1, whatever the game was left at.
    (void)p.regler_difficulte(1);
    joueur_ordres joueur(p, lus, 1);
    std::vector<rapport_phase> rapports;
    if (const resultat r = joueur.jouer_tout(rapports); !r) {
        erreurs = r.message;
        return 1;
    }
    if (const resultat r = p.sauver_voitures(); !r) {
        erreurs = r.message;
        return 1;
    }
    p.fermer();

    const jeu& j = p.le_jeu();
    QStringList l;
    for (const rapport_phase& r : rapports)
        for (const contact_ordre& c : r.contacts) {
            QString touche;
            switch (c.touche.type) {
            case piece_touchee::genre::vehicule:
                touche = QString::fromStdString(j.voitures.Item(c.touche.index).Notes());
                break;
            case piece_touchee::genre::decor:
                touche = QStringLiteral("décor:") + QString::fromStdString(j.decors.Item(c.touche.index).Notes());
                break;
            case piece_touchee::genre::plateau:
                touche = QStringLiteral("plateau");
                break;
            }
            l << QStringLiteral("contact;%1;%2;%3;%4")
                     .arg(c.phase)
                     .arg(c.commande)
                     .arg(QString::fromStdString(j.voitures.Item(c.vehicule).Notes()), touche);
        }
    const QChar point = QLatin1Char('.');
    for (const zepion& v : j.voitures)
        l << QStringLiteral("pose;%1;%2;%3;%4")
                 .arg(QString::fromStdString(v.Notes()), texte_nombre(v.Posx(), point), texte_nombre(v.Posy(), point),
                      texte_nombre(v.Angle(), point));
    sortie = l.isEmpty() ? QString() : l.join(QLatin1Char('\n')) + QLatin1Char('\n');
    erreurs = avertissements.join(QLatin1Char('\n'));
    return 0;
}

} // namespace vorlan
