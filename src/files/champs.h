#pragma once

#include <QByteArray>

#include <array>
#include <string>

namespace vorlan {

// The 30 text fields a reader keeps from one line to the next (index 0 is
// field 1).
using champs_ligne = std::array<std::string, 30>;

// Cuts a line at every ";" into fields 1, 2, ...; fields the line does not
// reach keep their text. Returns false (after storing the first 30) when the
// line has 31 fields or more.
bool couper_champs(const std::string& ligne, champs_ligne& champs);

// Windows-1252 bytes to UTF-8 and back. Every byte survives a round trip,
// the five that Windows-1252 leaves undefined included.
std::string depuis_cp1252(const QByteArray& octets);
QByteArray vers_cp1252(const std::string& texte);
// The Windows-1252 byte of one code point; -1 when it has none.
int octet_windows_1252(char32_t c);

} // namespace vorlan
