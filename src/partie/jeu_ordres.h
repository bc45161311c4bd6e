#pragma once

#include "partie/contacts.h"
#include "partie/ordres_texte.h"

#include <QString>

#include <utility>
#include <vector>

namespace vorlan {

class jeu;
class partie;

// A piece a command of the orders touched.
struct contact_ordre {
    int phase = 0;
    int commande = 0; // the command's rank in its vehicle's line, from 1
    int vehicule = 0;
    piece_touchee touche;
};

// What one phase of orders did.
struct rapport_phase {
    int phase = 0;
    std::vector<int> vehicules; // in the order of the lines
    std::vector<contact_ordre> contacts;
};

// Plays checked orders through a partie, phase after phase, in rounds, and
// undoes the last phase played.
class joueur_ordres {
public:
    // `difficulte` is the one each line starts at.
    joueur_ordres(partie& p, ordres o, int difficulte);

    bool fini() const { return suivante_ >= ordres_.phases.size(); }
    // The number of the phase to play next; 0 when all are played.
    int phase_suivante() const { return fini() ? 0 : ordres_.phases[suivante_].numero; }
    resultat jouer_phase(rapport_phase& r);
    resultat jouer_tout(std::vector<rapport_phase>& r);
    // The number of the last phase played that can be undone; 0 for none
    // (phases are numbered 1, 2, 3... in a text without faults).
    int phase_annulable() const { return avant_.empty() ? 0 : static_cast<int>(suivante_); }
    resultat annuler_phase();
    // The text corrected after some phases were played: those stay played
    // and undoable, play goes on with the next phase of the new orders.
    void remplacer(ordres o) { ordres_ = std::move(o); }

private:
    partie& partie_;
    ordres ordres_;
    int difficulte_;
    size_t suivante_ = 0;
    // For each phase played, the poses its vehicles had before it.
    std::vector<std::vector<std::pair<int, position>>> avant_;
};

// An orders text read against the game's vehicles.
ordres lire_ordres(const QString& texte, const jeu& j);

// The report of a phase: each vehicle's pose, then its contacts ("phase 2,
// commande 3 : Brutus touche Le Corbeau").
QString texte_rapport(const jeu& j, const rapport_phase& r, QChar separateur);

} // namespace vorlan
