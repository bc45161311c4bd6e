#include "model/collection.h"
#include "model/pi.h"
#include "view/dessin.h"
#include "view/picture_box.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace vorlan;

namespace {

constexpr QRgb fond = 0xff3a4a5au;
constexpr QRgb grille = 0xff0a0a0au;
constexpr QRgb rouge = 0xffff0000u;
constexpr QRgb vert = 0xff00ff00u;
constexpr QRgb cyan = 0xff00ffffu;
constexpr QRgb blanc = 0xffffffffu;
constexpr QRgb noir = 0xff000000u;

// A w x h pixel surface, cleared to its background, memory on or off.
void surface(picture_box& s, int w, int h, bool memoire = true)
{
    s.set_size(w * 15.0f, h * 15.0f);
    s.set_memoire(true);
    s.cls();
    s.set_memoire(memoire);
}

QImage tout(const picture_box& s)
{
    return s.grab(QRect(0, 0, s.pixel_width(), s.pixel_height()));
}

zepion piece(double x, double y, double angle, double w, double h, const char* nom = "")
{
    zepion p;
    p.set_Posx(x);
    p.set_Posy(y);
    p.set_Angle(angle);
    p.set_w(w);
    p.set_h(h);
    p.set_Notes(nom);
    return p;
}

using pixels = std::set<std::pair<int, int>>;

pixels where(const QImage& img, QRgb c)
{
    pixels s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c)
                s.insert({x, y});
    return s;
}

pixels changed(const QImage& img)
{
    pixels s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != fond)
                s.insert({x, y});
    return s;
}

} // namespace

TEST(dessiner_grille, one_line_per_inch_of_each_family)
{
    const struct { int a, b, lignes; } cases[] = {
        {48, 32, 80}, {48, 0, 48}, {0, 32, 32}, {0, 0, 0}, {3, 2, 5},
    };
    for (const auto& c : cases) {
        picture_box s;
        surface(s, 48, 32);
        dessiner_grille(s, c.a, c.b);
        EXPECT_EQ(s.line_count(couche::persistante), c.lignes) << c.a << "x" << c.b;
    }
}

// Two pixels per inch: the lines lie on the even rows and columns, none
// along the top and left edges, and the last ones on the bottom and right
// edges, just outside the last pixel row and column. Enlarging the surface
// afterwards (the lines keep their place) brings those last lines in view.
TEST(dessiner_grille, lines_split_the_surface_and_end_on_the_far_edges)
{
    picture_box s;
    surface(s, 96, 64);
    dessiner_grille(s, 48, 32);
    const QImage img = tout(s);
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ(img.pixel(1, y) == grille, y > 0 && y % 2 == 0) << "row " << y;
    for (int x = 0; x < 96; ++x)
        EXPECT_EQ(img.pixel(x, 1) == grille, x > 0 && x % 2 == 0) << "column " << x;

    s.set_size(100 * 15.0f, 70 * 15.0f);
    const QImage grand = tout(s);
    for (int x = 0; x < 96; ++x)
        EXPECT_EQ(grand.pixel(x, 64), grille) << x;
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ(grand.pixel(96, y), grille) << y;
    EXPECT_NE(grand.pixel(97, 64), grille);
    EXPECT_NE(grand.pixel(96, 65), grille);
    EXPECT_NE(grand.pixel(98, 10), grille);
}

