#pragma once

#include "files/resultat.h"

#include <QChar>
#include <QString>

#include <optional>
#include <string>

namespace vorlan {

// One field read as a number: its value, or the French sentence saying
// that the text is not one.
using nombre_lu = resultat_de<double>;

// Reads one field of a game file as a number: "." or "," as the decimal
// separator, a leading sign, a capital "E" exponent. Locale-independent.
nombre_lu lire_nombre(const std::string& texte);

// The same reading for callers that treat a bad field as a value, not an
// error: nothing when the text is not a number.
std::optional<double> essayer_nombre(const std::string& texte);

// Writes a number in the general form the game files use: at most 15
// significant digits, no trailing zeros, exponent form ("1,5E-05", "1E+15")
// below 0.0001 or from 10^15, with the given decimal separator.
std::string ecrire_nombre(double valeur, QChar separateur);

// Numbers cut for display, towards minus infinity, as the title, the status
// line and the journal's sentences show them (a negative zero shown as 0):
// thousandths of an inch, and hundredths of a degree from radians.
double couper_mille(double v);
double couper_degres(double radians);
// Numbers rounded to the nearest for the program's own sentences (letters,
// the orders report, the journal's sentences): hundredths of an inch, and
// tenths of a degree from radians, so that 7.9999 reads 8.
double arrondir_pouces(double v);
double arrondir_degres(double radians);
// ecrire_nombre as a QString.
QString texte_nombre(double valeur, QChar separateur);

// The decimal separator of the user's locale.
QChar separateur_systeme();

} // namespace vorlan
