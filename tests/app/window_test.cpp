// The main window driven through its real actions, offscreen.
#include "fixture.h"
#include "app/vue_plateau.h"

#include "view/picture_box.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Separators come out as "-" and ampersands stay in the texts, so one comparison of lists checks
// order, grouping, spelling and mnemonics of a menu together.
QStringList captions(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The search goes by object name through everything below the window, so a submenu such as
// "mnu_predef" is found just like a menu of the bar.
QMenu* menu_named(Vorlan& w, const QString& name)
{
    return w.findChild<QMenu*>(name);
}

// ASSERT_NE only leaves this helper: after an unknown name the test is marked failed but its
// caller goes on with the next step.
void trigger(Vorlan& w, const QString& name)
{
    QAction* a = w.action(name);
    ASSERT_NE(a, nullptr) << name.toStdString();
    a->trigger();
}

} // namespace

TEST(fenetre, start_up_state)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    EXPECT_EQ(p.j.difficulte, 1);
    EXPECT_EQ(w->souris().outil, outil_souris::selection);
    EXPECT_EQ(p.j.voiture_courante, 1);
    EXPECT_EQ(p.j.objet_courant, 1);
    EXPECT_EQ(p.j.voitures.Count(), 2);
    EXPECT_EQ(p.j.decors.Count(), 1);
    EXPECT_DOUBLE_EQ(p.j.largeur_plateau, 48);
    EXPECT_DOUBLE_EQ(p.j.hauteur_plateau, 32);
    EXPECT_FLOAT_EQ(p.largeur_carte, 1695);
    EXPECT_FLOAT_EQ(p.hauteur_carte, 1130);
    // x1 makes the board as wide as the window's client area.
    EXPECT_DOUBLE_EQ(p.zoom, p.zoom_initial);
    // 801 pixels at 15 units each are 12015 units; divided by the picture's 1695 they give a zoom
    // of about 7.09, which makes the Map 12015 units wide again.
    EXPECT_NEAR(p.zoom_initial, 801 * 15 / 1695.0, 1e-9);
    EXPECT_FLOAT_EQ(p.Map.width(), static_cast<float>(p.zoom * 1695));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vorlan"));
    EXPECT_FALSE(w->action("mnu_writename")->isChecked());
    EXPECT_FALSE(w->action("mnu_show_fire")->isChecked());
    EXPECT_TRUE(w->action("mnu_ghosts")->isChecked());
    EXPECT_TRUE(w->action("mnu_grille")->isChecked());
    // Start-up has done its drawing by the time it returns: no tick of this timer is left
    // outstanding.
    EXPECT_FALSE(w->findChild<QTimer*>("redessiner")->isActive());
}

// The line is cut at its first blank. "a.txt b c" gives "a.txt" and "b c", so the second name may
// hold blanks itself; a leading blank gives an empty vehicle name; with no blank at all the
// scenery keeps its default, and an empty line keeps both defaults.
TEST(fenetre, command_line_split)
{
    struct row {
        const char* line;
        const char* cars;
        const char* decors;
    } rows[] = {
        {"", "cars.txt", "decors.txt"},
        {"a.txt b c", "a.txt", "b c"},
        {" decors.txt", "", "decors.txt"},
        {"seul.txt", "seul.txt", "decors.txt"},
    };
    jeu_test game;
    for (const row& r : rows) {
        auto w = game.start(QString::fromUtf8(r.line));
        ASSERT_TRUE(w) << r.line;
        // The window keeps the name it was asked for, even where the vehicles really came from the
        // fallback file.
        EXPECT_EQ(w->fichier_voitures(), QString::fromUtf8(r.cars)) << r.line;
        EXPECT_EQ(w->fichier_decors(), QString::fromUtf8(r.decors)) << r.line;
        // Unknown vehicle files fall back to cars.txt.
        EXPECT_EQ(w->le_jeu().voitures.Count(), 2) << r.line;
    }
}

