// Hazard manoeuvres: rolls, spins in four phases, fishtails and the random
// variants with forced draws.
#include "commun.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace vorlan::test {
namespace {

// One command with the pose expected after it, given in absolute terms and not as a change from
// the step before.
struct etape {
    const char* commande;
    int index;
    double x, y, a;
};

struct cas_suite {
    const char* nom;
    int difficulte;
    std::vector<etape> etapes; // played in turn from the starting pose
};

// Plays each sequence on one vehicle, so a step starts where the last one ended. Every step must
// ask for a redraw, add exactly one record and leave the difficulty alone.
TEST(hazard, rolls_and_spins_step_by_step)
{
    // The start of a roll puts the vehicle sideways against its old front edge: half the length
    // 0.5 plus half the width 0.25 gives y = 0.75, and each continuation adds 1. A right
    // continuation moves towards the vehicle's left, so one facing up goes to x = -1. Angles are
    // compared as plain numbers: the right spin goes from -PI to PI / 2, not to -3 PI / 2. A spin
    // phase played alone slides as if the earlier phases had turned the vehicle, so phase 3 from
    // the facing-up start moves it down.
    const cas_suite cas[] = {
        {"roll right", 1,
         {{"mnu_tonneau_droit_start", 0, 0, 0.75, 0}, {"mnu_tonneau_suite_droite", 0, 0, 1.75, 0},
          {"mnu_tonneau_suite_droite", 0, 0, 2.75, 0}}},
        {"roll left", 1,
         {{"mnu_tonneau_gauche_start", 0, 0, 0.75, PI}, {"mnu_tonneau_suite_gauche", 0, 0, 1.75, PI}}},
        {"continuations alone", 1,
         {{"mnu_tonneau_suite_droite", 0, -1, 0, PI / 2}, {"mnu_tonneau_suite_gauche", 0, 0, 0, PI / 2},
          {"mnu_tonneau_suite_gauche", 0, 1, 0, PI / 2}}},
        {"spin right d1", 1,
         {{"mnu_toupie_droit_suite", 1, 0, 1, 0}, {"mnu_toupie_droit_suite", 2, 0, 2, -PI / 2},
          {"mnu_toupie_droit_suite", 3, 0, 3, -PI}, {"mnu_toupie_droit_suite", 4, 0, 4, PI / 2}}},
        {"spin right d4", 4,
         {{"mnu_toupie_droit_suite", 1, 0, 1, 0}, {"mnu_toupie_droit_suite", 2, 0, 2, -PI / 2},
          {"mnu_toupie_droit_suite", 3, 0, 3, -PI}, {"mnu_toupie_droit_suite", 4, 0, 4, PI / 2}}},
        {"spin left d1", 1,
         {{"mnu_toupie_gauche_suite", 1, 0, 1, PI}, {"mnu_toupie_gauche_suite", 2, 0, 2, -PI / 2},
          {"mnu_toupie_gauche_suite", 3, 0, 3, 0}, {"mnu_toupie_gauche_suite", 4, 0, 4, PI / 2}}},
        {"spin left d4", 4,
         {{"mnu_toupie_gauche_suite", 1, 0, 1, PI}, {"mnu_toupie_gauche_suite", 2, 0, 2, -PI / 2},
          {"mnu_toupie_gauche_suite", 3, 0, 3, 0}, {"mnu_toupie_gauche_suite", 4, 0, 4, PI / 2}}},
        {"spin right phase 1 d3", 3, {{"mnu_toupie_droit_suite", 1, 0.75, 0.75, 0}}},
        {"spin left phase 1 d5", 5, {{"mnu_toupie_gauche_suite", 1, 0.25, 1.75, PI}}},
        {"spin right phase 3 alone d2", 2, {{"mnu_toupie_droit_suite", 3, 0.25, -1.75, 0}}},
        {"spin right phase 2 alone d1", 1, {{"mnu_toupie_droit_suite", 2, -1, 0, 0}}},
        {"spin left phase 4 alone d1", 1, {{"mnu_toupie_gauche_suite", 4, -1, 0, PI}}},
        {"fishtail minor right", 1, {{"mnu_fish_min_droite", 0, -0.137928, -0.047668, 1.308997}}},
        {"fishtail minor left", 1, {{"mnu_fish_min_gauche", 0, 0.137928, -0.047668, 1.832596}}},
        {"fishtail major right", 1, {{"mnu_fish_maj_droite", 0, -0.283494, -0.058013, 1.047198}}},
        {"fishtail major left", 1, {{"mnu_fish_maj_gauche", 0, 0.283494, -0.058013, 2.094395}}},
    };
    for (const cas_suite& c : cas) {
        SCOPED_TRACE(c.nom);
        zepion v = depart();
        int difficulte = c.difficulte;
        std::vector<pose> avant;
        for (const etape& e : c.etapes) {
            SCOPED_TRACE(std::string(e.commande) + " " + std::to_string(e.index));
            // Saved before the command runs, so entry i is the pose that undoing step i must
            // restore.
            avant.push_back(de(v));
            const auto maj = executer(e.commande, e.index, v, difficulte, sans_tirage());
            ASSERT_TRUE(maj.has_value());
            EXPECT_EQ(*maj, maj_image::dessiner);
            expect_pose(v, e.x, e.y, e.a);
            EXPECT_EQ(v.r().Count(), static_cast<int>(avant.size()));
            EXPECT_EQ(difficulte, c.difficulte);
        }
        // Undo walks back through every command.
        for (size_t i = avant.size(); i-- > 0;) {
            // The forward poses are checked to six decimals, but undo must return the saved values
            // exactly.
            v.undo();
            expect_pose_exacte(v, avant[i]);
        }
    }
}

// Checks the geometry behind the rounded fishtail poses above: a right fishtail turns clockwise
// about the front left corner, a left one the other way about the front right.
TEST(hazard, fishtails_turn_about_a_front_corner)
{
    struct cas {
        const char* commande;
        coin fixe;
        // Where the fixed corner stands at the start, and the signed turn. A vehicle 0.5 wide and
        // 1 long, centred on (0, 0) and facing up, has its front left corner at (-0.25, 0.5).
        double cx, cy, tour;
    };
    const cas table[] = {
        {"mnu_fish_min_droite", coin::AVG, -0.25, 0.5, -PI / 12},
        {"mnu_fish_min_gauche", coin::AVD, 0.25, 0.5, PI / 12},
        {"mnu_fish_maj_droite", coin::AVG, -0.25, 0.5, -PI / 6},
        {"mnu_fish_maj_gauche", coin::AVD, 0.25, 0.5, PI / 6},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.commande);
        zepion v = depart();
        int d = 1;
        executer(c.commande, 0, v, d, sans_tirage());
        EXPECT_NEAR(coin_x(v, c.fixe), c.cx, 1e-12);
        EXPECT_NEAR(coin_y(v, c.fixe), c.cy, 1e-12);
        EXPECT_NEAR(v.Angle(), PI / 2 + c.tour, 1e-12);
        EXPECT_EQ(v.r().Count(), 1);
    }
}

