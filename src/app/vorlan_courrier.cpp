// The main window's mail commands: each a few lines over the mail library.
#include "app/vorlan.h"

#include "courrier/courrier_tour.h"
#include "courrier/envoi.h"
#include "courrier/preferences.h"
#include "dialogs/fenetre_joueurs.h"
#include "journal/lire_journal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vorlan {

// Runs the referee's mail from the open game's folder: edits the players, writes the turn's
// messages, sends them. Sending takes the turn number and the messages already sent from the
// journal, calls the preparation first when the turn's mail folder is absent, and hands each
// message's outcome to partie_. The wait box opened by attente is closed by fin_attente before any
// result is shown.
void Vorlan::ouvrir_joueurs()
{
    QStringList vehicules;
    for (const zepion& v : le_jeu().voitures)
        vehicules << QString::fromStdString(v.Notes());
    fenetre_joueurs f(le_jeu().dossier, vehicules, reglages, this);
    f.exec();
}

void Vorlan::preparer_courrier()
{
    std::vector<joueur> joueurs;
    // A failed read stops here, before the wait box opens, so this exit has no fin_attente to
    // call.
    const resultat lus = lire_joueurs(fichier_joueurs(le_jeu().dossier), joueurs);
    if (!lus) {
        erreur(lus.message);
        return;
    }
    options_courrier o;
    o.arbitre = lire_preferences(reglages).arbitre;
    o.separateur = partie_.separateur();
    attente(QStringLiteral("Courrier du tour…"));
    // The namespace prefix is needed: inside this method the bare name finds the member, which
    // takes no arguments.
    const resultat_courrier r = vorlan::preparer_courrier(le_jeu(), lire_journal(fichier_journal(le_jeu().dossier)),
                                                          joueurs, o);
    fin_attente();
    // Success and errors can both be reported: with three players and one in error, the legend
    // counts 2 "joueurs", then the errors follow.
    if (!r.fichiers.isEmpty()) {
        const int n = static_cast<int>(std::count_if(r.joueurs.begin(), r.joueurs.end(),
                                                     [](const courrier_joueur& c) { return c.erreur.isEmpty(); }));
        montrer_legende(QStringLiteral("Courrier du tour %1 écrit pour %2 %3 dans « %4 »")
                            .arg(r.tour)
                            .arg(n)
                            .arg(n > 1 ? QStringLiteral("joueurs") : QStringLiteral("joueur"))
                            .arg(QDir(le_jeu().dossier).relativeFilePath(r.dossier)));
    }
    if (!r.ok())
        erreur(r.erreurs.join(QLatin1Char('\n')));
}

void Vorlan::envoyer_courrier()
{
    const journal_lu lu = lire_journal(fichier_journal(le_jeu().dossier));
    const int tour = lu.tour_en_cours();
    const QString dossier = dossier_courrier(le_jeu().dossier, tour);
    if (!QFileInfo(dossier).isDir()) {
        if (!question(QStringLiteral("Le courrier du tour %1 n'est pas encore préparé. Le préparer et l'envoyer ?")
                          .arg(tour),
                      QStringLiteral("Envoyer le courrier du tour")))
            return;
        preparer_courrier();
        // The preparation returns nothing and shows its own errors, so the folder's presence is
        // what tells whether to go on.
        if (!QFileInfo(dossier).isDir())
            return;
    }
    const QStringList tous = messages_du_dossier(dossier);
    QStringList a_envoyer = messages_a_envoyer(dossier, messages_envoyes(lu, tour));
    // A message sent already goes again only when the referee says so.
    if (a_envoyer.isEmpty()) {
        // With no message in the folder at all, the command ends without asking; the question
        // comes only when each one was sent before.
        if (tous.isEmpty()
            || !question(QStringLiteral("Le courrier du tour %1 a déjà été envoyé à tous les joueurs. "
                                        "L'envoyer encore une fois ?")
                             .arg(tour),
                         QStringLiteral("Envoyer le courrier du tour")))
            return;
        a_envoyer = tous;
    }
    const preferences_courrier p = lire_preferences(reglages);
    int faits = 0;
    attente(QStringLiteral("Envoi du courrier (%1 messages)…").arg(a_envoyer.size()));
    // The count rises for failed messages too, so the box shows progress and not success.
    const auto envois = envoyer_dossier(dossier, a_envoyer, p.commande, [&](const envoi_joueur& e) {
        partie_.noter_courrier(e.joueur, QDir(le_jeu().dossier).relativeFilePath(QDir(dossier).filePath(e.fichier)),
                               e.issue.ok);
        // The wait box follows the sending, which may take seconds a message.
        attente(QStringLiteral("Envoi du courrier : %1 sur %2…").arg(++faits).arg(a_envoyer.size()));
        // Lets the box repaint while holding back clicks and keys, which could otherwise start
        // another command in mid-sending.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    fin_attente();
    montrer_legende(legende_envoi(envois));
}

} // namespace vorlan
