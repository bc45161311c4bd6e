#pragma once

#include "files/pieces.h"
#include "files/resultat.h"
#include "game/jeu.h"
#include "journal/evenement.h"

#include <QDateTime>
#include <QString>

namespace vorlan {

struct journal_lu;

// What reopening a game offers to take up: the vehicles saved after the
// start file last changed, then the journal's moves after the last save.
struct offre_reprise {
    QDateTime sauvegarde;   // the time of cars_cur.txt; invalid when it is not to be offered
    int mouvements = 0;     // the journal's moves after the last save
    horodatage dernier = 0; // the time of the last of them
    int perdues = 0;        // journal lines past the save that damage keeps from the take-up

    bool vide() const { return !sauvegarde.isValid() && mouvements == 0; }
    // "Reprendre la partie où elle s'est arrêtée ? (sauvegarde du 22 décembre
    // à 21 h 14, puis 8 mouvements du journal)"
    QString question() const;
    // "Partie reprise : 6 véhicules, sauvegarde du 22/12 21:14 et 8 mouvements"
    QString legende(int vehicules) const;
};

// The time cars_cur.txt of `j`'s folder was written, when that was after
// the start file (cars.txt) last changed; invalid otherwise.
QDateTime sauvegarde_recente(const jeu& j);

// The vehicles of `j` replaced by those of its cars_cur.txt, as "&Load"
// does; a file that cannot be read changes nothing.
resultat lire_sauvegarde(jeu& j, lecture_pieces* lecture = nullptr);

// The positions "Reprendre" gives, laid on `j` with no journal written and
// nothing asked: for the exports run from the command line. Without
// `sauvegarde`, the journal's moves only. `lu` is the game's journal as read.
resultat reprendre_sans_journal(jeu& j, const journal_lu& lu, bool sauvegarde = true);

// For a batch run about to save its vehicles over cars_cur.txt: refuses,
// with the French reason, when that file holds poses newer than those the
// run started from, which happens only when the run took journal moves up
// while the journal cannot vouch for the save the file holds (damage
// before its newest save, and the save not read because the start file is
// newer; or the file written after the newest save the journal knows).
// `lu`: the journal as read before the run opened the game; `reprendre`:
// the run took the game up as the window's "Reprendre" does (a run asked
// to start from the start file is the referee's choice, never refused).
resultat sauvegarde_pas_plus_ancienne(const jeu& j, const journal_lu& lu, bool reprendre);

} // namespace vorlan
