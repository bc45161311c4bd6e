// The board surface replayed k times enlarged, for printers and dense screens.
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

constexpr QRgb bg = test::fond_test;
// Equal to qRgb(255, 0, 0), alpha byte included, since count compares all 32 bits.
constexpr QRgb red = 0xffff0000;

// Every kind of operation, in both layers, some of them over the edges.
void fill_with_everything(picture_box& s, int W, int H)
{
    make(s, W, H);
    // The picture starts 123.4 twips left of the surface and is 3 percent wider, so neither its
    // edges nor its scale fall on whole pixels.
    s.paint_picture(board(48, 32), -123.4, 77.7, W * 15.0 * 1.03, H * 15.0 * 0.97);
    for (int k = 0; k < 36; ++k) {
        const double a = k * 3.14159265358979 / 18;
        const double cx = 80.3 * 15, cy = 51.7 * 15, r = (k % 3 == 0) ? 1e7 : 900;
        // The colour tells the lines apart; 10 * k passes 255 from k = 26 on, and qRgb keeps the
        // low 8 bits.
        s.line(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), qRgb(10 * k, 255 - 7 * k, 40),
               k % 2 ? pen_mode::invert : pen_mode::copy);
    }
    s.paint_and(piece(33, 66), 15 * 20.5, 15 * 11.5);
    s.paint_and(piece(40, 25), 15 * 100, -15 * 7);
    s.print_text("Alpha", 15 * 3, 15 * 4, qRgb(0, 0, 255), 9);
    // The text at 9 points stays persistent and all that follows is transient, so both layers hold
    // lines, text and AND blits.
    s.set_memoire(false);
    s.line(-50, -50, W * 15 + 200, H * 15 + 100, qRgb(0, 0, 0), pen_mode::invert);
    s.print_text("Alpha Beta", 15 * 30, 15 * 60, red);
    s.print_text("bord", 15 * (W - 12), 15 * (H - 8), red);
    s.paint_and(piece(30, 30), 15 * 120, 15 * 80);
}

// Reads a window of the surface enlarged k times. r is in enlarged pixels, not surface pixels, and
// the image starts white, so whatever render leaves unpainted differs from bg.
QImage scaled_grab(const picture_box& s, const QRect& r, double k)
{
    QImage img(r.size(), QImage::Format_RGB32);
    img.fill(0xffffffffu);
    s.render(img, r.topLeft(), k);
    return img;
}

// Each pixel repeated n times across and down.
QImage enlarge(const QImage& img, int n)
{
    // Integer division builds the blocks: with n = 3, columns 3, 4 and 5 all read source column 1.
    QImage out(img.size() * n, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, img.pixel(x / n, y / n));
    return out;
}

int count(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == c;
    return n;
}

} // namespace

