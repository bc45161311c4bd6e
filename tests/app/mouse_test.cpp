// Real mouse events on the board view.
#include "fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

using namespace vorlan;
using vorlan::test::map_of;
using vorlan::test::jeu_test;
using vorlan::test::trigger;

namespace {

// The Map pixel under a board point.
QPoint at(Vorlan& w, double X, double Y)
{
    // Board inches run upwards from the bottom, widget pixels downwards from the top, hence the
    // flip of Y. On a board 32 high, Y = 20 falls (32 - 20) / 32 = 3/8 of the way down. The
    // division by 15 turns the view's units into pixels, and the cast drops the fraction, so a
    // point may land up to a pixel off.
    const plateau& p = w.le_plateau();
    const double x = X * p.W() / p.j.largeur_plateau / 15;
    const double y = (p.j.hauteur_plateau - Y) * p.H() / p.j.hauteur_plateau / 15;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

void send(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, mods);
    // `sendEvent` delivers at once and returns after the handler, so a test can check the state on
    // its next line without running the event loop.
    QApplication::sendEvent(target, &e);
}

void press(QWidget* t, QPoint pos, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
{
    // The button is given twice: as the one that caused the event and as the one now held.
    send(t, QEvent::MouseButtonPress, pos, b, b, m);
}

void move(QWidget* t, QPoint pos, Qt::MouseButtons b = {}, Qt::KeyboardModifiers m = {})
{
    // A move has no causing button; `b` tells only what is held. A drag is therefore a move with a
    // held button, with no press before it.
    send(t, QEvent::MouseMove, pos, Qt::NoButton, b, m);
}

} // namespace

TEST(souris_fenetre, click_selects_the_nearest_vehicle)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    press(map_of(*w), at(*w, 29, 15));
    // Selection counts from 1. The click is near the second vehicle, not on its centre.
    EXPECT_EQ(p.j.voiture_courante, 2);
    // Modifiers make a click do nothing at all.
    for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        press(map_of(*w), at(*w, 9, 15), Qt::LeftButton, m);
    // The three clicks were aimed beside vehicle 1 while 2 was selected, so any that took effect
    // would show here.
    EXPECT_EQ(p.j.voiture_courante, 2);
    press(map_of(*w), at(*w, 9, 15), Qt::RightButton);
    EXPECT_EQ(p.j.voiture_courante, 1);
}

TEST(souris_fenetre, shift_drag_moves_the_vehicle_with_one_history_entry)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    zepion& v = p.j.voitures.Item(1);
    auto* timer = w->findChild<QTimer*>("redessiner");
    // Five steps with the button and Shift held, from x = 11 to x = 15, stand for one drag.
    for (int i = 1; i <= 5; ++i)
        move(map_of(*w), at(*w, 10 + i, 20), Qt::LeftButton, Qt::ShiftModifier);
    const QPoint last = at(*w, 15, 20);
    // The expected pose is computed back from the whole pixel, not from 15 and 20: `at` drops
    // fractions, which the 1e-4 tolerance wouldn't absorb.
    EXPECT_NEAR(v.Posx(), last.x() * 15.0 * p.j.largeur_plateau / p.W(), 1e-4);
    EXPECT_NEAR(v.Posy(), p.j.hauteur_plateau - last.y() * 15.0 * p.j.hauteur_plateau / p.H(), 1e-4);
    // Five moves, one entry: only the pose before the drag is remembered, so that a single undo
    // takes back the whole of it.
    EXPECT_EQ(v.r().Count(), 1);
    EXPECT_TRUE(timer->isActive());
    // The caption shows the vehicle as it stood before the last step.
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Noire(")));
    move(map_of(*w), at(*w, 40, 5)); // a plain move ends the drag
    EXPECT_FALSE(timer->isActive());
    // Were this flag to stay set, the next drag could be taken for a continuation of this one and
    // get no history entry.
    EXPECT_FALSE(w->souris().deplacement_memorise);
    v.undo();
    // Back to the start at (10, 16), not to the fourth step of the drag.
    EXPECT_EQ(v.Posx(), 10);
    EXPECT_EQ(v.Posy(), 16);
}

