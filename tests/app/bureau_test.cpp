// What only the window does as a desktop program: the menu bar's corner,
// the zoom that fits and its mark, the caption on opening another game and
// on a selecting click, the icon, the place kept between runs, the print
// job's name.
#include "fixture.h"

#include "partie/ligne_etat.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace vorlan;
using namespace vorlan::test;

namespace {

QStringList cochees(Vorlan& w)
{
    QStringList c;
    for (const char* n : {"mnu_zoom1x(2)", "mnu_zoomx(1)", "mnu_zoomx(2)", "mnu_zoomx(3)", "mnu_zoomx(4)",
                          "mnu_zoomx(5)", "mnu_zoomx(10)", "mnu_zoomx(20)", "mnu_zoom_ajuste"})
        if (w.action(QString::fromLatin1(n))->isChecked())
            c << QString::fromLatin1(n);
    return c;
}

} // namespace

TEST(bureau, the_corner_shows_the_folder_the_turn_and_the_zoom)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    auto* coin = qobject_cast<QLabel*>(w->menuBar()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(coin, nullptr);
    const QString dossier = QFileInfo(QDir::currentPath()).fileName();
    EXPECT_EQ(coin->text(), dossier + QStringLiteral(" · tour 1 · x1"));
    trigger(*w, "mnu_nouveau_tour");
    trigger(*w, "mnu_zoomx(2)");
    EXPECT_EQ(coin->text(), dossier + QStringLiteral(" · tour 2 · x2"));
    trigger(*w, "mnu_zoom1x(2)");
    EXPECT_EQ(coin->text(), dossier + QStringLiteral(" · tour 2 · x1/2"));
    // The corner widens with its text, not cut to the width of the first.
    QApplication::processEvents();
    EXPECT_GE(coin->width(), coin->sizeHint().width());
    EXPECT_EQ(w->nom_impression(), QStringLiteral("Vorlan — ") + dossier + QStringLiteral(" — tour 2"));
}

// "Ajuster à la fenêtre": the whole board in the viewport with no bar, at
// the largest such zoom; the mark follows the zoom in use.
TEST(bureau, fit_to_the_window_shows_the_whole_board_and_the_mark_follows)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    EXPECT_EQ(cochees(*w), QStringList{QStringLiteral("mnu_zoomx(1)")});
    for (QSize taille : {QSize(900, 700), QSize(500, 700), QSize(1200, 400)}) {
        SCOPED_TRACE(taille.width());
        w->resize(taille);
        QApplication::processEvents();
        trigger(*w, "mnu_zoomx(3)");
        EXPECT_EQ(cochees(*w), QStringList{QStringLiteral("mnu_zoomx(3)")});
        trigger(*w, "mnu_zoom_ajuste");
        const plateau& p = w->le_plateau();
        EXPECT_TRUE(w->findChild<QScrollBar*>("HSmap")->isHidden());
        EXPECT_TRUE(w->findChild<QScrollBar*>("VSmap")->isHidden());
        // Largest: one side reaches, within two pixels, where a bar would
        // come (the client area less the other bar's 17 pixels).
        const QWidget* vue = w->centralWidget();
        const int l = vue->width() - 17, h = vue->height() - 17;
        EXPECT_LT(p.Map.pixel_width(), l);
        EXPECT_LT(p.Map.pixel_height(), h);
        EXPECT_TRUE(l - p.Map.pixel_width() <= 2 || h - p.Map.pixel_height() <= 2)
            << p.Map.pixel_width() << "x" << p.Map.pixel_height() << " in " << l << "x" << h;
        EXPECT_EQ(cochees(*w), QStringList{QStringLiteral("mnu_zoom_ajuste")});
    }
    // The fit goes on as the window changes size.
    w->resize(700, 650);
    QApplication::processEvents();
    {
        const plateau& p = w->le_plateau();
        const QWidget* vue = w->centralWidget();
        const int l = vue->width() - 17, h = vue->height() - 17;
        EXPECT_TRUE(w->findChild<QScrollBar*>("HSmap")->isHidden());
        EXPECT_TRUE(w->findChild<QScrollBar*>("VSmap")->isHidden());
        EXPECT_TRUE(l - p.Map.pixel_width() <= 2 || h - p.Map.pixel_height() <= 2)
            << p.Map.pixel_width() << "x" << p.Map.pixel_height() << " in " << l << "x" << h;
        EXPECT_EQ(cochees(*w), QStringList{QStringLiteral("mnu_zoom_ajuste")});
    }
    trigger(*w, "mnu_zoom_plus"); // a step away from the fit leaves no mark where none applies
    EXPECT_FALSE(cochees(*w).contains(QStringLiteral("mnu_zoom_ajuste")));
    trigger(*w, "mnu_zoomx(20)");
    EXPECT_EQ(cochees(*w), QStringList{QStringLiteral("mnu_zoomx(20)")});
}

