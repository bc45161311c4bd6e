// The main window's mail commands: each asks what the job needs, runs the
// job and shows what it did.
#include "app/vorlan.h"

#include "courrier/preferences.h"
#include "dialogs/fenetre_joueurs.h"
#include "dialogs/fenetre_ordres.h"
#include "dialogs/fenetre_ordres_recus.h"
#include "dialogs/frmWait.h"
#include "travaux/courrier.h"
#include "travaux/echeances.h"
#include "travaux/releve.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

namespace vorlan {

// Hands the dialog a snapshot of the vehicles' notes, in the game's order with repeats kept, and
// blocks in exec() until it is closed.
void Vorlan::ouvrir_joueurs()
{
    if (refuser_ecriture(QStringLiteral("la liste des joueurs")))
        return;
    QStringList vehicules;
    for (const zepion& v : le_jeu().voitures)
        vehicules << QString::fromStdString(v.Notes());
    fenetre_joueurs f(le_jeu().dossier, vehicules, reglages, this);
    f.exec();
}

// Preparation sends nothing. The wait box is taken down before the outcome is shown, so the two
// are not on screen together.
void Vorlan::preparer_courrier()
{
    if (refuser_ecriture(QStringLiteral("le courrier du tour")))
        return;
    attente(QStringLiteral("Courrier du tour…"));
    const bilan b = preparer_courrier_tour(partie_, lire_preferences(reglages));
    fin_attente();
    montrer_bilan(b);
}

// Works in two stages: the state of the turn's mail is turned into sending options, with a
// question where the referee must decide, then the job runs with them. Each early return comes
// before envoi_en_cours_ is set, so giving up leaves nothing to undo.
void Vorlan::envoyer_courrier()
{
    if (refuser_ecriture(QStringLiteral("l'envoi du courrier")))
        return;
    // The order of the tests matters, as the first that holds hides the rest: unprepared, out of
    // date, doubtful, nothing left to send. When none holds, the options keep their defaults and
    // no question is asked.
    const etat_courrier e = examiner_courrier(partie_);
    options_envoi o;
    if (!e.prepare) {
        if (!question(QStringLiteral("Le courrier du tour %1 n'est pas encore préparé. Le préparer et l'envoyer ?")
                          .arg(e.tour),
                      QStringLiteral("Envoyer le courrier du tour")))
            return;
        o.preparer_si_absent = true;
    } else if (e.perime) {
        // Prepared before a move, or by no one Vorlan knows: the players
        // would be told of a board that is no longer the present.
        vorlan::question q;
        q.titre = QStringLiteral("Envoyer le courrier du tour");
        // The arg() binds to the second literal alone, so a "%1" inside a refusal reason is left
        // as it is. Two reasons give two lines, a blank line, then the sentence with the turn
        // number.
        q.texte = e.refus.join(QLatin1Char('\n')) + QStringLiteral("\n\nLe courrier du tour %1 doit être préparé à nouveau "
                                                                  "avant d'être envoyé.")
                                                     .arg(e.tour);
        q.oui = QStringLiteral("&Préparer à nouveau");
        q.non = QStringLiteral("&Annuler");
        if (!choisir(q))
            return;
        o.preparer_si_perime = true;
    } else if (!e.douteux.isEmpty()) {
        vorlan::question q;
        q.titre = QStringLiteral("Envoyer le courrier du tour");
        q.texte = QStringLiteral("L'envoi de %1 a commencé sans que Vorlan le voie finir (le programme s'est arrêté "
                                 "pendant l'envoi) : ces joueurs ont peut-être déjà reçu leur courrier. "
                                 "L'envoyer encore une fois ?")
                      .arg(e.douteux.join(QStringLiteral(", ")));
        q.oui_par_defaut = false;
        // Unlike in the other branches, a "no" does not return: the sending goes on with
        // renvoyer_douteux false.
        o.renvoyer_douteux = choisir(q);
    } else if (e.a_envoyer.isEmpty()) {
        // A message sent already goes again only when the referee says so.
        if (e.messages.empty()
            || !question(QStringLiteral("Le courrier du tour %1 a déjà été envoyé à tous les joueurs. "
                                        "L'envoyer encore une fois ?")
                             .arg(e.tour),
                         QStringLiteral("Envoyer le courrier du tour")))
            return;
        o.renvoyer_tout = true;
    }
    // The wait box follows the sending, which may take seconds a message.
    o.progres = [this](int faits, int total) {
        // With 5 messages, the first text gives the total, "(5 messages)"; after two it reads "2
        // sur 5".
        attente(faits == 0 ? QStringLiteral("Envoi du courrier (%1 messages)…").arg(total)
                           : QStringLiteral("Envoi du courrier : %1 sur %2…").arg(faits).arg(total));
        // Lets the box repaint while holding back clicks and keys, which are handled in continuer.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The board stays live while a command runs, and the wait box offers to
    // stop it; the mail commands wait for the end.
    o.continuer = [this] {
        // Events must run before the test, since a click on the box's stop button is seen by
        // interrompu() once it has been delivered.
        QCoreApplication::processEvents();
        return !(wait_ && wait_->interrompu());
    };
    // Set before any event can run inside the job: the received orders window may be open, and its
    // relever callback tests this flag, which disabling the two menu actions would not cover.
    envoi_en_cours_ = true;
    for (const char* nom : {"mnu_preparer_courrier", "mnu_envoyer_courrier"})
        action(QString::fromLatin1(nom))->setEnabled(false);
    // Must come before the next line, which uses wait_ without testing it.
    attente(QStringLiteral("Envoi du courrier…"));
    wait_->proposer_interruption(true);
    const bilan b = envoyer_courrier_tour(partie_, lire_preferences(reglages), o);
    wait_->proposer_interruption(false);
    fin_attente();
    for (const char* nom : {"mnu_preparer_courrier", "mnu_envoyer_courrier"})
        action(QString::fromLatin1(nom))->setEnabled(true);
    // Cleared before the outcome is shown, so the mail commands are available again by then.
    envoi_en_cours_ = false;
    montrer_bilan(b);
}

void Vorlan::ouvrir_ordres_recus()
{
    if (!fenetre_ordres_recus_) {
        // The window knows no job: it gets what was received as plain data
        // and the commands as callbacks.
        fenetre_ordres_recus::actions a;
        a.lire = [this] {
            const releve_tour r = lire_releve(partie_);
            ordres_recus o;
            o.tour = r.tour;
            o.erreur = r.erreur;
            // The braces fill each entry by position, so the order of the values here must follow
            // the order of the fields in ordres_recus.
            for (const recus_joueur& j : r.joueurs)
                o.joueurs.push_back({j.joueur, j.vehicule, j.indice_vehicule, j.messages, j.issue, j.arrivee, j.raison,
                                     j.texte, j.valides, j.arrivee_valides});
            for (const recu_etranger& e : r.etrangers)
                o.etrangers.push_back({e.de, e.vehicule, e.arrivee, e.raison, e.archive});
            return o;
        };
        a.relever = [this](bool repondre) {
            // The flag is tested first, so a request made during a sending is dropped without a
            // message, and refuser_ecriture is not reached.
            if (envoi_en_cours_ || refuser_ecriture(QStringLiteral("le relevé du courrier")))
                return;
            options_releve o;
            o.repondre = repondre;
            // Raised for a reading that also answers the players; a plain reading leaves it false.
            envoi_en_cours_ = repondre;
            attente(repondre ? QStringLiteral("Relevé du courrier et réponses aux joueurs…")
                             : QStringLiteral("Relevé du courrier…"));
            const bilan b = relever_avec_echeance(partie_, lire_preferences(reglages), o, false);
            fin_attente();
            envoi_en_cours_ = false;
            montrer_bilan(b);
        };
        a.prendre = [this](const QString& ordres) {
            // Called first because the next line needs fenetre_ordres_ to exist. The text taken
            // replaces whatever that window held, rather than being added to it.
            ouvrir_ordres();
            fenetre_ordres_->texte()->setPlainText(ordres);
        };
        fenetre_ordres_recus_ = new fenetre_ordres_recus(std::move(a), this);
        // Closing deletes the window, and the QPointer then becomes null, so the next call builds
        // a new one instead of using a dead pointer.
        fenetre_ordres_recus_->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        fenetre_ordres_recus_->actualiser();
    }
    fenetre_ordres_recus_->show();
    fenetre_ordres_recus_->raise();
    fenetre_ordres_recus_->activateWindow();
}

} // namespace vorlan
