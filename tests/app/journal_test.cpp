// The turn journal in the window: every command of the menus and keys leaves
// its line, the captions count the lines waiting for the disk, the board
// steps back through a turn and comes back, and the open Journal window
// follows the play and takes the game up at an event.
#include "dialogs/alea.h"
#include "dialogs/fenetre_journal.h"
#include "fixture.h"
#include "manoeuvres/touches.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QListView>
#include <QMouseEvent>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <cerrno>

#include <unistd.h>

using namespace vorlan;
using vorlan::test::map_of;
using vorlan::test::jeu_test;
using vorlan::test::trigger;

namespace {

QStringList mots(const QByteArray& journal)
{
    QStringList m;
    for (const QByteArray& l : journal.split('\n'))
        if (!l.trimmed().isEmpty())
            m << QString::fromLatin1(l.left(l.indexOf(';')));
    return m;
}

QPoint au_point(Vorlan& w, double X, double Y)
{
    const repere e = w.le_plateau().echelle();
    return QPoint(static_cast<int>(e.x_vue(X) / 15), static_cast<int>(e.y_vue(Y) / 15));
}

void souris(QWidget* t, QEvent::Type type, QPoint pos, Qt::MouseButton b, Qt::MouseButtons bs,
            Qt::KeyboardModifiers m)
{
    QMouseEvent e(type, QPointF(pos), t->mapToGlobal(QPointF(pos)), b, bs, m);
    QApplication::sendEvent(t, &e);
}

// A Shift drag with the left (or right) button from `de` through `vers`.
void glisser(Vorlan& w, QPoint de, QPoint vers, Qt::MouseButton b = Qt::LeftButton)
{
    QWidget* m = map_of(w);
    souris(m, QEvent::MouseMove, de, Qt::NoButton, b, Qt::ShiftModifier);
    for (int k = 1; k <= 4; ++k)
        souris(m, QEvent::MouseMove, de + (vers - de) * k / 4, Qt::NoButton, b, Qt::ShiftModifier);
    souris(m, QEvent::MouseMove, vers, Qt::NoButton, Qt::NoButton, Qt::NoModifier); // ends the gesture
}

// Keys, menus, drags, undos and redos, the same each time.
void jouer_une_soiree(Vorlan& w)
{
    QWidget* m = map_of(w);
    QTest::keyClick(m, Qt::Key_3);
    QTest::keyClick(m, Qt::Key_D);
    QTest::keyClick(m, Qt::Key_S);
    glisser(w, au_point(w, 12, 16), au_point(w, 20, 12));
    trigger(w, "mnu_undo");
    trigger(w, "mnu_redo");
    trigger(w, "mnu_select_car(2)");
    glisser(w, au_point(w, 30, 16), au_point(w, 26, 25), Qt::RightButton); // a pivot
    QTest::keyClick(m, Qt::Key_Q);
    QTest::keyClick(m, Qt::Key_S);
    trigger(w, "mnu_undo");
}

// An evening played, then the "Journal" window opened on it.
fenetre_journal* journal_d_une_soiree(Vorlan& w)
{
    jouer_une_soiree(w);
    w.action(QStringLiteral("mnu_journal"))->trigger();
    return w.fenetre_du_journal();
}

} // namespace

TEST(journal_fenetre, new_turn_and_journal_shortcuts_collide_with_nothing)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    for (const char* nom : {"mnu_nouveau_tour", "mnu_journal"}) {
        SCOPED_TRACE(nom);
        const QKeySequence k = w->action(nom)->shortcut();
        ASSERT_FALSE(k.isEmpty());
        for (QAction* a : w->findChildren<QAction*>())
            if (a != w->action(nom)) {
                EXPECT_NE(a->shortcut(), k) << a->objectName().toStdString();
            }
        // Nor a key of the key map: Ctrl+letter types its control code.
        const int lettre = k[0].key() - Qt::Key_A + 1;
        EXPECT_EQ(touche(lettre).type, action_touche::genre::code);
        EXPECT_NE(touche(lettre).type, action_touche::genre::commande);
    }
}

