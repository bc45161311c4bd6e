// Real key events on the board, its scroll bars and the menu shortcuts.
#include "fixture.h"
#include "partie/ligne_etat.h"

#include "model/pi.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace vorlan;
using vorlan::test::map_of;
using vorlan::test::jeu_test;
using vorlan::test::trigger;

namespace {

// A fresh vehicle at the origin facing up, as the manoeuvre tables use.
zepion& at_origin(Vorlan& w)
{
    zepion& v = w.le_jeu().voitures.Item(w.le_jeu().voiture_courante);
    v.set_Posx(0);
    v.set_Posy(0);
    v.set_Angle(PI / 2);
    v.set_w(0.5);
    v.set_h(1);
    return v;
}

int records(zepion& v)
{
    return v.has_history() ? v.r().Count() : 0;
}

} // namespace

TEST(touches_fenetre, arrows_act_as_letters_only_without_modifiers)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    zepion& v = at_origin(*w);
    QTest::keyClick(map_of(*w), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(v.Posy(), 0);
    EXPECT_EQ(records(v), 0);
    QTest::keyClick(map_of(*w), Qt::Key_Up);
    EXPECT_NEAR(v.Posy(), 1, 1e-12);
    EXPECT_EQ(records(v), 1);
    QTest::keyClick(map_of(*w), Qt::Key_Down);
    EXPECT_NEAR(v.Posy(), 0.5, 1e-12);
}

TEST(touches_fenetre, other_characters_write_their_code)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    struct row {
        char key;
        const char* caption;
    } rows[] = {{'0', "48"}, {'9', "57"}, {'a', "97"}, {'S', "83"}, {'7', "55"}};
    for (const row& r : rows) {
        QTest::keyClick(map_of(*w), r.key);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(r.caption)) << r.key;
    }
    EXPECT_EQ(w->le_jeu().difficulte, 1);
    // Keys that type nothing change nothing, not even the caption; nor do
    // Alt+letter menu keys, which must not run the letter's manoeuvre.
    w->setWindowTitle(QStringLiteral("avant"));
    const double x = w->le_jeu().voitures.Item(1).Posx();
    for (Qt::Key k : {Qt::Key_Shift, Qt::Key_F5, Qt::Key_Home})
        QTest::keyClick(map_of(*w), k);
    QTest::keyClick(map_of(*w), 'd', Qt::AltModifier);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("avant"));
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), x);
    // Ctrl+letter types a control code, as Ctrl+B does under X11.
    QKeyEvent ctrl_b(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"));
    QApplication::sendEvent(map_of(*w), &ctrl_b);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("2"));
    // A character outside Windows-1252 shows its code point; the euro sign its byte.
    w->KeyPress(0x20AC);
    w->KeyPress(0x3B1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("945"));
}

TEST(touches_fenetre, shortcuts_run_their_command_only)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    zepion& v = at_origin(*w);
    // The caption shows the pose after each command, never a typed code.
    const auto etat = [&] { return ligne_etat(w->le_jeu(), v.Posx(), v.Posy(), QLatin1Char('.')); };
    QTest::keyClick(map_of(*w), Qt::Key_S, Qt::ControlModifier);
    EXPECT_NEAR(v.Posy(), 1, 1e-12);
    EXPECT_EQ(records(v), 1);
    EXPECT_EQ(w->windowTitle(), etat());
    QTest::keyClick(map_of(*w), Qt::Key_Q, Qt::ControlModifier); // pivot left, not quit
    EXPECT_TRUE(w->isVisible());
    EXPECT_NEAR(v.Angle(), PI / 2 + PI / 12, 1e-12);
    QTest::keyClick(map_of(*w), Qt::Key_C, Qt::ControlModifier); // shift right, not copy
    EXPECT_EQ(records(v), 3);
    QTest::keyClick(map_of(*w), Qt::Key_Backspace, Qt::AltModifier); // undo
    EXPECT_NEAR(v.Angle(), PI / 2 + PI / 12, 1e-12);
    EXPECT_EQ(w->windowTitle(), etat());
}

TEST(touches_fenetre, space_draws_lines_until_the_next_redraw)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    auto* timer = w->findChild<QTimer*>("redessiner");
    plateau& p = w->le_plateau();
    const int before = p.Map.line_count(couche::transitoire);
    QTest::keyClick(map_of(*w), Qt::Key_Space);
    EXPECT_TRUE(timer->isActive());
    // The 4 x 2 inch car is longer than 1 inch: four arc lines and two segments.
    EXPECT_EQ(p.Map.line_count(couche::transitoire), before + 6);
    QTest::keyClick(map_of(*w), Qt::Key_S);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(p.Map.line_count(couche::transitoire), before);
}

TEST(touches_fenetre, undo_and_redo_lay_out_without_rebuilding)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    zepion& v = at_origin(*w);
    plateau& p = w->le_plateau();
    w->action("mnu_translate")->trigger();
    w->action("mnu_d1")->trigger();
    const int persistent = p.Map.operation_count(couche::persistante);
    const double y = v.Posy();
    w->action("mnu_undo")->trigger();
    EXPECT_NEAR(v.Posy(), 1, 1e-12);
    EXPECT_NEAR(v.Angle(), PI / 2, 1e-12);
    w->action("mnu_redo")->trigger();
    EXPECT_EQ(v.Posy(), y);
    EXPECT_EQ(p.Map.operation_count(couche::persistante), persistent);
}

TEST(touches_fenetre, escape_minimises)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QTest::keyClick(map_of(*w), Qt::Key_Escape);
    EXPECT_TRUE(w->isMinimized() || (w->windowState() & Qt::WindowMinimized));
}
