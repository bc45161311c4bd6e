// Selection, drags and pivots through the board view's mouse handlers.
#include "faux_hote.h"

#include "model/pi.h"
#include "partie/cap.h"

#include <cmath>

namespace vorlan::test {
namespace {

using souris = outils_test;

// The handler picks the vehicle closest to the clicked board point. From (0,32) the first vehicle
// is about 24.2 inches away, the second about 32.3 and the third about 48.3, so the far corner
// still selects the first.
TEST_F(souris, click_selects_nearest_and_redraws_only_on_change)
{
    // The redraw figure is a running total, since the host is not reset between rows. The order of
    // the rows therefore matters: the third keeps the 1 reached by the second because its
    // selection does not change.
    struct cas {
        double X, Y;
        int attendue;
        int redessins;
    };
    const cas table[] = {
        {11, 9, 1, 0},   // already selected: no redraw
        {29, 21, 2, 1},  // new selection
        {31, 19, 2, 1},  // same again
        {39, 4, 3, 2},
        {0, 32, 1, 3},   // far corner, nearest is the first
    };
    for (const cas& c : table) {
        clic(c.X, c.Y);
        EXPECT_EQ(p.j.voiture_courante, c.attendue) << c.X << "," << c.Y;
        EXPECT_EQ(hote.redessins, c.redessins) << c.X << "," << c.Y;
    }
    EXPECT_EQ(e.outil, outil_souris::selection);
}

TEST_F(souris, click_with_a_key_held_or_no_button_changes_nothing)
{
    // Starting from the state that waits for a firing origin makes a wrongly accepted click
    // visible: it would advance the tool and fill point1, as well as select vehicle 2.
    e.outil = outil_souris::tir_attend_origine;
    const struct {
        int button, shift;
    } table[] = {{bouton_gauche, touche_shift}, {bouton_gauche, touche_ctrl},
                 {bouton_droit, touche_alt},    {bouton_gauche, touche_shift | touche_ctrl},
                 {0, 0}};
    for (const auto& c : table) {
        clic(30, 20, c.button, c.shift);
        EXPECT_EQ(p.j.voiture_courante, 1);
        EXPECT_EQ(e.outil, outil_souris::tir_attend_origine);
        EXPECT_EQ(e.point1_x, 0);
    }
    EXPECT_EQ(hote.redessins, 0);
}

TEST_F(souris, right_click_in_state_1_sets_origin_and_selects)
{
    e.outil = outil_souris::tir_attend_origine;
    clic(30, 20, bouton_droit);
    EXPECT_EQ(e.outil, outil_souris::tir_attend_visee);
    EXPECT_EQ(p.j.voiture_courante, 2);
    // The origin is kept in Map twips, not in board inches: (30,20) becomes 30 * 150 = 4500 across
    // and (32 - 20) * 150 = 1800 down, because the view's Y axis points downwards.
    EXPECT_FLOAT_EQ(e.point1_x, vx(30));
    EXPECT_FLOAT_EQ(e.point1_y, vy(20));
}

TEST_F(souris, status_line_follows_the_pointer)
{
    // The pointer is 3 inches across and 4 up from Bob at (10,10), hence the distance of 5.
    bouge(13, 14);
    EXPECT_EQ(hote.titre, QStringLiteral("Bob(10,10,0°) dist =5(-1)  difficulté = 1"));
}

TEST_F(souris, shift_drag_records_one_entry_and_rations_redraws)
{
    // The cursor is noted first so that the later check measures the advance made by this one
    // gesture, whatever value the cursor starts from.
    zepion& v = p.j.voitures.Item(1);
    const int curseur = v.curseur_historique();
    for (int i = 1; i <= 12; ++i) {
        bouge(10 + i * 0.5, 10, bouton_gauche, touche_shift);
        EXPECT_TRUE(e.deplacement_memorise);
        // Ten steps only add outlines. The eleventh redraws and brings the counter back to 0, so
        // the twelfth leaves it at 1 and the total of redraws stays at 1.
        EXPECT_EQ(hote.redessins, i >= 11 ? 1 : 0) << "step " << i;
        EXPECT_EQ(e.compteur_traces, i >= 11 ? i - 11 : i) << "step " << i;
        if (i != 11) { // the eleventh step's redraw wipes the outlines
            EXPECT_GT(p.Map.line_count(couche::transitoire), 0);
        }
    }
    // The fake host's redraw clears the timer flag, so the drag has to switch it on again after
    // the redraw of step eleven.
    EXPECT_TRUE(hote.minuterie);
    EXPECT_DOUBLE_EQ(v.Posx(), 16);
    EXPECT_DOUBLE_EQ(v.Posy(), 10);
    EXPECT_DOUBLE_EQ(v.Angle(), 0);
    ASSERT_TRUE(v.has_history());
    EXPECT_EQ(v.r().Count(), 1);
    EXPECT_EQ(v.curseur_historique(), curseur + 1);
    EXPECT_DOUBLE_EQ(v.r().Item(1).x, 10); // the pose before the first step

    // A move with no button and no key closes the gesture. It redraws because the counter is still
    // 1 after step twelve; the same move with the counter at 0 does not.
    bouge(20, 20); // ends the drag
    EXPECT_EQ(hote.redessins, 2);
    EXPECT_FALSE(e.deplacement_memorise);
    EXPECT_EQ(e.compteur_traces, 0);
    EXPECT_FALSE(hote.minuterie);

    bouge(21, 20); // nothing left to wipe
    EXPECT_EQ(hote.redessins, 2);
}

TEST_F(souris, short_drag_then_plain_move_redraws_once_and_stops_timer)
{
    // Three steps stay below the redraw threshold, so their outlines remain on the transient layer
    // until the plain move wipes them.
    for (int i = 1; i <= 3; ++i)
        bouge(10 + i, 10, bouton_gauche, touche_shift);
    EXPECT_EQ(hote.redessins, 0);
    EXPECT_TRUE(hote.minuterie);
    bouge(15, 15);
    EXPECT_EQ(hote.redessins, 1);
    EXPECT_FALSE(hote.minuterie);
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 0);
}

TEST_F(souris, drag_resumed_with_shift_still_held_adds_no_entry)
{
    zepion& v = p.j.voitures.Item(1);
    // The first step records the pose. The flag it sets survives a move with Shift alone, so the
    // step that follows joins the same gesture and one undo entry covers both.
    bouge(11, 10, bouton_gauche, touche_shift);
    bouge(12, 10, 0, touche_shift); // button released, Shift held
    EXPECT_TRUE(e.deplacement_memorise);
    bouge(13, 10, bouton_gauche, touche_shift);
    EXPECT_EQ(v.r().Count(), 1);
    bouge(14, 10);
    bouge(15, 10, bouton_gauche, touche_shift); // a new gesture
    EXPECT_EQ(v.r().Count(), 2);
}

TEST_F(souris, moves_that_are_not_drags)
{
    // None of these pairs is one of the four drags: left or right alone, with Shift alone for the
    // vehicle or Ctrl alone for the scenery.
    const struct {
        int button, shift;
    } table[] = {{bouton_gauche | bouton_droit, touche_shift},
                 {bouton_milieu, touche_shift},
                 {bouton_gauche, touche_shift | touche_ctrl},
                 {bouton_gauche, touche_alt},
                 {bouton_droit, touche_shift | touche_ctrl},
                 {bouton_milieu, touche_ctrl}};
    for (const auto& c : table) {
        bouge(25, 25, c.button, c.shift);
        EXPECT_DOUBLE_EQ(p.j.voitures.Item(1).Posx(), 10);
        EXPECT_DOUBLE_EQ(p.j.voitures.Item(1).Angle(), 0);
        EXPECT_DOUBLE_EQ(p.j.decors.Item(1).Posx(), 20);
        EXPECT_DOUBLE_EQ(p.j.decors.Item(1).Angle(), 0.5);
    }
    // The history is asked for before it is read: the && stops there when the piece has none, and
    // an empty history is accepted too.
    EXPECT_FALSE(p.j.voitures.Item(1).has_history() && p.j.voitures.Item(1).r().Count() > 0);
    EXPECT_EQ(e.compteur_traces, 0);
    EXPECT_FALSE(hote.minuterie);
}

TEST_F(souris, shift_ctrl_move_ends_a_drag)
{
    bouge(11, 10, bouton_gauche, touche_shift);
    // Both keys together match no drag, so this move acts as a plain one: the outlines are wiped
    // and the vehicle stays at 11, not 12.
    bouge(12, 10, bouton_gauche, touche_shift | touche_ctrl);
    EXPECT_EQ(hote.redessins, 1);
    EXPECT_FALSE(e.deplacement_memorise);
    EXPECT_DOUBLE_EQ(p.j.voitures.Item(1).Posx(), 11);
}

// A scenery piece has no history to bound its gestures: a press, with a key
// held or not, or a plain move starts the next one, so that two drags of
// the same piece in a row are two gestures.
TEST_F(souris, a_scenery_gesture_starts_at_a_press_or_after_a_plain_move)
{
    bouge(22, 26, bouton_gauche, touche_ctrl);
    bouge(23, 26, bouton_gauche, touche_ctrl);
    clic(23, 26, bouton_gauche, touche_ctrl); // pressed again, Ctrl held
    bouge(24, 26, bouton_gauche, touche_ctrl);
    // Passing from the left button to the right one turns a move into a pivot, yet without a press
    // or a plain move between them it remains the same gesture.
    bouge(25, 26, bouton_droit, touche_ctrl);
    bouge(26, 26);                            // a plain move ends it
    bouge(26, 27, bouton_droit, touche_ctrl);
    bouge(26, 28, bouton_droit, touche_ctrl);
    EXPECT_EQ(hote.premiers, (std::vector<bool>{true, false, true, false, true, false}));
    // A vehicle's gesture keeps the rule of its history.
    hote.premiers.clear();
    bouge(11, 10, bouton_gauche, touche_shift);
    bouge(12, 10, bouton_gauche, touche_shift);
    EXPECT_EQ(hote.premiers, (std::vector<bool>{true, false}));
}

// The fixed point of the pivot, by difficulty, read from the piece's own
// corner functions.
struct cas_pivot {
    int difficulte;
    double (zepion::*px)() const;
    double (zepion::*py)() const;
};

TEST_F(souris, pivot_keeps_its_point_in_place)
{
    const cas_pivot table[] = {
        {1, &zepion::Posx, &zepion::Posy},       {2, &zepion::posxARG, &zepion::posyARG},
        {3, &zepion::posxARD, &zepion::posyARD}, {4, &zepion::Posx, &zepion::Posy},
        {5, &zepion::posxAVG, &zepion::posyAVG}, {6, &zepion::posxAVD, &zepion::posyAVD},
    };
    const double pointeurs[][2] = {{30, 25}, {5, 2}, {14, 30}, {20, 1}};
    for (const cas_pivot& c : table) {
        // The pose is set again for each difficulty, so that the fixed point is computed from the
        // same start and not from where the previous pivot left the vehicle.
        p.j.voitures.Item(1).set_Posx(20);
        p.j.voitures.Item(1).set_Posy(15);
        p.j.voitures.Item(1).set_Angle(0.3);
        p.j.voitures.Item(1).set_w(1.5);
        p.j.voitures.Item(1).set_h(3);
        p.j.difficulte = c.difficulte;
        zepion& v = p.j.voitures.Item(1);
        const double fx = (v.*c.px)();
        const double fy = (v.*c.py)();
        for (const auto& t : pointeurs) {
            bouge(t[0], t[1], bouton_droit, touche_shift);
            EXPECT_NEAR((v.*c.px)(), fx, 1e-9) << "difficulte " << c.difficulte;
            EXPECT_NEAR((v.*c.py)(), fy, 1e-9) << "difficulte " << c.difficulte;
            // The heading runs from the fixed point, not always the centre. At difficulty 1,
            // pointer (30,25) about (20,15) gives PI/4, and (5,2) gives about -2.43, within the
            // range of atan2.
            EXPECT_NEAR(v.Angle(), std::atan2(t[1] - fy, t[0] - fx), 1e-9)
                << "difficulte " << c.difficulte << " pointer " << t[0] << "," << t[1];
        }
        bouge(0, 0); // end the gesture
    }
    // Six rows of four steps leave six entries: the closing plain move separates the gestures, and
    // setting the pose directly adds nothing.
    EXPECT_EQ(p.j.voitures.Item(1).r().Count(), 6); // one entry per gesture
}

TEST_F(souris, ctrl_drag_moves_and_turns_the_object_without_history)
{
    zepion& o = p.j.decors.Item(1);
    bouge(22, 26, bouton_gauche, touche_ctrl);
    EXPECT_DOUBLE_EQ(o.Posx(), 22);
    EXPECT_DOUBLE_EQ(o.Posy(), 26);
    EXPECT_DOUBLE_EQ(o.Angle(), 0.5);
    EXPECT_TRUE(hote.minuterie);
    // This flag belongs to the vehicle's history, so a scenery drag leaves it false even while the
    // timer runs.
    EXPECT_FALSE(e.deplacement_memorise);

    p.j.difficulte = 2; // the object turns about its centre whatever the difficulty
    // The pointer is straight below the centre (22,26), hence -PI/2; the next one is straight to
    // its left, hence PI.
    bouge(22, 20, bouton_droit, touche_ctrl);
    EXPECT_DOUBLE_EQ(o.Posx(), 22);
    EXPECT_DOUBLE_EQ(o.Posy(), 26);
    EXPECT_DOUBLE_EQ(o.Angle(), -PI / 2);
    bouge(10, 26, bouton_droit, touche_ctrl);
    EXPECT_NEAR(o.Angle(), PI, 1e-12);
    // The move and the two pivots share one counter with each other, still short of the redraw
    // threshold.
    EXPECT_EQ(e.compteur_traces, 3);
    EXPECT_FALSE(o.has_history() && o.r().Count() > 0);
    EXPECT_FALSE(p.j.voitures.Item(1).has_history() && p.j.voitures.Item(1).r().Count() > 0);
}

TEST_F(souris, no_vehicle_or_no_object_skips_status_and_drags)
{
    // The current vehicle number stays 1 over an empty collection, and 0 stands for no scenery
    // selected although the piece is still there. Both must be checked before a piece is read.
    p.j.voitures.clean_collection();
    p.j.objet_courant = 0;
    clic(10, 10);
    EXPECT_EQ(p.j.voiture_courante, 1); // nothing to select
    EXPECT_EQ(hote.redessins, 0);
    bouge(12, 12);
    bouge(13, 12, bouton_gauche, touche_shift);
    bouge(14, 12, bouton_droit, touche_shift);
    bouge(15, 12, bouton_gauche, touche_ctrl);
    bouge(16, 12, bouton_droit, touche_ctrl);
    EXPECT_EQ(hote.titres, 0);
    EXPECT_EQ(e.compteur_traces, 0);
    EXPECT_DOUBLE_EQ(p.j.decors.Item(1).Posx(), 20);

    // The tools still work without a vehicle.
    e.outil = outil_souris::mesure_attend_depart;
    // The click sets the start of the measure and the move reads it: 3 across and 4 up give D=5,
    // with no vehicle needed.
    clic(10, 10);
    bouge(13, 14);
    EXPECT_EQ(hote.titre, QStringLiteral("D=5"));
}

TEST_F(souris, selection_out_of_range_is_not_described)
{
    // Three vehicles exist, so 7 points past the end. Moves must ignore it, while a click replaces
    // it with a valid selection.
    p.j.voiture_courante = 7;
    bouge(12, 12, bouton_gauche, touche_shift);
    EXPECT_EQ(hote.titres, 0);
    EXPECT_EQ(e.compteur_traces, 0);
    clic(30, 20);
    EXPECT_EQ(p.j.voiture_courante, 2);
}

TEST(cap_vers, heading_rule)
{
    // Results run from -PI/2 up to, but not including, 3*PI/2, so down-left gives 5*PI/4 and not
    // -3*PI/4. A pointer on the point itself counts as straight below.
    const struct {
        double px, py, x, y, attendu;
    } table[] = {
        {1, 1, 1, 5, PI / 2},        // straight above
        {1, 1, 1, -3, -PI / 2},      // straight below
        {1, 1, 1, 1, -PI / 2},       // on the point
        {1, 1, -4, 1, PI},           // straight left
        {1, 1, 6, 1, 0},             // straight right
        {0, 0, 1, 1, PI / 4},
        {0, 0, -1, -1, PI / 4 + PI}, // up to 3*PI/2 before normalising
        {0, 0, -1, 1, 3 * PI / 4},
        {0, 0, 1, -1, -PI / 4},
    };
    for (const auto& c : table)
        EXPECT_NEAR(cap_vers(c.px, c.py, c.x, c.y), c.attendu, 1e-14)
            << c.px << "," << c.py << " -> " << c.x << "," << c.y;
    // Straight up and straight left must be exact, with no rounding tolerance.
    EXPECT_EQ(cap_vers(1, 1, 1, 5), PI / 2);
    EXPECT_EQ(cap_vers(1, 1, -4, 1), PI);
}

TEST(direction_vue, screen_directions)
{
    EXPECT_NEAR(direction_vue(0, 0, 5, 0), 0, 1e-15);      // right
    EXPECT_NEAR(direction_vue(0, 0, -5, 0), PI, 1e-15);    // left
    EXPECT_NEAR(direction_vue(0, 0, 1, 1), PI / 4, 1e-15); // down-right on screen
    // The angle jumps by a full turn at the upward vertical: both values name the same direction,
    // reached from either side. The 1e-10 offset tilts the line by about 2e-11 radian, well inside
    // the tolerance.
    EXPECT_NEAR(direction_vue(0, 0, -1e-10, -5), 3 * PI / 2, 1e-9); // up, from the left
    EXPECT_NEAR(direction_vue(0, 0, 1e-10, -5), -PI / 2, 1e-9);     // up, from the right
}

} // namespace
} // namespace vorlan::test
