#include "files/nombre.h"

#include "model/pi.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace vorlan {

namespace {

// Exponents are saturated here while parsing: far beyond any double, far
// below what a long long can hold after adding a field length.
constexpr long long exposant_max = 1'000'000'000'000LL;

bool est_blanc(char c) { return c == ' ' || c == '\t'; }
bool est_chiffre(char c) { return c >= '0' && c <= '9'; }

// A reading: its value, or the piece of text refused, which the sentence of
// the failure quotes (its first 80 characters).
struct lecture {
    std::optional<double> valeur;
    std::string refus;
};

lecture refuser(std::string_view piece)
{
    return {std::nullopt, std::string(piece.substr(0, 80))};
}

std::string_view sans_blancs(std::string_view t)
{
    while (!t.empty() && est_blanc(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && est_blanc(t.back()))
        t.remove_suffix(1);
    return t;
}

// Reads an optional sign and a run of decimal digits as a saturated integer.
// Returns false unless the whole text is consumed and holds a digit.
bool entier_signe(std::string_view t, long long& valeur)
{
    std::size_t k = 0;
    bool negatif = false;
    if (k < t.size() && (t[k] == '+' || t[k] == '-'))
        negatif = t[k++] == '-';
    if (k == t.size())
        return false;
    long long v = 0;
    for (; k < t.size(); ++k) {
        if (!est_chiffre(t[k]))
            return false;
        if (v < exposant_max)
            v = v * 10 + (t[k] - '0');
    }
    valeur = negatif ? -v : v;
    return true;
}

// Correctly rounded value of the decimal "digits × 10^exposant". The text
// handed to strtod has no decimal point, so the locale plays no part. The
// result may be infinite (overflow) or zero (underflow).
double decimal(const std::string& chiffres, long long exposant)
{
    std::string t = chiffres.empty() ? std::string("0") : chiffres;
    if (exposant > exposant_max)
        exposant = exposant_max;
    if (exposant < -exposant_max)
        exposant = -exposant_max;
    t += 'e';
    t += std::to_string(exposant);
    errno = 0;
    return std::strtod(t.c_str(), nullptr);
}

// The standard conversion of a piece of text: blanks around, an optional
// sign, digits with an optional fraction, an optional exponent ("E" or "e",
// optional sign, digits). Nothing else: no "inf", "nan", hexadecimal or
// thousands separators; a result out of the double range is refused.
lecture convertir(std::string_view piece)
{
    const std::string_view t = sans_blancs(piece);
    std::size_t k = 0;
    bool negatif = false;
    if (k < t.size() && (t[k] == '+' || t[k] == '-'))
        negatif = t[k++] == '-';
    std::string chiffres;
    long long decalage = 0;
    bool vu_chiffre = false;
    for (; k < t.size() && est_chiffre(t[k]); ++k) {
        chiffres += t[k];
        vu_chiffre = true;
    }
    if (k < t.size() && t[k] == '.') {
        ++k;
        for (; k < t.size() && est_chiffre(t[k]); ++k) {
            chiffres += t[k];
            --decalage;
            vu_chiffre = true;
        }
    }
    if (!vu_chiffre)
        return refuser(piece);
    long long exposant = 0;
    if (k < t.size() && (t[k] == 'E' || t[k] == 'e')) {
        if (!entier_signe(t.substr(k + 1), exposant))
            return refuser(piece);
        k = t.size();
    }
    if (k != t.size())
        return refuser(piece);
    const double v = decimal(chiffres, exposant + decalage);
    if (!std::isfinite(v))
        return refuser(piece);
    return {negatif ? -v : v, {}};
}

// Digits of a piece that is only an optionally signed run of digits between
// blanks; false otherwise.
bool chiffres_seuls(std::string_view piece, std::string& chiffres)
{
    std::string_view t = sans_blancs(piece);
    if (!t.empty() && (t.front() == '+' || t.front() == '-'))
        t.remove_prefix(1);
    if (t.empty())
        return false;
    for (char c : t)
        if (!est_chiffre(c))
            return false;
    chiffres.assign(t);
    return true;
}

bool que_des_chiffres(std::string_view t)
{
    if (t.empty())
        return false;
    for (char c : t)
        if (!est_chiffre(c))
            return false;
    return true;
}

// m × 10^X as the reader's formula has it: a negative whole X divides m by
// 10^-X, any other X multiplies. When 10^X alone leaves the normal range
// (10^309 is infinite, 10^-320.5 keeps a few bits) though the product may
// not, the power is applied in steps that each stay within it.
double fois_puissance_de_dix(double m, double X)
{
    const bool divise = X < 0 && X == std::floor(X);
    const double p = std::pow(10.0, divise ? -X : X);
    if (std::isnormal(p))
        return divise ? m / p : p * m;
    if (m == 0 || !std::isfinite(m))
        return m;
    constexpr double pas = 1e300;
    while (X > 300 && std::isfinite(m)) {
        m *= pas;
        X -= 300;
    }
    while (X < -300 && m != 0) {
        m /= pas;
        X += 300;
    }
    return X < 0 ? m / std::pow(10.0, -X) : m * std::pow(10.0, X);
}

// The reader scans for the first "." or "," before the last character; the
// text before it is the whole part (its sign is taken from any "-" met on
// the way), the text after it the fraction, whose divisor counts every
// character, digits or not; a capital "E" after the separator, not in last
// position, starts an exponent.
//
// When the pieces are plain digits (the form every writer produces) the
// result is computed as one decimal, rounded once, so that a written number
// reads back as the nearest double. Other pieces follow the same formula in
// floating point.
lecture lire(const std::string& texte)
{
    const std::string_view t(texte);
    const std::size_t L = t.size();
    if (L == 0)
        return refuser(t);

    // 1-based positions as in the description above; i stops on a separator
    // found before the last character, or at L.
    int sign = 1;
    std::size_t i = 1;
    while (i < L && t[i - 1] != '.' && t[i - 1] != ',') {
        if (t[i - 1] == '-')
            sign = -1;
        ++i;
    }

    if (i == L) {
        // No separator before the last character: the conversion reads the
        // whole text, sign and exponent included. A separator in the last
        // position ("12." or "12,") is an empty fraction and reads as 12.
        if (t[L - 1] == ',') {
            std::string copie(texte);
            copie[L - 1] = '.';
            return convertir(copie);
        }
        return convertir(t);
    }

    std::size_t j = i + 1;
    while (j < L && t[j - 1] != 'E')
        ++j;

    const std::string_view avant = t.substr(0, i - 1);
    const bool exposant_present = j != L;
    const std::string_view fraction =
        exposant_present ? t.substr(i, j - i - 1) : t.substr(i);
    const std::string_view apres = exposant_present ? t.substr(j) : std::string_view();

    // Exact path: whole part and fraction made of digits, whole exponent.
    std::string chiffres_entier;
    long long X = 0;
    if (chiffres_seuls(avant, chiffres_entier) && que_des_chiffres(fraction)
        && (!exposant_present || entier_signe(sans_blancs(apres), X))) {
        const double v = decimal(chiffres_entier + std::string(fraction),
                                 X - static_cast<long long>(fraction.size()));
        if (!std::isfinite(v))
            return refuser(t);
        return {sign * v, {}};
    }

    lecture entier = convertir(avant);
    if (!entier.valeur)
        return entier;
    lecture F = convertir(fraction);
    if (!F.valeur)
        return F;
    const double m =
        (std::fabs(*entier.valeur) + fois_puissance_de_dix(*F.valeur, -static_cast<double>(fraction.size()))) * sign;
    double v = m;
    if (exposant_present) {
        lecture X_reel = convertir(apres);
        if (!X_reel.valeur)
            return X_reel;
        v = fois_puissance_de_dix(m, *X_reel.valeur);
    }
    if (!std::isfinite(v))
        return refuser(t);
    return {v, {}};
}

} // namespace

std::optional<double> essayer_nombre(const std::string& texte)
{
    return lire(texte).valeur;
}

nombre_lu lire_nombre(const std::string& texte)
{
    const lecture l = lire(texte);
    if (l.valeur)
        return nombre_lu::succes(*l.valeur);
    return nombre_lu::echec(QStringLiteral("pas un nombre : \"") + QString::fromStdString(l.refus) + QLatin1Char('"'));
}

// The general form of at most 15 significant digits is what
// std::to_chars(general, 15) gives: the exponent form is chosen from the
// exponent of the rounded value, below -4 or from 15, with a sign and at
// least two digits. It only needs the capital "E" and the separator.
std::string ecrire_nombre(double valeur, QChar separateur)
{
    const char sep = separateur.toLatin1() ? separateur.toLatin1() : '.';
    if (std::isnan(valeur))
        valeur = 0; // keeps the line readable; nothing in the program makes one
    // The largest doubles round up past DBL_MAX at 15 digits and would not
    // read back: they are written rounded down instead.
    constexpr double plafond = 1.797693134862315e308;
    if (std::fabs(valeur) >= plafond) {
        std::string s = valeur < 0 ? "-1" : "1";
        s += sep;
        s += "79769313486231E+308";
        return s;
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valeur, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    if (s == "-0")
        return "0";
    for (char& c : s) {
        if (c == 'e')
            c = 'E';
        else if (c == '.')
            c = sep;
    }
    return s;
}

QChar separateur_systeme()
{
    const QString p = QLocale::system().decimalPoint();
    return p.isEmpty() ? QChar('.') : p.at(0);
}

double couper_mille(double v)
{
    // Adding 0 turns a negative zero into a plain one, so that it prints "0".
    return std::floor(v * 1000) / 1000 + 0.0;
}

double couper_degres(double radians)
{
    return std::floor(radians * 18000 / PI) / 100 + 0.0;
}

double arrondir_pouces(double v)
{
    return std::round(v * 100) / 100 + 0.0;
}

double arrondir_degres(double radians)
{
    return std::round(radians * 1800 / PI) / 10 + 0.0;
}

QString texte_nombre(double valeur, QChar separateur)
{
    return QString::fromStdString(ecrire_nombre(valeur, separateur));
}

} // namespace vorlan
