/*
 * Checks pixel by pixel how a picture_box turns drawing calls given in twips, 15 to a pixel, into
 * colours. Most tests size a surface with make, lay lines, pictures, AND blits or text on it, then
 * read it back through pixel, grab or render. The memory switch decides which of two layers a call
 * lands in, so the order of set_memoire, drawing, refresh and cls matters. The free function
 * stretch_source is tested alone and also serves as the reference for stretched pictures.
 */
#include "surfaces.h"
#include "view/picture_box.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <vector>

using namespace vorlan;
using vorlan::test::board;
using vorlan::test::make;
using vorlan::test::piece;

namespace {

// What a surface shows where nothing has been drawn after make. The inversion and AND tests rely
// on its channels being 0x3a, 0x4a and 0x5a.
constexpr QRgb bg = test::fond_test;

} // namespace

TEST(nint, rounds_halves_to_even)
{
    // An exact half goes to the even neighbour, so 1.5 and 2.5 both give 2, while a value just off
    // the half goes to the nearer integer. The last row needs a long wider than 32 bits.
    const struct { double v; long n; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999999, 2}, {2.5000001, 3}, {-2.5000001, -3}, {7, 7}, {-7.2, -7}, {1e10 + 0.5, 10000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nint(c.v), c.n) << c.v;
}

TEST(picture_box, pixel_size_is_twips_over_15_rounded_half_even)
{
    // 337.5 / 15 is 22.5 and goes down to 22; 352.5 / 15 is 23.5 and goes up to 24. A negative
    // size is held at 0 pixels: -30 would otherwise give -2.
    const struct { float tw; int px; } cases[] = {
        {1695, 113}, {1130, 75}, {337.5f, 22}, {352.5f, 24}, {0, 0}, {7, 0}, {8, 1}, {-30, 0},
    };
    for (const auto& c : cases) {
        picture_box s;
        s.set_size(c.tw, c.tw);
        EXPECT_EQ(s.pixel_width(), c.px) << c.tw;
        EXPECT_EQ(s.pixel_height(), c.px) << c.tw;
    }
}

TEST(picture_box, memory_chooses_the_layer_and_refresh_wipes_the_transient_one)
{
    picture_box s;
    make(s, 20, 10);
    EXPECT_EQ(s.operation_count(couche::persistante), 1); // the background fill
    // Twips divided by 15 give the rows: 15 is row 1, 45 row 3, 60 row 4. This line comes before
    // set_memoire(false), so it alone goes to the persistent layer.
    s.line(0, 15, 300, 15, qRgb(255, 0, 0));
    s.set_memoire(false);
    s.line(0, 45, 300, 45, qRgb(0, 255, 0));
    s.line(0, 60, 300, 60, qRgb(0, 255, 0));
    EXPECT_EQ(s.line_count(couche::persistante), 1);
    EXPECT_EQ(s.line_count(couche::transitoire), 2);
    EXPECT_EQ(s.pixel(5, 3), qRgb(0, 255, 0));

    // Row 3 falls back to the background because its line was transient; row 1 is still painted
    // from the persistent layer.
    s.refresh();
    EXPECT_EQ(s.operation_count(couche::transitoire), 0);
    EXPECT_EQ(s.pixel(5, 1), qRgb(255, 0, 0));
    EXPECT_EQ(s.pixel(5, 3), bg);

    // Clearing with the memory off wipes the transient layer only.
    s.line(0, 45, 300, 45, qRgb(0, 255, 0));
    s.cls();
    EXPECT_EQ(s.operation_count(couche::transitoire), 0);
    EXPECT_EQ(s.pixel(5, 1), qRgb(255, 0, 0));

    // With the memory on, both go and the background shows.
    s.line(0, 45, 300, 45, qRgb(0, 255, 0));
    // The line above was laid with the memory off and is transient. The memory has to be on before
    // cls for the persistent red line to go as well.
    s.set_memoire(true);
    s.set_background(qRgb(1, 2, 3));
    s.cls();
    // The one operation left is a background fill, as after make, now in the new colour.
    EXPECT_EQ(s.operation_count(couche::persistante), 1);
    EXPECT_EQ(s.operation_count(couche::transitoire), 0);
    EXPECT_EQ(s.pixel(5, 1), qRgb(1, 2, 3));
    EXPECT_EQ(s.pixel(5, 3), qRgb(1, 2, 3));
}

