#pragma once

#include <QString>

namespace vorlan {

// The board configuration: first line of config.txt.
struct config {
    double largeur_plateau = 0;
    double hauteur_plateau = 0;
    double origine_x = 0;
    double origine_y = 0;
    QString image; // field 5, the board picture's file name, unchanged
};

// Reads `nom` (normally "config.txt"). On failure returns false and sets
// `erreur` to a French sentence naming the file and the field at fault.
bool lire_config(const QString& nom, config& resultat, QString* erreur);

} // namespace vorlan
