#pragma once

#include "files/resultat.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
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

// The bounds of the players' file: its size and its players (one a vehicle
// at most, as many as a vehicle file may hold).
inline constexpr qint64 joueurs_taille_max = qint64(8) << 20;
inline constexpr int joueurs_max = 100000;

// Whether a UTF-8 name holds a control character (C0, DEL, C1) or a line
// break (U+2028, U+2029): such a name is refused wherever it is read or
// typed, as it would break a mail header or a line of a file.
bool a_caractere_de_controle(std::string_view utf8);
bool a_caractere_de_controle(const QString& texte);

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
// A vehicle named twice, a file past joueurs_taille_max or holding more
// than joueurs_max players is refused at the line where it goes wrong.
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
// writing nothing, when a player is not sound (defaut_joueur) or a vehicle
// comes twice.
resultat ecrire_joueurs(const QString& nom, const std::vector<joueur>& joueurs);

} // namespace vorlan