// One pixel per inch; the point (10.5, 20.5) inches is pixel (10, 11).
TEST(tracer_ligne, vertical_horizontal_and_nearly_horizontal)
{
    {
        picture_box s;
        surface(s, 48, 32, false);
        tracer_ligne(s, 48, 32, 10.5, 20.5, PI / 2);
        const QImage img = tout(s);
        const pixels g = where(img, vert);
        // From the bottom edge up to the top edge, whose end pixel is left out.
        pixels attendu;
        for (int y = 1; y < 32; ++y)
            attendu.insert({10, y});
        EXPECT_EQ(g, attendu);
    }
    for (double angle : {0.0, PI}) {
        SCOPED_TRACE(angle);
        picture_box s;
        surface(s, 48, 32, false);
        tracer_ligne(s, 48, 32, 10.5, 20.5, angle, qRgb(0, 128, 0));
        const QImage img = tout(s);
        // Sine of PI is about 3e-15, not 0: the slope formula sends the ends
        // some 1e17 twips away, yet the line crosses the whole width on the
        // point's row.
        const pixels g = where(img, 0xff008000u);
        pixels attendu;
        for (int x = 0; x < 48; ++x)
            attendu.insert({x, 11});
        EXPECT_EQ(g, attendu);
        EXPECT_EQ(s.line_count(couche::transitoire), 1);
        EXPECT_EQ(s.line_count(couche::persistante), 0);
    }
}

// A 45 degree line through the surface's centre crosses it corner to corner.
TEST(tracer_ligne, diagonal_through_the_point)
{
    picture_box s;
    surface(s, 32, 32, false);
    tracer_ligne(s, 32, 32, 16, 16, PI / 4);
    const QImage img = tout(s);
    const pixels g = where(img, vert);
    EXPECT_GE(g.size(), 30u);
    for (const auto& [x, y] : g)
        EXPECT_LE(std::abs(x + y - 32), 1) << x << "," << y;
}

// Facing up at (24, 16) inches, 10 wide and 20 long, one pixel per inch on
// a 48 x 32 surface: the rear-right corner is pixel (29, 26), the front
// edge runs along row 6 from x = 29 to 19.
TEST(draw, facing_up_front_edge_on_top_in_colour_others_inverted)
{
    picture_box s;
    surface(s, 48, 32, false);
    const zepion p = piece(24, 16, PI / 2, 10, 20);
    draw(p, s, 48, 32, rouge);
    const QImage img = tout(s);
    pixels front;
    for (int x = 20; x <= 29; ++x)
        front.insert({x, 6});
    EXPECT_EQ(where(img, rouge), front);
    const pixels touched = changed(img);
    for (const auto& [x, y] : touched) {
        if (front.count({x, y}))
            continue;
        EXPECT_EQ(img.pixel(x, y), fond ^ 0x00ffffffu) << x << "," << y;
        EXPECT_TRUE(x == 19 || x == 29 || y == 26) << x << "," << y;
        EXPECT_GE(y, 6);
    }
    // Right side 20, front 10, left 20, rear 10, each corner once.
    EXPECT_EQ(touched.size(), 60u);
}

TEST(draw, twice_leaves_only_the_front_edge)
{
    const double angles[] = {PI / 2, 0, 0.3, -2.1, PI};
    for (double a : angles) {
        SCOPED_TRACE(a);
        picture_box once, twice;
        surface(once, 48, 32, false);
        surface(twice, 48, 32, false);
        const zepion p = piece(24, 16, a, 7, 15);
        draw(p, once, 48, 32, cyan);
        draw(p, twice, 48, 32, cyan);
        draw(p, twice, 48, 32, cyan);
        const QImage one = tout(once), two = tout(twice);
        const pixels front = where(one, cyan);
        EXPECT_FALSE(front.empty());
        EXPECT_GT(changed(one).size(), front.size());
        EXPECT_EQ(changed(two), where(two, cyan));
        EXPECT_EQ(where(two, cyan), front);
    }
}