TEST(picture_box, line_pixels_follow_floor_of_twips_and_skip_the_last_pixel)
{
    picture_box s;
    make(s, 30, 20);
    // From (2.99, 4) to (10.4, 4) pixels: pixels 2..9 of row 4.
    s.line(44.9, 60, 156, 60, qRgb(255, 0, 0));
    // 44.9 / 15 is 2.99 and floors to 2; 156 / 15 floors to 10, the end pixel, which is not
    // painted.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(s.pixel(x, 4), (x >= 2 && x <= 9) ? qRgb(255, 0, 0) : bg) << x;
    // A vertical line keeps its column and skips its last row.
    s.line(15 * 20 + 14, 15, 15 * 20, 15 * 6, qRgb(0, 0, 255));
    // The ends at 314 and 300 twips both floor to column 20. The end row, 90 / 15 = 6, is the one
    // left out.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(s.pixel(20, y), (y >= 1 && y <= 5) ? qRgb(0, 0, 255) : bg) << y;
    // A diagonal passes through every pixel on its way.
    s.line(0, 15 * 10, 15 * 8, 15 * 18, qRgb(0, 255, 0));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.pixel(i, 10 + i), qRgb(0, 255, 0)) << i;
    // (8, 18) is the end point of the diagonal, so it keeps the background.
    EXPECT_EQ(s.pixel(8, 18), bg);
}

TEST(picture_box, invert_pen_ignores_the_colour_and_twice_restores)
{
    picture_box s;
    make(s, 16, 16);
    s.line(0, 15 * 3, 15 * 16, 15 * 3, qRgb(255, 0, 0), pen_mode::invert);
    // Each channel becomes 255 minus itself, 0x3a turning into 0xc5, and the red passed in leaves
    // no trace.
    EXPECT_EQ(s.pixel(7, 3), qRgb(255 - 0x3a, 255 - 0x4a, 255 - 0x5a));
    s.line(0, 15 * 3, 15 * 16, 15 * 3, qRgb(0, 255, 0), pen_mode::invert);
    EXPECT_EQ(s.pixel(7, 3), bg);

    // A closed outline of inverted edges inverts each corner exactly once.
    const double pts[5][2] = {{30, 150}, {150, 150}, {150, 30}, {30, 30}, {30, 150}};
    // Each edge leaves out its last pixel, which is the first pixel of the next edge. If both ends
    // were painted, the corners would be inverted twice and show bg again.
    for (int i = 0; i < 4; ++i)
        s.line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 0, pen_mode::invert);
    const QRgb inv = qRgb(255 - 0x3a, 255 - 0x4a, 255 - 0x5a);
    // In pixels, 30 twips is 2 and 150 is 10: four corners, then the middle of two edges.
    for (auto [x, y] : {std::pair{2, 10}, {10, 10}, {10, 2}, {2, 2}, {6, 10}, {2, 6}})
        EXPECT_EQ(s.pixel(x, y), inv) << x << "," << y;
}

