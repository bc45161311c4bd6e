// The board on devices finer than the screen's pixels: a dense screen and
// the printer.
#include "fixture.h"

#include "app/map_widget.h"
#include "view/impression.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

constexpr QRgb red = 0xffff0000;

void make(picture_box& s, int w, int h)
{
    s.set_size(w * 15.0f, h * 15.0f);
    s.set_memoire(true);
    s.cls();
    QImage img(4, 2, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i)
        img.setPixel(i % 4, i / 4, qRgb(40 * i, 200 - 20 * i, 90));
    s.paint_picture(std::make_shared<const QImage>(img), 0, 0, w * 15.0, h * 15.0);
    s.line(0, 15 * 10.5, w * 15.0, 15 * 10.5, red);
    s.set_memoire(false);
    s.print_text("Brutus", 15 * 12.0, 15 * 20.0, red);
}

// The widget as the window system would show it at `ratio` device pixels
// per pixel.
QImage shown(map_widget& m, double ratio)
{
    QImage img(m.size() * ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::black);
    m.render(&img);
    img.setDevicePixelRatio(1);
    return img;
}

} // namespace

TEST(ecran_dense, at_one_the_widget_shows_the_surface_unchanged)
{
    picture_box s;
    make(s, 90, 40);
    map_widget m(s, nullptr);
    m.resize(90, 40);
    EXPECT_EQ(shown(m, 1), s.grab(QRect(0, 0, 90, 40)));
}

TEST(ecran_dense, at_two_the_widget_replays_at_the_screen_pixels)
{
    picture_box s;
    make(s, 90, 40);
    map_widget m(s, nullptr);
    m.resize(90, 40);
    const QImage img = shown(m, 2);
    QImage want(180, 80, QImage::Format_RGB32);
    want.fill(Qt::black);
    s.render(want, QPoint(0, 0), 2);
    EXPECT_EQ(img, want);
    // The line is one device pixel thick, not two.
    int rows = 0;
    for (int y = 0; y < 80; ++y)
        rows += img.pixel(60, y) == red;
    EXPECT_EQ(rows, 1);
}

TEST(impression, print_into_a_pdf_is_one_landscape_page_at_the_printer_resolution)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    w->action("mnu_zoomx(10)")->trigger(); // the board larger than the viewport
    w->action("mnu_writename")->trigger();
    qputenv("VORLAN_PRINT_TO", game.path("plateau.pdf").toLocal8Bit());
    w->action("mnu_print")->trigger();
    qunsetenv("VORLAN_PRINT_TO");
    const QByteArray pdf = game.read("plateau.pdf");
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
    // Landscape: the media box is wider than high.
    const int box = pdf.indexOf("/MediaBox");
    ASSERT_GE(box, 0);
    const QList<QByteArray> n = pdf.mid(box, 60).split('[').value(1).split(']').value(0).simplified().split(' ');
    ASSERT_EQ(n.size(), 4);
    EXPECT_GT(n[2].toDouble(), n[3].toDouble());

    // What the print must hold: the viewport placed on a landscape page of
    // a PDF printer, at its resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QWidget* viewport = w->findChild<QWidget*>("Background");
    ASSERT_TRUE(viewport);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    EXPECT_GT(page.width(), page.height());
    const mise_en_page m = placer_vue(QRect(QPoint(0, 0), viewport->size()), QRect(QPoint(0, 0), page.size()));
    EXPECT_GE(printer.resolution(), 600);
    EXPECT_GT(m.k, 4);

    const QRegularExpression image(R"(/Subtype\s*/Image\s*/Width\s+(\d+)\s*/Height\s+(\d+))");
    int height = 0;
    for (auto it = image.globalMatch(pdf); it.hasNext();) {
        const auto match = it.next();
        EXPECT_EQ(match.captured(1).toInt(), m.cible.width());
        height += match.captured(2).toInt();
    }
    EXPECT_EQ(height, m.cible.height());
}
