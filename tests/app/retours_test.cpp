// What the referee sees after each command: captions, check marks, the
// selection mark, armed tools, a view that keeps its place.
#include "app/ligne_commande.h"
#include "lot_aide.h"
#include "fixture.h"
#include "app/vue_plateau.h"
#include "partie/ligne_etat.h"
#include "files/nombre.h"
#include "view/disposition.h"
#include "view/rendu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace vorlan;
using vorlan::test::map_of;
using vorlan::test::jeu_test;
using vorlan::test::trigger;

namespace {

QWidget* background_of(Vorlan& w) { return w.findChild<QWidget*>("Background"); }
QScrollBar* bar(Vorlan& w, const char* name) { return w.findChild<QScrollBar*>(name); }

// The bars and the board agree: the offset is the one the bar's value gives,
// and the board covers the viewport wherever it is larger than it.
void vue_coherente(Vorlan& w)
{
    // Checks three things that have to agree after a zoom or a scroll: the bar's value, the offset
    // of the map, and the part of the viewport covered. The tests call it after each change of
    // view, since a bar left behind by a zoom would show here first.
    const plateau& p = w.le_plateau();
    QWidget* bg = background_of(w);
    for (bool h : {true, false}) {
        QScrollBar* b = bar(w, h ? "HSmap" : "VSmap");
        // What sticks out of the viewport, 15 units to a pixel. A board 600 pixels wide in a
        // viewport of 400 gives 9000 - 6000 = 3000, and the offset may then run from 0 to -3000.
        const double D = (h ? p.W() : p.H()) - (h ? bg->width() : bg->height()) * 15.0;
        const double offset = h ? w.vue().map_left() : w.vue().map_top();
        // A hidden bar means that direction has nothing to scroll, and the map must sit at 0. The
        // other checks are skipped because the bar's value then means nothing.
        if (b->isHidden()) {
            EXPECT_EQ(offset, 0);
            continue;
        }
        EXPECT_NEAR(offset, decalage(D, b->value(), b->maximum()), 0.01);
        // The offset is zero or negative: the map slides left or up under the viewport, and by no
        // more than the overhang.
        EXPECT_LE(-offset, D + 0.01);
        EXPECT_GE(-offset, 0);
    }
    // Never an empty grey view: the board's rectangle covers the viewport
    // (or all of the board is in it).
    const QRect board = map_of(w)->geometry();
    const QRect vue(QPoint(0, 0), bg->size());
    const QRect vu = board.intersected(vue);
    // Either the board fills the viewport or it lies wholly inside it. A board larger than the
    // viewport yet pushed partly off it fails both.
    EXPECT_TRUE(vu == vue || vu == board) << "board " << board.x() << "," << board.y() << " "
                                         << board.width() << "x" << board.height();
}

// The board point (inches) at the viewport's pixel `vue`.
QPointF point_plateau(Vorlan& w, QPointF vue)
{
    // Goes through two conversions, viewport pixel to map units and then map units to inches. The
    // inches do not depend on the zoom, so points taken before and after a zoom can be compared.
    const repere e = w.le_plateau().echelle();
    const QPointF m = w.vue().point_map(vue);
    return {e.x_plateau(m.x()), e.y_plateau(m.y())};
}

// Sends `crans` notches of the wheel at `pos`, given in the target's own coordinates. Qt counts
// 120 to a notch, positive when the wheel turns away from the user. The event is sent and not
// posted, so its effect is complete on return.
void molette(QWidget* cible, QPoint pos, int crans, Qt::KeyboardModifiers mods)
{
    QWheelEvent e(QPointF(pos), cible->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, 120 * crans),
                  Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cible, &e);
}

// Eight scales, which make 64 ordered pairs in the test below, including each one followed by
// itself.
const char* const zooms[] = {"mnu_zoom1x(2)", "mnu_zoomx(1)", "mnu_zoomx(2)", "mnu_zoomx(3)", "mnu_zoomx(4)",
                             "mnu_zoomx(5)", "mnu_zoomx(10)", "mnu_zoomx(20)"};

} // namespace

