/*
 * Checks the board picture from file to screen. The painting tests put a generated picture in
 * Lefond, size Map through preparer, set the origin, call peindre_fond, and compare Map's pixels
 * with the source picture or with what couleur_fond reads. The plateau_picture tests write small
 * files into a temporary folder, make it the game folder, and check what p.picture decodes, how it
 * flattens transparency and how long it remembers a failure. Each test builds its own jeu and
 * plateau, so no cache or layer carries over.
 */
#include "view/fond.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace vorlan;

namespace {

// 9 x 7 GIF: black at (0, 0), blue at (8, 6), rgb(200, 30, 30) elsewhere.
const unsigned char gif_9x7[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x09, 0x00, 0x07, 0x00, 0xf1, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xc8, 0x1e, 0x1e, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x07, 0x00,
    0x00, 0x02, 0x08, 0x44, 0x8e, 0xa9, 0xcb, 0xed, 0xbf, 0x44, 0x01, 0x00, 0x3b};

// A 48 x 32 pixel board with a distinct colour in every pixel.
std::shared_ptr<const QImage> damier()
{
    // Red grows by 5 per column and green by 7 per row, up to 235 and 217, so neither wraps and a
    // wrong pixel tells which column and row it came from.
    QImage img(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            img.setPixel(x, y, qRgb(x * 5, y * 7, 100 + (x + y) % 50));
    return std::make_shared<const QImage>(img);
}

// Leaves Map cleared with its memory on, ready for peindre_fond. The origin is not touched, so
// callers set it afterwards. nothing_without_a_picture expects one operation in the persistent
// layer after this, so another drawing call here would upset that count.
void preparer(plateau& p, float W, float H)
{
    p.j.Lefond = damier();
    p.Map.set_size(W, H);
    p.Map.set_memoire(true);
    p.Map.cls();
}

} // namespace

TEST(plateau, starts_with_the_loader_elements_and_map_at_zoom)
{
    jeu jeu_p;
    plateau p{jeu_p};
    // Pieces are numbered from 1, so slot 0 is there before any piece is loaded.
    EXPECT_EQ(p.imgcars.size(), 1u);
    EXPECT_EQ(p.imgobjs.size(), 1u);
    EXPECT_FLOAT_EQ(p.Map.width(), 1695);
    EXPECT_FLOAT_EQ(p.Map.height(), 1130);
}

TEST(peindre_fond, places_the_picture_by_the_board_origin)
{
    jeu jeu_p;
    plateau p{jeu_p};
    // Map 96 x 64 pixels: two pixels per board inch and per picture pixel.
    preparer(p, 1440, 960);
    p.j.origine_x = 2; // picture starts 2 inches (4 pixels) left of Map
    p.j.origine_y = 1; // and 1 inch (2 pixels) below its top
    peindre_fond(p);
    const QRgb bg = p.Map.background();
    const QImage& img = *p.j.Lefond;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            // Integer division truncates towards zero: y = 1 gives sy = 0, not -1, which is why
            // the rows above the picture are recognised by y < 2 and not by a negative sy. On the
            // right, x = 92 gives sx = 48, one past the last column, so the last four pixels of
            // Map show the background.
            const int sx = (x + 4) / 2, sy = (y - 2) / 2;
            const QRgb want = (y < 2 || sx >= 48) ? bg : img.pixel(sx, sy);
            // Stops at the first wrong pixel, since a shifted picture would otherwise report
            // thousands.
            ASSERT_EQ(p.Map.pixel(x, y), want) << x << "," << y;
        }
}

TEST(peindre_fond, nothing_without_a_picture)
{
    jeu jeu_p;
    plateau p{jeu_p};
    preparer(p, 1440, 960);
    p.j.Lefond.reset();
    peindre_fond(p);
    EXPECT_EQ(p.Map.operation_count(couche::persistante), 1);
    // The point (100, 100) lies in pixel (6, 6), inside Map, so the background is expected and not
    // the value for points outside.
    EXPECT_EQ(couleur_fond(p, 100, 100), p.Map.background());
}

TEST(couleur_fond, reads_what_the_board_shows)
{
    // Sizes and origins giving fractional scales and offsets.
    const struct { float W, H; double ox, oy; } cases[] = {
        {1440, 960, 0, 0}, {1695, 1130, 1.3, 0.7}, {4321.5f, 2880.25f, -2.2, 3.1}, {500, 333, 0, -1},
    };
    for (const auto& c : cases) {
        jeu jeu_p;
        plateau p{jeu_p};
        preparer(p, c.W, c.H);
        p.j.origine_x = c.ox;
        p.j.origine_y = c.oy;
        peindre_fond(p);
        // The pixel counts come from Map itself, because a size such as 4321.5 twips is not a
        // whole number of 15-twip pixels.
        const int pw = p.Map.pixel_width(), ph = p.Map.pixel_height();
        const QImage shown = p.Map.grab(QRect(0, 0, pw, ph));
        // Mismatches are counted and reported once per case; the largest Map has about 55000
        // pixels.
        int mismatches = 0;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                // Any point inside the pixel reads the same colour.
                const double tx = x * 15 + (x % 3) * 7.1, ty = y * 15 + (y % 2 ? 0.0 : 14.9);
                // The offsets within the 15-twip pixel are 0, 7.1 or 14.2 across and 14.9 or 0
                // down, so both edges of a pixel are sampled.
                mismatches += couleur_fond(p, tx, ty) != shown.pixel(x, y);
            }
        EXPECT_EQ(mismatches, 0) << c.W << "x" << c.H;
        // Outside Map: all bits set.
        EXPECT_EQ(couleur_fond(p, -0.01, 10), 0xffffffffu);
        // A value just below zero matters because plain conversion to int would turn -0.01 into 0,
        // a valid pixel. The result for outside equals opaque white, so a caller cannot tell it
        // from a white board pixel.
        EXPECT_EQ(couleur_fond(p, 10, -0.01), 0xffffffffu);
        // The far edge is exclusive: on a Map 96 pixels wide, 1440 is already outside.
        EXPECT_EQ(couleur_fond(p, pw * 15.0, 10), 0xffffffffu);
        EXPECT_EQ(couleur_fond(p, 10, ph * 15.0), 0xffffffffu);
    }
}