// Each menu is compared whole, so an entry added, moved or reworded anywhere must be entered here
// too.
TEST(fenetre, menu_bar_order_and_captions)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    EXPECT_EQ(captions(w->menuBar()->actions()),
              (QStringList{"&File", "&Zoom", "&Select car", "&move", "Select décor", "Tirs",
                           "tirer les dès", "Help"}));
    EXPECT_EQ(captions(menu_named(*w, "File_Menu")->actions()),
              (QStringList{"&Load", "&Save", "-", "Save Objects", "Save visible", "-", "&Print",
                           "save &image to img.bmp", "-", "Ouvrir une partie…", "-", "Joueurs…",
                           "Préparer le courrier du tour", "Envoyer le courrier du tour", "Finir le tour", "Échéance du tour…", "&Quit"}));
    EXPECT_EQ(captions(menu_named(*w, "mnu_zoom")->actions()),
              (QStringList{"moins", "plus", "x1/2", "x1", "x2", "x3", "x4", "x5", "x10", "x20", "-",
                           "&Centrer sur véhicule séléctionné", "&Ecrire les noms des véhicules",
                           "&Garder le fantôme des véhicules", "Visualiser la grille", "Ajuster à la fenêtre"}));
    EXPECT_EQ(captions(menu_named(*w, "move_car")->actions()),
              (QStringList{"&undo", "&redo", "&Predefinis", "Hazards de check", "&Basiques", "Nouveau tour",
                           "Annuler le nouveau tour", "Journal", "Ordres du tour…", "Ordres reçus…",
                           "Signaler les contacts"}));
    EXPECT_EQ(captions(menu_named(*w, "mnu_basique")->actions()),
              (QStringList{"Avancer 1", "Reculer 1/2", "-", "Pivot Droit 15°", "Pivot Droit -15°",
                           "Pivot gauche 15°", "Pivot gauche -15°", "-", "decaler 1/4 gauche",
                           "decaler 1/4 droite"}));
    EXPECT_EQ(captions(menu_named(*w, "mnu_predef")->actions()),
              (QStringList{"Tout droit de 1", "Tout droit de difficulté/4", "drift droit", "drift gauche",
                           "-", "tourner à droite", "tourner à gauche", "decrochage virage droit",
                           "decrochage virage gauche"}));
    EXPECT_EQ(captions(menu_named(*w, "mnu_tirs")->actions()),
              (QStringList{"afficher les tirs", "effacer le fichier de tir", "mesurer une distance",
                           "ajouter tir"}));
    EXPECT_EQ(captions(menu_named(*w, "mnu_help0")->actions()),
              (QStringList{"Aide rapide", "Versions : ce qui va être fait, ce qui est fait", "About", "Guide de l'arbitre"}));
    // These two lists are not fixed captions: they come from the names of the vehicles and scenery
    // pieces in the loaded game.
    EXPECT_EQ(captions(menu_named(*w, "mnu_select_cars")->actions()), (QStringList{"Noire", "Blanche"}));
    EXPECT_EQ(captions(menu_named(*w, "mnu_select_objs")->actions()), (QStringList{"Caisse"}));

    const QList<QAction*> hazards = menu_named(*w, "mnu_hazard")->actions();
    // Fatal on purpose: the fixed indices below would run past the end of a shorter list. They
    // count from 0, separators included.
    ASSERT_EQ(hazards.size(), 24);
    EXPECT_EQ(hazards[6]->text(), QStringLiteral("début Toupie droite (difficulté donne le point de rotation)"));
    // The number in brackets is part of the object name itself, and it counts within its own
    // family of entries: position 6 of the menu is number 1 here, position 14 is number 4 of
    // another family.
    EXPECT_EQ(hazards[6]->objectName(), QStringLiteral("mnu_toupie_droit_suite(1)"));
    EXPECT_EQ(hazards[14]->objectName(), QStringLiteral("mnu_toupie_gauche_suite(4)"));
    EXPECT_EQ(hazards.last()->text(), QStringLiteral("fishtail majeur aleatoire"));

    // Ctrl+S belongs to a vehicle move, not to saving, so a standard save shortcut added to the
    // File menu would clash with it.
    struct shortcut {
        const char* action;
        QKeySequence keys;
    } shortcuts[] = {
        {"mnu_translate", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnu_reculer", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnu_d1", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"mnu_dx1", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"mnu_g1", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"mnu_gx1", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"mnu_decg4", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"mnu_decd4", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"mnu_undo", QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {"mnu_zoom_plus", QKeySequence(Qt::Key_F11)},
        {"mnu_zoom_moins", QKeySequence(Qt::Key_F12)},
    };
    for (const shortcut& s : shortcuts)
        EXPECT_EQ(w->action(s.action)->shortcut(), s.keys) << s.action;
}

