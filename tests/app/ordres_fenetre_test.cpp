// The window's part of contacts and orders: the check item, the red marks
// (left out of img.bmp), and the orders window driven by its buttons.
#include "fixture.h"

#include "lot_aide.h"
#include "dialogs/fenetre_ordres.h"
#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "model/generateur.h"
#include "partie/partie.h"
#include "view/picture_box.h"
#include "view/rendu.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Noire faces +x, half an inch behind Blanche.
QString voitures_en_file()
{
    // Both cars are 4 long and centred on their x, so Noire spans 8 to 12 and Blanche 12.5 to
    // 16.5. That half-inch gap is what the moves below play with: `s` carries a car 1 inch forward
    // and `x` half an inch back, so a single `s` from here makes Noire overlap Blanche.
    return QStringLiteral("10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                          "14.5;16;0;2;4;Blanche;blanche.png;0;0;0;0\r\n");
}

const QRgb rouge = qRgb(230, 0, 0);

// Red pixels of the board view, or of a picture, around the board point
// (X, Y) within `r` inches.
int rouges(const plateau& p, double X, double Y, double r)
{
    int n = 0;
    // W() and H() count 15 units to a pixel, so these are pixels per board inch at the current
    // zoom. The same call therefore samples the same patch of board whatever the scale.
    const double kx = p.W() / p.j.largeur_plateau / 15, ky = p.H() / p.j.hauteur_plateau / 15;
    // Board Y grows upwards while pixel rows grow downwards, hence the height minus Y. The patch
    // is a square of side 2r, not a disc, and the part of it that falls outside the map is skipped
    // rather than read.
    for (int y = static_cast<int>((p.j.hauteur_plateau - Y - r) * ky);
         y <= static_cast<int>((p.j.hauteur_plateau - Y + r) * ky); ++y)
        for (int x = static_cast<int>((X - r) * kx); x <= static_cast<int>((X + r) * kx); ++x)
            if (x >= 0 && y >= 0 && x < p.Map.pixel_width() && y < p.Map.pixel_height() &&
                (p.Map.pixel(x, y) & 0xffffff) == (rouge & 0xffffff))
                ++n;
    return n;
}

int rouges(const QImage& img)
{
    int n = 0;
    // The whole picture is scanned, so a zero means that no mark was drawn anywhere in it. The
    // mask drops the alpha byte, because a loaded image and the map need not fill it alike.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) == (rouge & 0xffffff))
                ++n;
    return n;
}

} // namespace

TEST(ordres_fenetre, contacts_item_is_last_of_move_and_on_at_start)
{
    // The cars in file are needed here: with the item off, `s` still brings Noire into Blanche, so
    // the empty list at the end shows that the check was skipped and not that the cars missed each
    // other.
    jeu_test game(voitures_en_file());
    auto w = game.start();
    ASSERT_TRUE(w);
    QAction* a = w->action(QStringLiteral("mnu_contacts"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isCheckable());
    EXPECT_TRUE(a->isChecked());
    const QMenu* move = w->findChild<QMenu*>(QStringLiteral("move_car"));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->actions().last(), a);
    // Triggering a checkable action toggles it, so this switches the contact check off.
    a->trigger();
    EXPECT_FALSE(w->partie().signale_contacts());
    w->partie().touche('s');
    EXPECT_TRUE(w->partie().contacts().empty());
}