TEST(picture_box, far_end_points_keep_the_line_where_it_crosses)
{
    picture_box s;
    make(s, 200, 100);
    // Nearly horizontal through pixel row 40, ends 1e16 twips away.
    const double slope = 1e-16;
    // Over 1e16 twips this slope moves y by 1 twip, so the line runs from 606.5 to 608.5 and stays
    // inside row 40, which spans 600 to 615.
    const double x0 = -1e16, x1 = 1e16, yc = 40.5 * 15;
    s.line(x0, yc + slope * x0, x1, yc + slope * x1, qRgb(0, 255, 0));
    // Steep, through column 77, ends far above and below.
    s.line(77.5 * 15 - 1e-3, -1e16, 77.5 * 15 + 1e-3, 1e16, qRgb(255, 0, 0));
    for (int x : {0, 1, 50, 120, 199})
        EXPECT_EQ(s.pixel(x, 40), qRgb(0, 255, 0)) << x;
    // Row 40 is not tried because the two lines cross there.
    for (int y : {0, 10, 39, 41, 99})
        EXPECT_EQ(s.pixel(77, y), qRgb(255, 0, 0)) << y;
    EXPECT_EQ(s.pixel(10, 39), bg);
    EXPECT_EQ(s.pixel(10, 41), bg);
    // Non-finite end points draw nothing.
    s.line(0, 0, std::nan(""), 1500, qRgb(9, 9, 9));
    s.line(0, 0, INFINITY, 1500, qRgb(9, 9, 9));
    // Both rejected lines start at (0, 0), which neither earlier line touches, so even a partly
    // drawn one would show here.
    EXPECT_EQ(s.pixel(0, 0), bg);
}

TEST(picture_box, stretched_picture_uses_the_shared_nearest_mapping)
{
    auto img = board(7, 5);
    picture_box s;
    make(s, 40, 30);
    // Fractional placement and scale: 7 columns over 23.4 pixels from 3.3.
    const double gl = 3.3 * 15, ht = 2.7 * 15, lw = 23.4 * 15, lh = 17.9 * 15;
    s.paint_picture(img, gl, ht, lw, lh);
    int painted = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // stretch_source gives the source column or row under the centre of a surface pixel,
            // or -1 outside the picture. A -1 on either axis means background.
            const int sx = stretch_source(x, gl, lw, 7), sy = stretch_source(y, ht, lh, 5);
            const QRgb want = (sx < 0 || sy < 0) ? bg : img->pixel(sx, sy);
            ASSERT_EQ(s.pixel(x, y), want) << x << "," << y;
            painted += sx >= 0 && sy >= 0;
        }
    // Across, 3.3 to 26.7 holds the centres of pixels 3 to 26, 24 columns; down, 2.7 to 20.6 holds
    // those of pixels 3 to 20, 18 rows. These 432 pixels lie within the bounds. Without them, a
    // mapping that always answered -1 would pass the loop on a bare surface.
    EXPECT_GT(painted, 23 * 17);
    EXPECT_LE(painted, 24 * 19);
}

TEST(stretch_source, maps_pixel_centres_and_rejects_outside)
{
    // 4 source pixels over 8 destination pixels starting at pixel 2.
    const struct { int p; int s; } cases[] = {
        {1, -1}, {2, 0}, {3, 0}, {4, 1}, {9, 3}, {10, -1}, {-5, -1},
    };
    // 30 twips is pixel 2 and 120 twips is 8 pixels. Pixel 3 has its centre at 3.5, and (3.5 - 2)
    // * 4 / 8 = 0.75 gives source 0; pixel 4 gives 1.25, hence 1; pixel 10 gives 4.25, past the
    // last source pixel.
    for (const auto& c : cases)
        EXPECT_EQ(stretch_source(c.p, 30, 120, 4), c.s) << c.p;
    // A zero length, a source of no pixels and a NaN start all answer -1, the same as a pixel
    // outside.
    EXPECT_EQ(stretch_source(3, 0, 0, 4), -1);
    EXPECT_EQ(stretch_source(3, 0, 100, 0), -1);
    EXPECT_EQ(stretch_source(3, std::nan(""), 100, 4), -1);
}