TEST(vue_fenetre, every_pair_of_zooms_keeps_the_centre_and_the_bars_match_the_view)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QWidget* bg = background_of(*w);
    for (const char* a : zooms) {
        for (const char* b : zooms) {
            SCOPED_TRACE(std::string(a) + " then " + b);
            // The same start for each pair: a large scale centred on the vehicle. Without it, a
            // pair would begin wherever the last one had left the view.
            trigger(*w, "mnu_zoomx(20)");
            trigger(*w, "mnu_car_center");
            trigger(*w, a);
            vue_coherente(*w);
            const QPointF centre(bg->width() / 2.0, bg->height() / 2.0);
            // Taken after the first zoom, so it is the second zoom alone that has to keep the
            // centre.
            const QPointF avant = point_plateau(*w, centre);
            trigger(*w, b);
            vue_coherente(*w);
            const QPointF apres = point_plateau(*w, centre);
            // The same board point stays at the centre unless an edge stops
            // it; an edge shows as a bar at an end of its range.
            auto au_bord = [](QScrollBar* s) { return s->isHidden() || s->value() == 0 || s->value() == s->maximum(); };
            // Near an edge the view is held back so that no empty space shows, and the centre has
            // to shift. The two directions are judged apart, as one may be at its edge while the
            // other is not. The tolerance leaves room for the bar's whole-number values.
            if (!au_bord(bar(*w, "HSmap"))) {
                EXPECT_NEAR(apres.x(), avant.x(), 0.05);
            }
            if (!au_bord(bar(*w, "VSmap"))) {
                EXPECT_NEAR(apres.y(), avant.y(), 0.05);
            }
        }
    }
}

TEST(vue_fenetre, the_wheel_scrolls_and_ctrl_wheel_zooms_about_the_pointer)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    trigger(*w, "mnu_zoomx(3)");
    QScrollBar* hs = bar(*w, "HSmap");
    QScrollBar* vs = bar(*w, "VSmap");
    // Both bars start from the middle, so that a scroll has room either way and is not stopped by
    // an end.
    hs->setValue(hs->maximum() / 2);
    vs->setValue(vs->maximum() / 2);
    const int h0 = hs->value(), v0 = vs->value();
    QWidget* map = map_of(*w);
    // The wheel event goes to the map, which is larger than the viewport and slides under it, so
    // the viewport's pixel must be converted to the map's coordinates.
    const QPoint ici = map->mapFrom(background_of(*w), QPoint(200, 150));
    molette(map, ici, -1, Qt::NoModifier); // towards the user: down the board
    EXPECT_GT(vs->value(), v0);
    // A plain wheel leaves the sideways bar alone.
    EXPECT_EQ(hs->value(), h0);
    molette(map, ici, 1, Qt::ShiftModifier); // sideways
    EXPECT_LT(hs->value(), h0);
    vue_coherente(*w);

    const double z = w->le_plateau().zoom;
    const QPointF sous = point_plateau(*w, QPointF(200, 150));
    // Converted again and not taken from `ici`: the scrolls above have moved the map, so the same
    // viewport pixel is now another point of it.
    molette(map, map->mapFrom(background_of(*w), QPoint(200, 150)), 1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w->le_plateau().zoom, vue_plateau::zoom_plus(z));
    // Read at the same viewport pixel as before the zoom. The board point there must be the same,
    // which is what zooming about the pointer means.
    const QPointF ensuite = point_plateau(*w, QPointF(200, 150));
    EXPECT_NEAR(ensuite.x(), sous.x(), 0.05);
    EXPECT_NEAR(ensuite.y(), sous.y(), 0.05);
    vue_coherente(*w);
    molette(map_of(*w), QPoint(10, 10), -1, Qt::ControlModifier);
    // Expected as one step down from one step up, so the test does not assume that the two steps
    // cancel out exactly.
    EXPECT_DOUBLE_EQ(w->le_plateau().zoom, vue_plateau::zoom_moins(vue_plateau::zoom_plus(z)));
}