TEST(ordres_fenetre, contact_marks_are_red_outlines_left_out_of_the_image)
{
    jeu_test game(voitures_en_file());
    auto w = game.start();
    ASSERT_TRUE(w);
    plateau& p = w->le_plateau();
    // The baseline: nothing else on this part of the board is pure red, so the red pixels counted
    // later can only be contact marks.
    EXPECT_EQ(rouges(p, 13, 16, 4), 0);
    // The key acts on the current vehicle, Noire at the start. It goes from x 10 to 11, its front
    // reaches 13, and that is past Blanche's rear at 12.5.
    w->partie().touche('s');
    ASSERT_EQ(w->partie().contacts().size(), 1u);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Contact : Noire touche Blanche")))
        << w->windowTitle().toStdString();
    // Around both cars, none inside Blanche's white body.
    EXPECT_GT(rouges(p, 14.5, 16, 2.6), 20);
    // Centred on x 11 because Noire has moved there. Its body now spans 9 to 13, and the square
    // from 8.4 to 13.6 takes in the outline on each side.
    EXPECT_GT(rouges(p, 11, 16, 2.6), 20);
    // The square runs from 13.7 to 15.3 in x and from 15.2 to 16.8 in y. It lies within Blanche's
    // body (12.5 to 16.5, 15 to 17) and clear of Noire's front at 13, so an outline leaves it
    // without red.
    EXPECT_EQ(rouges(p, 14.5, 16, 0.8), 0);
    w->action(QStringLiteral("mnu_saveimage"))->trigger();
    const QImage img(game.path(QStringLiteral("img.bmp")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(rouges(img), 0);
    // Still on the screen after the export.
    EXPECT_GT(rouges(p, 14.5, 16, 2.6), 20);
    // Printing redraws without the marks, as the export does.
    p.marque_selection = false;
    rafraichir_plateau(p);
    // The contact itself still stands here. The flag hides the marks from the drawing without
    // clearing the list, which is why setting it again and redrawing brings them back.
    EXPECT_EQ(rouges(p, 14.5, 16, 2.6), 0);
    p.marque_selection = true;
    rafraichir_plateau(p);
    EXPECT_GT(rouges(p, 14.5, 16, 2.6), 20);
    // Turned off, the marks go at once.
    w->action(QStringLiteral("mnu_contacts"))->trigger();
    // There is no rafraichir_plateau() before this count, so the menu item has to redraw the board
    // by itself.
    EXPECT_EQ(rouges(p, 14.5, 16, 2.6), 0);
}

TEST(ordres_fenetre, the_window_checks_plays_and_undoes_a_phase)
{
    jeu_test game(voitures_en_file());
    game.write(QStringLiteral("ordres.txt"), "phase 1\r\nRouge : s\r\n");
    auto w = game.start();
    ASSERT_TRUE(w);
    w->action(QStringLiteral("mnu_ordres"))->trigger();
    fenetre_ordres* f = w->fenetre_des_ordres();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    // The file's CRLF line ends reach the editor as plain LF. The save at the end of the test
    // turns them back into CRLF.
    EXPECT_EQ(f->texte()->toPlainText(), QStringLiteral("phase 1\nRouge : s\n"));

    f->findChild<QPushButton*>(QStringLiteral("cmdVerifier"))->click();
    EXPECT_TRUE(f->rapport()->toPlainText().contains(QStringLiteral("ligne 2, colonne 1 : ")));
    // Line numbers count from 1, as in the report text.
    EXPECT_EQ(f->lignes_fautives(), std::vector<int>{2});
    // Nothing plays while a fault remains.
    f->findChild<QPushButton*>(QStringLiteral("cmdJouerPhase"))->click();
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), 10);

    f->texte()->setPlainText(QStringLiteral("phase 1\nNoire : x s\nphase 2\nBlanche : s\n"));
    // Replacing the text empties the list of faulty lines at once, before any button is pressed.
    EXPECT_TRUE(f->lignes_fautives().empty());
    f->findChild<QPushButton*>(QStringLiteral("cmdJouerPhase"))->click();
    // Phase 1 is `x` then `s`: 10 - 0.5 + 1 = 10.5. Noire's front then stands at 12.5, exactly on
    // Blanche's rear, and the report expected next shows that edges which merely meet count as a
    // contact, put down to command 2.
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), 10.5);
    EXPECT_TRUE(f->rapport()->toPlainText().contains(QStringLiteral("phase 1, commande 2 : Noire touche Blanche")))
        << f->rapport()->toPlainText().toStdString();
    f->findChild<QPushButton*>(QStringLiteral("cmdAnnulerPhase"))->click();
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), 10);
    // A text corrected after a phase was played goes on from the next one.
    f->findChild<QPushButton*>(QStringLiteral("cmdJouerPhase"))->click();
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), 10.5);
    // Only phase 2 differs from the text being played. The window remembers how many phases it has
    // played, so the next click plays the new phase 2 and does not run phase 1 again.
    f->texte()->setPlainText(QStringLiteral("phase 1\nNoire : x s\nphase 2\nBlanche : x\n"));
    f->findChild<QPushButton*>(QStringLiteral("cmdJouerPhase"))->click();
    // Noire has not moved, which shows phase 1 was not replayed. Blanche went back by 0.5 from
    // 14.5 to 14.
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), 10.5);
    EXPECT_EQ(w->le_jeu().voitures.Item(2).Posx(), 14);
    f->findChild<QPushButton*>(QStringLiteral("cmdAnnulerPhase"))->click();
    // Undo takes back the last phase only: Blanche returns to 14.5 while Noire keeps the place
    // phase 1 gave it.
    EXPECT_EQ(w->le_jeu().voitures.Item(2).Posx(), 14.5);
    f->texte()->setPlainText(QStringLiteral("phase 1\nNoire : x s\nphase 2\nBlanche : s\n"));
    // Phase 1 is still undone although the text was replaced after it was played, so undoing
    // depends on what was played and not on what the editor now holds.
    f->findChild<QPushButton*>(QStringLiteral("cmdAnnulerPhase"))->click();
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), 10);
    f->findChild<QPushButton*>(QStringLiteral("cmdJouerTout"))->click();
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), 10.5);
    // Both phases ran in one go: Noire to 10.5 as before, and Blanche 1 inch forward from 14.5 to
    // 15.5.
    EXPECT_EQ(w->le_jeu().voitures.Item(2).Posx(), 15.5);
    // With both phases played there is no next one, and the button is disabled.
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("cmdJouerPhase"))->isEnabled());

    // While the board shows the past, nothing plays, and the report says why.
    f->findChild<QPushButton*>(QStringLiteral("cmdAnnulerPhase"))->click();
    // Phase 2 has just been undone, so this is 14.5. It is kept to check that the trip through the
    // past brings Blanche back to the same place.
    const double x = w->le_jeu().voitures.Item(2).Posx();
    const journal_lu lu = lire_journal(fichier_journal(w->le_jeu().dossier));
    curseur_replay c(lu);
    // Puts the board in the state of the journal's first event. The game is then in the past until
    // montrer_present() is called.
    ASSERT_TRUE(w->partie().montrer_evenement(lu, c, 0));
    f->findChild<QPushButton*>(QStringLiteral("cmdJouerPhase"))->click();
    EXPECT_TRUE(f->rapport()->toPlainText().endsWith(QStringLiteral("le plateau montre le passé, revenez au présent pour jouer.")))
        << f->rapport()->toPlainText().toStdString();
    w->partie().montrer_present();
    EXPECT_EQ(w->le_jeu().voitures.Item(2).Posx(), x);
    f->findChild<QPushButton*>(QStringLiteral("cmdJouerPhase"))->click();
    // The refused click used up no phase: back in the present, the same button plays phase 2 and
    // takes Blanche to 15.5.
    EXPECT_EQ(w->le_jeu().voitures.Item(2).Posx(), 15.5);

    f->findChild<QPushButton*>(QStringLiteral("cmdEnregistrer"))->click();
    EXPECT_EQ(game.read(QStringLiteral("ordres.txt")), QByteArray("phase 1\r\nNoire : x s\r\nphase 2\r\nBlanche : s\r\n"));
}

