// The view printed at the device's resolution.
#include "view/impression.h"
#include "view/picture_box.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>

using namespace vorlan;

namespace {

constexpr QRgb bg = 0xff3a4a5a;
constexpr QRgb red = 0xffff0000;

// A board of quadrants with a grid line every 10 pixels and a name.
void make_board(picture_box& s, int w, int h)
{
    s.set_size(w * 15.0f, h * 15.0f);
    s.set_memoire(true);
    s.cls();
    QImage img(4, 2, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i)
        img.setPixel(i % 4, i / 4, qRgb(40 * i, 200 - 20 * i, 90));
    s.paint_picture(std::make_shared<const QImage>(img), 0, 0, w * 15.0, h * 15.0);
    // One white line every tenth pixel gives the print test something thin to count after scaling.
    for (int x = 0; x < w; x += 10)
        s.line(x * 15.0, 0, x * 15.0, h * 15.0, qRgb(255, 255, 255));
    QImage car(6, 9, QImage::Format_RGB32);
    car.fill(qRgb(0, 0, 200));
    s.paint_and(car, 15 * 30.0, 15 * 20.0);
    s.set_memoire(false);
    s.print_text("Brutus", 15 * 12.0, 15 * 30.0, red);
}

// Gives the reference for a print: the part r of the surface, in device pixels, replayed at k
// times its size. The white fill shows wherever render paints nothing.
QImage scaled_grab(const picture_box& s, const QRect& r, double k)
{
    QImage img(r.size(), QImage::Format_RGB32);
    img.fill(0xffffffffu);
    s.render(img, r.topLeft(), k);
    return img;
}

} // namespace

TEST(placer_vue, fills_the_page_keeping_proportions)
{
    // k is the smaller of the two page-to-view ratios: in the third row 14031 / 800 = 17.5 and
    // 9921 / 600 = 16.535, so the height decides and the width becomes 800 * 16.535 = 13228. The
    // origin is the view's corner times k, rounded down: 7 * 16.535 = 115.7 gives 115.
    const struct { QRect vue, page; double k; QRect cible; QPoint origine; } cases[] = {
        {{0, 0, 100, 50}, {0, 0, 1000, 1000}, 10, {0, 0, 1000, 500}, {0, 0}},
        {{20, 30, 100, 50}, {0, 0, 400, 100}, 2, {0, 0, 200, 100}, {40, 60}},
        {{7, 3, 800, 600}, {50, 60, 14031, 9921}, 9921 / 600.0, {50, 60, 13228, 9921}, {115, 49}},
        {{0, 0, 3, 3}, {0, 0, 10, 10}, 10 / 3.0, {0, 0, 10, 10}, {0, 0}},
    };
    for (const auto& c : cases) {
        const mise_en_page m = placer_vue(c.vue, c.page);
        EXPECT_DOUBLE_EQ(m.k, c.k);
        EXPECT_EQ(m.cible, c.cible);
        EXPECT_EQ(m.origine, c.origine);
    }
    // An empty view gives k = 0 instead of a division by zero, and an empty page gives an empty
    // target.
    EXPECT_EQ(placer_vue(QRect(), QRect(0, 0, 10, 10)).k, 0);
    EXPECT_TRUE(placer_vue(QRect(0, 0, 5, 5), QRect()).cible.isEmpty());
}