TEST(retours, captions_say_what_was_written)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    trigger(*w, "mnu_scenario_Save");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("2 véhicules enregistrés dans cars_cur.txt"));
    trigger(*w, "mnu_save_objects");
    // A single piece of scenery, so the caption is in the singular, where the vehicles above are
    // in the plural.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("1 décor enregistré dans decors.txt"));
    trigger(*w, "mnu_save_visible");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("2 fichiers de vue écrits (vl_*.txt) et 2 images de vue (vl_*.png)"));
    trigger(*w, "mnu_saveimage");
    // The size is read from the map instead of being written here, as it depends on the scale the
    // game opened with.
    const plateau& p = w->le_plateau();
    EXPECT_EQ(w->windowTitle(),
              QStringLiteral("img.bmp écrit (%1 × %2)").arg(p.Map.pixel_width()).arg(p.Map.pixel_height()));
    // The variable sends the print to a PDF file, with no dialog. It is unset right after, because
    // it belongs to the process and would still act on later tests.
    qputenv("VORLAN_PRINT_TO", game.path("page.pdf").toLocal8Bit());
    trigger(*w, "mnu_print");
    qunsetenv("VORLAN_PRINT_TO");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Impression envoyée à PDF"));
    // A failure keeps its message box and writes no success.
    QStringList messages;
    w->signaler = [&](const QString& m) { messages << m; };
    // A folder sitting where the backup has to go makes the next save fail. cars_cur.txt already
    // exists from the first save, so the backup is needed.
    QDir().mkdir(game.path("cars_cur.txt.bak"));
    // A marker text: if it is still there afterwards, the failed save wrote no caption.
    w->setWindowTitle(QStringLiteral("avant"));
    trigger(*w, "mnu_scenario_Save");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("avant"));
}

TEST(retours, selection_menus_check_the_selected_piece)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    // Gives one character for each menu item from 1 to n, `x` when checked. Comparing the whole
    // string shows both that the right item is checked and that no other one is.
    auto coches = [&](const char* prefix, int n) {
        QString s;
        for (int i = 1; i <= n; ++i)
            s += w->action(QStringLiteral("%1(%2)").arg(prefix).arg(i))->isChecked() ? 'x' : '.';
        return s;
    };
    EXPECT_EQ(coches("mnu_select_car", 2), QStringLiteral("x."));
    EXPECT_EQ(coches("mnu_select_obj", 1), QStringLiteral("x"));
    trigger(*w, "mnu_select_car(2)");
    EXPECT_EQ(coches("mnu_select_car", 2), QStringLiteral(".x"));
    // The caption shows the chosen vehicle at once.
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Blanche("))) << w->windowTitle().toStdString();
    // A click near the other vehicle selects it, and the mark follows.
    const repere e = w->le_plateau().echelle();
    // The point (10, 16) in inches becomes map units and then pixels, at 15 units to a pixel.
    QTest::mouseClick(map_of(*w), Qt::LeftButton, {},
                      QPoint(static_cast<int>(e.x_vue(10) / 15), static_cast<int>(e.y_vue(16) / 15)));
    // The current vehicle is counted from 1, like the numbers in the menu items.
    EXPECT_EQ(w->le_jeu().voiture_courante, 1);
    EXPECT_EQ(coches("mnu_select_car", 2), QStringLiteral("x."));
}

TEST(retours, the_selection_mark_frames_the_vehicle_on_screen_only)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    trigger(*w, "mnu_zoomx(5)");
    // Centred at a large scale, so the vehicle has room around it and the frame is not cut off by
    // the viewport.
    trigger(*w, "mnu_car_center");
    plateau& p = w->le_plateau();
    const image_piece& b = p.imgcars[1];
    // The picture's rectangle, brought from units of 15 per pixel down to pixels, which is what
    // Map.pixel() takes.
    const QRect boite(static_cast<int>(b.left / 15), static_cast<int>(b.top / 15),
                      static_cast<int>(b.width / 15), static_cast<int>(b.height / 15));
    const QRgb jaune = qRgb(255, 214, 0);
    int autour = 0, dedans = 0;
    // Looks at the picture and at a band 12 pixels wide around it, and sorts the yellow pixels
    // into those two places. bottom() and right() are the last pixels inside a QRect, hence the
    // inclusive bounds.
    for (int y = boite.top() - 12; y <= boite.bottom() + 12; ++y)
        for (int x = boite.left() - 12; x <= boite.right() + 12; ++x)
            if ((p.Map.pixel(x, y) & 0xffffff) == (jaune & 0xffffff))
                ++(boite.contains(x, y) ? dedans : autour);
    EXPECT_GT(autour, 20);
    EXPECT_EQ(dedans, 0); // never over the picture
    // Not in the exported picture.
    trigger(*w, "mnu_saveimage");
    QImage img(game.path("img.bmp"));
    ASSERT_FALSE(img.isNull());
    int exportes = 0;
    // The whole export is searched, because the frame could lie anywhere if the picture were drawn
    // at another offset.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            exportes += (img.pixel(x, y) & 0xffffff) == (jaune & 0xffffff);
    EXPECT_EQ(exportes, 0);
    // And back on screen after the export.
    EXPECT_EQ(p.Map.pixel(boite.left() - 4, boite.top() - 4) & 0xffffff, jaune & 0xffffff);
}

