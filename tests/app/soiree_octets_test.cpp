// The journal of a scripted evening played through the window's menus, keys
// and mouse is, time stamps aside, the very bytes recorded in the fixture:
// the layers under the window must keep writing the same lines.
// VORLAN_ECRIRE_SOIREE=1 records the fixture again from this run.
#include "../partie/soiree.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>

using namespace vorlan;
using vorlan::test::map_of;
using vorlan::test::jeu_test;
using vorlan::test::trigger;
using vorlan::test::sans_horodatage;
using vorlan::test::soiree_attendue;

namespace {

void souris(QWidget* t, QPoint pos, Qt::MouseButtons bs, Qt::KeyboardModifiers m)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), t->mapToGlobal(QPointF(pos)), Qt::NoButton, bs, m);
    QApplication::sendEvent(t, &e);
}

// A drag (Shift: the vehicle, Ctrl: the scenery piece) in four steps, then
// a bare move that ends the gesture.
void glisser(Vorlan& w, QPoint de, QPoint vers, Qt::MouseButton b, Qt::KeyboardModifier m)
{
    QWidget* map = map_of(w);
    souris(map, de, b, m);
    for (int k = 1; k <= 4; ++k)
        souris(map, de + (vers - de) * k / 4, b, m);
    souris(map, vers, Qt::NoButton, Qt::NoModifier);
}

} // namespace

TEST(soiree, the_journal_of_a_scripted_evening_is_the_recorded_one)
{
    jeu_test game;
    {
        auto w = game.start();
        ASSERT_TRUE(w);
        w->le_generateur().seed(2024);
        QWidget* m = map_of(*w);
        QTest::keyClick(m, Qt::Key_3);
        QTest::keyClick(m, Qt::Key_D);
        QTest::keyClick(m, Qt::Key_S);
        QTest::keyClick(m, Qt::Key_Up);
        trigger(*w, "mnu_tonneau_rnd");
        glisser(*w, QPoint(150, 200), QPoint(260, 150), Qt::LeftButton, Qt::ShiftModifier);
        trigger(*w, "mnu_undo");
        trigger(*w, "mnu_redo");
        trigger(*w, "mnu_select_car(2)");
        glisser(*w, QPoint(500, 200), QPoint(430, 330), Qt::RightButton, Qt::ShiftModifier);
        QTest::keyClick(m, Qt::Key_Q);
        trigger(*w, "mnu_toupie_rnd");
        trigger(*w, "mnu_undo");
        trigger(*w, "mnu_select_obj(1)");
        glisser(*w, QPoint(400, 100), QPoint(420, 140), Qt::LeftButton, Qt::ControlModifier);
        glisser(*w, QPoint(420, 140), QPoint(480, 60), Qt::RightButton, Qt::ControlModifier);
        trigger(*w, "mnu_scenario_Save");
        trigger(*w, "mnu_save_objects");
        trigger(*w, "mnu_nouveau_tour");
        QTest::keyClick(m, Qt::Key_5);
        trigger(*w, "mnu_fish_min_rnd");
        QTest::keyClick(m, Qt::Key_E);
        // The vehicles moved since the save: the load asks, and is told Yes.
        w->repondre = [](const QString& q, const QString&) {
            return q.startsWith(QStringLiteral("Les positions ont changé"));
        };
        trigger(*w, "mnu_scenario_Load");
        QTest::keyClick(m, Qt::Key_Z);
        w->close();
    }
    const QByteArray lu = sans_horodatage(game.read("journal.txt"));
    if (qEnvironmentVariableIsSet("VORLAN_ECRIRE_SOIREE")) {
        QFile f(QString::fromUtf8(soiree_attendue));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lu);
    }
    QFile f(QString::fromUtf8(soiree_attendue));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << soiree_attendue;
    const QByteArray attendu = f.readAll();
    ASSERT_GT(attendu.count('\n'), 20);
    EXPECT_EQ(lu, attendu);
}
