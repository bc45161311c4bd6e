#pragma once

#include "files/resultat.h"

#include <QByteArray>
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

// Reads `nom` (normally "config.txt"). On failure, a French sentence naming
// the file and the field at fault.
resultat lire_config(const QString& nom, config& lu);
// The same from the file's bytes; `nom` is only named in the messages.
resultat lire_config_octets(const QByteArray& octets, const QString& nom, config& lu);

} // namespace vorlan