// The caption is the new game's, not the old one's, as soon as another game
// is open; a click that selects shows the vehicle chosen at once.
TEST(bureau, the_caption_is_never_the_old_games_or_the_old_vehicles)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    trigger(*w, "mnu_translate");
    const QString avant = w->windowTitle();
    ASSERT_TRUE(avant.startsWith(QStringLiteral("Noire"))) << avant.toStdString();

    // A click near the other vehicle selects it: its line, measured to the click.
    const plateau& p = w->le_plateau();
    QWidget* map = w->findChild<QWidget*>("Map");
    const QPoint clic(static_cast<int>(30 * p.W() / 48 / 15), static_cast<int>((32 - 16) * p.H() / 32 / 15));
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(clic), map->mapToGlobal(QPointF(clic)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map, &e);
    ASSERT_EQ(w->le_jeu().voiture_courante, 2);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Blanche"))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->windowTitle(), w->partie().etat());

    QTemporaryDir autre;
    for (const char* nom : {"config.txt", "board.png", "noire.png"})
        ASSERT_TRUE(QFile::copy(game.path(nom), QDir(autre.path()).filePath(nom)));
    QFile c(QDir(autre.path()).filePath("cars.txt"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("5;6;0.5;2;4;Une;noire.png;0;0;0;0\r\n");
    c.close();
    w->repondre = [](const QString&, const QString&) { return false; }; // not saved
    w->choisir_dossier = [&](const QString&) { return autre.path(); };
    trigger(*w, "mnu_ouvrir_partie");
    ASSERT_EQ(w->le_jeu().voitures.Count(), 1);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Une"))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->windowTitle(), w->partie().etat());
}

TEST(bureau, the_window_has_its_icon_and_keeps_its_place)
{
    jeu_test game;
    QTemporaryDir reglages;
    const QString fichier = QDir(reglages.path()).filePath("vorlan.ini");
    {
        auto w = game.start();
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->windowIcon().isNull());
        EXPECT_FALSE(w->windowIcon().pixmap(32, 32).isNull());
        w->retenir_la_place(fichier);
        w->resize(933, 611);
        QApplication::processEvents();
        w->close();
    }
    Vorlan w;
    w.retenir_la_place(fichier);
    EXPECT_EQ(w.size(), QSize(933, 611));
}

// The window grows to show the whole board at x1 when it opens.
TEST(bureau, the_window_opens_tall_enough_for_the_board_at_x1)
{
    jeu_test game;
    auto w = std::make_unique<Vorlan>();
    w->signaler = [](const QString&) {};
    w->regler_separateur(QLatin1Char('.'));
    ASSERT_TRUE(w->demarrer(QStringLiteral("cars.txt decors.txt")));
    w->agrandir_pour_le_plateau();
    w->show();
    w->Resize();
    const plateau& p = w->le_plateau();
    EXPECT_DOUBLE_EQ(p.zoom, p.zoom_initial);
    // As wide as the window at x1, the board has its bar across; none down.
    EXPECT_TRUE(w->findChild<QScrollBar*>("VSmap")->isHidden());
    const QWidget* fond = w->findChild<QWidget*>("Background");
    EXPECT_LE(p.Map.pixel_height(), fond->height());
}

// The print job carries the game's name, which the PDF keeps as its title.
TEST(bureau, the_print_job_is_named_after_the_game_and_its_turn)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    trigger(*w, "mnu_nouveau_tour");
    const QString nom = w->nom_impression();
    EXPECT_EQ(nom, QStringLiteral("Vorlan — ") + QFileInfo(QDir::currentPath()).fileName() + QStringLiteral(" — tour 2"));
    qputenv("VORLAN_PRINT_TO", game.path("page.pdf").toLocal8Bit());
    trigger(*w, "mnu_print");
    qunsetenv("VORLAN_PRINT_TO");
    const QByteArray pdf = game.read("page.pdf");
    ASSERT_FALSE(pdf.isEmpty());
    // The PDF's title: UTF-16 with its byte order mark.
    QByteArray titre("\xfe\xff", 2);
    for (QChar c : nom) {
        titre.append(static_cast<char>(c.unicode() >> 8));
        titre.append(static_cast<char>(c.unicode() & 0xff));
    }
    EXPECT_TRUE(pdf.contains(titre) || pdf.contains(titre.toHex().toUpper()) || pdf.contains(titre.toHex()))
        << pdf.left(pdf.indexOf("/Title") + 200).mid(pdf.indexOf("/Title")).toStdString();
}