TEST(picture_box, and_blit_filters_the_board_and_white_is_transparent)
{
    picture_box s;
    make(s, 20, 20);
    QImage img(3, 2, QImage::Format_RGB32);
    // White has every bit set, so ANDing with it leaves the surface as it was.
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 0, qRgb(0xf0, 0x0f, 0xff));
    // 67.5 twips = 4.5 pixels -> 4; 82.5 -> 5.5 -> 6.
    s.paint_and(img, 67.5, 82.5);
    EXPECT_EQ(s.pixel(4, 6), qRgb(0, 0, 0));
    // 0x3a & 0xf0 is 0x30, 0x4a & 0x0f is 0x0a, and 0xff keeps 0x5a whole.
    EXPECT_EQ(s.pixel(5, 6), qRgb(0x3a & 0xf0, 0x4a & 0x0f, 0x5a));
    EXPECT_EQ(s.pixel(6, 6), bg);
    EXPECT_EQ(s.pixel(4, 7), bg);
    // This pixel and the next lie just left of and just above the black corner; they would turn
    // black if the blit landed one pixel early.
    EXPECT_EQ(s.pixel(3, 6), bg);
    EXPECT_EQ(s.pixel(4, 5), bg);

    // The operation keeps the image as it was when laid.
    img.fill(Qt::black);
    // Pixel (6, 6) comes from image pixel (2, 0), white when laid. Black here would mean the
    // operation follows the caller's later changes.
    EXPECT_EQ(s.pixel(6, 6), bg);
}

TEST(picture_box, overlapping_and_blits_commute)
{
    QImage a = piece(12, 10), b = piece(9, 14);
    b.invertPixels();
    picture_box s1, s2;
    make(s1, 30, 30);
    make(s2, 30, 30);
    s1.paint_picture(board(), 0, 0, 450, 450);
    s2.paint_picture(board(), 0, 0, 450, 450);
    // a covers pixels 4..15 by 5..14 and b covers 8..16 by 6..19, so the two orders really meet in
    // a shared area.
    s1.paint_and(a, 60, 75);
    s1.paint_and(b, 120, 90);
    s2.paint_and(b, 120, 90);
    s2.paint_and(a, 60, 75);
    EXPECT_EQ(s1.grab(QRect(0, 0, 30, 30)), s2.grab(QRect(0, 0, 30, 30)));
}

TEST(picture_box, text_is_red_below_right_of_its_point_without_background)
{
    picture_box s;
    make(s, 120, 60);
    s.print_text("Gamma", 15 * 10, 15 * 20, qRgb(255, 0, 0));
    int red = 0, other = 0;
    QRect bounds;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb p = s.pixel(x, y);
            if (p == qRgb(255, 0, 0)) {
                ++red;
                // bounds starts null, and uniting a null QRect with another gives the other, so it
                // ends as the tightest box around the red pixels.
                bounds |= QRect(x, y, 1, 1);
            } else if (p != bg) {
                ++other;
            }
        }
    // The limits on ink and size are loose because glyph shapes depend on the font in use.
    EXPECT_GT(red, 30);
    EXPECT_EQ(other, 0); // no background box, no smoothing
    EXPECT_GE(bounds.left(), 10);
    EXPECT_GE(bounds.top(), 20);
    EXPECT_LE(bounds.bottom(), 20 + 18);
    EXPECT_GT(bounds.width(), 25);
    EXPECT_LT(bounds.height(), 17);
}