TEST(fenetre, zoom_steps)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    // "moins" takes whole steps down to 2 and halves below, so the board
    // never vanishes; "plus" takes whole steps from 1 and doubles below.
    const struct {
        const char* item;
        double avant, apres;
    } table[] = {
        {"mnu_zoom_moins", 1, 0.5},     {"mnu_zoom_moins", 1.09, 0.545}, {"mnu_zoom_moins", 2, 1},
        {"mnu_zoom_moins", 3.5, 2.5},   {"mnu_zoom_moins", 0.75, 0.375}, {"mnu_zoom_plus", 0.5, 1},
        {"mnu_zoom_plus", 1, 2},        {"mnu_zoom_plus", 0.25, 0.5},    {"mnu_zoom_plus", 2.5, 3.5},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::string(c.item) + " from " + std::to_string(c.avant));
        // The zoom is set behind the window's back, with no new layout; the action that follows
        // must work from this value and lay the board out itself.
        p.zoom = c.avant;
        trigger(*w, c.item);
        EXPECT_DOUBLE_EQ(p.zoom, c.apres);
        // The smallest result in the table, 0.375, still leaves a board about 42 pixels wide (1695
        // * 0.375 / 15).
        EXPECT_GT(p.Map.pixel_width(), 0);
    }
    trigger(*w, "mnu_zoomx(5)");
    EXPECT_DOUBLE_EQ(p.zoom, 5 * p.zoom_initial);
    // In this family the number divides the "x1" zoom, whereas in mnu_zoomx it multiplies it.
    trigger(*w, "mnu_zoom1x(2)");
    EXPECT_DOUBLE_EQ(p.zoom, p.zoom_initial / 2);
}

TEST(fenetre, layout_follows_the_zoom)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    auto* hs = w->findChild<QScrollBar*>("HSmap");
    auto* vs = w->findChild<QScrollBar*>("VSmap");
    auto* background = w->findChild<QWidget*>("Background");

    // Half size: the whole board fits, no bar, the viewport is the board.
    trigger(*w, "mnu_zoom1x(2)");
    EXPECT_FALSE(hs->isVisible());
    EXPECT_FALSE(vs->isVisible());
    // The viewport shrinks to the board, about 400 pixels wide at this zoom, instead of filling
    // the window.
    EXPECT_EQ(background->width(), p.Map.pixel_width());
    EXPECT_EQ(background->height(), p.Map.pixel_height());
    EXPECT_EQ(w->vue().map_left(), 0);
    EXPECT_EQ(w->vue().map_top(), 0);

    // x20: far wider than the window, the bar's range is capped.
    trigger(*w, "mnu_zoomx(20)");
    EXPECT_TRUE(hs->isVisible());
    EXPECT_TRUE(vs->isVisible());
    // The board is about 16020 pixels wide here, or 240300 units, far above 32000. One step of the
    // bar therefore stands for several units.
    EXPECT_EQ(hs->maximum(), 32000);
    EXPECT_EQ(vs->maximum(), 32000);
    hs->setValue(16000);
    // D is how far the board can slide, in units: its width less that of the viewport. The bar's
    // value is taken as a share of its maximum plus one, so at the far end the board stops D /
    // 32001 short, under 8 units or about half a pixel.
    const double D = p.W() - background->width() * 15.0;
    EXPECT_NEAR(w->vue().map_left(), -D * 16000 / 32001, 0.01);
    // map_left keeps its fraction of a pixel; only the widget's own place is rounded to a whole
    // one.
    EXPECT_EQ(w->findChild<QWidget*>("Map")->x(), static_cast<int>(nint(w->vue().map_left() / 15)));
}

TEST(fenetre, centring_puts_the_vehicle_in_the_middle_of_the_view)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    auto* background = w->findChild<QWidget*>("Background");
    // x3 is about the least that works: the vehicle is then some 500 pixels from the board's left
    // edge, more than half the view. At x2 it would be only about 334 pixels away, and the board
    // cannot slide past its edge to make up the rest.
    for (const char* zoom : {"mnu_zoomx(3)", "mnu_zoomx(10)", "mnu_zoomx(20)"}) {
        SCOPED_TRACE(zoom);
        trigger(*w, zoom);
        // Vehicle 1 stands at (10, 16) on a 48 x 32 board: far enough from
        // the edges at these zooms to be centred exactly.
        trigger(*w, "mnu_car_center");
        // The scale gives a place on the board; adding the board's offset, zero or negative, turns
        // it into a place in the viewport. It is taken anew in each round because it depends on
        // the zoom.
        const repere e = p.echelle();
        const double x = (e.x_vue(10) + w->vue().map_left()) / 15, y = (e.y_vue(16) + w->vue().map_top()) / 15;
        // One pixel of tolerance covers the whole-number positions of the bars and the rounding of
        // units to pixels.
        EXPECT_NEAR(x, background->width() / 2.0, 1.0);
        EXPECT_NEAR(y, background->height() / 2.0, 1.0);
    }
}

