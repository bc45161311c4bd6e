/*
 * Checks how a board is laid out in a client area and moved by its scroll bars. A table of client
 * and board sizes goes through calculer_disposition, and bar visibility, viewport size and bar
 * ranges are compared row by row. Further tests cover where the bars sit, a client area with no
 * surface, and the offset decalage derives from a bar position. The last test compares
 * echelle_ouverture with the scale a plateau reports after mise_en_place.
 */
#include "view/disposition.h"

#include <gtest/gtest.h>

using namespace vorlan;

namespace {

// Rows are filled by position, so a field added or moved here changes the meaning of the numbers
// in the table below.
struct attendu {
    const char* cas;
    double Wc, Hc, W, H;
    bool h_vis, v_vis;
    float bw, bh;
    int h_max, h_large, h_small;
    int v_max, v_large, v_small;
};

// Bars 255 twips thick. Hidden bars keep their defaults (1, 1, 1).
const attendu cas[] = {
    {"board smaller than the client area", 5000, 4000, 1695, 1130,
     false, false, 1695, 1130, 1, 1, 1, 1, 1, 1},
    {"board as high as the client less the bar", 5000, 4000, 1000, 3745,
     false, true, 4745, 4000, 1, 1, 1, 1, 1, 1},
    {"one twip lower: no bar", 5000, 4000, 1000, 3744,
     false, false, 1000, 3744, 1, 1, 1, 1, 1, 1},
    {"board 40000 twips wider than the viewport", 6000, 4000, 45745, 10000,
     true, true, 5745, 3745, 32000, 4019, 403, 6255, 2342, 235},
    // Wc - TV <= W although the vertical bar is hidden: the bar still shows.
    {"width between client less bar and client", 5000, 4000, 4900, 100,
     true, false, 5000, 3745, 1, 1, 1, 1, 1, 1},
    {"zoom 0", 5000, 4000, 0, 0, false, false, 0, 0, 1, 1, 1, 1, 1, 1},
    // nint(100.5) = 100: halves go to the even neighbour.
    {"half twip rounds to even", 6000, 4000, 5845.5, 10000,
     true, true, 5745, 3745, 100, 98, 11, 6255, 2342, 235},
    // A client area thinner than a bar: sizes held at 0, page step kept >= 1.
    {"client thinner than a bar", 100, 100, 1000, 1000,
     true, true, 0, 0, 1000, 1, 1, 1000, 1, 1},
};

} // namespace

TEST(calculer_disposition, layout_table)
{
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // In the row that is 40000 twips too wide, 45745 - 5745 = 40000 is held at 32000, and the
        // page step is the visible share of that range: 32000 * 5745 / 45745 = 4018.8, expected as
        // 4019.
        const disposition d = calculer_disposition(c.Wc, c.Hc, c.W, c.H);
        EXPECT_FALSE(d.vide);
        EXPECT_EQ(d.horizontale.visible, c.h_vis);
        EXPECT_EQ(d.verticale.visible, c.v_vis);
        EXPECT_FLOAT_EQ(d.background_width, c.bw);
        EXPECT_FLOAT_EQ(d.background_height, c.bh);
        EXPECT_EQ(d.horizontale.max, c.h_max);
        EXPECT_EQ(d.horizontale.large_change, c.h_large);
        EXPECT_EQ(d.horizontale.small_change, c.h_small);
        EXPECT_EQ(d.verticale.max, c.v_max);
        EXPECT_EQ(d.verticale.large_change, c.v_large);
        EXPECT_EQ(d.verticale.small_change, c.v_small);
        // Independent of the table: a row entered with a page step of 0 could pass the equality
        // checks above but would still fail here.
        EXPECT_GE(d.horizontale.large_change, 1);
        EXPECT_GE(d.verticale.large_change, 1);
    }
}