TEST(imprimer_vue, page_shows_the_view_replayed_at_its_resolution)
{
    picture_box s;
    make_board(s, 157, 103);
    const QRect vue(10, 5, 100, 80);
    QImage page(620, 400, QImage::Format_RGB32);
    // The last argument sets the size of the bands the page is painted in: 3500 is seven rows of
    // 500 pixels, and 1 is less than a single row. The result must not depend on it.
    for (qint64 bande : {qint64(1) << 23, qint64(500 * 7), qint64(1)}) {
        page.fill(qRgb(1, 2, 3));
        QPainter p(&page);
        p.scale(0.3, 0.2); // undone for the print
        mise_en_page m;
        ASSERT_TRUE(imprimer_vue(s, vue, qRgb(9, 9, 9), p, &m, bande));
        // The painter has to finish before the page's pixels are read.
        p.end();
        ASSERT_EQ(m.k, 5);
        ASSERT_EQ(m.cible, QRect(0, 0, 500, 400));
        // The view's corner (10, 5) at k = 5 is device pixel (50, 25).
        EXPECT_EQ(page.copy(m.cible), scaled_grab(s, QRect(QPoint(50, 25), QSize(500, 400)), 5)) << bande;
        EXPECT_EQ(page.pixel(560, 200), qRgb(1, 2, 3)); // beside the view: untouched
    }
    // The ten grid lines in view stay thin: two device pixels at k = 5, not five.
    int white = 0;
    // Columns 10 to 109 are in view, with lines at 10, 20, up to 100. Device row 10 is board row
    // 7, above the car, which starts at row 20.
    for (int x = 0; x < 500; ++x)
        white += page.pixel(x, 10) == qRgb(255, 255, 255);
    EXPECT_EQ(white, 10 * 2);
}

TEST(imprimer_vue, parts_of_the_view_off_the_board_show_the_background)
{
    picture_box s;
    make_board(s, 60, 40);
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(qRgb(1, 2, 3));
    QPainter p(&page);
    mise_en_page m;
    // The view starts at (40, 30) on a 60 x 40 board, so at k = 5 the board ends at device column
    // 100 and row 50.
    ASSERT_TRUE(imprimer_vue(s, QRect(40, 30, 40, 20), qRgb(9, 9, 9), p, &m));
    p.end();
    ASSERT_EQ(m.k, 5);
    EXPECT_EQ(page.pixel(10, 10), s.pixel(42, 32));
    EXPECT_EQ(page.pixel(150, 10), qRgb(9, 9, 9));  // right of the board
    EXPECT_EQ(page.pixel(10, 60), qRgb(9, 9, 9));   // below it
    EXPECT_EQ(page.pixel(190, 90), qRgb(9, 9, 9));
}

TEST(imprimer_vue, a_pdf_holds_one_landscape_page_at_its_resolution)
{
    picture_box s;
    make_board(s, 157, 103);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    mise_en_page m;
    {
        // Leaving this scope destroys the painter and then the writer, which completes the
        // document before its bytes are examined.
        QPdfWriter pdf(&out);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter p(&pdf);
        ASSERT_TRUE(imprimer_vue(s, QRect(0, 0, 157, 103), qRgb(9, 9, 9), p, &m, 1 << 20));
        EXPECT_TRUE(p.viewport().contains(m.cible));
    }
    const QByteArray data = out.data();
    ASSERT_TRUE(data.startsWith("%PDF"));
    // Requiring a separator after the word keeps the "/Pages" tree node out of the count.
    EXPECT_EQ(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page "), 1);
    const auto box = QRegularExpression(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+))").match(data);
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
    // Landscape A4 at 300 dots per inch, less the margins.
    EXPECT_GT(m.cible.width(), 3000);
    EXPECT_LT(m.cible.width(), 3508);
    EXPECT_GT(m.k, 19);
    // The embedded pictures, one per band, make the view at that size.
    const QRegularExpression image(R"(/Subtype\s*/Image\s*/Width\s+(\d+)\s*/Height\s+(\d+))");
    int height = 0, bands = 0;
    // Bands as wide as the target whose heights add up to the target's height leave no missing or
    // repeated rows in the total.
    for (auto it = image.globalMatch(data); it.hasNext();) {
        const auto match = it.next();
        EXPECT_EQ(match.captured(1).toInt(), m.cible.width());
        height += match.captured(2).toInt();
        ++bands;
    }
    EXPECT_GT(bands, 1);
    EXPECT_EQ(height, m.cible.height());
}
