#pragma once

#include "journal/evenement.h"
#include "model/collection.h"

#include <QString>

namespace vorlan {

struct journal_lu;

// What a journal holds beyond the last save, and whether it fits the pieces
// read at start-up.
struct recuperation {
    // Pose changes after the last save ("&Save", "Save Objects", "&Load" or
    // a start that took nothing up); a mouse gesture counts once; nothing
    // set aside counts.
    int deplacements = 0;
    horodatage dernier = 0; // the time of the last of them in the file
    int lignes_perdues = 0; // damaged or passed-over lines after the last save
    // The journal's pieces are those read: same numbers, same names.
    bool concorde = false;
    QString raison; // when they are not: why, in French

    bool a_proposer() const { return deplacements > 0 && concorde; }
    // The question the window asks: how many moves, when the last one was,
    // and how many lines damage keeps from being taken up.
    QString question() const;
};

recuperation analyser(const journal_lu& journal, const voitures& v, const decors& d);

// Sets every piece to its last pose in the journal and rebuilds each
// vehicle's undo/redo history from the poses the journal recorded, so that
// undo goes on as if the program had never stopped. When damage keeps the
// journal from knowing the poses of its newest save, a piece that did not
// move after that save keeps the pose read. Refuses, changing
// nothing, when the pieces do not match (the French reason of analyser).
resultat appliquer(const journal_lu& journal, voitures& v, decors& d);

// The index of the newest save point of the vehicles (a successful
// "&Save", a "&Load", a start that took nothing up) or of the scenery
// ("Save Objects", such a start), set aside or not: its file was written.
// -1 when none.
int derniere_sauvegarde(const journal_lu& journal, bool vehicules);
// Whether the journal cannot tell the poses right after event k: damage
// lies between the last state it lists before k and k.
bool poses_inconnues_a(const journal_lu& journal, int k);

class journal_ecrivain;

// "Reprendre à cet événement": event k of `journal` (read back with every
// line `j` wrote) becomes the present. The pieces take their poses right
// after it, each vehicle's history rebuilt as a take-up would rebuild it
// with the later events set aside, and `j` writes the REPRISE that sets
// them aside. Refused, changing nothing, when the event cannot be taken up
// or the reading is not of every line written; a disk that refuses the
// lines leaves them waiting in `j`, and the pieces are taken up all the same.
resultat reprendre_a(journal_ecrivain& j, const journal_lu& journal, int k, voitures& v, decors& d);

} // namespace vorlan