// The same text written again, in another colour, at another size or in
// other words, is drawn as that text is: the glyphs made once are given back
// for that text, colour and size only.
TEST(picture_box, text_written_again_is_drawn_as_written)
{
    struct cas {
        const char* texte;
        QRgb couleur;
        int points;
    };
    // The second, third and fourth rows each change one thing from the first: colour, size, then a
    // letter. The last repeats the first, after the others have had a chance to displace its
    // glyphs.
    const cas suite[] = {{"Gamma", qRgb(255, 0, 0), 12}, {"Gamma", qRgb(0, 255, 255), 12},
                         {"Gamma", qRgb(255, 0, 0), 20}, {"Gammb", qRgb(255, 0, 0), 12},
                         {"Gamma", qRgb(255, 0, 0), 12}};
    std::vector<QImage> vus;
    for (const cas& c : suite) {
        // A new surface for each row, so glyphs from an earlier row can come back only through
        // something the surfaces share.
        picture_box s;
        make(s, 160, 60);
        s.print_text(c.texte, 15 * 10, 15 * 10, c.couleur, c.points);
        const QImage img = s.grab(QRect(0, 0, 160, 60));
        int encre = 0, autre = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 160; ++x) {
                // Alpha is forced on both sides so that only red, green and blue decide the match.
                const QRgb p = img.pixel(x, y) | 0xff000000u;
                if (p == (c.couleur | 0xff000000u))
                    ++encre;
                else if (p != (bg | 0xff000000u))
                    ++autre;
            }
        EXPECT_GT(encre, 30) << c.texte;
        EXPECT_EQ(autre, 0) << c.texte; // in its own colour only
        vus.push_back(img);
    }
    // The second row needs no comparison: the count of its own colour above fails if red glyphs
    // are given back for it.
    EXPECT_NE(vus[0], vus[2]); // the size counts
    EXPECT_NE(vus[0], vus[3]); // the words count
    EXPECT_EQ(vus[0], vus[4]); // and the same text again is the same
}

TEST(picture_box, parts_render_the_same_pixels_as_the_whole)
{
    picture_box s;
    const int W = 157, H = 103;
    make(s, W, H);
    s.paint_picture(board(), -123.4, 77.7, W * 15.0 * 1.03, H * 15.0 * 0.97);
    // Lines of every slope, copy and invert, from a centre and far away.
    for (int k = 0; k < 36; ++k) {
        const double a = k * 3.14159265358979 / 18;
        // Every third line ends 1e7 twips away, the others 60 pixels from the centre. Cutting a
        // line to a part must not shift the pixels it takes.
        const double cx = 80.3 * 15, cy = 51.7 * 15, r = (k % 3 == 0) ? 1e7 : 900;
        s.line(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), qRgb(10 * k, 255 - 7 * k, 40),
               k % 2 ? pen_mode::invert : pen_mode::copy);
    }
    s.paint_and(piece(33, 66), 15 * 20.5, 15 * 11.5);
    s.paint_and(piece(40, 25), 15 * 100, -15 * 7);
    // From here on the operations are transient, so each part has to replay both layers in order.
    s.set_memoire(false);
    s.line(-50, -50, W * 15 + 200, H * 15 + 100, qRgb(0, 0, 0), pen_mode::invert);
    s.print_text("Alpha Beta", 15 * 30, 15 * 60, qRgb(255, 0, 0));
    s.print_text("bord", 15 * (W - 12), 15 * (H - 8), qRgb(255, 0, 0));
    s.paint_and(piece(30, 30), 15 * 120, 15 * 80);

    const QImage whole = s.grab(QRect(0, 0, W, H));
    ASSERT_EQ(whole.size(), QSize(W, H));

    std::vector<QRect> parts = {
        {0, 0, 80, 50}, {80, 0, 77, 50}, {0, 50, 80, 53}, {80, 50, 77, 53}, // four tiles
        {13, 7, 31, 29}, {101, 77, 56, 26}, {1, 1, 1, 1}, {0, 0, W, 1}, {W - 1, 0, 1, H},
    };
    // The parts include a single pixel, a one-row strip and a one-column strip, where an error at
    // a border has nowhere to hide.
    for (const QRect& r : parts) {
        const QImage part = s.grab(r);
        ASSERT_EQ(part, whole.copy(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }

    // A target of another format and a target hanging over the edge.
    QImage rgb888(60, 40, QImage::Format_RGB888);
    rgb888.fill(Qt::black);
    // The point is the surface pixel shown at the target's top left, so only 30 x 20 of the 60 x
    // 40 target lies on the surface.
    s.render(rgb888, QPoint(W - 30, H - 20));
    EXPECT_EQ(rgb888.copy(0, 0, 30, 20).convertToFormat(QImage::Format_RGB32),
              whole.copy(W - 30, H - 20, 30, 20));
    EXPECT_EQ(rgb888.pixel(45, 30), qRgb(0, 0, 0)); // outside the surface: untouched

    int lines = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            lines += s.pixel(x, y) != whole.pixel(x, y);
    // Reading one pixel at a time must agree with the whole grab.
    EXPECT_EQ(lines, 0);
}

TEST(picture_box, pixel_and_grab_outside_the_surface)
{
    picture_box s;
    make(s, 10, 10);
    EXPECT_EQ(s.pixel(-1, 0), 0xffffffffu);
    EXPECT_EQ(s.pixel(10, 0), 0xffffffffu);
    EXPECT_EQ(s.pixel(0, 10), 0xffffffffu);
    EXPECT_EQ(s.pixel(9, 9), bg);
    // The window starts at (8, 8): its pixel (1, 1) is the last surface pixel (9, 9), and (2, 2)
    // is already outside and stays white.
    const QImage g = s.grab(QRect(8, 8, 4, 4));
    EXPECT_EQ(g.pixel(1, 1), bg);
    EXPECT_EQ(g.pixel(2, 2), 0xffffffffu);
}

TEST(picture_box, on_change_reports_the_touched_pixels)
{
    picture_box s;
    make(s, 50, 40);
    std::vector<QRect> seen;
    // Set after make, so the calls that prepare the surface are not counted.
    s.set_on_change([&](const QRect& r) { seen.push_back(r); });
    s.line(15 * 3, 15 * 4, 15 * 9, 15 * 20, qRgb(1, 1, 1));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].contains(QRect(3, 4, 7, 17)));
    // The end points span 7 x 17 pixels; the report may be larger by one column and one row, no
    // more.
    EXPECT_LE(seen[0].width() * seen[0].height(), 8 * 18);
    s.paint_and(piece(5, 6), 15 * 45, 15 * 30);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], QRect(45, 30, 5, 6));
    s.refresh();
    s.set_size(15 * 60, 15 * 41);
    ASSERT_EQ(seen.size(), 4u);
    // refresh reports the whole surface, and set_size the whole surface at its new size.
    EXPECT_EQ(seen[2], QRect(0, 0, 50, 40));
    EXPECT_EQ(seen[3], QRect(0, 0, 60, 41));
}

