#pragma once

#include "courrier/preferences.h"
#include "courrier/reponse.h"
#include "travaux/bilan.h"

#include <QDateTime>

#include <string>
#include <vector>

namespace vorlan {

class partie;

// A player's orders checked against the game's vehicles.
struct ordres_joueur {
    enum class issue { valide, a_corriger, refuse, en_retard };
    issue etat = issue::a_corriger;
    // The orders as the orders file writes them, his vehicle named on each
    // line: (phase, "Brutus : s s d").
    std::vector<std::pair<int, QString>> lignes;
    // "le message, ligne 3, colonne 5 : ..." (a_corriger), or why they are
    // refused.
    QStringList fautes;
    QString texte; // the accepted text, whose SHA-256 the answer gives
};

// Checks the lines of a player's orders for his vehicle `vehicule`
// (1-based in `noms`): his vehicle's name may be left out; a line naming
// another vehicle refuses the whole; a text with no phase line is phase 1.
ordres_joueur verifier_ordres_joueur(const std::vector<ligne_recue>& lignes, const std::vector<std::string>& noms,
                                     int vehicule);

// How the players' replies are taken in.
struct options_releve {
    bool repondre = false; // each message taken is answered through the sending command
    // The deadline plus grace: orders arriving after it are archived and
    // answered as late, and not taken (en_retard). Invalid: none.
    QDateTime limite;
};

// The record of the replies taken: `courrier/recus.txt` beside the turns'
// folders, one line a message taken (docs/courrier.md).
QString fichier_recus(const QString& dossier_jeu);

// What the turn's replies hold for one player of joueurs.txt, read back
// from courrier/recus.txt and the archive.
struct recus_joueur {
    QString joueur, vehicule;
    int indice_vehicule = 0; // 1-based in the game; 0 when no vehicle has his
    int messages = 0;        // his messages taken this turn
    // His last message: valide, a_corriger or refuse; empty when none came.
    QString issue;
    QDateTime arrivee;
    QString raison;    // its faults, or why it was refused
    QStringList texte; // the lines read in it as orders
    // His last valid orders, as the orders file writes them: (phase, line).
    std::vector<std::pair<int, QString>> valides;
    QDateTime arrivee_valides;
};

// A message of the turn taken from an address that is no player's (on a
// player's thread or with his code): refused, and nobody's orders.
struct recu_etranger {
    QString de;       // the sender's address
    QString vehicule; // the vehicle whose thread or code it came with
    QDateTime arrivee;
    QString raison;
    QString archive; // the archived message, from the game folder
};

struct releve_tour {
    int tour = 0;
    std::vector<recus_joueur> joueurs; // in joueurs.txt's order
    std::vector<recu_etranger> etrangers; // in arrival order
    QString erreur;                    // joueurs.txt unreadable
};

// The replies of the turn in progress, player by player; reads only.
releve_tour lire_releve(const partie& p);

// "Relever le courrier": every message of the Maildir `prefs.boite` that
// answers a turn mail of this game (its thread names a Message-ID Vorlan
// sent, or its subject the player's code) from the player's own address is
// taken: archived byte for byte under courrier/tour-N/recus/ (SHA256SUMS
// there), recorded, marked seen in the Maildir, and its answer written
// beside it; the last valid orders of each player are gathered into the
// game's "ordres.txt" (the previous kept as ".bak"). With `repondre`, every
// answer not sent yet goes. The output holds one line a message taken,
// recu;JOUEUR;VÉHICULE;valide|a_corriger|refuse;RAISON.
bilan relever_courrier(partie& p, const preferences_courrier& prefs, const options_releve& o = {});

} // namespace vorlan