// vorlan --ordres: the contact and pose lines, the save, the journal, and
// the exit statuses.
TEST(ordres_lot, batch_plays_saves_and_tells_contacts_and_poses)
{
    jeu_test game(voitures_en_file());
    // Covers what a line may hold besides single letters: several commands, a comment after `#`,
    // and a count before a letter.
    game.write(QStringLiteral("o.txt"), "phase 1\r\nNoire : x s s # deux fois\r\nphase 2\r\nBlanche : 2 z\r\n");
    options o;
    o.dossier = game.path(QString());
    o.ordres = game.path(QStringLiteral("o.txt"));
    QString sortie, erreurs;
    ASSERT_EQ(test::lancer_ordres(o, sortie, erreurs), 0) << erreurs.toStdString();
    // Noire goes 10, 9.5, 10.5, 11.5, touching Blanche at commands 2 and 3 of phase 1. Blanche
    // then moves from 14.5 to 15, but its rear at 13 is still behind Noire's front at 13.5, so
    // phase 2 reports a contact with Blanche named first as the one that moved. The final poses
    // follow the contacts.
    EXPECT_EQ(sortie.toStdString(), "contact;1;2;Noire;Blanche\n"
                                    "contact;1;3;Noire;Blanche\n"
                                    "contact;2;1;Blanche;Noire\n"
                                    "pose;Noire;11.5;16;0\n"
                                    "pose;Blanche;15;16;0\n");
    EXPECT_TRUE(erreurs.isEmpty());
    EXPECT_TRUE(game.read(QStringLiteral("cars_cur.txt")).startsWith("11.5;16;0;2;4;Noire"));
    const QByteArray journal = game.read(QStringLiteral("journal.txt"));
    // One line for each of `x`, `s` and `s`, and a single one for `2 z`: a repeated command is
    // journalled once.
    EXPECT_EQ(journal.count("MANOEUVRE;"), 4);
    EXPECT_TRUE(journal.contains("SAUVER;"));
    // A second run saves over the first, keeping it as .bak.
    ASSERT_EQ(test::lancer_ordres(o, sortie, erreurs), 0);
    EXPECT_TRUE(game.read(QStringLiteral("cars_cur.txt.bak")).startsWith("11.5;16;0;2;4;Noire"));

    game.write(QStringLiteral("o.txt"), "phase 1\r\nNoir e : s\r\nphase 3\r\n");
    // Emptied so that the check after the run speaks of this run alone.
    sortie.clear();
    // Status 2 means the orders were read and found faulty, and nothing was played. Status 1,
    // further down, is for a run that could not start on its files.
    EXPECT_EQ(test::lancer_ordres(o, sortie, erreurs), 2);
    EXPECT_TRUE(sortie.isEmpty());
    EXPECT_EQ(erreurs.toStdString(), (o.ordres + QStringLiteral(":2:1: véhicule inconnu « Noir e » ; noms proches : "
                                                                "« Noire »\n") +
                                      o.ordres + QStringLiteral(":3:7: phase 3 hors d'ordre : la phase attendue est la 2"))
                                         .toStdString());

    // Moves past the last save are taken up first, as the window would.
    {
        // The block destroys q before the batch runs. A game still open would make the batch
        // return 1, as the next test shows. q makes one move and does not save it, so the move is
        // found in the journal only.
        generateur g(1);
        partie q(g);
        ASSERT_TRUE(q.ouvrir(game.path(QString()), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
        q.touche('x');
    }
    // A phase without commands is valid. It plays nothing, so the poses printed show the state the
    // run started from.
    game.write(QStringLiteral("o.txt"), "phase 1\r\n");
    ASSERT_EQ(test::lancer_ordres(o, sortie, erreurs), 0) << erreurs.toStdString();
    // 10 - 0.5: the unsaved `x` was taken up from the journal before the orders were played.
    EXPECT_TRUE(sortie.startsWith(QStringLiteral("pose;Noire;9.5;16;0\n"))) << sortie.toStdString();

    o.ordres = game.path(QStringLiteral("absent.txt"));
    EXPECT_EQ(test::lancer_ordres(o, sortie, erreurs), 1);
    o.dossier = game.path(QStringLiteral("nulle part"));
    EXPECT_EQ(test::lancer_ordres(o, sortie, erreurs), 1);
}

// A window open on the game holds its journal: --ordres leaves the game
// alone (no save under the window, no journal line of its own) and says why.
TEST(ordres_lot, a_game_held_by_an_open_window_is_left_alone)
{
    jeu_test game(voitures_en_file());
    game.write(QStringLiteral("o.txt"), "phase 1\r\nNoire : s\r\n");
    generateur g(1);
    partie fenetre(g);
    ASSERT_TRUE(fenetre.ouvrir(game.path(QString()), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
    // Read after ouvrir(), so that whatever opening wrote is already in it and a difference later
    // can only come from the batch.
    const QByteArray journal = game.read(QStringLiteral("journal.txt"));
    options o;
    o.dossier = game.path(QString());
    o.ordres = game.path(QStringLiteral("o.txt"));
    QString sortie, erreurs;
    EXPECT_EQ(test::lancer_ordres(o, sortie, erreurs), 1);
    EXPECT_TRUE(sortie.isEmpty());
    EXPECT_TRUE(erreurs.contains(QStringLiteral("Une fenêtre de Vorlan est ouverte"))) << erreurs.toStdString();
    EXPECT_TRUE(erreurs.contains(QStringLiteral("les ordres n'ont pas été joués"))) << erreurs.toStdString();
    // No save was made either: the refusal comes before the game's files are written.
    EXPECT_FALSE(QFileInfo::exists(game.path(QStringLiteral("cars_cur.txt"))));
    EXPECT_EQ(game.read(QStringLiteral("journal.txt")), journal);
    // The window closed, the orders play.
    fenetre.fermer();
    // Same options and same orders as the refused run. The one thing that changed is that the game
    // was closed, which isolates the cause of the refusal.
    EXPECT_EQ(test::lancer_ordres(o, sortie, erreurs), 0) << erreurs.toStdString();
    EXPECT_TRUE(QFileInfo::exists(game.path(QStringLiteral("cars_cur.txt"))));
}
