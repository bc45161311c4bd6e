// What the referee sends out: the board bitmap, the print, the view files;
// and the secondary windows opened from the menus.
#include "fixture.h"

#include "dialogs/alea.h"
#include "dialogs/frmhelp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTimer>

using namespace vorlan;
using vorlan::test::jeu_test;

TEST(sorties, image_has_the_size_of_map_at_each_zoom)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    for (const char* zoom : {"mnu_zoomx(1)", "mnu_zoomx(2)"}) {
        w->action(zoom)->trigger();
        w->action("mnu_saveimage")->trigger();
        const QImage img(game.path("img.bmp"));
        ASSERT_FALSE(img.isNull()) << zoom;
        EXPECT_EQ(img.size(), QSize(p.Map.pixel_width(), p.Map.pixel_height())) << zoom;
    }
}

TEST(sorties, image_holds_names_only_when_shown_and_no_transient_mark)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    // Pixels of exactly one colour in the last export.
    auto pixels = [&](QRgb colour) {
        const QImage img(game.path("img.bmp"));
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    };
    w->action("mnu_saveimage")->trigger();
    const int without = pixels(qRgb(255, 0, 0));
    w->action("mnu_writename")->trigger();
    w->action("mnu_saveimage")->trigger();
    EXPECT_GT(pixels(qRgb(255, 0, 0)), without + 20);
    // The space bar's lines are wiped before the export.
    w->KeyPress(' ');
    EXPECT_GT(p.Map.line_count(couche::transitoire), 0);
    w->action("mnu_saveimage")->trigger();
    EXPECT_EQ(pixels(qRgb(255, 0, 255)), 0);
}

TEST(sorties, second_export_has_no_ghosts)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    // Move the black car away from its ghost.
    p.j.voitures.Item(1).set_Posx(40);
    p.j.voitures.Item(1).set_Posy(4);
    w->action("mnu_saveimage")->trigger();
    QImage first(game.path("img.bmp"));
    w->action("mnu_saveimage")->trigger();
    QImage second(game.path("img.bmp"));
    // Off the grid lines, inside the car's 2 x 4 inch ghost.
    const double x = 10.4 * p.W() / 48 / 15, y = (32 - 16.6) * p.H() / 32 / 15;
    EXPECT_EQ(first.pixel(int(x), int(y)) & 0xffffff, 0u); // the ghost at the start place
    EXPECT_EQ(second.pixel(int(x), int(y)) & 0xffffff, jeu_test::sand() & 0xffffff);
    const double x2 = 40.4 * p.W() / 48 / 15, y2 = (32 - 4.6) * p.H() / 32 / 15;
    EXPECT_EQ(second.pixel(int(x2), int(y2)) & 0xffffff, 0u); // the car itself
}

TEST(sorties, failed_export_is_reported)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QStringList messages;
    w->signaler = [&](const QString& m) { messages << m; };
    QDir().mkpath(game.path("img.bmp")); // a folder where the file should go
    w->action("mnu_saveimage")->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("img.bmp")));
}

TEST(sorties, save_visible_writes_one_file_per_vehicle)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    w->action("mnu_save_visible")->trigger();
    // Nothing dark between them on the fixture board: each sees the other.
    const QByteArray noire = game.read("vl_noire.txt");
    const QByteArray blanche = game.read("vl_blanche.txt");
    EXPECT_EQ(noire.count("\r\n"), 2);
    EXPECT_EQ(blanche, noire);
    EXPECT_FALSE(w->findChild<QTimer*>("redessiner")->isActive());
}

TEST(sorties, help_is_modeless_and_closes_with_the_window)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    w->action("mnu_help_rapide")->trigger();
    w->action("mnu_help_rapide")->trigger();
    ASSERT_NE(frmhelp::instance(), nullptr);
    EXPECT_FALSE(frmhelp::instance()->isModal());
    w->close();
    EXPECT_EQ(frmhelp::instance(), nullptr);
}

TEST(sorties, dice_roller_opens_once)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    w->action("mnu_des")->trigger();
    alea* first = alea::instance();
    ASSERT_NE(first, nullptr);
    w->action("mnu_des")->trigger();
    EXPECT_EQ(alea::instance(), first);
    first->close();
}
