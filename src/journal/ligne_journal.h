#pragma once

#include "journal/evenement.h"

#include <QByteArray>
#include <QChar>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlan {

// The make-up of one journal line: event word, sequence number, date-time,
// fields, and an 8-digit CRC-32 of everything before its last ";".

std::uint32_t crc32(const char* donnees, std::size_t taille);

// Builds a line field by field, in Windows-1252, without its line end.
class ligne_journal {
public:
    ligne_journal(std::string_view mot, std::int64_t numero, horodatage quand, QChar separateur);
    ligne_journal& texte(std::string_view utf8);  // escaped: no ";" nor control byte survives
    ligne_journal& mot(std::string_view ascii);   // a word of the format, written as it is
    ligne_journal& entier(std::int64_t v);
    ligne_journal& nombre(double v);
    ligne_journal& pose(const position& p);       // x;y;a
    // An optional field after the fixed ones: nom=valeur.
    ligne_journal& option_texte(std::string_view nom, std::string_view utf8);
    ligne_journal& option_mot(std::string_view nom, std::string_view ascii);
    ligne_journal& option_entier(std::string_view nom, std::int64_t v);
    // Appends ";CRC" and CR LF to `dest`.
    void terminer(QByteArray& dest) const;

private:
    void champ(std::string_view nom); // ";" then "nom=" when a name is given
    void echapper(std::string_view utf8);
    QByteArray octets_;
    QChar separateur_;
};

// A line cut into its raw fields (the CRC field removed), or the reason it
// cannot be.
struct champs_journal {
    std::vector<std::string_view> champs; // views into the line's bytes
    QString erreur;                        // French, empty when the line is sound
    bool hors_texte = false;               // the error is bytes that are not text
};

// Checks the bytes and the CRC of one line (no line end) and cuts it into
// `r`, whose storage is used again from line to line.
void couper_ligne(std::string_view octets, champs_journal& r);
inline champs_journal couper_ligne(std::string_view octets)
{
    champs_journal r;
    couper_ligne(octets, r);
    return r;
}

// Field decoders; false when the field is not of its kind.
bool lire_texte(std::string_view champ, std::string& utf8);
bool lire_entier(std::string_view champ, std::int64_t& v);
bool lire_reel(std::string_view champ, double& v); // "." or ","
bool lire_horodatage(std::string_view champ, horodatage& h);

std::string texte_date_heure(horodatage h); // AAAA-MM-JJ HH:MM:SS

} // namespace vorlan
