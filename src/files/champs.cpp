#include "files/champs.h"

#include <cstdint>

namespace vorlan {

bool couper_champs(const std::string& ligne, champs_ligne& champs)
{
    std::size_t n = 0; // 0-based field index
    std::size_t debut = 0;
    for (std::size_t k = 0; k < ligne.size(); ++k) {
        if (ligne[k] != ';')
            continue;
        champs[n].assign(ligne, debut, k - debut);
        debut = k + 1;
        ++n;
        // Past a separator there is always one more field: a 31st one is
        // known to exist here, so the rest of the line need not be scanned.
        if (n == champs.size())
            return false;
    }
    champs[n].assign(ligne, debut, std::string::npos);
    return true;
}

namespace {

// Code points of bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves
// undefined map to the C1 controls of the same value so that they survive
// a read and a write.
constexpr char16_t plage_80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

int octet_windows_1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int k = 0; k < 32; ++k)
        if (plage_80[k] == c)
            return 0x80 + k;
    return -1;
}

namespace {

void ajouter_utf8(std::string& s, char32_t c)
{
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char octet_cp1252(char32_t c)
{
    const int o = octet_windows_1252(c);
    return o < 0 ? '?' : static_cast<char>(o); // '?': no Windows-1252 byte for it
}

// Decodes one UTF-8 sequence at s[k]; an invalid one yields U+FFFD and
// advances by one byte.
char32_t lire_utf8(const std::string& s, std::size_t& k)
{
    const auto b0 = static_cast<unsigned char>(s[k]);
    if (b0 < 0x80) {
        ++k;
        return b0;
    }
    int suite = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        suite = 1;
        c = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        suite = 2;
        c = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        suite = 3;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        ++k;
        return 0xFFFD;
    }
    if (k + suite >= s.size()) { // sequence cut short by the end
        ++k;
        return 0xFFFD;
    }
    for (int m = 1; m <= suite; ++m) {
        const auto b = static_cast<unsigned char>(s[k + m]);
        if ((b & 0xC0) != 0x80) {
            ++k;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++k;
        return 0xFFFD;
    }
    k += suite + 1;
    return c;
}

} // namespace

std::string depuis_cp1252(const QByteArray& octets)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(octets.size()));
    for (char b : octets) {
        const auto o = static_cast<unsigned char>(b);
        if (o < 0x80)
            s += b;
        else if (o < 0xA0)
            ajouter_utf8(s, plage_80[o - 0x80]);
        else
            ajouter_utf8(s, o);
    }
    return s;
}

QByteArray vers_cp1252(const std::string& texte)
{
    QByteArray b;
    b.reserve(static_cast<qsizetype>(texte.size()));
    for (std::size_t k = 0; k < texte.size();)
        b += octet_cp1252(lire_utf8(texte, k));
    return b;
}

} // namespace vorlan