TEST(retours, an_armed_tool_shows_a_cross_and_a_prompt_and_escape_cancels_it)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QWidget* map = map_of(*w);
    EXPECT_EQ(map->cursor().shape(), Qt::ArrowCursor);
    trigger(*w, "mnu_mesure");
    EXPECT_EQ(map->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mesure : cliquez le premier point"));
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(100, 100));
    // The first click sets the start point and moves the tool to its second state. It stays armed
    // until the closing click or Escape.
    EXPECT_EQ(w->souris().outil, outil_souris::mesure_en_cours);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mesure : déplacez la souris, cliquez pour finir"));
    QTest::keyClick(map, Qt::Key_Escape);
    EXPECT_EQ(w->souris().outil, outil_souris::selection);
    EXPECT_EQ(map->cursor().shape(), Qt::ArrowCursor);
    // Escape has two uses, and an armed tool takes it first: the tool is dropped and the window
    // stays up.
    EXPECT_FALSE(w->isMinimized());

    trigger(*w, "mnu_ajoute_tir");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tir : cliquez l'origine du tir"));
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tir : cliquez le point visé"));
    // The status line does not push the prompt out.
    QTest::mouseMove(map, QPoint(120, 110));
    // Only the beginning is compared, as the status text may follow the prompt.
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Tir : cliquez le point visé")));
    QTest::keyClick(map, Qt::Key_Escape);
    EXPECT_EQ(w->souris().outil, outil_souris::selection);
    // With no tool armed, Escape minimises as before.
    QTest::keyClick(map, Qt::Key_Escape);
    EXPECT_TRUE(w->isMinimized());
}

TEST(retours, unchecking_the_ghosts_removes_them_at_once_and_from_later_rebuilds)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    // The persistent layer holds the board, the grid lines and the ghosts.
    auto blits = [&] { return p.Map.operation_count(couche::persistante) - p.Map.line_count(couche::persistante); };
    const int avec = blits();
    trigger(*w, "mnu_ghosts");
    EXPECT_FALSE(w->action("mnu_ghosts")->isChecked());
    // No rebuild is asked for here: unchecking has to take the ghosts off the layer already drawn.
    EXPECT_EQ(blits(), avec - 3); // two vehicles and one scenery piece fewer
    // A change of zoom rebuilds the layer, and the ghosts must not come back with it while the
    // item is unchecked.
    trigger(*w, "mnu_zoomx(2)");
    EXPECT_EQ(blits(), avec - 3);
    trigger(*w, "mnu_ghosts");
    // Checking and unchecking are not symmetrical: unchecking acts at once, checking waits for the
    // next rebuild.
    EXPECT_EQ(blits(), avec - 3); // laid again at the next rebuild only
    trigger(*w, "mnu_zoomx(3)");
    EXPECT_EQ(blits(), avec);
}

