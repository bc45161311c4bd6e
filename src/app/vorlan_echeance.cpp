// The main window's deadline commands: "Échéance du tour…", the question
// after an outage at the opening, and the referee's preview.
#include "app/vorlan.h"

#include "courrier/preferences.h"
#include "dialogs/fenetre_ordres.h"
#include "dialogs/frmWait.h"
#include "travaux/echeances.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>

namespace vorlan {

namespace {

// Whole hours drop the minutes and less than an hour stays in minutes: 120 gives "2 h", 45 gives
// "45 min". Other values pad the minutes to two digits, so 65 gives "1 h 05".
QString heures(int minutes)
{
    if (minutes % 60 == 0)
        return QStringLiteral("%1 h").arg(minutes / 60);
    return minutes < 60 ? QStringLiteral("%1 min").arg(minutes)
                        : QStringLiteral("%1 h %2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString texte_regles(const situation_echeance& s)
{
    // When the settings could not be read, their error stands in for the whole sentence, so no
    // rule is shown that may not apply.
    if (!s.erreur_reglages.isEmpty())
        return s.erreur_reglages;
    QStringList rappels;
    for (int m : s.reglages.rappels_minutes)
        rappels << heures(m);
    // Reminders of 1440 and 120 minutes read "rappels 24 h et 2 h avant".
    const QString r = rappels.isEmpty() ? QStringLiteral("aucun rappel")
                                        : QStringLiteral("rappels %1 avant").arg(rappels.join(QStringLiteral(" et ")));
    // Zero is tested here because heures(0) would say "0 h".
    const QString g = s.reglages.grace_minutes == 0 ? QStringLiteral("sans grâce")
                                                    : QStringLiteral("grâce de %1").arg(heures(s.reglages.grace_minutes));
    // The three texts go in with one arg call, so a percent sign inside one of them is not taken
    // for a place marker.
    return QStringLiteral("Réglages de la partie (fenêtre « Joueurs… ») : %1, %2, règle des retards « %3 ».")
        .arg(r, g, nom_politique(s.reglages.retard));
}

echeance_affichee affichee(const situation_echeance& s)
{
    echeance_affichee e;
    e.tour = s.tour;
    // The two lists are matched by index; where fixees is the shorter, the entry keeps a null date
    // instead of reading past its end.
    for (size_t k = 0; k < s.registre.historique.size(); ++k)
        e.historique.emplace_back(s.registre.historique[k],
                                  k < s.registre.fixees.size() ? s.registre.fixees[k] : QDateTime());
    e.regles = texte_regles(s);
    e.limite = s.limite;
    e.prochain_rappel = s.prochain_rappel;
    e.destinataires = s.destinataires;
    for (const etat_joueur_tour& j : s.joueurs)
        if (!j.valide)
            e.sans_ordres << QStringLiteral("%1 (%2)").arg(j.joueur, j.vehicule);
    // A deadline falling exactly now counts as passed; with none set, the first test stops the
    // dereference.
    e.passee = s.registre.echeance() && *s.registre.echeance() <= QDateTime::currentDateTime();
    e.panne = s.panne;
    e.apercu = s.apercu;
    if (s.registre.applique)
        e.applique = s.registre.retards.isEmpty()
                         ? QStringLiteral("Échéance passée : tous les joueurs avaient des ordres valides.")
                         : QStringLiteral("Échéance passée : règle « %1 » appliquée à %2.")
                               .arg(nom_politique(s.registre.politique), s.registre.retards.join(QStringLiteral(", ")));
    return e;
}

} // namespace

void Vorlan::ouvrir_echeance()
{
    // One window serves repeated calls: if it is still open it is refreshed and brought forward.
    // Its callbacks capture the main window, which is also its parent and so outlives it.
    if (!fenetre_echeance_) {
        fenetre_echeance::actions a;
        // The situation is read again from the game's folder at each call, so the window shows
        // what is on disk.
        a.lire = [this] { return affichee(lire_situation_echeance(partie_.le_jeu().dossier)); };
        a.verifier = [](const QString& texte) -> resultat {
            return verifier_echeance(texte, QDateTime::currentDateTime());
        };
        a.fixer = [this](const QString& texte) -> resultat {
            // Permission is asked before anything is written, and a refusal goes back to the
            // window as the result, as do the failures of fixer_echeance.
            if (const resultat permis = partie_.ecriture_permise(QStringLiteral("l'échéance du tour")); !permis)
                return permis;
            const bilan b = fixer_echeance(partie_, texte);
            if (!b.ok())
                return resultat::echec(b.message_echecs());
            montrer_legende(b.legende);
            actualiser_coin();
            return resultat::succes();
        };
        a.appliquer = [this] {
            if (!refuser_ecriture(QStringLiteral("le relevé du courrier")))
                appliquer_regle_retards();
        };
        a.apercu = [this] { charger_apercu(); };
        fenetre_echeance_ = new fenetre_echeance(std::move(a), this);
        // Closing destroys the window, so the test at the top relies on the member reading null
        // afterwards.
        fenetre_echeance_->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        fenetre_echeance_->actualiser();
    }
    fenetre_echeance_->show();
    fenetre_echeance_->raise();
    fenetre_echeance_->activateWindow();
}

// Does not check that writing is permitted: both callers do so first, the window's action through
// refuser_ecriture and the opening check through lecture_seule.
void Vorlan::appliquer_regle_retards()
{
    options_releve o;
    attente(QStringLiteral("Relevé du courrier et règle des retards…"));
    const bilan b = relever_avec_echeance(partie_, lire_preferences(reglages), o, true);
    // The wait box goes before the report is shown, so the two do not overlap.
    fin_attente();
    montrer_bilan(b);
    actualiser_coin();
}

void Vorlan::charger_apercu()
{
    // The orders are worked out first, so a failure leaves the orders window and its text
    // untouched.
    const resultat_de<QString> r = ordres_apercu(partie_);
    if (!r) {
        erreur(r.message);
        return;
    }
    // Must come before the next line, which uses fenetre_ordres_ without a test. setPlainText then
    // replaces the whole text there.
    ouvrir_ordres();
    fenetre_ordres_->texte()->setPlainText(r.valeur);
    montrer_legende(QStringLiteral("Aperçu de l'arbitre : les ordres reçus et ceux par défaut des retardataires sont "
                                   "dans « Ordres du tour… » ; rien n'est envoyé."));
}

void Vorlan::verifier_echeance_ouverture()
{
    if (partie_.lecture_seule() || !partie_.journal().ouvert()
        || !QFile::exists(registre_echeances(partie_.le_jeu().dossier).fichier()))
        return;
    // Asked over the board, once the opening's own boxes (the take-up, the
    // wait while the picture is scaled) are gone.
    if (!isVisible() || (wait_ && wait_->isVisible()) || QApplication::activeModalWidget()) {
        // Tries again every 100 ms until the board is clear. The tests above run afresh each time,
        // and the timer dies with the window.
        QTimer::singleShot(100, this, &Vorlan::verifier_echeance_ouverture);
        return;
    }
    const situation_echeance s = lire_situation_echeance(partie_.le_jeu().dossier);
    // The question dereferences the deadline, so panne may be true only when one is set.
    if (s.panne) {
        vorlan::question q;
        q.titre = QStringLiteral("Échéance du tour %1").arg(s.tour);
        q.texte = QStringLiteral("L'échéance du %1 est passée sans que le courrier soit relevé (Vorlan fermé, ou le "
                                 "minuteur arrêté) : les retards ne sont pas connus.\n\nRelever le courrier et "
                                 "appliquer maintenant la règle des retards « %2 » aux joueurs sans ordres valides, "
                                 "ou attendre votre décision ?")
                      .arg(texte_date_echeance(*s.registre.echeance()), nom_politique(s.reglages.retard));
        q.oui = QStringLiteral("A&ppliquer la règle");
        q.non = QStringLiteral("&Attendre");
        // Waiting is the default answer, since applying the rule acts on the players' turn.
        q.oui_par_defaut = false;
        if (!choisir(q)) {
            montrer_legende(QStringLiteral("Échéance du tour %1 passée : aucune règle de retard appliquée, en attente "
                                           "de votre décision (« Échéance du tour… »).")
                                .arg(s.tour));
            return;
        }
        appliquer_regle_retards();
        // Read again because applying the rule has outdated s; without a preview to offer, the
        // second question is skipped.
        if (!lire_situation_echeance(partie_.le_jeu().dossier).apercu)
            return;
    } else if (!s.apercu) {
        return;
    }
    // Reached with a preview ready, either found at the opening or just produced by the rule
    // above.
    vorlan::question q;
    q.titre = QStringLiteral("Aperçu de l'arbitre");
    q.texte = QStringLiteral("L'échéance du tour %1 est passée : sans ordres valides, %2. Mettre dans « Ordres du "
                             "tour… » les ordres reçus et leurs ordres par défaut, pour voir le tour joué avant de "
                             "décider ? Rien n'est envoyé aux joueurs.")
                  .arg(tour_echeance(partie_.le_jeu().dossier))
                  .arg(lire_situation_echeance(partie_.le_jeu().dossier).registre.retards.join(QStringLiteral(", ")));
    q.oui = QStringLiteral("&Voir l'aperçu");
    q.non = QStringLiteral("&Plus tard");
    if (choisir(q))
        charger_apercu();
}

} // namespace vorlan
