#pragma once

#include "files/resultat.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace vorlan {

// One player of a game: the vehicle he drives (its name as the vehicle
// file gives it), his name and his mail address, all UTF-8.
struct joueur {
    std::string vehicule;
    std::string nom;
    std::string adresse;
    bool operator==(const joueur&) const = default;
};

// The players' file of a game folder: "joueurs.txt".
QString fichier_joueurs(const QString& dossier);

// Whether `adresse` has the form of a mail address: a local part of the
// characters a plain address allows, dots between words, "@", and a domain
// of at least two labels of letters, digits and inner hyphens.
bool adresse_valide(const std::string& adresse);

// The French reason a player cannot be written or sent to (a field empty,
// holding ";" or a character Windows-1252 cannot store, the address not of
// the form of one); empty when he can.
QString defaut_joueur(const joueur& j);

// Reads the players' file: one line per player, VEHICULE;JOUEUR;ADRESSE,
// Windows-1252, blank lines passed over. A missing file is an empty list.
// A line that is not a sound player fails the whole reading, naming the
// file and the line, and leaves `lus` empty; `a_corriger` keeps instead
// every line of three fields, sound or not, for the referee to mend (the
// first fault still fails the reading).
resultat lire_joueurs(const QString& nom, std::vector<joueur>& lus, bool a_corriger = false);
// The same on bytes already read; `nom` names the file in the messages.
resultat lire_joueurs_octets(const QByteArray& octets, const QString& nom, std::vector<joueur>& lus,
                             bool a_corriger = false);

// The file's bytes for `joueurs` (CR LF ends, Windows-1252).
QByteArray octets_joueurs(const std::vector<joueur>& joueurs);
// Writes the players' file safely, the previous one kept as ".bak"; refuses,
// writing nothing, when a player is not sound (defaut_joueur).
resultat ecrire_joueurs(const QString& nom, const std::vector<joueur>& joueurs);

} // namespace vorlan