// Ten pixels per inch. A piece of 4 x 8 inches at (24, 16) turned 45
// degrees: its leftmost corner is the rear-left one (x = 24 - 4.243) and its
// lowest the rear-right one (y = 16 - 4.243), so the name's box starts at
// pixel (197.6, 202.4).
TEST(writename, starts_at_leftmost_x_below_lowest_corner)
{
    picture_box s;
    surface(s, 480, 320, false);
    const zepion p = piece(24, 16, PI / 4, 4, 8, "Bolide");
    ASSERT_LT(p.posxARG(), p.posxARD());
    ASSERT_LT(p.posyARD(), p.posyARG());
    writename(p, s, 48, 32, cyan);
    const QImage img = tout(s);
    const pixels r = where(img, rouge);
    ASSERT_FALSE(r.empty());
    EXPECT_TRUE(where(img, cyan).empty());
    int xmin = 10000, ymin = 10000;
    for (const auto& [x, y] : r) {
        xmin = std::min(xmin, x);
        ymin = std::min(ymin, y);
    }
    EXPECT_GE(xmin, 197);
    EXPECT_LE(xmin, 200);
    EXPECT_GE(ymin, 202);
    EXPECT_LE(ymin, 212);
    // Nothing but the text and the background.
    EXPECT_EQ(changed(img).size(), r.size());
}

// The pen mode is left as it was: a line after the names keeps its colour.
TEST(writename, leaves_lines_in_their_colour)
{
    picture_box s;
    surface(s, 480, 320, false);
    writename(piece(24, 16, 0, 2, 4, "Nom"), s, 48, 32, 0);
    tracer_ligne(s, 48, 32, 5.05, 5.05, PI / 2);
    EXPECT_EQ(tout(s).pixel(50, 100), vert);
}

// The collections give each piece the caller's (h, m) as its (m, h): with
// a board 48 wide and 32 high passed in that order, the piece at (24, 16)
// lands in the middle of the surface. The selected piece is red (vehicles)
// or white (scenery), the others cyan or black.
TEST(draw, collections_colour_the_selected_piece)
{
    voitures v;
    decors d;
    for (int i = 0; i < 3; ++i) {
        v.Add({.Posx = 8.0 + 16 * i, .Posy = 10, .Angle = PI / 2, .w = 4, .h = 6});
        d.Add({.Posx = 8.0 + 16 * i, .Posy = 24, .Angle = PI / 2, .w = 4, .h = 4});
    }
    const struct { int current; QRgb v[3]; QRgb d[3]; } cases[] = {
        {2, {cyan, rouge, cyan}, {noir, blanc, noir}},
        {0, {cyan, cyan, cyan}, {noir, noir, noir}},
        {3, {cyan, cyan, rouge}, {noir, noir, blanc}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        picture_box s;
        surface(s, 96, 64, false); // two pixels per inch
        draw(v, s, 48, 32, c.current);
        draw(d, s, 48, 32, c.current);
        const QImage img = tout(s);
        for (int i = 0; i < 3; ++i) {
            // Front edges: vehicles at y = 13 inches (row 38), scenery at
            // y = 26 (row 12); the middle of each at x = 8 + 16 i (column
            // 16 + 32 i).
            EXPECT_EQ(img.pixel(16 + 32 * i, 38), c.v[i]) << i;
            EXPECT_EQ(img.pixel(16 + 32 * i, 12), c.d[i]) << i;
        }
    }
}

TEST(writename, collection_writes_every_name_in_red)
{
    voitures v;
    v.Add({.Posx = 10, .Posy = 20, .Angle = PI / 2, .w = 2, .h = 4, .Notes = "Un", .fichier = ""});
    v.Add({.Posx = 30, .Posy = 20, .Angle = PI / 2, .w = 2, .h = 4, .Notes = "Deux", .fichier = ""});
    picture_box s;
    surface(s, 480, 320, false);
    writename(v, s, 48, 32, 1);
    const QImage img = tout(s);
    int gauche = 0, droite = 0;
    for (const auto& [x, y] : where(img, rouge)) {
        EXPECT_GE(y, 140); // below both pieces (their lowest y is 18 inches)
        (x < 240 ? gauche : droite)++;
    }
    EXPECT_GT(gauche, 0);
    EXPECT_GT(droite, 0);
}
