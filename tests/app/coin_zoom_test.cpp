// The corner of the menu bar names the zoom the board is drawn at: x1 stays
// the board as wide as the window was at the first game, so a game opened
// later in a window made wider is not drawn twice as large under "x1".
#include "app/vorlan.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

using namespace vorlan;

TEST(coin_zoom, x1_keeps_its_size_when_a_game_is_opened_in_a_wider_window)
{
    test::jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QWidget* map = test::map_of(*w);
    const int largeur_x1 = map->width();
    const double zoom_x1 = w->le_plateau().zoom;
    EXPECT_TRUE(w->texte_coin().endsWith(QStringLiteral(" · x1"))) << w->texte_coin().toStdString();

    // The window made twice as wide, then the same game opened again from
    // the menu.
    w->resize(2 * w->width(), w->height());
    QApplication::processEvents();
    w->choisir_dossier = [&](const QString&) { return QFileInfo(game.path(QStringLiteral("x"))).path(); };
    test::trigger(*w, "mnu_ouvrir_partie");
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(w->le_plateau().zoom, zoom_x1);
    EXPECT_EQ(map->width(), largeur_x1);
    const QLabel* coin = w->findChild<QLabel*>(QStringLiteral("coin"));
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->text().endsWith(QStringLiteral(" · x1"))) << coin->text().toStdString();

    // x2 from the menu is then twice that size, and says so.
    test::trigger(*w, "mnu_zoomx(2)");
    QApplication::processEvents();
    EXPECT_EQ(map->width(), 2 * largeur_x1);
    EXPECT_TRUE(coin->text().endsWith(QStringLiteral(" · x2"))) << coin->text().toStdString();
}