// Played in order, each phase turns a quarter about the pivot corner of the
// difficulty, which then slides 1 inch the way the vehicle was going (up).
TEST(hazard, spin_phases_turn_about_the_pivot_corner)
{
    // Indexed by difficulty. Entry 0 is filler, and difficulties 1 and 4 turn about the centre,
    // which is why their spins give the same poses in the table above.
    const coin pivots[] = {coin::aucun, coin::aucun, coin::ARG, coin::ARD,
                           coin::aucun, coin::AVG,   coin::AVD};
    for (int d = 1; d <= 6; ++d) {
        for (bool droite : {true, false}) {
            SCOPED_TRACE(std::to_string(d) + (droite ? " droite" : " gauche"));
            zepion v = depart(0.6, 1.4);
            int difficulte = d;
            for (int k = 1; k <= 4; ++k) {
                SCOPED_TRACE(k);
                // Read again before each phase, because the pivot itself moves by 1 every time.
                const double px = coin_x(v, pivots[d]), py = coin_y(v, pivots[d]);
                executer(droite ? "mnu_toupie_droit_suite" : "mnu_toupie_gauche_suite", k, v,
                         difficulte, sans_tirage());
                EXPECT_NEAR(coin_x(v, pivots[d]), px, 1e-12);
                // The slide stays upward in all four phases although the heading changes.
                EXPECT_NEAR(coin_y(v, pivots[d]), py + 1, 1e-12);
                // The expected angle is not wrapped: for a right spin at k = 4 it is PI / 2 - 2 PI
                // = -3 PI / 2, while the vehicle holds PI / 2. Comparing cosine and sine ignores
                // that full turn.
                const double a = PI / 2 + (droite ? -1 : 1) * k * PI / 2;
                EXPECT_NEAR(std::cos(v.Angle()), std::cos(a), 1e-12);
                EXPECT_NEAR(std::sin(v.Angle()), std::sin(a), 1e-12);
                EXPECT_EQ(v.r().Count(), k);
            }
            // After four quarters the stored number itself must be back at its start, not just the
            // direction.
            EXPECT_NEAR(v.Angle(), PI / 2, 1e-12);
        }
    }
}