// The points read below lie on whole inches, where grid lines would run across them; this is why
// the grid has to go first.
TEST(fenetre, redraw_pixels)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    // Names off, grid off so that only the pieces mark the board.
    trigger(*w, "mnu_grille");
    EXPECT_FALSE(w->action("mnu_grille")->isChecked());
    EXPECT_EQ(p.Map.line_count(couche::persistante), 0);
    // Board heights count upwards and pixel rows downwards, hence the subtraction: (40, 28) is
    // five sixths of the way across and one eighth down from the top. The mask drops the alpha
    // byte, so black compares as 0.
    auto board_px = [&](double X, double Y) {
        const double x = X * p.W() / p.j.largeur_plateau;
        const double y = (p.j.hauteur_plateau - Y) * p.H() / p.j.hauteur_plateau;
        return p.Map.pixel(static_cast<int>(x / 15), static_cast<int>(y / 15)) & 0xffffff;
    };
    // The black car hides the board at its centre, the white one shows it.
    EXPECT_EQ(board_px(10, 16), 0u);
    EXPECT_EQ(board_px(30, 16), jeu_test::sand() & 0xffffff);
    // Away from the pieces: the bare board.
    EXPECT_EQ(board_px(40, 28), jeu_test::sand() & 0xffffff);

    // Grid on again: one line per inch in the persistent layer.
    trigger(*w, "mnu_grille");
    // Each direction has as many lines as inches, 80 in all, with no extra one to close the far
    // edge.
    EXPECT_EQ(p.Map.line_count(couche::persistante), 48 + 32);
}

TEST(fenetre, load_without_a_saved_game_asks_before_going_back_to_the_start)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    trigger(*w, "mnu_translate"); // a move, which a reload of cars.txt would lose
    // Read after the move, so that "Non" can be told from a reload: the start position differs
    // from this one.
    const double moved = w->le_jeu().voitures.Item(1).Posy();
    QStringList questions;
    bool oui = false;
    // The answer is captured by reference, so changing `oui` later changes what the same callback
    // replies.
    w->repondre = [&](const QString& prompt, const QString&) {
        questions << prompt;
        return oui;
    };
    trigger(*w, "mnu_scenario_Load");
    // Fatal, since the next line reads the first question.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("cars.txt"));
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posy(), moved); // "Non": nothing changes
    oui = true;
    trigger(*w, "mnu_scenario_Load");
    EXPECT_EQ(questions.size(), 2);
    EXPECT_NE(w->le_jeu().voitures.Item(1).Posy(), moved); // "Oui": the start positions
    // With a saved game there is nothing to ask.
    trigger(*w, "mnu_scenario_Save");
    // Nothing has moved since the save just above, so the load has no change to ask about and the
    // count stays at 2.
    trigger(*w, "mnu_scenario_Load");
    EXPECT_EQ(questions.size(), 2);
}

// A failed start returns a message that must name the file at fault: the picture when it cannot be
// found, the configuration when one of its numbers is unusable.
TEST(fenetre, start_up_failures_name_the_file)
{
    struct row {
        const char* what;
        QByteArray config;
        const char* mentions;
    } rows[] = {
        {"missing picture", "48;32;0;0;absent.png\r\n", "absent.png"},
        {"bad number", "48;abc;0;0;board.png\r\n", "config.txt"},
        {"zero width", "0;32;0;0;board.png\r\n", "config.txt"},
    };
    for (const row& r : rows) {
        // Each row gets a game of its own, with the configuration replaced before the window
        // starts. The window is made by hand because the test needs the result of demarrer itself.
        jeu_test game;
        game.write("config.txt", r.config);
        Vorlan w;
        const resultat res = w.demarrer(QString());
        EXPECT_FALSE(res) << r.what;
        EXPECT_TRUE(res.message.contains(QString::fromUtf8(r.mentions))) << r.what << ": " << res.message.toStdString();
    }
    // A folder with no vehicle file at all is a failure, whatever came before.
    Vorlan w;
    {
        jeu_test game;
        // An unknown vehicle file normally falls back to this one, so it must be gone for the
        // start to fail.
        QFile::remove(game.path("cars.txt"));
        const resultat res = w.demarrer(QStringLiteral("absent.txt decors.txt"));
        EXPECT_FALSE(res);
        EXPECT_TRUE(res.message.contains("cars.txt"));
    }
    // And a good game after a failed start is a success.
    jeu_test game;
    const resultat res = w.demarrer(QString());
    EXPECT_TRUE(res) << res.message.toStdString();
    // The same window failed just before; its old message must not be carried into the new result.
    EXPECT_TRUE(res.message.isEmpty());
    EXPECT_GT(w.le_jeu().voitures.Count(), 0);
}