TEST(journal_fenetre, every_command_leaves_its_line)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QTest::keyClick(map_of(*w), Qt::Key_S);
    trigger(*w, "mnu_undo");
    trigger(*w, "mnu_redo");
    trigger(*w, "mnu_scenario_Save");
    trigger(*w, "mnu_save_objects");
    trigger(*w, "mnu_save_visible");
    trigger(*w, "mnu_saveimage");
    trigger(*w, "mnu_nouveau_tour");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tour 2"));
    trigger(*w, "mnu_des");
    ASSERT_NE(alea::instance(), nullptr);
    alea::instance()->lancer(3);
    alea::instance()->close();
    trigger(*w, "mnu_scenario_Load");
    const QStringList m = mots(game.read("journal.txt"));
    const QStringList attendus = {"DEBUT", "PION", "PION", "PION", "MANOEUVRE", "ANNULER", "REFAIRE",
                                  "SAUVER", "SAUVER", "VUES", "IMAGE", "TOUR", "DES", "CHARGER"};
    QStringList sans_pions;
    for (const QString& x : m)
        if (x != "PION" || sans_pions.size() < 4)
            sans_pions << x;
    EXPECT_EQ(sans_pions, attendus) << m.join(' ').toStdString();
}

// While the disk refuses the journal, the window's captions say how many of
// its lines wait: the game's own, and the status line the mouse tool shows
// as the pointer moves; the warning is given once.
TEST(journal_fenetre, every_caption_counts_the_journal_lines_waiting_for_the_disk)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QStringList messages;
    w->signaler = [&messages](const QString& m) { messages << m; };
    bool plein = true;
    w->partie().journal().set_ecriture([&plein](int fd, const char* p, std::size_t n) -> ssize_t {
        if (!plein)
            return ::write(fd, p, n);
        errno = ENOSPC;
        return -1;
    });
    QTest::keyClick(map_of(*w), Qt::Key_S);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("  —  1 ligne du journal attend le disque")))
        << w->windowTitle().toStdString();
    QTest::keyClick(map_of(*w), Qt::Key_S);
    souris(map_of(*w), QEvent::MouseMove, au_point(*w, 20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Noire("))) << w->windowTitle().toStdString(); // the tool's status line
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("  —  2 lignes du journal attendent le disque")))
        << w->windowTitle().toStdString();
    EXPECT_EQ(messages.size(), 1);

    plein = false;
    QTest::keyClick(map_of(*w), Qt::Key_S);
    souris(map_of(*w), QEvent::MouseMove, au_point(*w, 21, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("journal attend"))) << w->windowTitle().toStdString();
    EXPECT_EQ(mots(game.read("journal.txt")).filter(QStringLiteral("MANOEUVRE")).size(), 3);
}

TEST(journal_fenetre, the_board_steps_back_and_comes_back_to_the_present_exactly)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    jouer_une_soiree(*w);
    std::vector<double> present;
    for (const zepion& v : w->le_jeu().voitures)
        present.insert(present.end(), {v.Posx(), v.Posy(), v.Angle()});

    trigger(*w, "mnu_journal");
    fenetre_journal* f = w->fenetre_du_journal();
    ASSERT_NE(f, nullptr);
    ASSERT_GT(f->journal()->evenements.size(), 8u);
    // Right after the first manoeuvre ("d" with difficulty 3).
    int premiere = -1;
    for (size_t k = 0; k < f->journal()->evenements.size() && premiere < 0; ++k)
        if (f->journal()->evenements[k].type == type_evenement::manoeuvre)
            premiere = static_cast<int>(k);
    ASSERT_GE(premiere, 0);
    f->choisir(premiere);
    EXPECT_TRUE(w->montre_le_passe());
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Tour 1, événement "))) << w->windowTitle().toStdString();
    const zepion& v1 = w->le_jeu().voitures.Item(1);
    EXPECT_NE(v1.Posx(), present[0]);
    // Moves and saves are refused while the past is on show.
    const double x = v1.Posx();
    QTest::keyClick(map_of(*w), Qt::Key_S);
    trigger(*w, "mnu_scenario_Save");
    EXPECT_EQ(v1.Posx(), x);
    EXPECT_FALSE(QFile::exists(game.path("cars_cur.txt")));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("passé")));
    // Closing the window brings the present back, bit for bit.
    f->close();
    EXPECT_FALSE(w->montre_le_passe());
    std::vector<double> ensuite;
    for (const zepion& v : w->le_jeu().voitures)
        ensuite.insert(ensuite.end(), {v.Posx(), v.Posy(), v.Angle()});
    EXPECT_EQ(ensuite, present);
    // And the board shows it as before: the selected vehicle framed.
    plateau& b = w->le_plateau();
    const image_piece& img = b.imgcars[static_cast<size_t>(w->le_jeu().voiture_courante)];
    const QRect boite(static_cast<int>(img.left / 15), static_cast<int>(img.top / 15),
                      static_cast<int>(img.width / 15), static_cast<int>(img.height / 15));
    int jaunes = 0;
    for (int y = boite.top() - 12; y <= boite.bottom() + 12; ++y)
        for (int x = boite.left() - 12; x <= boite.right() + 12; ++x)
            jaunes += !boite.contains(x, y) && (b.Map.pixel(x, y) & 0xffffff) == 0xffd600;
    EXPECT_GT(jaunes, 20);
}