// Phases run from 1 to 4. Outside that range the call returns an empty result and must change
// neither the pose nor the history.
TEST(hazard, spin_phase_out_of_range_is_no_command)
{
    for (int index : {0, 5, -1}) {
        SCOPED_TRACE(index);
        zepion v = depart();
        int d = 1;
        EXPECT_FALSE(executer("mnu_toupie_droit_suite", index, v, d, sans_tirage()).has_value());
        EXPECT_FALSE(executer("mnu_toupie_gauche_suite", index, v, d, sans_tirage()).has_value());
        expect_pose_exacte(v, {0, 0, PI / 2});
        EXPECT_EQ(v.r().Count(), 0);
    }
}

// --------------------------------------------------------------- random

struct cas_aleatoire {
    const char* commande;
    // Values in the order the command consumes them.
    std::vector<double> tirages;
    const char* equivalent; // the command that must have run
    // Phase given to the equivalent command; the random command itself is called with 0.
    int index;
    int difficulte_apres;
    int enregistrements;
};

// Runs a random command with forced draws, then the plain command it should stand for on a fresh
// vehicle, and expects identical poses.
TEST(hazard, random_commands_follow_their_draws)
{
    // The threshold is 0.5, and 0.5 itself belongs to the upper half. For rolls a low draw means
    // left, but for fishtails it means right. A spin takes three draws: left or right corner, rear
    // or front, then direction. So {0.9, 0.1, 0.9} picks right, rear, right spin, which is
    // difficulty 3. Rolls and spins leave two records, fishtails one.
    const cas_aleatoire cas[] = {
        {"mnu_tonneau_rnd", {0.2}, "mnu_tonneau_gauche_start", 0, 1, 2},
        {"mnu_tonneau_rnd", {0.4999}, "mnu_tonneau_gauche_start", 0, 1, 2},
        {"mnu_tonneau_rnd", {0.5}, "mnu_tonneau_droit_start", 0, 1, 2},
        {"mnu_tonneau_rnd", {0.9}, "mnu_tonneau_droit_start", 0, 1, 2},
        {"mnu_toupie_rnd", {0.1, 0.1, 0.1}, "mnu_toupie_gauche_suite", 1, 2, 2},
        {"mnu_toupie_rnd", {0.9, 0.1, 0.9}, "mnu_toupie_droit_suite", 1, 3, 2},
        {"mnu_toupie_rnd", {0.1, 0.9, 0.2}, "mnu_toupie_gauche_suite", 1, 5, 2},
        {"mnu_toupie_rnd", {0.5, 0.5, 0.5}, "mnu_toupie_droit_suite", 1, 6, 2},
        {"mnu_toupie_rnd", {0.99, 0.99, 0.3}, "mnu_toupie_gauche_suite", 1, 6, 2},
        {"mnu_fish_min_rnd", {0.3}, "mnu_fish_min_droite", 0, 1, 1},
        {"mnu_fish_min_rnd", {0.7}, "mnu_fish_min_gauche", 0, 1, 1},
        {"mnu_fish_maj_rnd", {0.0}, "mnu_fish_maj_droite", 0, 1, 1},
        {"mnu_fish_maj_rnd", {0.5}, "mnu_fish_maj_gauche", 0, 1, 1},
    };
    for (const cas_aleatoire& c : cas) {
        SCOPED_TRACE(std::string(c.commande) + " -> " + c.equivalent);
        zepion v = depart();
        int difficulte = 1;
        faux_tirage t{c.tirages};
        const auto maj = executer(c.commande, 0, v, difficulte, t.f());
        ASSERT_TRUE(maj.has_value());
        EXPECT_EQ(*maj, maj_image::dessiner);
        // A draw too many throws inside faux_tirage; this check catches a draw too few.
        EXPECT_EQ(t.tires, c.tirages.size());
        EXPECT_EQ(difficulte, c.difficulte_apres);
        EXPECT_EQ(v.r().Count(), c.enregistrements);

        zepion attendu = depart();
        // The equivalent must run with the difficulty the draws selected, since that decides the
        // pivot corner.
        int d = c.difficulte_apres;
        executer(c.equivalent, c.index, attendu, d, sans_tirage());
        expect_pose_exacte(v, de(attendu));
    }
}