TEST(calculer_disposition, bars_sit_along_the_viewport)
{
    // The two thicknesses differ so that a swap shows: 200 is taken from the height by the
    // horizontal bar, 300 from the width by the vertical one.
    const disposition d = calculer_disposition(6000, 4000, 20000, 9000, 200, 300);
    ASSERT_TRUE(d.horizontale.visible && d.verticale.visible);
    EXPECT_FLOAT_EQ(d.background_width, 5700);
    EXPECT_FLOAT_EQ(d.background_height, 3800);
    EXPECT_FLOAT_EQ(d.horizontale.left, 0);
    EXPECT_FLOAT_EQ(d.horizontale.top, 3800);
    // Each bar ends with the viewport, so the 300 x 200 corner belongs to neither.
    EXPECT_FLOAT_EQ(d.horizontale.length, 5700);
    EXPECT_FLOAT_EQ(d.verticale.left, 5700);
    EXPECT_FLOAT_EQ(d.verticale.top, 0);
    EXPECT_FLOAT_EQ(d.verticale.length, 3800);
    // The range is the hidden part of the board, 20000 - 5700 and 9000 - 3800, both under the
    // 32000 cap.
    EXPECT_EQ(d.horizontale.max, 14300);
    EXPECT_EQ(d.verticale.max, 5200);
}

TEST(calculer_disposition, empty_client_area_lays_out_nothing)
{
    // One zero side is enough to empty the area. The board is large enough to need both bars in
    // the 6000 x 4000 client above, so bars hidden here come from the empty area.
    for (auto [wc, hc] : {std::pair{0.0, 4000.0}, {5000.0, 0.0}, {0.0, 0.0}}) {
        const disposition d = calculer_disposition(wc, hc, 20000, 9000);
        EXPECT_TRUE(d.vide);
        EXPECT_FALSE(d.horizontale.visible);
        EXPECT_FALSE(d.verticale.visible);
    }
}

TEST(decalage, board_offset_for_a_bar_position)
{
    // The expected offset is -D * v / (max + 1), so the last position stops just short of D: 1000
    // * 1000 / 1001 is about 999.
    const struct { double D; int v, max; double offset; } cases[] = {
        {1000, 0, 1000, 0},
        {1000, 1000, 1000, -1000.0 * 1000 / 1001},
        {40000, 1, 32000, -40000.0 / 32001},
        {40000, 32000, 32000, -40000.0 * 32000 / 32001},
        {-300, 1, 1, 150}, // viewport wider than the board: moves right
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(decalage(c.D, c.v, c.max), c.offset) << c.D << " " << c.v;
}

#include "view/plateau.h"

namespace {

// The mail and the view pictures take the board's size at "x1" from a plain
// function: it must give Map's own numbers, to the bit, whatever the board.
TEST(echelle_ouverture, gives_the_size_map_takes_when_the_window_opens)
{
    struct cas_plateau {
        double largeur, hauteur;
        int fenetre;
    };
    for (const cas_plateau c : {cas_plateau{48, 32, 801}, cas_plateau{72, 48, 801}, cas_plateau{30, 47.3, 801},
                                cas_plateau{100, 7, 801}, cas_plateau{48, 32, 1203}, cas_plateau{13.7, 9.1, 640}}) {
        jeu j;
        j.largeur_plateau = c.largeur;
        j.hauteur_plateau = c.hauteur;
        plateau p(j);
        p.mise_en_place(c.fenetre);
        const repere e = echelle_ouverture(c.largeur, c.hauteur, c.fenetre);
        // EXPECT_EQ allows no rounding tolerance, so the same formula with its operations in
        // another order could fail here.
        EXPECT_EQ(e.W, p.echelle().W) << c.largeur << " x " << c.hauteur;
        EXPECT_EQ(e.H, p.echelle().H) << c.largeur << " x " << c.hauteur;
        EXPECT_EQ(e.largeur_plateau, c.largeur);
        EXPECT_EQ(e.hauteur_plateau, c.hauteur);
    }
}

} // namespace