TEST(journal_fenetre, the_open_window_follows_the_play)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QWidget* m = map_of(*w);
    QTest::keyClick(m, Qt::Key_S);
    trigger(*w, "mnu_journal");
    fenetre_journal* f = w->fenetre_du_journal();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    const std::size_t lus = f->journal()->evenements.size();
    auto dernier = [&] { return f->journal()->evenements.back().type; };

    // A manoeuvre, then a new turn: the window reads them and shows the new
    // last turn.
    QTest::keyClick(m, Qt::Key_D);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->journal()->evenements.size() == lus + 1; }, 3000))
        << f->journal()->evenements.size();
    EXPECT_EQ(dernier(), type_evenement::manoeuvre);
    trigger(*w, "mnu_nouveau_tour");
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<int>(f->journal()->tours.size()) == 2; }, 3000))
        << static_cast<int>(f->journal()->tours.size());
    EXPECT_EQ(f->tour(), 1);
    QTest::keyClick(m, Qt::Key_S);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->journal()->evenements.size() == lus + 3; }, 3000))
        << f->journal()->evenements.size();
    EXPECT_EQ(f->tour(), 1);
    EXPECT_EQ(f->evenement(), -1);

    // An earlier turn on show stays on show.
    f->choisir_tour(0);
    QTest::keyClick(m, Qt::Key_S);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->journal()->evenements.size() == lus + 4; }, 3000))
        << f->journal()->evenements.size();
    EXPECT_EQ(f->tour(), 0);

    // While the past is on show the journal is kept as it was read; the
    // present brings the lines written meanwhile (here a roll of the dice).
    f->choisir(f->journal()->tours[0].premier);
    ASSERT_TRUE(w->montre_le_passe());
    const std::size_t avant = f->journal()->evenements.size();
    trigger(*w, "mnu_des");
    ASSERT_NE(alea::instance(), nullptr);
    alea::instance()->lancer(2);
    alea::instance()->close();
    QTest::qWait(400);
    EXPECT_EQ(f->journal()->evenements.size(), avant);
    f->choisir(-1);
    EXPECT_FALSE(w->montre_le_passe());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->journal()->evenements.size() == avant + 1; }, 3000))
        << f->journal()->evenements.size();
    EXPECT_EQ(dernier(), type_evenement::des);
}

// Asking for the window again while it shows the past brings it to the
// front as it is: the chosen event and the board's past state stay together.
TEST(journal_fenetre, asking_for_the_open_window_again_keeps_what_it_shows)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    fenetre_journal* f = journal_d_une_soiree(*w);
    ASSERT_NE(f, nullptr);
    const int k = static_cast<int>(f->journal()->evenements.size()) / 2;
    f->choisir(k);
    ASSERT_TRUE(w->montre_le_passe());
    trigger(*w, "mnu_journal");
    EXPECT_EQ(f->evenement(), k);
    EXPECT_TRUE(w->montre_le_passe());
    // Closed, it has brought the present back; opened again, it shows the
    // present with no event chosen.
    f->close();
    EXPECT_FALSE(w->montre_le_passe());
    trigger(*w, "mnu_journal");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->evenement(), -1);
    EXPECT_FALSE(w->montre_le_passe());
}