TEST(plateau_picture, decodes_the_usual_formats_to_opaque_rgb32)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage src(9, 7, QImage::Format_ARGB32);
    src.fill(qRgb(200, 30, 30));
    src.setPixel(0, 0, qRgb(0, 0, 0));
    src.setPixel(8, 6, qRgb(0, 0, 255));
    // A null format marks the file written from the bytes above. The last entry holds PNG data
    // under a .bmp name, so decoding must follow the content and not the extension.
    const struct { const char* name; const char* format; bool exact; } files[] = {
        {"a.bmp", "BMP", true}, {"a.png", "PNG", true}, {"a.gif", nullptr, true}, {"a.jpg", "JPEG", false},
        {"png_under_bmp_name.bmp", "PNG", true},
    };
    jeu jeu_p;
    jeu_p.dossier = dir.path(); // pictures are read from inside the game folder only
    plateau p{jeu_p};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(f.name);
        if (f.format) {
            ASSERT_TRUE(src.convertToFormat(QImage::Format_RGB32).save(path, f.format));
        } else { // Qt reads GIF but does not write it
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(reinterpret_cast<const char*>(gif_9x7), sizeof gif_9x7);
        }
        const QImage& img = p.picture(path);
        // Fatal, because the pixel reads below need a decoded picture.
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        EXPECT_EQ(img.size(), QSize(9, 7));
        if (f.exact) {
            EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
            EXPECT_EQ(img.pixel(4, 3), qRgb(200, 30, 30));
            EXPECT_EQ(img.pixel(8, 6), qRgb(0, 0, 255));
        } else {
            // JPEG is lossy, so only the centre is compared, with a margin; the single-pixel
            // corners would blend with their neighbours.
            EXPECT_NEAR(qRed(img.pixel(4, 3)), 200, 12);
            EXPECT_NEAR(qGreen(img.pixel(4, 3)), 30, 12);
        }
    }
}

TEST(plateau_picture, transparency_becomes_white)
{
    QTemporaryDir dir;
    QImage src(4, 4, QImage::Format_ARGB32);
    src.fill(Qt::transparent);
    src.setPixel(1, 1, qRgba(10, 20, 30, 255));
    // Black at alpha 128 over white leaves 255 - 128 = 127 in each channel; the check below allows
    // 2 for rounding.
    src.setPixel(2, 2, qRgba(0, 0, 0, 128)); // half covered: mid grey
    const QString path = dir.filePath("t.png");
    ASSERT_TRUE(src.save(path, "PNG"));
    jeu jeu_p;
    jeu_p.dossier = dir.path(); // pictures are read from inside the game folder only
    plateau p{jeu_p};
    const QImage& img = p.picture(path);
    ASSERT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_NEAR(qRed(img.pixel(2, 2)), 127, 2);
}

TEST(plateau_picture, missing_or_undecodable_is_null_and_cached)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("absent.bmp");
    const QString garbage = dir.filePath("garbage.bmp");
    {
        // The inner scope closes the file, flushing its bytes to disk before p reads it.
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Begins with the BMP signature, so the refusal has to come from the unusable header that
        // follows.
        f.write("BM not really a bitmap");
    }
    jeu jeu_p;
    jeu_p.dossier = dir.path(); // pictures are read from inside the game folder only
    plateau p{jeu_p};
    EXPECT_TRUE(p.picture(missing).isNull());
    EXPECT_TRUE(p.picture(garbage).isNull());
    EXPECT_TRUE(p.picture(QString()).isNull());

    // The answer is kept until the cache is dropped.
    QImage ok(3, 3, QImage::Format_RGB32);
    ok.fill(Qt::red);
    // A valid picture now stands at the path already remembered as missing; only forget_pictures
    // makes it visible.
    ASSERT_TRUE(ok.save(missing, "BMP"));
    EXPECT_TRUE(p.picture(missing).isNull());
    p.forget_pictures();
    EXPECT_EQ(p.picture(missing).pixel(1, 1), qRgb(255, 0, 0));
    // Equal addresses show that repeated calls return the same cached entry and not a fresh copy.
    EXPECT_EQ(&p.picture(missing), &p.picture(missing));
}
