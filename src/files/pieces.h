#pragma once

#include "files/fichier_texte.h"
#include "files/resultat.h"
#include "model/collection.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace vorlan {

// What a reading of a piece file met: the pieces read, and the first line
// that was not used whole (the vehicle reading stops there; the scenery
// reading keeps the previous line's value for a number it cannot read).
struct lecture_pieces {
    // A bound of the readers that ended the reading.
    enum class limite { aucune, pieces, taille };

    QString fichier;   // the file actually read
    int lues = 0;      // pieces read
    int ligne = 0;     // 1-based line at fault; 0 when every line was used
    int champ = 0;     // 1-based field at fault; 31 for a line of too many fields
    int trop_peu = 0;  // the fields of a vehicle line that has fewer than six
    QString texte;     // the field's text (cut when long)
    limite borne = limite::aucune; // the line at fault is past a bound
    bool arretee = false; // the lines after `ligne` were not read
    bool complete() const { return ligne == 0; }
};

// The readers' bounds. A piece file holds at most as many pieces as a
// journal may number; a file larger than the size bound is read up to it.
// 64 MiB leaves some 670 bytes for each of 100,000 lines, far more than a
// line of eleven numbers and two names takes, while the bytes and the pieces
// made of them stay well under a gigabyte.
inline constexpr int pieces_maximum = 100'000;
inline constexpr qint64 taille_maximum_pieces = qint64(64) << 20;

// The French message for a reading that did not use every line, naming the
// file, the line and the fault or the bound; empty for a complete reading.
// The window and the batch modes tell the same text.
QString message_lecture_pieces(const lecture_pieces& l, bool vehicules);

// Reads the vehicle file `nom` (falling back to "cars.txt" when it cannot be
// opened) into `dest`, which it empties first. Stops at the first bad line
// or at a bound, keeping the vehicles before it. Fails, with `dest` empty, when neither file
// can be opened.
resultat lire_fichier_voitures(const QString& nom, voitures& dest, lecture_pieces* lecture = nullptr);

// Reads the scenery file `nom` into `dest`, which it empties first. Fails
// when the file cannot be opened (no scenery).
resultat lire_fichier_decors(const QString& nom, decors& dest, lecture_pieces* lecture = nullptr);

// The same readings from a file's bytes, stopping at `pieces_maximum`.
lecture_pieces lire_voitures_octets(const QByteArray& octets, voitures& dest);
lecture_pieces lire_decors_octets(const QByteArray& octets, decors& dest);

// One vehicle line: Posx;Posy;Angle;w;h;Notes;fichier;glissade4;glissade3;
// glissade2;glissade1 (UTF-8, no line end).
std::string ligne_voiture(const zepion& v, QChar separateur);
// The same line as a player receives it: the picture field holds its file
// name only, so that no folder of the referee's disk (nor a path a received
// game named) reaches a player.
std::string ligne_voiture_envoyee(const zepion& v, QChar separateur);
// A vehicle name no file may give: one holding a C0 or C1 control, DEL or a
// Unicode line break (it would break a mail header or a journal line).
bool nom_de_controle(std::string_view s);
// A picture's file name without its folders ("/" or "\\").
std::string nom_sans_chemin(const std::string& fichier);

// Writes all vehicles (eleven fields) or all scenery objects (seven fields),
// Windows-1252 with CR LF, through a safe save: a failed write leaves the
// previous file as it was, and the previous version is kept as ".bak".
resultat ecrire_voitures(const QString& nom, const voitures& source, QChar separateur);
resultat ecrire_decors(const QString& nom, const decors& source, QChar separateur);

// Writes the given UTF-8 lines, each followed by CR LF, in Windows-1252.
resultat ecrire_lignes(const QString& nom, const std::vector<std::string>& lignes,
                       copie avant = copie::aucune);

} // namespace vorlan
