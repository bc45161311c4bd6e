// One orders file per turn: the orders window saves with a ".bak", and a
// new turn opens it empty, the previous turn's orders offered as a model.
#include "fixture.h"

#include "dialogs/fenetre_ordres.h"
#include "partie/partie.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Finds a button by object name, below whatever widget it is given. It returns null for a name
// that is not there, and the callers use the result unchecked, so a renamed button crashes the
// test.
QPushButton* bouton(QWidget* f, const char* nom)
{
    return f->findChild<QPushButton*>(QString::fromLatin1(nom));
}

// The text of the status label, read afresh at each call because the window rewrites it as the
// turn goes on.
QString etat(QWidget* f)
{
    return f->findChild<QLabel*>(QStringLiteral("lblEtat"))->text();
}

} // namespace

TEST(ordres_tour, a_new_turn_empties_the_window_and_offers_the_orders_played)
{
    jeu_test game;
    const QByteArray tour1("phase 1\r\nNoire : s\r\n");
    game.write(QStringLiteral("ordres.txt"), tour1);
    auto w = game.start();
    ASSERT_TRUE(w);
    w->action(QStringLiteral("mnu_ordres"))->trigger();
    fenetre_ordres* f = w->fenetre_des_ordres();
    ASSERT_TRUE(f);
    // A file saved within the current turn opens as text to work on, so no model is on offer yet.
    EXPECT_EQ(f->texte()->toPlainText(), QStringLiteral("phase 1\nNoire : s\n"));
    EXPECT_FALSE(bouton(f, "cmdReprendreOrdres")->isEnabled());
    bouton(f, "cmdJouerTout")->click();
    // The position after playing, compared again at the end of the test.
    const double x = w->le_jeu().voitures.Item(1).Posx();

    // Saved again: the file before is kept as ordres.txt.bak.
    f->texte()->setPlainText(QStringLiteral("phase 1\nNoire : s s\n"));
    bouton(f, "cmdEnregistrer")->click();
    EXPECT_EQ(game.read(QStringLiteral("ordres.txt")), QByteArray("phase 1\r\nNoire : s s\r\n"));
    // The backup holds the bytes of the first file and not the text just saved.
    EXPECT_EQ(game.read(QStringLiteral("ordres.txt.bak")), tour1);

    w->action(QStringLiteral("mnu_nouveau_tour"))->trigger();
    // The window stays open across the change of turn and has to empty itself; nothing here
    // reopens it.
    EXPECT_TRUE(f->texte()->toPlainText().isEmpty());
    // The model is the text the window held last, `s s`, and not the `s` that was actually played.
    EXPECT_EQ(f->modele(), QStringLiteral("phase 1\nNoire : s s\n"));
    EXPECT_TRUE(etat(f).contains(QStringLiteral("Tour 2 : aucun ordre encore"))) << etat(f).toStdString();
    EXPECT_FALSE(etat(f).contains(QStringLiteral("Rien n'est encore joué")));
    ASSERT_TRUE(bouton(f, "cmdReprendreOrdres")->isEnabled());
    bouton(f, "cmdReprendreOrdres")->click();
    EXPECT_EQ(f->texte()->toPlainText(), QStringLiteral("phase 1\nNoire : s s\n"));
    // Once taken, the model is no longer on offer.
    EXPECT_FALSE(bouton(f, "cmdReprendreOrdres")->isEnabled());
    EXPECT_EQ(w->le_jeu().voitures.Item(1).Posx(), x); // offered, not played
}

TEST(ordres_tour, an_orders_file_from_before_the_turn_opens_as_a_model_and_one_played_in_it_says_so)
{
    jeu_test game;
    game.write(QStringLiteral("ordres.txt"), "phase 1\r\nNoire : s\r\n");
    // Saved an hour before the turn began.
    {
        QFile f(game.path(QStringLiteral("ordres.txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // nouveau_tour() comes next and starts the turn now, so the file is older than the turn by
        // an hour. That date is what makes the window offer it as a model instead of opening it as
        // this turn's orders.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    auto w = game.start();
    ASSERT_TRUE(w);
    // Called before the window exists, so the window must work out from the game and the file's
    // date where it stands.
    ASSERT_TRUE(w->partie().nouveau_tour());
    w->action(QStringLiteral("mnu_ordres"))->trigger();
    fenetre_ordres* f = w->fenetre_des_ordres();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->texte()->toPlainText().isEmpty());
    EXPECT_EQ(f->modele(), QStringLiteral("phase 1\nNoire : s\n"));
    bouton(f, "cmdReprendreOrdres")->click();
    bouton(f, "cmdJouerTout")->click();

    // A second window on the same turn finds them played.
    fenetre_ordres autre(w->partie());
    autre.relire();
    EXPECT_TRUE(etat(&autre).contains(QStringLiteral("déjà été joués à ce tour, jusqu'à la phase 1")))
        << etat(&autre).toStdString();
}
