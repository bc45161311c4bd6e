// A 48 x 32 inch board scanned at 150 dpi: 7200 x 4800 pixels, over the image
// reader's default ceiling. The game starts, zooms to x20 and exports.
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPainter>

using namespace vorlan;
using vorlan::test::jeu_test;

TEST(grand_plateau, a_7200_by_4800_board_starts_zooms_and_exports)
{
    jeu_test game;
    QImage big(7200, 4800, QImage::Format_RGB32);
    big.fill(jeu_test::sand());
    {
        QPainter g(&big);
        g.fillRect(3500, 0, 200, 4800, Qt::black); // a wall down the middle
    }
    ASSERT_TRUE(big.save(game.path("grand.png")));
    game.write("config.txt", "48;32;0;0;grand.png\r\n");
    auto w = game.start();
    ASSERT_TRUE(w) << "the big board did not start";
    ASSERT_TRUE(w->le_jeu().Lefond);
    EXPECT_EQ(w->le_jeu().Lefond->size(), QSize(7200, 4800));

    w->action("mnu_zoomx(20)")->trigger();
    EXPECT_EQ(w->le_plateau().Map.pixel_width(), 16020);
    // The wall hides one vehicle from the other, at x20 as at x1.
    w->action("mnu_save_visible")->trigger();
    EXPECT_EQ(game.read("vl_noire.txt").count("\r\n"), 1);
    w->action("mnu_zoomx(1)")->trigger();
    w->action("mnu_saveimage")->trigger();
    const QImage img(game.path("img.bmp"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 801);
    // The wall is in the exported picture.
    EXPECT_EQ(img.pixel(395, 105) & 0xffffff, 0u);
}