// What a random command tells it drew is what it did: the side of the
// command it stood for, and for the spin the corner of the difficulty it
// set (2 rear left, 3 rear right, 5 front left, 6 front right).
TEST(hazard, random_commands_tell_what_they_drew)
{
    using coin_tire = tirage_manoeuvre::coin;
    struct cas {
        const char* commande;
        std::vector<double> tirages;
        bool droite;
        coin_tire coin;
    };
    const cas table[] = {
        {"mnu_tonneau_rnd", {0.2}, false, coin_tire::aucun},
        {"mnu_tonneau_rnd", {0.5}, true, coin_tire::aucun},
        {"mnu_toupie_rnd", {0.1, 0.1, 0.1}, false, coin_tire::arriere_gauche},
        {"mnu_toupie_rnd", {0.9, 0.1, 0.9}, true, coin_tire::arriere_droit},
        {"mnu_toupie_rnd", {0.1, 0.9, 0.2}, false, coin_tire::avant_gauche},
        {"mnu_toupie_rnd", {0.5, 0.5, 0.5}, true, coin_tire::avant_droit},
        {"mnu_fish_min_rnd", {0.3}, true, coin_tire::aucun},
        {"mnu_fish_min_rnd", {0.7}, false, coin_tire::aucun},
        {"mnu_fish_maj_rnd", {0.0}, true, coin_tire::aucun},
        {"mnu_fish_maj_rnd", {0.5}, false, coin_tire::aucun},
    };
    // Indexed by the numeric value of the drawn corner, so it depends on the order of that enum.
    // The leading 0 belongs to aucun and is not read, thanks to the test on c.coin below.
    const int difficulte_du_coin[] = {0, 2, 3, 5, 6};
    for (const cas& c : table) {
        SCOPED_TRACE(c.commande);
        zepion v = depart();
        int difficulte = 1;
        faux_tirage t{c.tirages};
        std::optional<tirage_manoeuvre> tire;
        ASSERT_TRUE(executer(c.commande, 0, v, difficulte, t.f(), &tire).has_value());
        ASSERT_TRUE(tire.has_value());
        EXPECT_EQ(tire->droite, c.droite);
        EXPECT_EQ(tire->coin_pivot, c.coin);
        if (c.coin != coin_tire::aucun) {
            EXPECT_EQ(difficulte, difficulte_du_coin[static_cast<int>(c.coin)]);
        }
    }
    // A command that draws nothing tells nothing, even over an old draw;
    // neither does a name that is no command.
    for (const char* commande : {"mnu_tonneau_droit_start", "mnu_translate", "mnu_fish_min_gauche", "mnu_inconnu"}) {
        SCOPED_TRACE(commande);
        zepion v = depart();
        int d = 1;
        // Starts out filled, so a command that merely left the argument untouched would fail.
        std::optional<tirage_manoeuvre> tire = tirage_manoeuvre{true, coin_tire::avant_droit};
        (void)executer(commande, 0, v, d, sans_tirage(), &tire);
        EXPECT_FALSE(tire.has_value());
    }
}

// Compares with written-out poses instead of a second run, so an error shared by a random command
// and its plain equivalent still shows. The draws {0.8, 0.2, 0.8} give the rear right pivot at
// (0.25, -0.5); a clockwise quarter about it moves the centre to (0.75, -0.25), and the slide of 1
// ends at (0.75, 0.75).
TEST(hazard, random_branches_land_where_the_rules_put_them)
{
    struct cas {
        const char* commande;
        std::vector<double> tirages;
        double x, y, a;
    };
    const cas table[] = {
        {"mnu_tonneau_rnd", {0.1}, 0, 0.75, PI},
        {"mnu_tonneau_rnd", {0.8}, 0, 0.75, 0},
        {"mnu_toupie_rnd", {0.8, 0.2, 0.8}, 0.75, 0.75, 0},  // rear right, right spin
        {"mnu_toupie_rnd", {0.2, 0.8, 0.2}, 0.25, 1.75, PI}, // front left, left spin
        {"mnu_fish_min_rnd", {0.1}, -0.137928, -0.047668, 1.308997},
        {"mnu_fish_maj_rnd", {0.6}, 0.283494, -0.058013, 2.094395},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.commande);
        zepion v = depart();
        int d = 1;
        faux_tirage t{c.tirages};
        executer(c.commande, 0, v, d, t.f());
        expect_pose(v, c.x, c.y, c.a);
    }
}