TEST(retours, a_bad_vehicle_line_is_told_at_start_up_and_after_load)
{
    jeu_test game(QStringLiteral("10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                                    "30;seize;0;2;4;Blanche;blanche.png;0;0;0;0\r\n"
                                    "40;16;0;2;4;Grise;grise.png;0;0;0;0\r\n"),
                     QStringLiteral("24;8;0;2;1;Caisse;noire.png\r\n24;x;0;2;1;Mur;noire.png\r\n"));
    // Built by hand instead of through start(), because the faults are told during demarrer() and
    // `signaler` must be in place before it.
    Vorlan w;
    QStringList messages;
    w.signaler = [&](const QString& m) { messages << m; };
    ASSERT_TRUE(w.demarrer(QString()));
    // One message for each file with a fault, vehicles first and scenery second.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("cars.txt")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("ligne 2")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("champ 2")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("seize")));
    // Reading of the vehicles stops at the bad line: the count is 1, though the third line is well
    // formed.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("1 véhicule lu")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("decors.txt")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("ligne 2")));
    // Scenery behaves otherwise: its count is 2, so the line with the fault is among those read.
    EXPECT_TRUE(messages[1].contains(QStringLiteral("2 décors lus")));
    // "&Load" of a saved game with the same fault says it again.
    game.write("cars_cur.txt", game.read("cars.txt"));
    w.action(QStringLiteral("mnu_scenario_Load"))->trigger();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].contains(QStringLiteral("cars_cur.txt")));
}

TEST(retours, opening_another_game_offers_to_save_first)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QTemporaryDir autre;
    // Another game: the same board, one vehicle.
    for (const char* f : {"config.txt", "board.png", "noire.png", "blanche.png"})
        QFile::copy(game.path(f), QDir(autre.path()).filePath(f));
    QFile c(QDir(autre.path()).filePath("cars.txt"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("5;5;0;2;4;Seule;noire.png;0;0;0;0\r\n");
    c.close();

    EXPECT_FALSE(w->positions_modifiees());
    // Moves the current vehicle, which is enough for the positions to count as changed since the
    // last save.
    trigger(*w, "mnu_translate");
    EXPECT_TRUE(w->positions_modifiees());
    QStringList questions, messages;
    w->repondre = [&](const QString& q, const QString&) {
        questions << q;
        return true;
    };
    w->signaler = [&](const QString& m) { messages << m; };
    QString offert;
    // Stands in for the folder dialog and names a folder that does not exist.
    w->choisir_dossier = [&](const QString& depart) {
        offert = depart;
        return game.path("absent");
    };
    trigger(*w, "mnu_ouvrir_partie");
    EXPECT_EQ(questions.size(), 1); // save first? yes
    // Answering yes saved the positions before the folder was even opened, so they count as saved
    // although the opening failed.
    EXPECT_FALSE(w->positions_modifiees());
    ASSERT_EQ(messages.size(), 1); // no game there
    // A failed opening leaves the current game as it was, with its two vehicles.
    EXPECT_EQ(w->le_jeu().voitures.Count(), 2);

    w->choisir_dossier = [&](const QString&) { return autre.path(); };
    trigger(*w, "mnu_ouvrir_partie");
    EXPECT_EQ(questions.size(), 1); // nothing moved: nothing to ask
    ASSERT_EQ(w->le_jeu().voitures.Count(), 1);
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Notes(), "Seule");
    EXPECT_EQ(w->le_jeu().dossier, autre.path());
    // Its files now go to its own folder.
    trigger(*w, "mnu_scenario_Save");
    EXPECT_TRUE(QFile::exists(QDir(autre.path()).filePath("cars_cur.txt")));
}

