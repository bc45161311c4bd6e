#pragma once

#include "files/resultat.h"
#include "files/tirs.h"
#include "model/position.h"
#include "model/zepion.h"

#include <QString>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vorlan {

// A local date and time packed as the decimal number AAAAMMJJhhmmss
// (20240501140322 for 1 May 2024 at 14:03:22); 0 when unknown.
using horodatage = std::int64_t;

horodatage maintenant();
QString texte_horodatage(horodatage h); // "2024-05-01 14:03:22"
QString heure(horodatage h);            // "14:03:22"
QString date(horodatage h);             // "01/05/2024"

enum class genre_piece { voiture, decor };

// The bounds a line's numbers must keep: the reader takes a line outside
// them for damage, so the writer never writes one.
inline constexpr int journal_pieces_max = 100000;   // a piece's number, 1 up
inline constexpr int journal_empiles_max = zepion::places_historique; // poses pushed by one event
inline constexpr int journal_des_max = 1000;        // dice in one roll
inline constexpr int journal_difficulte_max = 6;    // difficulty, 1 up
inline constexpr int journal_tour_max = 1000000;    // a turn's number, 1 up
inline constexpr int journal_deplacements_max = 1000000000; // moves taken up, events set aside
inline constexpr int journal_touches_max = 1000;    // pieces touched in one contact
inline constexpr int journal_phase_max = 1000;      // an order's phase, 1 up
inline constexpr int journal_ordre_max = 1000000;   // an order's line, 1 up

// One piece as the journal names it, with a pose.
struct piece_journal {
    genre_piece genre = genre_piece::voiture;
    int index = 0;   // 1-based, in file order
    std::string nom; // UTF-8
    position pose;
};

// The events, each with the word that opens its line.
enum class type_evenement {
    debut,      // DEBUT: a run of the program starts writing (the first one starts the journal)
    manoeuvre,  // MANOEUVRE
    glisser,    // GLISSER: a mouse drag step, vehicle or scenery
    pivoter,    // PIVOTER: a mouse pivot step, vehicle or scenery
    annuler,    // ANNULER: undo
    refaire,    // REFAIRE: redo
    des,        // DES: a roll of the dice
    tir,        // TIR: a fire line and its answers
    chargement, // CHARGER: "&Load"
    sauvegarde, // SAUVER: "&Save" or "Save Objects"
    vues,       // VUES: "Save visible"
    image,      // IMAGE: the export of the board picture
    tour,       // TOUR: "Nouveau tour"
    reprise,    // REPRISE: the positions of the journal were taken up
    fin,        // FIN: the program was closed
    contact,    // CONTACT: the piece moved by the event before touched others
    courrier,   // COURRIER: a player's mail written
    phase,      // PHASE: a phase of orders undone, its vehicles back where they stood before it
    // The players' replies.
    recu,       // RECU: a message of a player's taken from the mailbox
    reponse,    // REPONSE: the answer to a message taken, given to the sending command
    // The deadlines.
    echeance,   // ECHEANCE: a turn's deadline set
};

// Where a manoeuvre came from when the orders ran it: the phase and the
// order's line in the player's orders, both 1 up.
struct ordre_journal {
    int phase = 0;
    int ligne = 0;
};

// A change of one piece's pose: manoeuvre, glisser, pivoter, annuler, refaire.
struct mouvement {
    piece_journal piece;            // the piece and the pose it got
    std::vector<position> empiles;  // poses it pushed onto the piece's history, in order
    std::string commande;           // manoeuvre: the menu item's objectName
    std::string legende;            // manoeuvre: the menu caption
    int difficulte = 0;             // manoeuvre: the difficulty it ran with
    std::string tirage;             // manoeuvre: what a random one drew ("à droite"), or empty
    ordre_journal ordre;            // manoeuvre: phase 0 when it came from no order
    bool nouveau_geste = false;     // glisser, pivoter: marked as the first step of a gesture
    position depart;                // the reader: the pose the piece had before
};

