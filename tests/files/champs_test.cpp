// Cutting lines into fields, and Windows-1252 text.
#include "files/champs.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringDecoder>

#include <string>
#include <vector>

namespace vorlan {
namespace {

std::string repeter(const std::string& motif, int fois)
{
    std::string s;
    for (int k = 0; k < fois; ++k)
        s += motif;
    return s;
}

struct cas_coupe {
    const char* nom;
    std::string ligne;
    bool ok;
    std::vector<std::string> debut; // expected fields 1, 2, ...; the rest keep "ancien"
};

// Separators decide the count: n of them make n + 1 fields, so "" is one empty field and "a;" is
// two. Thirty fields is the limit, and thirty separators already make thirty-one, even with
// nothing after the last. A line that is too long returns false but still leaves its first thirty
// fields written.
TEST(couper_champs, table)
{
    std::vector<std::string> trente(29, "x");
    trente.push_back("30");
    const std::vector<cas_coupe> cas = {
        {"trois", "a;b;c", true, {"a", "b", "c"}},
        {"vide", "", true, {""}},
        {"un separateur", ";", true, {"", ""}},
        {"separateurs colles", "a;;b", true, {"a", "", "b"}},
        {"pas de rognage", " a ; b ", true, {" a ", " b "}},
        {"fin par separateur", "a;", true, {"a", ""}},
        {"trente champs", repeter("x;", 29) + "30", true, trente},
        {"trente et un champs", repeter("x;", 30) + "31", false,
         std::vector<std::string>(30, "x")},
        {"trente separateurs", repeter("y;", 30), false, std::vector<std::string>(30, "y")},
        {"cent mille champs", repeter("z;", 100000), false, std::vector<std::string>(30, "z")},
        {"octets nuls", std::string("a\0b;c", 5), true, {std::string("a\0b", 3), "c"}},
    };
    for (const cas_coupe& c : cas) {
        SCOPED_TRACE(c.nom);
        champs_ligne champs;
        // The filler tells a field written as empty from one left alone: after "a;" the second
        // text is "" and the third is still "ancien".
        champs.fill("ancien");
        EXPECT_EQ(couper_champs(c.ligne, champs), c.ok);
        for (std::size_t k = 0; k < champs.size(); ++k) {
            const std::string attendu = k < c.debut.size() ? c.debut[k] : "ancien";
            EXPECT_EQ(champs[k], attendu) << "champ " << k + 1;
        }
    }
}

// The array carries over from one line to the next: "7;8" replaces the first two texts and fields
// 3 to 8 stay from the line before. A caller that wants no leftovers has to clear it between
// lines.
TEST(couper_champs, a_shorter_line_keeps_the_previous_texts)
{
    champs_ligne champs;
    ASSERT_TRUE(couper_champs("1;2;3;4;5;Rouge;rouge.bmp;9", champs));
    ASSERT_TRUE(couper_champs("7;8", champs));
    EXPECT_EQ(champs[0], "7");
    EXPECT_EQ(champs[1], "8");
    EXPECT_EQ(champs[2], "3");
    EXPECT_EQ(champs[5], "Rouge");
    EXPECT_EQ(champs[6], "rouge.bmp");
    EXPECT_EQ(champs[7], "9");
    // Neither line reached field 9, so it still has the empty text it was created with.
    EXPECT_EQ(champs[8], "");
}

TEST(cp1252, every_byte_survives_a_round_trip)
{
    QByteArray tous;
    for (int b = 0; b < 256; ++b) {
        const QByteArray un(1, static_cast<char>(b));
        EXPECT_EQ(vers_cp1252(depuis_cp1252(un)), un) << b;
        tous += un;
    }
    // The whole run starts with byte 0, so a conversion that stopped at a zero byte would return
    // nothing here.
    EXPECT_EQ(vers_cp1252(depuis_cp1252(tous)), tous);
}

// A round trip would also pass with two tables wrong in the same way; comparing with Qt checks the
// characters themselves.
TEST(cp1252, agrees_with_qt_decoder_for_every_byte)
{
    // Qt's own table maps the five undefined bytes to U+0081 and so on too.
    QStringDecoder qt("windows-1252");
    // Qt gives an invalid decoder for an encoding its build does not support, and there would be
    // nothing to compare with.
    ASSERT_TRUE(qt.isValid());
    for (int b = 0; b < 256; ++b) {
        const QByteArray un(1, static_cast<char>(b));
        const QString attendu = qt(un);
        EXPECT_EQ(QString::fromUtf8(depuis_cp1252(un)), attendu) << b;
    }
}

TEST(cp1252, known_characters)
{
    const struct {
        const char* cp1252;
        const char* utf8;
    } cas[] = {
        {"\xE9", "\xC3\xA9"},              // é
        {"\x80", "\xE2\x82\xAC"},          // €
        {"\x9C", "\xC5\x93"},              // œ
        {"\x8C", "\xC5\x92"},              // Œ
        {"\x81", "\xC2\x81"},              // undefined byte, kept as U+0081
        {"\x9D", "\xC2\x9D"},
        {"\xFF", "\xC3\xBF"},              // ÿ
        {"Caf\xE9 cr\xE8me", "Caf\xC3\xA9 cr\xC3\xA8me"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(depuis_cp1252(QByteArray(c.cp1252)), c.utf8);
        EXPECT_EQ(vers_cp1252(c.utf8), QByteArray(c.cp1252));
    }
}

TEST(cp1252, characters_without_a_byte_become_question_marks)
{
    // The arrow's literal is cut before the b because a hex escape takes every hex digit that
    // follows, and \x92b would be read as one escape.
    const struct {
        std::string utf8;
        QByteArray attendu;
    } cas[] = {
        {"a\xE2\x86\x92" "b", "a?b"},          // arrow
        {"\xF0\x9F\x98\x80", "?"},             // emoji
        {"\xC2\x80", "?"},                     // U+0080: 0x80 is the euro sign
        {"\xFF", "?"},                         // not UTF-8
        {"x\xC3", "x?"},                       // cut short
        {"\xC0\xAF", "??"},                    // overlong
        {"\xED\xA0\x80", "???"},               // surrogate
        {"\xE2\x82", "??"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(vers_cp1252(c.utf8), c.attendu) << c.utf8;
}

} // namespace
} // namespace vorlan
