#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace vorlan {

// Raised by lire_nombre for a text that is not a number.
class erreur_conversion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one field of a game file as a number: "." or "," as the decimal
// separator, a leading sign, a capital "E" exponent. Locale-independent.
double lire_nombre(const std::string& texte);

// The same reading for callers that treat a bad field as a value, not an
// error: nothing when the text is not a number.
inline std::optional<double> essayer_nombre(const std::string& texte)
{
    try {
        return lire_nombre(texte);
    } catch (const erreur_conversion&) {
        return std::nullopt;
    }
}

// Writes a number in the general form the game files use: at most 15
// significant digits, no trailing zeros, exponent form ("1,5E-05", "1E+15")
// below 0.0001 or from 10^15, with the given decimal separator.
std::string ecrire_nombre(double valeur, QChar separateur);

// Numbers cut for display, towards minus infinity, as the title, the status
// line and the journal's sentences show them (a negative zero shown as 0):
// thousandths of an inch, and hundredths of a degree from radians.
double couper_mille(double v);
double couper_degres(double radians);
// ecrire_nombre as a QString.
QString texte_nombre(double valeur, QChar separateur);

// The decimal separator of the user's locale.
QChar separateur_systeme();

} // namespace vorlan
