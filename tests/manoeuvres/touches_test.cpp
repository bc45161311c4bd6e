// The board's key map: digits, case-sensitive letters, space, Escape, the
// caption for anything else, and the arrows.
#include "commun.h"

#include <string>

namespace vorlan::test {
namespace {

using genre = action_touche::genre;

// '0' + n works because the digit codes are consecutive: '3' has code 51 and must yield the value
// 3, not the code.
TEST(touches, digits_set_the_difficulty)
{
    for (int n = 1; n <= 6; ++n) {
        const action_touche a = touche('0' + n);
        EXPECT_EQ(a.type, genre::difficulte);
        EXPECT_EQ(a.valeur, n);
        EXPECT_EQ(a.legende, "difficult\xC3\xA9 = " + std::to_string(n));
    }
    EXPECT_EQ(touche('3').legende, "difficulté = 3");
}

TEST(touches, letters_run_commands)
{
    struct cas {
        int code;
        const char* commande;
        int index;
    };
    // Case selects a different command: 'd' is the bend and 'D' the skidding bend. Only the two
    // spin starts carry an index other than 0, since they name phase 1 of an array.
    const cas table[] = {
        {'s', "mnu_translate", 0},           {'z', "mnu_translate0", 0},
        {'q', "mnu_tourneg", 0},             {'d', "mnu_tourned", 0},
        {'w', "mnu_driftg", 0},              {'c', "mnu_driftd", 0},
        {'x', "mnu_reculer", 0},             {'D', "mnu_dec_vir_droit", 0},
        {'Q', "mnu_dec_vir_gauche", 0},      {'W', "mnu_tonneau_gauche_start", 0},
        {'C', "mnu_tonneau_droit_start", 0}, {'X', "mnu_tonneau_rnd", 0},
        {'E', "mnu_toupie_droit_suite", 1},  {'A', "mnu_toupie_gauche_suite", 1},
        {'Z', "mnu_toupie_rnd", 0},
    };
    for (const cas& c : table) {
        // The cast makes the trace show the letter; an int would be printed as a number.
        SCOPED_TRACE(static_cast<char>(c.code));
        const action_touche a = touche(c.code);
        ASSERT_EQ(a.type, genre::commande);
        EXPECT_EQ(a.commande, c.commande);
        EXPECT_EQ(a.index, c.index);
        EXPECT_TRUE(a.legende.empty());
        // The name is one that executer runs.
        zepion v = depart();
        int d = 1;
        // The random rows, 'X' and 'Z', get fixed draws so that their outcome does not vary.
        faux_tirage t{{0.2, 0.2, 0.2}};
        EXPECT_TRUE(executer(a.commande, a.index, v, d, t.f()).has_value());
    }
}

TEST(touches, escape_and_space)
{
    EXPECT_EQ(touche(27).type, genre::minimiser);
    EXPECT_EQ(touche(32).type, genre::lignes_de_tir);
    EXPECT_TRUE(touche(27).legende.empty());
    EXPECT_TRUE(touche(32).legende.empty());
}

TEST(touches, other_codes_only_show_themselves)
{
    // Digits outside 1..6, the letters of other case (Caps Lock), letters
    // with no row, and codes above the ASCII range.
    const int codes[] = {'0', '7', '8', '9', 'S', 'Z' + 1, 'a', 'e', 'e' - 32 + 1, 'D' + 32 + 1,
                         'y', 'Y', 13, 8, 0, 233, 0xFFFF};
    // The computed codes are neighbours of mapped keys: 'Z' + 1 is '[', 'e' - 32 + 1 is 'F', and
    // 'D' + 32 + 1 is 'e' again.
    for (int code : codes) {
        SCOPED_TRACE(code);
        const action_touche a = touche(code);
        EXPECT_EQ(a.type, genre::code);
        EXPECT_EQ(a.valeur, code);
        EXPECT_EQ(a.legende, std::to_string(code));
    }
    EXPECT_EQ(touche('a').legende, "97");
    EXPECT_EQ(touche('S').legende, "83");
    EXPECT_EQ(touche('0').legende, "48");
    EXPECT_EQ(touche('9').legende, "57");
}

TEST(touches, every_code_has_exactly_its_row)
{
    int commandes = 0, difficultes = 0;
    // The whole 16-bit range is walked, so a stray mapping on any code changes one of the two
    // totals. The 15 commands are the rows of the letters table.
    for (int code = 0; code <= 0xFFFF; ++code) {
        const action_touche a = touche(code);
        commandes += a.type == genre::commande;
        difficultes += a.type == genre::difficulte;
        if (a.type == genre::code) {
            // ASSERT ends the test at the first mismatch instead of reporting up to 65536 of them.
            ASSERT_EQ(a.valeur, code);
        }
    }
    EXPECT_EQ(commandes, 15);
    EXPECT_EQ(difficultes, 6);
}

TEST(touches, arrows_stand_for_letters)
{
    // An arrow yields a letter code, not an action. The caller passes it on to touche and then to
    // executer, as the lines below do for the up arrow.
    EXPECT_EQ(code_fleche(fleche::gauche), 'q');
    EXPECT_EQ(code_fleche(fleche::haut), 's');
    EXPECT_EQ(code_fleche(fleche::droite), 'd');
    EXPECT_EQ(code_fleche(fleche::bas), 'x');
    // Up runs "Avancer 1" with one record, as s does.
    const action_touche a = touche(code_fleche(fleche::haut));
    zepion v = depart();
    int d = 1;
    executer(a.commande, a.index, v, d, sans_tirage());
    expect_pose(v, 0, 1, PI / 2);
    EXPECT_EQ(v.r().Count(), 1);
}

} // namespace
} // namespace vorlan::test
