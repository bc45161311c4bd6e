#pragma once

#include <QChar>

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

// Writes a number in the general form the game files use: at most 15
// significant digits, no trailing zeros, exponent form ("1,5E-05", "1E+15")
// below 0.0001 or from 10^15, with the given decimal separator.
std::string ecrire_nombre(double valeur, QChar separateur);

// The decimal separator of the user's locale.
QChar separateur_systeme();

} // namespace vorlan
