// The make-up of a journal line: escaped texts, numbers in either decimal
// separator, the date-time field and the per-line CRC.
#include "aide_journal.h"

#include "files/champs.h"

#include <cmath>

namespace vorlan::test {
namespace {

// The fields of a written line; they are views into `ligne`, which must
// outlive them.
champs_journal couper(const QByteArray& ligne)
{
    // Without its CR LF.
    return couper_ligne(std::string_view(ligne.constData(), static_cast<std::size_t>(ligne.size()) - 2));
}

// The first value is the published check value of CRC-32 for the nine digits. The second pins
// empty input, where the initial value and the final inversion cancel out to 0.
TEST(ligne_journal, crc32_is_the_standard_one)
{
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32("", 0), 0u);
}

TEST(ligne_journal, texts_come_back_exactly_whatever_they_hold)
{
    // The length 16 takes in the literal's closing NUL after its 15 characters, so that text also
    // carries a zero byte, which may not stand raw in a line.
    const std::string textes[] = {
        "",
        "Le Requin",
        "Vipère à l'œil",             // Windows-1252 letters
        "a;b;;c",                     // the field separator
        "100% sûr %3B",               // the escape sign itself
        std::string("tab\there\r\nCR LF", 16),
        "Résultat des 3 dés : 4 2 6  = 12",
        "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", // the five bytes Windows-1252 leaves undefined
    };
    for (const std::string& t : textes) {
        QByteArray b;
        ligne_journal("DES", 7, 20240501140000LL, QLatin1Char(',')).texte(t).terminer(b);
        ASSERT_TRUE(b.endsWith("\r\n"));
        // The line feed inside a text must be escaped: the one left is the line's own end,
        // otherwise one event would be read as two lines.
        EXPECT_EQ(b.count('\n'), 1) << t;
        const champs_journal c = couper(b);
        ASSERT_TRUE(c.erreur.isEmpty()) << c.erreur.toStdString() << " for " << t;
        // Word, number, date and text: the closing CRC is checked but not counted among the
        // fields. A raw semicolon in "a;b;;c" would give more than four.
        ASSERT_EQ(c.champs.size(), 4u) << t;
        std::string lu;
        ASSERT_TRUE(lire_texte(c.champs[3], lu));
        EXPECT_EQ(lu, t);
    }
}

TEST(ligne_journal, line_is_windows1252_with_its_word_number_and_date_first)
{
    QByteArray b;
    // The date is a number whose decimal digits are year, month, day, hour, minute and second. The
    // pose comes out in the reverse of its initialiser: 1.5, 18, 15.25 is written 15,25;18;1,5.
    ligne_journal("PION", 12, 20240501140322LL, QLatin1Char(','))
        .mot("voiture")
        .entier(2)
        .texte("Vipère")
        .pose(position{1.5, 18, 15.25})
        .terminer(b);
    EXPECT_TRUE(b.startsWith("PION;12;2024-05-01 14:03:22;voiture;2;Vip\xE8re;15,25;18;1,5;")) << b.constData();
    EXPECT_TRUE(b.endsWith("\r\n"));
    // Eight hexadecimal digits close the line.
    EXPECT_EQ(b.size() - b.lastIndexOf(';') - 1, 8 + 2);
}

TEST(ligne_journal, numbers_read_back_with_either_separator)
{
    const double valeurs[] = {0, -0.5, 12.345678901234567, 3.14159265358979, -3.14159265358979,
                              1.5e-05, 1e15, -123456.789, 48.000000000001};
    for (QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        for (double v : valeurs) {
            QByteArray b;
            ligne_journal("TIR", 1, 20240501140000LL, sep).nombre(v).terminer(b);
            const champs_journal c = couper(b);
            ASSERT_TRUE(c.erreur.isEmpty());
            // No value of the table is 1234, so a reader that returned true without storing its
            // result would fail the comparison.
            double lu = 1234;
            ASSERT_TRUE(lire_reel(c.champs[3], lu)) << std::string(c.champs[3]);
            // Fifteen significant digits.
            EXPECT_NEAR(lu, v, std::fabs(v) * 1e-14) << std::string(c.champs[3]);
        }
    }
}

TEST(ligne_journal, fields_of_the_wrong_kind_are_refused)
{
    struct cas {
        const char* champ;
        bool reel, entier, date;
    };
    const cas table[] = {
        {"12,5", true, false, false},
        {"12.5", true, false, false},
        {"-7", true, true, false},
        {"1,5E-05", true, false, false},
        {"12,5,3", false, false, false},
        {"12,", false, false, false},
        {"abc", false, false, false},
        {"", false, false, false},
        {"1e5", false, false, false},
        {"inf", false, false, false},
        {" 3", false, false, false},
        {"2024-05-01 14:03:22", false, false, true},
        {"2024-13-01 14:03:22", false, false, false},
        {"2024-05-01 24:00:00", false, false, false},
        {"2024-05-01T14:03:22", false, false, false},
        {"2024-5-01 14:03:22", false, false, false},
    };
    for (const cas& c : table) {
        // Each field goes through all three readers, so a row also checks which kinds must refuse
        // it: "-7" is both a real and an integer, "12,5" a real but no integer.
        double r = 0;
        std::int64_t n = 0;
        horodatage h = 0;
        EXPECT_EQ(lire_reel(c.champ, r), c.reel) << c.champ;
        EXPECT_EQ(lire_entier(c.champ, n), c.entier) << c.champ;
        EXPECT_EQ(lire_horodatage(c.champ, h), c.date) << c.champ;
    }
    horodatage h = 0;
    ASSERT_TRUE(lire_horodatage("2024-05-01 14:03:22", h));
    EXPECT_EQ(h, 20240501140322LL);
    EXPECT_EQ(texte_horodatage(h), QStringLiteral("2024-05-01 14:03:22"));
    EXPECT_EQ(date(h), QStringLiteral("01/05/2024"));
    EXPECT_EQ(heure(h), QStringLiteral("14:03:22"));
}

TEST(ligne_journal, changed_or_broken_lines_are_told)
{
    QByteArray bon;
    ligne_journal("TOUR", 3, 20240501140000LL, QLatin1Char(',')).entier(2).terminer(bon);
    // The splitter takes a line without its CR LF; the last row of the table shows that a CR left
    // over is refused.
    bon.chop(2);
    struct cas {
        QByteArray ligne;
        const char* raison;
    };
    QByteArray change = bon;
    // This turns the field 2 into 3 and leaves the CRC of the old text, so the line is well formed
    // but its sum no longer matches.
    change[change.indexOf(";2;") + 1] = '3';
    QByteArray nul = bon;
    nul[2] = '\0';
    // Cutting three characters leaves five of the eight CRC digits, which is told as unreadable,
    // not as a mismatch.
    const cas table[] = {
        {change, "ne correspond pas"},
        {bon.left(bon.size() - 3), "illisible"},
        {QByteArray("TOUR"), "pas de champs"},
        {nul, "pas du texte"},
        {bon + "\r", "pas du texte"},
    };
    // The unaltered line must pass first, so that the refusals below come from the alterations.
    EXPECT_TRUE(couper_ligne(std::string_view(bon.constData(), static_cast<std::size_t>(bon.size()))).erreur.isEmpty());
    for (const cas& c : table) {
        // The explicit length keeps the zero byte inside the view; a view built from the bare
        // pointer would stop at it.
        const champs_journal r =
            couper_ligne(std::string_view(c.ligne.constData(), static_cast<std::size_t>(c.ligne.size())));
        EXPECT_TRUE(r.erreur.contains(QString::fromUtf8(c.raison))) << c.ligne.toStdString() << " : "
                                                                   << r.erreur.toStdString();
    }
}

} // namespace
} // namespace vorlan::test
