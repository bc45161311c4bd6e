#pragma once

#include "courrier/echeance.h"
#include "courrier/preferences.h"
#include "travaux/bilan.h"
#include "travaux/releve.h"

#include <QDateTime>

namespace vorlan {

class partie;

// Where each player of the turn stands, from what the reading of the
// replies recorded (courrier/recus.txt).
struct etat_joueur_tour {
    QString joueur, vehicule, adresse;
    bool valide = false;  // valid orders for the turn were taken
    QString faute;        // why his last orders were not taken, when none were
};
std::vector<etat_joueur_tour> etat_joueurs_tour(const QString& dossier_jeu, int tour);

// The lines of vehicle `vehicule` (1-based in `noms`) in the game's
// ordres_defaut.txt, as (phase, "Brutus : s s s"); none when the file is
// missing or names him nowhere; a file with faults fails with the first.
using ordres_par_phase = std::vector<std::pair<int, QString>>;
resultat_de<ordres_par_phase> ordres_defaut(const QString& dossier_jeu, const std::vector<std::string>& noms,
                                         int vehicule);

// The turn a deadline is of: the one whose mail the players answer (in a
// turn just begun where nothing has moved, the one that ended), as the
// reading of the replies counts them.
int tour_echeance(const QString& dossier_jeu);

// Why `texte` cannot be the turn's deadline at `maintenant` (not of the form
// "AAAA-MM-JJ HH:MM", an hour summer time skips, or not after
// `maintenant`), or the deadline.
resultat_de<QDateTime> verifier_echeance(const QString& texte, const QDateTime& maintenant);

// "--echeance" and "Échéance du tour…": the deadline of the turn set to
// `texte` ("AAAA-MM-JJ HH:MM", local time), recorded beside the earlier
// ones and written to the journal (ECHEANCE). A deadline that is not after
// `maintenant` is refused with the reason.
bilan fixer_echeance(partie& p, const QString& texte, const QDateTime& maintenant = QDateTime::currentDateTime());

// Where the turn's deadline stands, for the window.
struct situation_echeance {
    int tour = 0;
    registre_echeances::etat registre;
    reglages_echeance reglages;
    QString erreur_reglages; // echeances.txt could not be read
    std::vector<etat_joueur_tour> joueurs;
    QDateTime limite; // the deadline plus grace; invalid without a deadline
    // The next reminder time to come, and who would get it (the players
    // without valid orders); invalid when none is left before the deadline.
    QDateTime prochain_rappel;
    QStringList destinataires;
    // The deadline plus grace passed with no reading of the mail near it, and
    // the referee has not said yet whether the late policy applies.
    bool panne = false;
    // "aperçu de l'arbitre" applied: the late vehicles' default orders may be
    // played beside the valid ones before the referee decides.
    bool apercu = false;
};
situation_echeance lire_situation_echeance(const QString& dossier_jeu,
                                           const QDateTime& maintenant = QDateTime::currentDateTime());

// The reading of the replies as --relever does it, then the late policy
// (appliquer_echeance), `confirmer` as --confirmer-retard says.
bilan relever_avec_echeance(partie& p, const preferences_courrier& prefs, options_releve o, bool confirmer,
                            const QDateTime& maintenant = QDateTime::currentDateTime());

// "aperçu de l'arbitre": the valid orders received for the turn, with the
// default orders of each late vehicle, merged by phase in the vehicles'
// order, as the orders window reads them. Nothing is written nor sent.
resultat_de<QString> ordres_apercu(const partie& p);

// What the letter of `vehicule`'s player says of his own lateness at the
// deadline of turn `tour`; empty when he was not late (or it had none).
QString avis_retard(const QString& dossier_jeu, int tour, const QString& vehicule);

// "--rappels": for each player without valid orders, the reminder due at
// `maintenant` (the latest reminder time passed, before the deadline) sent
// on his turn mail's thread when `envoyer`, each at most once (recorded in
// courrier/envois.txt before and after it goes). Nothing goes while the
// journal is closed. One output line a player:
// rappel;JOUEUR;envoye|du|deja|pas_du|echec.
bilan envoyer_rappels(partie& p, const preferences_courrier& prefs, bool envoyer,
                      const QDateTime& maintenant = QDateTime::currentDateTime());

// After a reading of the replies: past the deadline plus grace, the game's
// late policy applied once to each player without valid orders. When the
// deadline passed with no reading of the mail near it (the program not run),
// nothing is applied until the referee confirms (`confirmer`); the output
// then says echeance;passee_sans_releve. `releve_precedent`: when the mail
// was read before this run.
bilan appliquer_echeance(partie& p, const preferences_courrier& prefs, bool confirmer,
                         const std::optional<QDateTime>& releve_precedent,
                         const QDateTime& maintenant = QDateTime::currentDateTime());

// The deadline of the turn (tour_echeance) plus the game's grace; invalid
// when the turn has none.
QDateTime limite_echeance(const QString& dossier_jeu);

// The longest wait between two readings of the mail around a deadline for
// it to count as watched: twice the timer's period.
inline constexpr int minutes_veille = 30;

// "tour 3 · 4/6 ordres · 1 j 3 h": the corner's words for the turn's
// deadline, empty when the turn has none.
QString resume_echeance(const QString& dossier_jeu, int tour, const QDateTime& maintenant = QDateTime::currentDateTime());

} // namespace vorlan