TEST(picture_box, target_over_the_top_left_edge_and_pictures_of_other_formats)
{
    picture_box s;
    make(s, 30, 20);
    auto rgb32 = board(11, 9);
    auto rgb888 = std::make_shared<const QImage>(rgb32->convertToFormat(QImage::Format_RGB888));
    s.paint_picture(rgb888, 20, 10, 400, 250);
    s.line(0, 0, 450, 300, qRgb(0, 0, 255));
    picture_box t;
    make(t, 30, 20);
    t.paint_picture(rgb32, 20, 10, 400, 250);
    t.line(0, 0, 450, 300, qRgb(0, 0, 255));
    const QImage whole = t.grab(QRect(0, 0, 30, 20));
    EXPECT_EQ(s.grab(QRect(0, 0, 30, 20)), whole);

    QImage target(12, 12, QImage::Format_RGB32);
    target.fill(qRgb(7, 7, 7));
    // A negative origin shifts the surface into the target: surface pixel (0, 0) lands on target
    // pixel (5, 4), leaving 7 x 8 pixels to paint.
    s.render(target, QPoint(-5, -4));
    EXPECT_EQ(target.copy(5, 4, 7, 8), whole.copy(0, 0, 7, 8));
    // These two target pixels correspond to surface column -1 and row -1, so the fill must
    // survive.
    EXPECT_EQ(target.pixel(4, 11), qRgb(7, 7, 7));
    EXPECT_EQ(target.pixel(11, 3), qRgb(7, 7, 7));
}
