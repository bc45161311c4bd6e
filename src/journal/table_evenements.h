#pragma once

#include "journal/evenement.h"

#include <QChar>
#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlan {

// What the reader knows when the fields of an event come.
struct contexte_lecture {
    const std::vector<std::string>* noms[2] = {nullptr, nullptr}; // vehicles, scenery in force
    int tour = 1;              // the turn in progress; TOUR moves it on
    bool depart = false;       // a start line that sets the numbering and the turn
    bool nouveau_tour = false; // out: the event opens a turn
    std::size_t attendus[2] = {0, 0}; // out: the PION lines a state announces
    std::vector<evenement>* evenements = nullptr; // the events trusted so far
    bool dommage = false;      // damage since the last start: turns may have been lost
    int ligne_dommage = 0;     // the line of the last damage, 0 when none
    QString avis;              // out: the line is used as far as it can be, and why
};

using champs_lus = std::vector<std::string_view>;
// Why a line is refused, as it ends « ligne N : ... »; empty when it reads.
using refus = std::optional<QString>;

// One kind of event: the word that opens its line, its fields, how the
// reader reads them and how the Journal window tells them in French.
struct genre_evenement {
    type_evenement type;
    std::string_view mot;
    const char* champs; // the fields after the date, as docs/journal.md lists them
    bool mouvement;     // changes one piece's pose
    refus (*lire)(const champs_lus& c, contexte_lecture& x, evenement& e);
    QString (*dire)(const evenement& e, QChar separateur);
};

// The word of the piece lines that follow a state (DEBUT, CHARGER): they
// belong to it and are no event of their own.
inline constexpr std::string_view mot_pion = "PION";

std::span<const genre_evenement> genres_evenement();
const genre_evenement& genre_de(type_evenement t);
const genre_evenement* genre_du_mot(std::string_view mot);
inline std::string_view mot_de(type_evenement t) { return genre_de(t).mot; }

// The reader's refusals of a field of the wrong kind (k counted from 0)
// and of a line of the wrong length.
refus champ_faux(std::size_t k, const char* genre);
refus compte(const champs_lus& c, std::size_t n);
// The n fixed fields of a line, then any optional fields `nom=valeur` that
// this reader does not know: every event may carry some.
refus fixes(const champs_lus& c, std::size_t n);
bool entier_borne(std::string_view v, int bas, int haut, int& x);
bool lire_genre(std::string_view v, genre_piece& g);
const char* nom_genre(genre_piece g); // "véhicule", "décor"
bool lire_pose(const champs_lus& c, std::size_t k, position& p);

// The optional fields `nom=valeur` that may follow a line's fixed fields,
// from field k on: the value of each name of `noms` found goes to the same
// place of `valeurs`, left empty when absent; names this reader does not
// know are passed over. Refused: a field that is not `nom=valeur`, or a name
// given twice.
refus options(const champs_lus& c, std::size_t k, std::span<const std::string_view> noms,
              std::span<std::string_view> valeurs);

// The outcomes a RECU line may carry: valide, a_corriger, refuse, en_retard.
bool issue_recu_connue(std::string_view mot);

// The pieces' words in the fields: "voiture", "decor".
const char* mot_genre(genre_piece g);

// Pieces and poses as the sentences tell them.
QString texte_pouces(double v, QChar sep);
QString texte_degres(double radians, QChar sep);
QString texte_point(double x, double y, QChar sep);
QString texte_qui(const piece_journal& p);      // "Vipère (véhicule 2)", "Décor 2"
QString texte_nom(const piece_journal& p);      // "Vipère", "Décor 2"
QString texte_ou(const position& p, QChar sep); // "(15 ; 18), cap 90°"

} // namespace vorlan