TEST(render_scaled, at_one_it_paints_what_render_paints)
{
    picture_box s;
    const int W = 157, H = 103;
    fill_with_everything(s, W, H);
    // The windows at (-5, -4) and (W - 30, H - 20) hang over the edges, so the two calls must also
    // agree on which pixels they leave alone.
    const std::vector<QRect> windows = {
        {0, 0, W, H}, {13, 7, 31, 29}, {80, 50, 77, 53}, {-5, -4, 30, 20}, {W - 30, H - 20, 60, 40},
        {1, 1, 1, 1}, {0, 0, W, 1},
    };
    for (const QRect& r : windows) {
        QImage a(r.size(), QImage::Format_RGB32), b(r.size(), QImage::Format_RGB32);
        // Both targets start in the same odd colour; a pixel painted by only one of the calls then
        // shows as a difference.
        a.fill(qRgb(7, 7, 7));
        b.fill(qRgb(7, 7, 7));
        s.render(a, r.topLeft());
        s.render(b, r.topLeft(), 1.0);
        ASSERT_EQ(a, b) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    // A target of another format goes the same way.
    QImage a(60, 40, QImage::Format_RGB888), b(60, 40, QImage::Format_RGB888);
    a.fill(Qt::black);
    b.fill(Qt::black);
    s.render(a, QPoint(W - 30, H - 20));
    s.render(b, QPoint(W - 30, H - 20), 1.0);
    EXPECT_EQ(a, b);
}

TEST(render_scaled, enlarged_size)
{
    picture_box s;
    make(s, 101, 40);
    // Sizes round up so that a partly covered last pixel is kept: 101 * 1.5 = 151.5 gives 152, and
    // 101 * 0.1 = 10.1 gives 11. A scale that is zero, negative or NaN gives a default QSize,
    // which is not valid.
    const struct { double k; QSize size; } cases[] = {
        {1, {101, 40}}, {2, {202, 80}}, {3, {303, 120}}, {1.5, {152, 60}}, {0.1, {11, 4}},
        {0, {}}, {-2, {}}, {NAN, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.pixel_size(c.k), c.size) << c.k;
}

TEST(render_scaled, pictures_and_and_blits_keep_the_nearest_pixel_look)
{
    // Placed on whole pixels, the enlarged replay is the replay enlarged.
    picture_box s;
    make(s, 48, 32);
    // 24 x 16 source pixels over 48 x 32 surface pixels, exactly two each way, so no sample falls
    // near a cell border.
    s.paint_picture(board(24, 16), 0, 0, 48 * 15, 32 * 15);
    s.paint_and(piece(9, 14), 15 * 5, 15 * 6);
    s.paint_and(piece(12, 8), 15 * 40, 15 * 28); // over the corner
    const QImage one = s.grab(QRect(0, 0, 48, 32));
    for (int k : {2, 3}) {
        const QImage big = scaled_grab(s, QRect(QPoint(0, 0), s.pixel_size(k)), k);
        EXPECT_EQ(big, enlarge(one, k)) << k;
    }

    // Placed anywhere, the centre of each enlarged block samples the point
    // the unscaled pixel samples (k odd), and so shows the same colour.
    picture_box t;
    make(t, 40, 30);
    t.paint_picture(board(7, 5), 3.3 * 15, 2.7 * 15, 23.4 * 15, 17.9 * 15);
    t.paint_and(piece(9, 14), 15 * 5.4, 15 * 6.6);
    const QImage unscaled = t.grab(QRect(0, 0, 40, 30));
    for (int k : {3, 5}) {
        const QImage big = scaled_grab(t, QRect(QPoint(0, 0), t.pixel_size(k)), k);
        int mismatches = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                mismatches += big.pixel(x * k + k / 2, y * k + k / 2) != unscaled.pixel(x, y);
        EXPECT_EQ(mismatches, 0) << k;
    }
}

TEST(render_scaled, a_line_stays_one_pixel_thin)
{
    picture_box s;
    make(s, 40, 30);
    // At y = 10.5 the enlarged line lies at 31.5, in the middle of rows 30 to 32.
    s.line(15 * 2, 15 * 10.5, 15 * 38, 15 * 10.5, red);           // across
    s.line(15 * 20.2, 15 * 1, 15 * 20.2, 15 * 29, qRgb(0, 0, 255)); // down
    s.line(15 * 1, 15 * 1, 15 * 17, 15 * 25, qRgb(0, 255, 0));     // steep diagonal
    const int k = 3;
    const QImage big = scaled_grab(s, QRect(QPoint(0, 0), s.pixel_size(k)), k);
    // One device row, inside the band of the pixel row it crosses.
    for (int x : {10, 50, 100}) {
        // The columns tried stay clear of the crossings with the other two lines, near 22 and 60,
        // where red is painted over.
        std::vector<int> rows;
        for (int y = 0; y < big.height(); ++y)
            if (big.pixel(x, y) == red)
                rows.push_back(y);
        ASSERT_EQ(rows.size(), 1u) << x;
        EXPECT_GE(rows[0], 30);
        EXPECT_LE(rows[0], 32);
    }
    for (int y : {10, 40, 80}) {
        int n = 0;
        for (int x = 0; x < big.width(); ++x)
            n += big.pixel(x, y) == qRgb(0, 0, 255);
        EXPECT_EQ(n, 1) << y;
    }
    // The diagonal: one pixel per row, never a 3 x 3 block.
    for (int y = 6; y < 72; ++y) {
        int n = 0;
        for (int x = 0; x < 54; ++x)
            n += big.pixel(x, y) == qRgb(0, 255, 0);
        EXPECT_EQ(n, 1) << y;
    }
    EXPECT_LT(count(big, red), 3 * 36 * 2);
    // The red line is 36 pixels long, 108 enlarged, and loses one pixel to each of the two lines
    // laid over it, which leaves 106.
    EXPECT_GT(count(big, red), 3 * 36 - 3);
}

TEST(render_scaled, lines_thicken_slowly_with_the_enlargement)
{
    // The widths follow k / 3 rounded to the nearest, never below 1: 4.4 / 3 = 1.47 gives 1 and 16
    // / 3 = 5.33 gives 5. Zero and NaN also give 1.
    const struct { double k; int width; } cases[] = {
        {1, 1}, {2, 1}, {3, 1}, {4.4, 1}, {6, 2}, {12, 4}, {16, 5}, {0, 1}, {NAN, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_width(c.k), c.width) << c.k;

    // At k = 12 a line is 4 pixels thick, and the invert pen inverts each of
    // them once: twice restores every pixel.
    picture_box s;
    make(s, 20, 12);
    // The line drops one pixel over the whole width, so its thickness can be counted down a
    // column.
    s.line(0, 15 * 5.5, 15 * 20, 15 * 6.5, red, pen_mode::invert);
    const int k = 12;
    const QRect all(QPoint(0, 0), s.pixel_size(k));
    const QImage once = scaled_grab(s, all, k);
    const QRgb inv = qRgb(255 - 0x3a, 255 - 0x4a, 255 - 0x5a);
    for (int x : {5, 60, 120, 230}) {
        int n = 0;
        for (int y = 0; y < once.height(); ++y)
            n += once.pixel(x, y) == inv;
        EXPECT_EQ(n, 4) << x;
    }
    // The two counts fill the whole area: no pixel has a third colour, and the red passed with the
    // invert pen appears nowhere.
    EXPECT_EQ(count(once, inv) + count(once, bg), all.width() * all.height());
    s.line(0, 15 * 5.5, 15 * 20, 15 * 6.5, red, pen_mode::invert);
    EXPECT_EQ(count(scaled_grab(s, all, k), bg), all.width() * all.height());
}

TEST(render_scaled, a_name_is_set_again_at_the_enlarged_size)
{
    picture_box s;
    make(s, 100, 40);
    s.print_text("Vipère", 15 * 10, 15 * 12, red);
    const QImage one = s.grab(QRect(0, 0, 100, 40));
    const int k = 3;
    const QImage big = scaled_grab(s, QRect(QPoint(0, 0), s.pixel_size(k)), k);
    ASSERT_NE(big, enlarge(one, k));
    // An enlargement paints whole 3 x 3 blocks; glyphs set at the finer
    // resolution cut across blocks.
    int cut = 0;
    // n counts the red pixels in the 3 x 3 block of one surface pixel. Repeated pixels give only 0
    // or 9, so a count between them proves finer glyphs.
    for (int by = 0; by < 40; ++by)
        for (int bx = 0; bx < 100; ++bx) {
            int n = 0;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i)
                    n += big.pixel(bx * k + i, by * k + j) == red;
            cut += n > 0 && n < k * k;
        }
    EXPECT_GT(cut, 40);
    // About nine times the ink, in about the same place, nothing but red.
    const int r1 = count(one, red), r3 = count(big, red);
    // Three times the size both ways gives nine times the area. The bounds are wide because glyphs
    // set at another size do not have exactly the same shapes.
    EXPECT_GT(r3, 5 * r1);
    EXPECT_LT(r3, 14 * r1);
    // Red and background account for every pixel, so the enlarged glyphs are not smoothed either.
    EXPECT_EQ(r3 + count(big, bg), big.width() * big.height());
    QRect ink1, ink3;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (big.pixel(x, y) == red)
                ink3 |= QRect(x, y, 1, 1);
    // Each red pixel is entered as its enlarged block, so that ink1 and ink3 are in the same
    // units.
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (one.pixel(x, y) == red)
                ink1 |= QRect(x * k, y * k, k, k);
    // The text point (10, 12) becomes (30, 36), and no ink may lie left of it or above it.
    EXPECT_GE(ink3.left(), 30);
    EXPECT_GE(ink3.top(), 36);
    // 2 * k enlarged pixels are two surface pixels, enough for glyph edges to differ between the
    // sizes.
    EXPECT_LE(std::abs(ink3.left() - ink1.left()), 2 * k);
    EXPECT_LE(std::abs(ink3.top() - ink1.top()), 2 * k);
    EXPECT_LE(std::abs(ink3.width() - ink1.width()), 4 * k);
    EXPECT_LE(std::abs(ink3.height() - ink1.height()), 3 * k);
}

TEST(render_scaled, bands_and_tiles_give_the_pixels_of_the_whole)
{
    picture_box s;
    const int W = 157, H = 103;
    fill_with_everything(s, W, H);
    // 2.5 puts surface pixel borders inside enlarged pixels: 157 * 2.5 = 392.5, so the width is
    // 393.
    for (double k : {3.0, 2.5, 7.0}) {
        const QSize size = s.pixel_size(k);
        const QImage whole = scaled_grab(s, QRect(QPoint(0, 0), size), k);
        // Bands of odd heights, and a few tiles.
        int y = 0;
        for (int h : {1, 37, 100, 255}) {
            // y carries the start of the next band, and min cuts a band to the rows left: at k = 3
            // the height is 309 and the fourth band gets 171 rows.
            const QRect band(0, y, size.width(), std::min(h, size.height() - y));
            ASSERT_EQ(scaled_grab(s, band, k), whole.copy(band)) << k << " band at " << y;
            y += band.height();
        }
        // At k = 7 the bands stop at row 393 of 721; the corner tile and the full-height tile
        // reach the rows below.
        for (const QRect& r : {QRect(5, 7, 90, 33), QRect(size.width() - 40, size.height() - 30, 40, 30),
                               QRect(size.width() / 2, 0, 61, size.height())})
            ASSERT_EQ(scaled_grab(s, r, k), whole.copy(r)) << k << " tile at " << r.x() << "," << r.y();
    }
}

TEST(render_scaled, far_operations_at_a_large_enlargement_paint_nothing_near)
{
    picture_box s;
    make(s, 60, 40);
    // Enlarged 16 times, 5e8 pixels become 8e9, more than an int holds. A position narrowed to int
    // too early could wrap round and land on the surface.
    const double far = 15.0 * 5e8; // about INT_MAX / 4 pixels away
    s.print_text("Loin", far, far, red);
    s.print_text("Loin", -far, 15 * 10, red);
    s.paint_and(piece(8, 8), far, -far);
    s.paint_picture(board(4, 4), far, far, 15 * 100, 15 * 100);
    s.line(far, far, far * 2, far + 15, red);
    for (double k : {16.0, 300.0}) {
        const QSize size = s.pixel_size(k);
        // Opposite corners of the enlarged surface, small windows because at k = 300 the whole
        // would be 18000 x 12000 pixels.
        for (const QRect& r : {QRect(0, 0, 64, 64), QRect(size.width() - 64, size.height() - 64, 64, 64)}) {
            const QImage img = scaled_grab(s, r, k);
            // The image starts white, so a full count of bg shows both that the background was
            // painted and that nothing covered it.
            EXPECT_EQ(count(img, bg), 64 * 64) << k << " at " << r.x();
        }
    }
}
