#pragma once

#include "courrier/echeance.h"
#include "courrier/preferences.h"
#include "travaux/bilan.h"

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
resultat ordres_defaut(const QString& dossier_jeu, const std::vector<std::string>& noms, int vehicule,
                       std::vector<std::pair<int, QString>>& lignes);

// "--echeance": the deadline of the turn in progress set to `texte`
// ("AAAA-MM-JJ HH:MM", local time), recorded beside the earlier ones. A
// deadline that is not after `maintenant` is refused with the reason.
bilan fixer_echeance(partie& p, const QString& texte, const QDateTime& maintenant = QDateTime::currentDateTime());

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

// The turn in progress's deadline plus the game's grace; invalid when the
// turn has none.
QDateTime limite_echeance(const QString& dossier_jeu);

// The longest wait between two readings of the mail around a deadline for
// it to count as watched: twice the timer's period.
inline constexpr int minutes_veille = 30;

// "tour 3 · 4/6 ordres · 1 j 3 h": the corner's words for the turn's
// deadline, empty when the turn has none.
QString resume_echeance(const QString& dossier_jeu, int tour, const QDateTime& maintenant = QDateTime::currentDateTime());

} // namespace vorlan