TEST(souris_fenetre, ctrl_drag_moves_the_selected_scenery)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    move(map_of(*w), at(*w, 20, 4), Qt::LeftButton, Qt::ControlModifier);
    // Here the target itself is compared, so the tolerance of 0.1 has to cover the fraction of a
    // pixel lost in `at`.
    EXPECT_NEAR(p.j.decors.Item(1).Posx(), 20, 0.1);
    EXPECT_NEAR(p.j.decors.Item(1).Posy(), 4, 0.1);
    EXPECT_FALSE(p.j.decors.Item(1).has_history());
}

TEST(souris_fenetre, measurement_shows_the_distance_in_the_caption)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    w->action("mnu_mesure")->trigger();
    // The tool goes through three states: waiting for the start, measuring after the first press,
    // and back to selection after the second. The caption is read between the presses, while moves
    // still update it.
    EXPECT_EQ(w->souris().outil, outil_souris::mesure_attend_depart);
    press(map_of(*w), at(*w, 10, 10));
    EXPECT_EQ(w->souris().outil, outil_souris::mesure_en_cours);
    move(map_of(*w), at(*w, 20, 10));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("D=")));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("difficulté = 1")));
    press(map_of(*w), at(*w, 20, 10));
    EXPECT_EQ(w->souris().outil, outil_souris::selection);
}

TEST(souris_fenetre, fire_line_is_kept_in_the_shots_file)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QStringList asked;
    w->repondre = [&](const QString& prompt, const QString& title) {
        asked << prompt + QStringLiteral(" / ") + title;
        // The question is added to the list before the count is read: the first sees 1 and gets
        // yes, the second sees 2 and gets no.
        return asked.size() == 1; // keep the shot, then no other shot
    };
    w->action("mnu_ajoute_tir")->trigger();
    press(map_of(*w), at(*w, 10, 10));
    press(map_of(*w), at(*w, 30, 10));
    press(map_of(*w), at(*w, 30, 14));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("veux tu garder ce tir ? / C'est-y bon ?"),
                                  QStringLiteral("veux tu faire un autre tir ? / On r'met ça ?")}));
    EXPECT_EQ(w->souris().outil, outil_souris::selection);
    const QByteArray shots = game.read("tirs.txt");
    // One line end means one shot kept; its fields are parted by four semicolons.
    EXPECT_EQ(shots.count("\r\n"), 1);
    EXPECT_EQ(shots.count(';'), 4);
    // Shown, then hidden: the kept shot leaves the persistent layer.
    plateau& p = w->le_plateau();
    w->action("mnu_show_fire")->trigger();
    EXPECT_TRUE(w->action("mnu_show_fire")->isChecked());
    w->action("mnu_show_fire")->trigger();
    EXPECT_FALSE(w->action("mnu_show_fire")->isChecked());
    // Exactly 80 lines must remain: a shot left drawn after hiding would raise the count.
    EXPECT_EQ(p.Map.line_count(couche::persistante), 48 + 32);
    // Emptying the shots file asks first: "Non" keeps it, "Oui" empties it.
    bool oui = false;
    // This replaces the earlier answers. `oui` is captured by reference, so setting it to true
    // below changes the reply without a new hook.
    w->repondre = [&](const QString& prompt, const QString&) {
        asked << prompt;
        return oui;
    };
    w->action("mnu_clear_tirs")->trigger();
    // Two questions came from the shot, so the third is the one about emptying the file.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked.last().contains(QStringLiteral("tirs.txt")));
    EXPECT_EQ(game.read("tirs.txt"), shots);
    oui = true;
    w->action("mnu_clear_tirs")->trigger();
    EXPECT_TRUE(game.read("tirs.txt").isEmpty());
    // Emptying keeps the former content, byte for byte, in the `.bak` file.
    EXPECT_EQ(game.read("tirs.txt.bak"), shots);
}