TEST(hazard, random_spin_never_picks_the_centre)
{
    // Includes 0 and values close below 0.5 and 1, to test the edges of both halves.
    const double r[] = {0, 0.25, 0.4999999, 0.5, 0.75, 0.9999999};
    std::set<int> vus;
    for (double r1 : r) {
        for (double r2 : r) {
            zepion v = depart();
            int difficulte = 1;
            // The third draw sets the spin direction and has no part in the difficulty, so it
            // stays fixed.
            faux_tirage t{{r1, r2, 0.5}};
            executer("mnu_toupie_rnd", 0, v, difficulte, t.f());
            EXPECT_TRUE(difficulte == 2 || difficulte == 3 || difficulte == 5 || difficulte == 6)
                << difficulte;
            // The first draw adds 0 or 1, the second 0 or 3, on a base of 2: 0.75 then 0.25 gives
            // 1 + 0 + 2 = 3. The sums possible are 2, 3, 5 and 6, so the centre pivots 1 and 4
            // cannot come up.
            EXPECT_EQ(difficulte, (r1 < 0.5 ? 0 : 1) + 3 * (r2 < 0.5 ? 0 : 1) + 2);
            vus.insert(difficulte);
        }
    }
    EXPECT_EQ(vus, (std::set<int>{2, 3, 5, 6}));
}

// The random command writes its choice into the caller's difficulty and plays phase 1. The later
// phases must receive that same variable, or they would turn about another point.
TEST(hazard, random_spin_difficulty_stays_for_the_next_phases)
{
    zepion v = depart();
    int difficulte = 1;
    faux_tirage t{{0.9, 0.1, 0.9}}; // rear right, right spin
    executer("mnu_toupie_rnd", 0, v, difficulte, t.f());
    ASSERT_EQ(difficulte, 3);
    // Starts at 2 because the random command has already played the first phase.
    for (int k = 2; k <= 4; ++k) {
        const double px = v.posxARD(), py = v.posyARD();
        executer("mnu_toupie_droit_suite", k, v, difficulte, sans_tirage());
        EXPECT_NEAR(v.posxARD(), px, 1e-12);
        EXPECT_NEAR(v.posyARD(), py + 1, 1e-12);
    }
    EXPECT_NEAR(v.Angle(), PI / 2, 1e-12);
}

// Covers the history of random rolls and spins: both of their records hold the pose from before
// the command, so going back past one takes two undos, the second changing nothing visible.
TEST(hazard, random_starts_leave_two_records)
{
    struct cas {
        const char* commande;
        std::vector<double> tirages;
    };
    const cas table[] = {
        {"mnu_tonneau_rnd", {0.2}}, {"mnu_tonneau_rnd", {0.7}},
        {"mnu_toupie_rnd", {0.1, 0.1, 0.1}}, {"mnu_toupie_rnd", {0.9, 0.9, 0.9}},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.commande);
        zepion v = depart();
        int d = 1;
        const pose debut = de(v);
        // An ordinary command comes first so that the history has an entry below the random one,
        // making 1 + 2 = 3 records.
        executer("mnu_translate", 0, v, d, sans_tirage());
        const pose avant = de(v);
        faux_tirage t{c.tirages};
        executer(c.commande, 0, v, d, t.f());
        const pose apres = de(v);
        EXPECT_EQ(v.r().Count(), 3);
        v.undo();
        expect_pose_exacte(v, avant);
        v.undo();
        expect_pose_exacte(v, avant);
        v.undo();
        expect_pose_exacte(v, debut);
        // A fourth undo on three records finds nothing left and must leave the pose as it is.
        v.undo();
        expect_pose_exacte(v, debut);
        // And redo comes back to the pose after the command.
        v.redo();
        v.redo();
        // Three redos match the three undos that had an effect on the history.
        v.redo();
        expect_pose_exacte(v, apres);
    }
}

// Unlike random rolls and spins, a random fishtail needs a single undo, so two of them are taken
// back by two.
TEST(hazard, random_fishtail_records_once)
{
    zepion v = depart();
    int d = 1;
    faux_tirage t{{0.2, 0.8}};
    executer("mnu_fish_min_rnd", 0, v, d, t.f());
    // This second function shares the counter of the first, so the command gets 0.8 and not 0.2
    // again.
    executer("mnu_fish_maj_rnd", 0, v, d, t.f());
    EXPECT_EQ(v.r().Count(), 2);
    v.undo();
    v.undo();
    expect_pose_exacte(v, {0, 0, PI / 2});
}

} // namespace
} // namespace vorlan::test
