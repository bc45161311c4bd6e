#pragma once

#include "files/resultat.h"

#include <QString>

#include <string>
#include <vector>

namespace vorlan {

// One command of a vehicle's orders.
struct ordre {
    std::string commande; // the menu item's objectName
    int index = 0;        // the phase of a spin array, 0 elsewhere
    int difficulte = 0;   // set by a digit between it and the command before it; 0 for none
    int colonne = 0;      // 1-based, in characters
    QString texte;        // as written
};

// One vehicle's orders for a phase: one line of the text.
struct ligne_ordres {
    int vehicule = 0; // 1-based
    int ligne = 0;    // 1-based
    std::vector<ordre> commandes;
};

// The orders of one phase, in the order of the lines.
struct phase_ordres {
    int numero = 0;
    int ligne = 0;
    std::vector<ligne_ordres> lignes;
};

// A fault of the text, where it lies, in French.
struct faute_ordres {
    int ligne = 0;   // 1-based
    int colonne = 0; // 1-based, in characters
    QString message;
};

// An orders text as read and checked.
struct ordres {
    std::vector<phase_ordres> phases;
    // The first ordres_fautes_max faults, then, when there are more, one
    // entry at the first of the others saying how many they are.
    std::vector<faute_ordres> fautes;
    int nombre_fautes = 0; // every fault, listed or not
    bool bon() const { return fautes.empty(); }
};

// The bounds of an orders text: its file's size, its lines (which keep an
// order's line within what the journal notes), and the faults listed (past
// them, one last entry at the first unlisted fault says how many more).
inline constexpr qint64 ordres_taille_max = qint64(16) << 20;
inline constexpr int ordres_lignes_max = 1000000;
inline constexpr int ordres_fautes_max = 100;

// Reads and checks an orders text against the vehicles' names (vehicle i
// at place i - 1), finding every fault: all those of a line, each bad
// character of a word; phases past the journal's bound are faults too.
ordres lire_ordres(const QString& texte, const std::vector<std::string>& noms);

// A fault as compilers write them: "fichier:ligne:colonne: message".
QString texte_faute(const QString& fichier, const faute_ordres& f);

// An orders file's text: UTF-8 when its bytes are to the last one,
// Windows-1252 otherwise; a file past ordres_taille_max is refused. A
// success may carry a warning to show: a UTF-8 mark before Windows-1252.
resultat lire_fichier_ordres(const QString& chemin, QString& texte);
// Writes it as the game's files are: Windows-1252, CR LF.
resultat ecrire_fichier_ordres(const QString& chemin, const QString& texte);

} // namespace vorlan
