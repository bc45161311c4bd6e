// The three manoeuvre submenus as the window builds them, and the command
// names executer knows.
#include "commun.h"

#include <set>
#include <string>

namespace vorlan::test {
namespace {

// Checks the three lists of menu commands entry by entry, then feeds names to executer. The first
// tests turn a list into plain item values with copie and let comparer match it against an
// expected table, so order, caption, shortcut, index and separator flag all count. The later tests
// start from a new depart() vehicle for each call and judge executer by the optional it returns,
// the pose and the number of records.
struct item {
    std::string nom, caption, raccourci;
    int index;
    bool separateur;
};

// The texts become std::string so that the expectations compare them by content and print them on
// failure, whatever string type the list holds.
std::vector<item> copie(const std::vector<commande_menu>& l)
{
    std::vector<item> v;
    for (const commande_menu& c : l)
        v.push_back({std::string(c.nom), std::string(c.caption), std::string(c.raccourci), c.index,
                     c.separateur});
    return v;
}

void comparer(const std::vector<commande_menu>& liste, const std::vector<item>& attendu)
{
    const std::vector<item> v = copie(liste);
    // The loop below indexes attendu with positions taken from v, so a difference in length must
    // end the comparison here. The assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(v.size(), attendu.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // The index is part of the trace because the spin entries share one name and differ only
        // by it.
        SCOPED_TRACE(attendu[i].nom + " " + std::to_string(attendu[i].index));
        EXPECT_EQ(v[i].nom, attendu[i].nom);
        EXPECT_EQ(v[i].caption, attendu[i].caption);
        EXPECT_EQ(v[i].raccourci, attendu[i].raccourci);
        EXPECT_EQ(v[i].index, attendu[i].index);
        EXPECT_EQ(v[i].separateur, attendu[i].separateur);
    }
}

TEST(menus, predefinis)
{
    comparer(commandes_predefinies(),
             {{"mnu_translate01", "Tout droit de 1", "", 0, false},
              {"mnu_translate0", "Tout droit de difficulté/4", "", 0, false},
              {"mnu_driftd", "drift droit", "", 0, false},
              {"mnu_driftg", "drift gauche", "", 0, false},
              {"mnu_sep004", "-", "", 0, true},
              {"mnu_tourned", "tourner à droite", "", 0, false},
              {"mnu_tourneg", "tourner à gauche", "", 0, false},
              {"mnu_dec_vir_droit", "decrochage virage droit", "", 0, false},
              {"mnu_dec_vir_gauche", "decrochage virage gauche", "", 0, false}});
}

TEST(menus, basiques)
{
    // Of the three expected tables, this is the only one with shortcuts. The separators in it
    // still have an empty one.
    comparer(commandes_basiques(),
             {{"mnu_translate", "Avancer 1", "Ctrl+S", 0, false},
              {"mnu_reculer", "Reculer 1/2", "Ctrl+X", 0, false},
              {"mnu_sep006", "-", "", 0, true},
              {"mnu_d1", "Pivot Droit 15°", "Ctrl+D", 0, false},
              {"mnu_dx1", "Pivot Droit -15°", "Ctrl+E", 0, false},
              {"mnu_g1", "Pivot gauche 15°", "Ctrl+Q", 0, false},
              {"mnu_gx1", "Pivot gauche -15°", "Ctrl+A", 0, false},
              {"mnu_sep007", "-", "", 0, true},
              {"mnu_decg4", "decaler 1/4 gauche", "Ctrl+W", 0, false},
              {"mnu_decd4", "decaler 1/4 droite", "Ctrl+C", 0, false}});
}

TEST(menus, hazards)
{
    // The expected list grows to 24 entries: 6 written here, 5 for each spin side, the random spin
    // and its separator, then 6 fishtails.
    std::vector<item> attendu = {
        {"mnu_tonneau_droit_start", "Debut tonneau droite", "", 0, false},
        {"mnu_tonneau_gauche_start", "Debut tonneau gauche", "", 0, false},
        {"mnu_tonneau_rnd", "Début tonneau aléatoire", "", 0, false},
        {"mnu_tonneau_suite_droite", "Suite tonneau droite", "", 0, false},
        {"mnu_tonneau_suite_gauche", "Suite tonneau gauche", "", 0, false},
        {"mnu_sep008", "-", "", 0, true},
    };
    const char* phases[] = {"début", "phase 2", "phase 3", "phase 4"};
    for (const char* cote : {"droit", "gauche"}) {
        // k is the index stored in the entry, so it starts at 1 while phases starts at 0. For
        // "droit" and k = 1 this gives mnu_toupie_droit_suite with a caption beginning "début
        // Toupie droite". The name says "droit" and the caption "droite", which is why the caption
        // tests the first letter.
        for (int k = 1; k <= 4; ++k)
            attendu.push_back({std::string("mnu_toupie_") + cote + "_suite",
                               std::string(phases[k - 1]) + " Toupie " + (cote[0] == 'd' ? "droite" : "gauche") +
                                   " (difficulté donne le point de rotation)",
                               "", k, false});
        // The two separators need different names, because every_item_runs refuses a repeated pair
        // of name and index.
        attendu.push_back({cote[0] == 'd' ? "mnu_sep009" : "mnu_sep010", "-", "", 0, true});
    }
    attendu.push_back({"mnu_toupie_rnd", "début Toupie aléatoire", "", 0, false});
    attendu.push_back({"mnu_sep005", "-", "", 0, true});
    for (const char* f : {"fishtail mineur droite", "fishtail mineur gauche", "fishtail mineur aleatoire",
                          "fishtail majeur droite", "fishtail majeur gauche", "fishtail majeur aleatoire"}) {
        const std::string s(f);
        // The command name is derived from the caption. "fishtail majeur aleatoire" has neither
        // "mineur" nor a side in it, so it becomes mnu_fish_maj_rnd.
        const std::string taille = s.find("mineur") != std::string::npos ? "min" : "maj";
        const std::string cote = s.find("droite") != std::string::npos  ? "droite"
                                 : s.find("gauche") != std::string::npos ? "gauche"
                                                                         : "rnd";
        attendu.push_back({"mnu_fish_" + taille + "_" + cote, s, "", 0, false});
    }
    comparer(commandes_hazard(), attendu);
}

TEST(menus, captions_are_utf8)
{
    // "é" and "à" and "°" as two-byte UTF-8 sequences, not Latin-1 bytes.
    EXPECT_EQ(std::string(commandes_predefinies()[1].caption), "Tout droit de difficult\xC3\xA9/4");
    // Positions count the separators too: entry 5 follows mnu_sep004. A hexadecimal escape takes
    // in every hexadecimal digit after it, so the character that follows one must not be such a
    // digit; here it is a space.
    EXPECT_EQ(std::string(commandes_predefinies()[5].caption), "tourner \xC3\xA0 droite");
    EXPECT_EQ(std::string(commandes_basiques()[3].caption), "Pivot Droit 15\xC2\xB0");
}

// Every item of the three submenus is a command that executer runs, with one
// or two records, and names are unique apart from the spin arrays.
TEST(menus, every_item_runs)
{
    // One set serves all three lists, so a pair of name and index repeated in another list fails
    // as well.
    std::set<std::pair<std::string, int>> vus;
    for (const auto* liste : {&commandes_predefinies(), &commandes_hazard(), &commandes_basiques()}) {
        // The list is recognised by its address, which requires commandes_hazard() to return the
        // same object on each call.
        const bool hazard = liste == &commandes_hazard();
        for (const commande_menu& c : *liste) {
            SCOPED_TRACE(std::string(c.nom) + " " + std::to_string(c.index));
            EXPECT_TRUE(vus.insert({std::string(c.nom), c.index}).second);
            zepion v = depart();
            int d = 2;
            // Fixed draws keep the random entries repeatable from run to run.
            faux_tirage t{{0.7, 0.7, 0.7}};
            const auto maj = executer(c.nom, c.index, v, d, t.f());
            // A separator is not a command: executer must return no value and leave no record, and
            // the checks on movement below do not apply to it.
            if (c.separateur) {
                EXPECT_FALSE(maj.has_value());
                EXPECT_EQ(v.r().Count(), 0);
                continue;
            }
            // The optional is dereferenced below, which is undefined when it is empty, so the test
            // has to stop here.
            ASSERT_TRUE(maj.has_value());
            if (hazard) {
                EXPECT_EQ(*maj, maj_image::dessiner);
            }
            EXPECT_GE(v.r().Count(), 1);
            EXPECT_LE(v.r().Count(), 2);
            // This fails only when all three coordinates still equal the starting pose, so a
            // command that merely turns or merely shifts the vehicle passes.
            EXPECT_FALSE(v.Posx() == 0 && v.Posy() == 0 && v.Angle() == PI / 2) << "did not move";
        }
    }
}

TEST(menus, unknown_names_do_nothing)
{
    // Besides plain unknown names, these cover wrong case, an element number on a command that is
    // not an array, a number that is not one, and element 5 of an array with four phases.
    const char* noms[] = {"", "mnu_undo", "mnu_redo", "mnu_hazard", "mnu_translate(1)", "mnu_toupie",
                          "MNU_TRANSLATE", "mnu_toupie_droit_suite(x)", "mnu_toupie_droit_suite(5)"};
    for (const char* n : noms) {
        SCOPED_TRACE(n);
        zepion v = depart();
        int d = 1;
        // Index 1 is a valid spin phase, so a refusal here comes from the name and not from the
        // index.
        EXPECT_FALSE(executer(n, 1, v, d, sans_tirage()).has_value());
        expect_pose_exacte(v, {0, 0, PI / 2});
        // r() is read only once has_history() holds. A history that exists but is empty is
        // accepted.
        EXPECT_FALSE(v.has_history() && v.r().Count() > 0);
        EXPECT_EQ(d, 1);
    }
}

TEST(menus, array_element_by_object_name)
{
    // "mnu_toupie_droit_suite(2)" is phase 2, whatever index is passed.
    zepion a = depart(), b = depart();
    // Both spin calls get the same difficulty, since it selects the point of rotation and the two
    // poses are compared exactly.
    int d = 1;
    ASSERT_TRUE(executer("mnu_toupie_droit_suite(2)", 0, a, d, sans_tirage()).has_value());
    executer("mnu_toupie_droit_suite", 2, b, d, sans_tirage());
    expect_pose_exacte(a, de(b));
    // The index of a non-array command is ignored.
    zepion c = depart();
    executer("mnu_translate", 7, c, d, sans_tirage());
    expect_pose(c, 0, 1, PI / 2);
}

} // namespace
} // namespace vorlan::test
