// The board viewport on its own, with no main window: its layout at a zoom,
// what its bars and the wheel do, and what it hands on.
#include "app/map_widget.h"
#include "app/vue_plateau.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace vorlan;

namespace {

// A 48 x 32 inch game with no picture, shown at `facteur` times "x1" (the
// zoom of an 801-pixel-wide window) in a viewport of `taille` pixels.
struct banc_vue {
    jeu j;
    plateau p{j};
    vue_plateau v{p};
    explicit banc_vue(double facteur, QSize taille = QSize(801, 540))
    {
        p.mise_en_place(801);
        p.zoom = facteur * p.zoom_initial;
        v.resize(taille);
        v.show();
        EXPECT_TRUE(v.disposer());
    }
    QScrollBar* barre(const char* nom) { return v.findChild<QScrollBar*>(QString::fromLatin1(nom)); }
};

void molette(QWidget* cible, QPoint ici, int crans, Qt::KeyboardModifiers m)
{
    QWheelEvent e(QPointF(ici), cible->mapToGlobal(QPointF(ici)), QPoint(), QPoint(0, 120 * crans),
                  Qt::NoButton, m, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cible, &e);
}

} // namespace

TEST(vue_plateau, at_x1_the_board_fits_and_the_bars_hide)
{
    banc_vue b(1, QSize(820, 560));
    EXPECT_TRUE(b.barre("HSmap")->isHidden());
    EXPECT_TRUE(b.barre("VSmap")->isHidden());
    EXPECT_EQ(b.v.findChild<QWidget*>("Map")->size(), QSize(b.p.Map.pixel_width(), b.p.Map.pixel_height()));
    EXPECT_EQ(b.v.map_left(), 0);
    EXPECT_EQ(b.v.map_top(), 0);
    ASSERT_NE(b.v.findChild<QWidget*>("Background"), nullptr);
}

TEST(vue_plateau, the_bars_move_the_board_and_say_so)
{
    banc_vue b(3);
    QScrollBar* hs = b.barre("HSmap");
    ASSERT_FALSE(hs->isHidden());
    QSignalSpy defile(&b.v, &vue_plateau::defilee);
    hs->setValue(hs->maximum());
    EXPECT_EQ(defile.count(), 1);
    // At the far end the board's right edge meets the viewport's.
    const QWidget* map = b.v.findChild<QWidget*>("Map");
    EXPECT_NEAR(map->x() + map->width(), b.v.viewport().width(), 1);
    EXPECT_EQ(b.v.partie_visible().topLeft(), QPoint(-map->x(), -map->y()));
}

TEST(vue_plateau, the_wheel_scrolls_and_ctrl_wheel_asks_for_a_zoom_about_the_pointer)
{
    banc_vue b(3);
    QWidget* map = b.v.carte();
    QScrollBar* vs = b.barre("VSmap");
    const int avant = vs->value();
    molette(map, QPoint(100, 100), -1, Qt::NoModifier);
    EXPECT_GT(vs->value(), avant);
    QSignalSpy zoom(&b.v, &vue_plateau::zoom_demande);
    molette(map, QPoint(100, 100), 1, Qt::ControlModifier);
    ASSERT_EQ(zoom.count(), 1);
    EXPECT_DOUBLE_EQ(zoom[0][0].toDouble(), vue_plateau::zoom_plus(b.p.zoom));
    EXPECT_EQ(zoom[0][1].toPointF(), QPointF(map->mapTo(b.v.findChild<QWidget*>("Background"), QPoint(100, 100))));
    // At "x20" Ctrl and the wheel ask for nothing more.
    b.p.zoom = 20 * b.p.zoom_initial;
    molette(map, QPoint(100, 100), 1, Qt::ControlModifier);
    EXPECT_EQ(zoom.count(), 1);
}

// A character typed on a bar is handed on as a key of the board; the bar's
// own arrows step it.
TEST(vue_plateau, a_bar_hands_on_typed_characters_and_keeps_its_arrows)
{
    banc_vue b(3);
    QScrollBar* hs = b.barre("HSmap");
    int touches = 0;
    QObject::connect(&b.v, &vue_plateau::touche, [&touches](QKeyEvent*) { ++touches; });
    const struct {
        Qt::Key touche;
        const char* texte;
        Qt::KeyboardModifiers mod;
        bool passe;
    } cas[] = {{Qt::Key_S, "s", Qt::NoModifier, true},
               {Qt::Key_Escape, "\x1b", Qt::NoModifier, true},
               {Qt::Key_D, "d", Qt::AltModifier, false}, // a menu key
               {Qt::Key_Right, "", Qt::NoModifier, false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        const int avant = touches;
        QKeyEvent e(QEvent::KeyPress, c.touche, c.mod, QString::fromLatin1(c.texte));
        QApplication::sendEvent(hs, &e);
        EXPECT_EQ(touches - avant, c.passe ? 1 : 0);
    }
    EXPECT_EQ(hs->value(), hs->singleStep()); // the arrow stepped the bar
}