// Only the referee chooses an event: the list taking the focus (the window
// shown, activated, tabbed into) moves its current row by itself and must
// not send the board back in time; a click or an arrow key does choose.
TEST(journal_fenetre, the_list_chooses_only_what_the_referee_chooses)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    fenetre_journal* f = journal_d_une_soiree(*w);
    ASSERT_NE(f, nullptr);
    QListView* liste = f->findChild<QListView*>();
    ASSERT_NE(liste, nullptr);
    ASSERT_GT(liste->model()->rowCount(), 2);
    QFocusEvent entree(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(liste, &entree);
    EXPECT_EQ(f->evenement(), -1);
    EXPECT_FALSE(w->montre_le_passe());

    const QModelIndex deuxieme = liste->model()->index(1, 0);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(deuxieme).center());
    const int premier = f->journal()->tours[static_cast<size_t>(f->tour())].premier;
    EXPECT_EQ(f->evenement(), premier + 1);
    EXPECT_TRUE(w->montre_le_passe());
    QTest::keyClick(liste, Qt::Key_Down);
    EXPECT_EQ(f->evenement(), premier + 2);
    f->close();
    EXPECT_FALSE(w->montre_le_passe());
}

// The journal's sentences show a pose as the title's status line does: the
// same cut of the heading to hundredths of a degree and of the place to
// thousandths of an inch, for every whole-degree heading.
// "Reprendre à cet événement": offered on a chosen event only; taken, the
// board's present is that event, and the window shows the later events
// greyed and set aside, or hides them when asked.
TEST(journal_fenetre, taking_up_at_an_event_sets_the_later_ones_aside_and_shows_them)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QWidget* m = map_of(*w);
    QTest::keyClick(m, Qt::Key_S);
    QTest::keyClick(m, Qt::Key_D);
    const zepion& v = w->le_jeu().voitures.Item(1);
    const std::vector<double> voulu = {v.Posx(), v.Posy(), v.Angle()};
    QTest::keyClick(m, Qt::Key_Q); // the mis-key
    QTest::keyClick(m, Qt::Key_S);

    trigger(*w, "mnu_journal");
    fenetre_journal* f = w->fenetre_du_journal();
    ASSERT_NE(f, nullptr);
    auto* reprendre = f->findChild<QPushButton*>("cmdReprendre");
    ASSERT_NE(reprendre, nullptr);
    EXPECT_FALSE(reprendre->isEnabled()); // the present on show: nothing to take up
    int k = -1, n = 0;
    for (int i = 0; i < static_cast<int>(f->journal()->evenements.size()) && k < 0; ++i)
        if (f->journal()->evenements[static_cast<std::size_t>(i)].type == type_evenement::manoeuvre && ++n == 2)
            k = i;
    ASSERT_GE(k, 0);
    f->choisir(k);
    ASSERT_TRUE(reprendre->isEnabled());
    QStringList questions;
    w->repondre = [&](const QString& q, const QString&) {
        questions << q;
        return true;
    };
    reprendre->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_FALSE(w->montre_le_passe());
    // As the journal keeps them: 15 significant digits.
    EXPECT_NEAR(v.Posx(), voulu[0], 1e-12);
    EXPECT_NEAR(v.Posy(), voulu[1], 1e-12);
    EXPECT_NEAR(v.Angle(), voulu[2], 1e-12);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Partie reprise à l'événement"))) << w->windowTitle().toStdString();

    // The window reads the journal again: the two later moves greyed and
    // said set aside, then the take-up.
    f->lire_la_partie();
    auto* liste = f->findChild<QListView*>("lstEvenements");
    ASSERT_NE(liste, nullptr);
    const QAbstractItemModel* modele = liste->model();
    int grises = 0;
    for (int r = 0; r < modele->rowCount(); ++r) {
        const QString texte = modele->index(r, 0).data().toString();
        const bool grise = modele->index(r, 0).data(Qt::ForegroundRole).isValid();
        EXPECT_EQ(texte.endsWith(QStringLiteral("(mis de côté)")), grise) << texte.toStdString();
        grises += grise;
        EXPECT_FALSE(liste->isRowHidden(r));
    }
    EXPECT_EQ(grises, 2);
    auto* montrer = f->findChild<QCheckBox*>("chkEcartes");
    ASSERT_NE(montrer, nullptr);
    montrer->setChecked(false);
    int caches = 0;
    for (int r = 0; r < modele->rowCount(); ++r)
        caches += liste->isRowHidden(r);
    EXPECT_EQ(caches, 2);
    montrer->setChecked(true);
    for (int r = 0; r < modele->rowCount(); ++r)
        EXPECT_FALSE(liste->isRowHidden(r));
    // A set-aside event can still be shown on the board, not taken up.
    f->choisir(k + 1);
    EXPECT_TRUE(w->montre_le_passe());
    EXPECT_FALSE(reprendre->isEnabled());
    f->close();
}
