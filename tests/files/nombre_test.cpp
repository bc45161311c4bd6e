// Reading and writing numbers in the game files.
#include "files/nombre.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace vorlan {
namespace {

struct cas_lecture {
    const char* texte;
    double attendu;
};

// Comments say what a row pins down.
const cas_lecture lectures[] = {
    {"12", 12},
    {"-5", -5},
    {"1E-05", 0.00001},
    {"0", 0},
    {"1.5", 1.5},
    {"1,5", 1.5},
    {"-1,25", -1.25},
    {"3.05", 3.05},            // two places: "0" and "5"
    {"1,5E-05", 0.000015},
    {"1.25E2", 125},
    {"-1,5E+16", -1.5e16},
    {"1.5 ", 1.05},            // the trailing blank is a place
    {"1. 5", 1.05},            // so is a leading one
    {"1.5e2", 1.5},            // small e: the fraction is 5e2 / 10^3
    {"-3.5", -3.5},            // any minus before the separator
    {"12.", 12},               // separator last: whole text, empty fraction
    {"12,", 12},               // the same with a comma, whatever the locale
    {" 12 ", 12},              // blanks around a whole number
    {"+7", 7},
    {"1e5", 100000},           // the whole-text conversion reads e or E
    {"2,5E1 ", 25},            // blank after the exponent
    {"0,0001", 0.0001},
    {"1.2.3", 1.0023},         // fraction "2.3" over 10^3
    {" -2,5", -2.5},
    {"1E-400", 0},             // underflow is a number, not an error
    {"1,5E-400", 0},
    {"4,94065645841247E-324", std::numeric_limits<double>::denorm_min()},
    {"1,79769313486231E+308", 1.79769313486231e308},
    {"0,000000000000000000000000000000000000000000000000001E350", 1e299},
    {"1,0000000000000000000001E308", 1e308},
    {"-0", -0.0},
    {"0,5", 0.5},
    {"100000000000000", 1e14},
    // Powers of ten beyond the double range whose product is a double.
    {"5E32,7E-320", 5e-288},
    {"1E308,0E-309", 0.1},
    {"1,5 E-310", 1.05e-310},
    {"1E308,0E-400", 1e-92},
    {"1E-300,0E310", -1e10},   // its minus makes it negative
    {"5E32,7E-320.5", 1.58113883008419e-288},
    {"0,0 E400", 0},
};

TEST(lire_nombre, table)
{
    for (const cas_lecture& c : lectures) {
        SCOPED_TRACE(c.texte);
        const nombre_lu n = lire_nombre(c.texte);
        ASSERT_TRUE(n) << n.message.toStdString();
        EXPECT_TRUE(n.message.isEmpty());
        EXPECT_DOUBLE_EQ(n.valeur, c.attendu);
    }
}

TEST(lire_nombre, exact_forms_give_the_nearest_double)
{
    // Digits-only pieces are rounded once: the result is the double nearest
    // to the decimal, bit for bit.
    const struct {
        const char* texte;
        double attendu;
    } cas[] = {
        {"3,05", 3.05},
        {"0,1", 0.1},
        {"1,5E-05", 1.5e-05},
        {"2,2250738585072E-308", 2.2250738585072e-308},
        {"9,99999999999999E+307", 9.99999999999999e307},
        {"0,000000000000000000000000000000000000000000000000001E350", 1e299},
        {"-7,00000000000001E-300", -7.00000000000001e-300},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(lire_nombre(c.texte).valeur, c.attendu);
    }
    EXPECT_TRUE(std::signbit(lire_nombre("-0,0").valeur));
}

TEST(lire_nombre, refused_texts)
{
    const char* refus[] = {
        "",          // empty
        ".5", ",5",  // separator first
        "-.5", "-,5",
        ".", ",", "-.",
        "abc", "12abc", "1 2", "- 3.5", "5-3.5", "--5", "5-",
        "2.5E", "1,5E", "1,5Ex", "1,E5", "1.5E+", "1E5.",
        "inf", "-inf", "nan", "NaN", "infinity", "0x1A", "0x1.8p1",
        "1e", "1E", "e5", "E5", "+", "-",
        "1E400", "1e999", "1,5E999", "1,5E99999999999999999999", "-1E400",
        "0,000000000000000000000000000000000000000000000000001E360", // 10^309
        "1\xC2\xA0" "5",   // no-break space is not a blank
        "\xD9\xA1",        // a digit of another script
        "1;2",
        "1,5\t\x01",
    };
    for (const char* t : refus) {
        SCOPED_TRACE(t);
        const nombre_lu n = lire_nombre(t);
        EXPECT_FALSE(n);
        EXPECT_TRUE(n.message.startsWith(QStringLiteral("pas un nombre : \""))) << n.message.toStdString();
        EXPECT_FALSE(essayer_nombre(t));
    }
}

// The sentence quotes the piece that is not a number: the whole text, or the
// part before the separator, the fraction or the exponent that failed.
TEST(lire_nombre, the_refusal_quotes_the_piece_refused)
{
    const struct {
        const char* texte;
        const char* cite;
    } cas[] = {
        {"", ""},
        {"abc", "abc"},
        {"1E400", "1E400"},
        {"-,5", "-"},
        {"1,5Ex", "x"},
        {"1,2x", "2x"},
        {"-,", "-."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(lire_nombre(c.texte).message, QStringLiteral("pas un nombre : \"%1\"").arg(QString::fromUtf8(c.cite)));
    }
}

TEST(lire_nombre, does_not_depend_on_the_locale)
{
    const QLocale avant;
    for (const char* nom : {"fr_FR", "de_DE", "en_US", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(nom)));
        EXPECT_EQ(lire_nombre("1,5").valeur, 1.5) << nom;
        EXPECT_EQ(lire_nombre("1.5").valeur, 1.5) << nom;
        EXPECT_EQ(lire_nombre("2.5E3").valeur, 2500) << nom;
    }
    QLocale::setDefault(avant);
}

TEST(lire_nombre, very_long_texts_end)
{
    const std::string zeros(1'000'000, '0');
    EXPECT_EQ(lire_nombre("1," + zeros).valeur, 1);
    EXPECT_EQ(lire_nombre("0," + zeros + "5E1000000").valeur, 0.5);
    EXPECT_FALSE(lire_nombre(std::string(2'000'000, '9')));
    // The sentence quotes the first 80 characters only.
    EXPECT_EQ(lire_nombre(std::string(2'000'000, 'x')).message,
              QStringLiteral("pas un nombre : \"") + QString(80, QLatin1Char('x')) + '"');
    EXPECT_EQ(lire_nombre("1," + std::string(400, '0') + " ").valeur, 1); // 10^401 divisor
}

TEST(lire_nombre, long_fractions_divide_beyond_the_double_range)
{
    // 309 places after the separator: 1e308 over 10^309 is 0.1.
    const std::string places(304, ' ');
    EXPECT_DOUBLE_EQ(lire_nombre("1,1e308" + places).valeur, 1.1);
    EXPECT_DOUBLE_EQ(lire_nombre("1,1e308" + places + "E1").valeur, 11);
    EXPECT_DOUBLE_EQ(lire_nombre("2,5e300" + places + "E-5").valeur, 2.000000005e-5);
}

struct cas_ecriture {
    double valeur;
    const char* attendu; // with "," as separator
};

const cas_ecriture ecritures[] = {
    {0, "0"},
    {-0.0, "0"},
    {12, "12"},
    {-5, "-5"},
    {1.5, "1,5"},
    {0.5, "0,5"},
    {-0.25, "-0,25"},
    {1.5e-5, "1,5E-05"},
    {0.0001, "0,0001"},
    {0.00009999, "9,999E-05"},
    {1e15, "1E+15"},
    {-1.5e16, "-1,5E+16"},
    {999999999999999, "999999999999999"},
    {999999999999999.9, "1E+15"},        // rounds up into the exponent form
    {0.000099999999999999999, "0,0001"}, // rounds up out of it
    {1e14, "100000000000000"},
    {123456789012345678.0, "1,23456789012346E+17"},
    {0.1 + 0.2, "0,3"},
    {1.0 / 3, "0,333333333333333"},
    {2.0 / 3, "0,666666666666667"},
    {1e100, "1E+100"},
    {1e-100, "1E-100"},
    {1e-5, "1E-05"},
    {0.71681469282042, "0,71681469282042"},
    {100, "100"},
    {-1234.5678, "-1234,5678"},
    {DBL_MAX, "1,79769313486231E+308"},   // 15-digit rounding would overflow
    {-DBL_MAX, "-1,79769313486231E+308"},
    {1.79769313486231e308, "1,79769313486231E+308"},
    {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
    {std::numeric_limits<double>::quiet_NaN(), "0"},
    {std::numeric_limits<double>::infinity(), "1,79769313486231E+308"},
    {-std::numeric_limits<double>::infinity(), "-1,79769313486231E+308"},
};

TEST(ecrire_nombre, table_with_both_separators)
{
    for (const cas_ecriture& c : ecritures) {
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(ecrire_nombre(c.valeur, QChar(',')), c.attendu);
        std::string point = c.attendu;
        for (char& ch : point)
            if (ch == ',')
                ch = '.';
        EXPECT_EQ(ecrire_nombre(c.valeur, QChar('.')), point);
    }
}

// The nearest double to a decimal text, with an independent parser.
double reference(std::string s)
{
    for (char& c : s)
        if (c == ',')
            c = '.';
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    EXPECT_EQ(r.ec, std::errc()) << s;
    return v;
}

void verifier_aller_retour(double x, QChar sep)
{
    const std::string s = ecrire_nombre(x, sep);
    const nombre_lu n = lire_nombre(s);
    ASSERT_TRUE(n) << s;
    const double y = n.valeur;
    EXPECT_EQ(ecrire_nombre(y, sep), s) << x;
    EXPECT_EQ(y, reference(s)) << s;
    // Fifteen digits: within half a unit of the 15th digit, plus rounding.
    if (std::isnormal(x) && std::fabs(x) < 1.797693134862315e308) {
        const double unite = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 14);
        const double ulp = std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
        EXPECT_LE(std::fabs(y - x), unite * 0.5 + ulp) << s;
    }
}

TEST(ecrire_nombre, table_reads_back)
{
    for (const cas_ecriture& c : ecritures) {
        if (!std::isfinite(c.valeur))
            continue;
        for (QChar sep : {QChar('.'), QChar(',')})
            verifier_aller_retour(c.valeur, sep);
    }
}

TEST(ecrire_nombre, random_doubles_of_all_magnitudes_read_back)
{
    std::mt19937_64 gen(20240607);
    std::uniform_real_distribution<double> unite(1, 10);
    std::uniform_int_distribution<int> puissance(-30, 30);
    for (int k = 0; k < 100000; ++k) {
        // Every bit pattern: all exponents, denormals included.
        const std::uint64_t bits = gen();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x))
            verifier_aller_retour(x, k % 2 ? QChar(',') : QChar('.'));
        // The magnitudes a board holds, and whole numbers.
        const double y = unite(gen) * std::pow(10.0, puissance(gen)) * (k % 3 ? 1 : -1);
        verifier_aller_retour(y, k % 2 ? QChar('.') : QChar(','));
        verifier_aller_retour(std::round(y), QChar(','));
        if (HasFailure())
            return;
    }
}

TEST(ecrire_nombre, never_writes_a_form_the_reader_refuses)
{
    // Exponent texts always carry a sign and two digits; no "e", no "inf".
    for (double x : {1e-7, 3.3e-300, 7e22, 1e308, -4e-320}) {
        const std::string s = ecrire_nombre(x, QChar(','));
        EXPECT_NE(s.find('E'), std::string::npos) << s;
        EXPECT_EQ(s.find('e'), std::string::npos) << s;
        const std::size_t e = s.find('E');
        EXPECT_TRUE(s[e + 1] == '+' || s[e + 1] == '-') << s;
        EXPECT_GE(s.size() - e - 2, 2u) << s;
    }
}

TEST(separateur_systeme, is_the_locale_decimal_point)
{
    EXPECT_EQ(separateur_systeme(), QLocale::system().decimalPoint().at(0));
}

} // namespace
} // namespace vorlan