TEST(lot, the_command_line_exports_equal_the_windows_byte_for_byte)
{
    for (double k : {1.0, 2.0}) {
        SCOPED_TRACE(k);
        jeu_test game;
        auto w = game.start();
        ASSERT_TRUE(w);
        // Scale 1 is the one the window opens with, so only the other has to be set.
        if (k != 1)
            trigger(*w, "mnu_zoomx(2)");
        // Gives the window the system's decimal separator, so that its text files write numbers as
        // the command line does. Otherwise the byte comparison could fail on a comma against a
        // point.
        w->regler_separateur(separateur_systeme());
        trigger(*w, "mnu_saveimage");
        trigger(*w, "mnu_save_visible");
        const QByteArray img = game.read("img.bmp");
        const QByteArray vue = game.read("vl_noire.txt");
        ASSERT_FALSE(img.isEmpty());
        ASSERT_FALSE(vue.isEmpty());
        // Removed so that the files read at the end can only have been written by the batch.
        QFile::remove(game.path("img.bmp"));
        QFile::remove(game.path("vl_noire.txt"));

        // From another working folder, the game's folder given.
        QTemporaryDir ailleurs;
        const QString avant = QDir::currentPath();
        // The batch runs from an unrelated folder, to show that its files go to the game's folder
        // and not to the current one.
        QDir::setCurrent(ailleurs.path());
        // The name `x` needs no file behind it: it only serves to get the game's folder from
        // path().
        options o = analyser_ligne({QStringLiteral("vorlan"), QStringLiteral("--vues"), QStringLiteral("--image"),
                                    QStringLiteral("--zoom"), QString::number(k), QFileInfo(game.path("x")).path()});
        ASSERT_FALSE(o.terminer) << o.sortie.toStdString();
        QStringList ecrits, avertissements;
        const resultat r = test::lancer_lot(o, ecrits, avertissements);
        EXPECT_TRUE(r) << r.message.toStdString();
        EXPECT_TRUE(avertissements.isEmpty());
        // Put back before the checks and before the temporary folder is deleted: the current
        // folder belongs to the process, and later tests rely on it.
        QDir::setCurrent(avant);
        EXPECT_TRUE(ecrits.contains(game.path("img.bmp")));
        EXPECT_TRUE(ecrits.contains(game.path("vl_noire.txt")));
        EXPECT_TRUE(ecrits.contains(game.path("vl_noire.png")));
        EXPECT_FALSE(QImage(game.path("vl_noire.png")).isNull());
        // Compared as raw bytes, so headers, separators and line ends count as much as the pixels
        // and the figures.
        EXPECT_EQ(game.read("img.bmp"), img);
        EXPECT_EQ(game.read("vl_noire.txt"), vue);
    }
}

TEST(lot, the_scale_sizes_the_view_pictures_and_nothing_else)
{
    jeu_test game;
    const QString dossier = QFileInfo(game.path("x")).path();
    // Runs one export of the views with the extra arguments given. Each run writes over the files
    // of the last, which is why x1 and vue are read before the next call.
    auto lot = [&](const QStringList& plus) {
        options o = analyser_ligne(QStringList{QStringLiteral("vorlan"), QStringLiteral("--vues")} + plus
                                   + QStringList{dossier});
        EXPECT_FALSE(o.terminer) << o.sortie.toStdString();
        QStringList ecrits, avertissements;
        const resultat r = test::lancer_lot(o, ecrits, avertissements);
        EXPECT_TRUE(r) << r.message.toStdString();
        EXPECT_TRUE(avertissements.isEmpty());
    };
    lot({});
    const QImage x1(game.path("vl_noire.png"));
    const QByteArray vue = game.read("vl_noire.txt");
    ASSERT_FALSE(x1.isNull());
    // The scale changes the pictures only; the zoom does not change them.
    lot({QStringLiteral("--echelle"), QStringLiteral("2,5"), QStringLiteral("--zoom"), QStringLiteral("3")});
    const QImage x25(game.path("vl_noire.png"));
    // One pixel of tolerance, because 2.5 times the width need not be a whole number.
    EXPECT_NEAR(x25.width(), 2.5 * x1.width(), 1);
    EXPECT_GT(x25.height(), 2 * x1.height()); // the title band grows less than the board
    lot({QStringLiteral("--zoom"), QStringLiteral("3")});
    // With the zoom alone the size is that of the first run, so the growth above came from the
    // scale.
    EXPECT_EQ(QImage(game.path("vl_noire.png")).size(), x1.size());
    // The text of the view is the same after three runs with different scales and zooms: its
    // figures come from the game and not from the drawing.
    EXPECT_EQ(game.read("vl_noire.txt"), vue);
}

TEST(lot, a_folder_without_a_game_fails_in_french)
{
    QTemporaryDir vide;
    options o = analyser_ligne({QStringLiteral("vorlan"), QStringLiteral("--vues"), vide.path()});
    // The command line itself is valid and parses. The missing game is found only when the batch
    // runs.
    ASSERT_FALSE(o.terminer);
    QStringList ecrits, avertissements;
    const resultat r = test::lancer_lot(o, ecrits, avertissements);
    EXPECT_FALSE(r);
    EXPECT_TRUE(ecrits.isEmpty());
    // The message names the file that was looked for, which tells the user that the folder holds
    // no game.
    EXPECT_TRUE(r.message.contains(QStringLiteral("config.txt"))) << r.message.toStdString();
}
