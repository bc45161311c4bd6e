// ecrire_nombre then lire_nombre, with "." and ",": the text is one the
// reader accepts, reads back within half a unit of the 15th significant
// digit and writes again the same; NaN writes "0" and the infinities and
// the doubles that would round past the largest one write it rounded down.
#include "commun.h"
#include "files/nombre.h"

#include <cmath>
#include <cstring>

namespace {

using vorlan::ecrire_nombre;
using vorlan::lire_nombre;

constexpr double plafond = 1.797693134862315e308;

std::string avec_point(std::string s)
{
    for (char& c : s)
        if (c == ',')
            c = '.';
    return s;
}

void verifier_texte(const std::string& s, char sep)
{
    VERIFIER(!s.empty());
    for (char c : s)
        VERIFIER((c >= '0' && c <= '9') || c == sep || c == '-' || c == '+' || c == 'E');
    const std::size_t e = s.find('E');
    if (e != std::string::npos) {
        VERIFIER(e + 3 <= s.size());
        VERIFIER(s[e + 1] == '+' || s[e + 1] == '-');
    }
}

void aller_retour(double x, QChar separateur)
{
    const char sep = separateur.toLatin1();
    const std::string s = ecrire_nombre(x, separateur);
    verifier_texte(s, sep);
    const vorlan::nombre_lu lu = lire_nombre(s);
    VERIFIER(lu.ok); // the writer never writes a text the reader refuses
    const double y = lu.valeur;
    VERIFIER(std::isfinite(y));
    VERIFIER(ecrire_nombre(y, separateur) == s);

    const bool exposant = s.find('E') != std::string::npos;
    VERIFIER(exposant == (y != 0 && (std::fabs(y) < 1e-4 || std::fabs(y) >= 1e15)));

    if (std::isnan(x)) {
        VERIFIER(s == "0");
    } else if (std::fabs(x) >= plafond) {
        VERIFIER(y == std::copysign(1.79769313486231e308, x));
    } else if (x == 0) {
        VERIFIER(s == "0");
    } else {
        // Half a unit of the 15th digit, and the double's own rounding.
        const double ax = std::fabs(x);
        const double unite = std::pow(10.0, std::floor(std::log10(ax)) - 14);
        const double ulp = std::nextafter(ax, INFINITY) - ax;
        VERIFIER(std::fabs(y - x) <= unite * 0.5 + ulp);
        VERIFIER(std::signbit(y) == std::signbit(x));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // Every eight bytes are one double, the last ones padded with zeros.
    for (std::size_t k = 0; k == 0 || k < size; k += 8) {
        unsigned char octets[8] = {};
        if (k < size)
            std::memcpy(octets, data + k, size - k < 8 ? size - k : 8);
        double x;
        std::memcpy(&x, octets, sizeof x);
        aller_retour(x, QChar('.'));
        aller_retour(x, QChar(','));
        VERIFIER(avec_point(ecrire_nombre(x, QChar(','))) == ecrire_nombre(x, QChar('.')));
    }
    return 0;
}