// Every piece, after a start (debut), a "&Load" (chargement) or a take-up
// from an event (reprise).
struct etat_journal {
    std::string fichier;        // the vehicle file read
    std::string fichier_decors; // debut: the scenery file read
    int tour = 0;               // debut: the turn in progress; reprise: the turn it goes back to (0: none)
    bool reprise = false;       // debut: a REPRISE follows (the state before goes on)
    int dommages_vus = 0;       // debut: damage up to this line of the file was told
    // reprise from an event: the sequence number of the event taken up as
    // the present, and how many events after it are set aside.
    std::int64_t depuis = 0;
    int ecartes = 0;
    horodatage quand_repris = 0; // the time of that event
    std::vector<piece_journal> voitures;
    std::vector<piece_journal> decors;
};

struct lancer_des {
    int nombre = 0;    // dice rolled
    std::string ligne; // the roller's result line
};

struct tir_journal {
    vorlan::tir t;       // board inches; S the half-opening
    bool garde = false;  // "veux tu garder ce tir ?"
    bool autre = false;  // "veux tu faire un autre tir ?"
    std::string tireur;  // the shooter's name, or empty when not known
    std::string cible;   // the target's name, or empty when none
};

enum class quoi_sauve { voitures, decors };

// A file written: sauvegarde, vues (nombre = files), image.
struct ecriture_journal {
    quoi_sauve quoi = quoi_sauve::voitures; // sauvegarde only
    std::string fichier;
    int nombre = 0;
    bool reussi = true;
};

struct marque_tour {
    int numero = 0;
};

struct reprise_journal {
    int deplacements = 0;
    horodatage dernier = 0;
};

// What a piece touched: a vehicle, a scenery piece, or the board's edge.
enum class genre_touche { voiture, decor, bord };

struct touche_journal {
    genre_touche genre = genre_touche::voiture;
    int index = 0;   // voiture, decor: 1 up; bord: 0
    std::string nom; // the reader: the piece's name in the state in force
};

struct contact_journal {
    piece_journal piece; // the piece that moved (its pose is not written: index and name)
    std::vector<touche_journal> touches;
};

// The vehicles a phase of orders moved, back where they stood before it:
// each as a move whose one pushed pose is where the phase had left it.
struct phase_annulee {
    int phase = 0;
    std::vector<mouvement> vehicules;
};

struct courrier_journal {
    std::string joueur;
    std::string fichier;
    bool reussi = true;
};

// The players' replies: a message taken from the mailbox, and the answer
// to one given to the sending command. History only: they move nothing,
// and the mail of a turn sent (courrier_journal) never counts them.
struct recu_journal {
    std::string joueur;   // the player, or the sender's address when it is no player's
    std::string vehicule; // the vehicle whose thread or code it came with
    std::string issue;    // valide, a_corriger, refuse, en_retard
    std::string fichier;  // the archived message, from the game folder
};

struct reponse_journal {
    std::string joueur;
    std::string fichier;    // the answer's file, from the game folder
    std::string message_id; // the answer's own, without angle brackets
    bool reussi = true;
};

// A turn's deadline set: the turn, the referee's local time as set
// ("2027-03-28 12:00"), the same instant in milliseconds since 1970.
struct echeance_journal {
    int tour = 0;
    std::string locale;
    std::int64_t ms = 0;
};

// One event of the journal, as read back.
struct evenement {
    type_evenement type = type_evenement::fin;
    int ligne = 0;            // its first line in the file, 1-based
    std::int64_t numero = 0;  // the sequence number of that line
    horodatage quand = 0;
    // The reader: set aside by a later take-up from an event before it.
    bool ecarte = false;
    // The reader: the index of the first event of the mouse gesture this
    // event is a step of; its own index when it is no step or starts one.
    int debut_geste = 0;
    std::variant<std::monostate, mouvement, etat_journal, lancer_des, tir_journal, ecriture_journal,
                 marque_tour, reprise_journal, contact_journal, courrier_journal, phase_annulee,
                 recu_journal, reponse_journal, echeance_journal>
        donnees;

    const mouvement* mvt() const { return std::get_if<mouvement>(&donnees); }
    const etat_journal* etat() const { return std::get_if<etat_journal>(&donnees); }
    bool est_mouvement() const { return mvt() != nullptr; }
};

} // namespace vorlan