// A vehicle file that is there but empty is a valid start, unlike a missing one. The commands
// below have no expectations of their own: they must simply get through with no current vehicle.
TEST(fenetre, empty_vehicle_file_starts_an_empty_board)
{
    jeu_test game(QStringLiteral(""));
    auto w = game.start();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->le_jeu().voitures.Count(), 0);
    // Every vehicle command does nothing.
    for (const char* name : {"mnu_translate", "mnu_tourned", "mnu_toupie_rnd", "mnu_undo", "mnu_redo",
                             "mnu_car_center"})
        trigger(*w, name);
    for (int code : {'s', 'd', 'Z', ' '})
        w->KeyPress(code);
    QMenu* select = menu_named(*w, "mnu_select_cars");
    // With no vehicles the menu still holds one entry, a disabled one, so its number of entries is
    // not the number of vehicles in this case.
    ASSERT_EQ(select->actions().size(), 1);
    EXPECT_FALSE(select->actions()[0]->isEnabled());
}

TEST(fenetre, reload_rebuilds_the_select_menu)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    // The pointer is taken once, before any load: a reload must refill this same menu rather than
    // put another in its place.
    QMenu* select = menu_named(*w, "mnu_select_cars");
    struct row {
        QByteArray file;
        QStringList entries;
    } rows[] = {
        {"1;1;0;1;2;Un;noire.png\r\n2;2;0;1;2;Deux;noire.png\r\n3;3;0;1;2;Trois;noire.png\r\n",
         {"Un", "Deux", "Trois"}},
        {"1;1;0;1;2;Seul;noire.png\r\n", {"Seul"}},
    };
    // The two vehicles of the start become three and then one, so both a missing entry and a stale
    // one left from the longer list would show.
    for (const row& r : rows) {
        game.write("cars_cur.txt", r.file);
        trigger(*w, "mnu_scenario_Load");
        EXPECT_EQ(captions(select->actions()), r.entries);
        EXPECT_EQ(w->le_jeu().voitures.Count(), r.entries.size());
    }
    // Entry i selects vehicle i.
    game.write("cars_cur.txt", rows[0].file);
    trigger(*w, "mnu_scenario_Load");
    trigger(*w, "mnu_select_car(3)");
    EXPECT_EQ(w->le_jeu().voiture_courante, 3);
}

TEST(fenetre, resize_keeps_the_ghosts_and_zoom_moves_them)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    // The point is 0.4 inch right of the car's centre and 0.6 above it, about 7 pixels from the
    // nearest vertical grid line at x1. It is worked out again at each call, so it stays on the
    // same spot of the board after a zoom. The pixel must be read before the pieces are drawn
    // again.
    auto ghost_at_start = [&] {
        // Inside the black car's place at start-up, off the grid lines.
        const QPointF at(10.4 * p.W() / 48 / 15, (32 - 16.6) * p.H() / 32 / 15);
        p.Map.refresh(); // the persistent layer alone
        const QRgb c = p.Map.pixel(int(at.x()), int(at.y())) & 0xffffff;
        w->rafraichir_plateau();
        return c;
    };
    // Only the model moves here; the redraw then shows the car at 40, so black at its old place
    // can come only from the ghost.
    p.j.voitures.Item(1).set_Posx(40);
    w->rafraichir_plateau();
    EXPECT_EQ(ghost_at_start(), 0u);
    w->resize(700, 500);
    // Lets pending events run, so that the new size has been dealt with before the pixel is read.
    QApplication::processEvents();
    EXPECT_EQ(ghost_at_start(), 0u);
    trigger(*w, "mnu_zoomx(2)");
    // The zoom has wiped the mark at the old place, where no car stands any more: the bare board
    // shows.
    EXPECT_EQ(ghost_at_start(), jeu_test::sand() & 0xffffff);
}
