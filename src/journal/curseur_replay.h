#pragma once

#include "journal/evenement.h"
#include "model/collection.h"

#include <vector>

namespace vorlan {

struct journal_lu;

// Every piece of the game, as the journal has it at one point.
struct etat_pieces {
    std::vector<piece_journal> voitures;
    std::vector<piece_journal> decors;
};

// Brings `etat` from the state before `e` to the state right after it.
void appliquer_evenement(const evenement& e, etat_pieces& etat);

// Sets each piece of `v` and `d` to its pose in `etat`. Returns false, and
// changes nothing, unless both hold the same number of pieces.
bool poser(const etat_pieces& etat, voitures& v, decors& d);

// Walks over the events of a journal: the state of every piece right after
// any event, from a snapshot kept every `pas` events and the events since.
// Every event carries the pose it produced, so nothing is drawn again.
class curseur_replay {
public:
    explicit curseur_replay(const journal_lu& journal, int pas = 128);

    int taille() const { return taille_; }
    // The state right after event k (0-based), k brought into the journal.
    const etat_pieces& aller(int k);
    const etat_pieces& etat() const { return etat_; }
    int position() const { return position_; }
    // One step of "Lecture" or of the step buttons, a mouse gesture being
    // one step: the next event shown after k (journal_lu::montre; -1:
    // before the first), the last event when there is none further; and the
    // one shown before k (-1 when none).
    int suivant(int k) const;
    int precedent(int k) const;

private:
    const journal_lu& journal_;
    int pas_;
    int taille_;
    std::vector<etat_pieces> instantanes_; // the state after events 0, pas, 2 pas...
    etat_pieces etat_;
    int position_ = -1;
};

} // namespace vorlan
