// The "Ordres reçus" window over a game whose players answered by mail:
// driven through its menu item and its buttons.
#include "courrier/code_sujet.h"
#include "dialogs/fenetre_ordres.h"
#include "dialogs/fenetre_journal.h"
#include "dialogs/fenetre_ordres_recus.h"
#include "journal/lire_journal.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Three vehicles; their players listed in another order than the game's.
struct table_recus {
    // The order here, Noire, Blanche, Grise, is the one merged orders must follow. The players'
    // list in the constructor starts with Blanche instead, so a mix-up of the two orders shows in
    // the results.
    jeu_test jeu{QStringLiteral("10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                                "30;16;0;2;4;Blanche;blanche.png;0;0;0;0\r\n"
                                "20;26;0;2;4;Grise;noire.png;0;0;0;0\r\n")};
    // Declared after `jeu` and therefore destroyed before it, so the window does not outlive the
    // game it has open.
    std::unique_ptr<Vorlan> w;
    QStringList messages;
    QByteArray secret;
    // Counts the messages delivered. It makes each one's Message-ID, file name and date different
    // from the others'.
    int numero = 0;

    table_recus()
    {
        // This is the order in which the window lists its rows: Blanche is row 0, Noire row 1 and
        // Grise row 2.
        jeu.mettre_courrier("Blanche;Bruno;bruno@exemple.fr\r\nNoire;Nadia;nadia@exemple.fr\r\n"
                            "Grise;Gaston;gaston@exemple.fr\r\n",
                            "envoyes", true);
        w = jeu.start();
        // Keeps the settings file inside the test's own game folder.
        w->reglages = jeu.path("reglages.ini");
        // The lambda holds `this`, so a table must stay where it was built: a copy or a move would
        // leave the window writing to the old object.
        w->signaler = [this](const QString& m) { messages << m; };
        // Answers yes to each question, so that no dialog waits for a user during the test.
        w->repondre = [](const QString&, const QString&) { return true; };
        w->action(QStringLiteral("mnu_preparer_courrier"))->trigger();
        // Read once the letters of turn 1 are prepared. livrer() needs this same secret to compute
        // codes that the window will recognise.
        EXPECT_TRUE(secret_courrier(jeu.path(QString()), secret, false).ok);
    }
    // A new message of a player's, his code in its subject.
    void livrer(const char* de, const char* vehicule, const char* texte)
    {
        // The code comes from the secret, turn 1 and the vehicle, and not from the sender. A test
        // can thus send a valid code from a wrong address.
        const QByteArray code = code_sujet(secret, 1, QString::fromUtf8(vehicule)).toUtf8();
        const QByteArray m = "From: " + QByteArray(de) + "\r\nTo: arbitre@exemple.fr\r\nSubject: Mes ordres [" + code
                             + "]\r\nMessage-ID: <" + QByteArray::number(++numero) + "@ailleurs.fr>\r\n"
                             + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + texte;
        // A name in the Maildir manner, in the `new` folder where undelivered mail waits: seconds,
        // a unique part, then the host.
        QFile f(jeu.path(QStringLiteral("boite/new/%1.M%2.hote").arg(1767600000 + numero).arg(numero)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m);
        f.close();
        // Opened a second time because the date has to be set after the content is written and
        // closed, or the write would replace it. setFileTime() needs an open file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Each message is one second younger than the one before, so sorting by date gives the
        // order of delivery whatever the speed of the test.
        f.setFileTime(QDateTime::fromSecsSinceEpoch(1767600000 + numero), QFileDevice::FileModificationTime);
    }
    // Looked up by object name at each call, and null until the menu item has opened the window.
    fenetre_ordres_recus* fenetre() const { return w->findChild<fenetre_ordres_recus*>("frmOrdresRecus"); }
    // The texts of row k: vehicle, player, state and date. The list is empty when there is no such
    // row, so a missing row fails a comparison instead of crashing.
    QStringList ligne(int k) const
    {
        QStringList r;
        const QTreeWidgetItem* i = fenetre()->liste()->topLevelItem(k);
        for (int c = 0; i && c < i->columnCount(); ++c)
            r << i->text(c);
        return r;
    }
    // Counts replies through a header that the letters sent beforehand do not carry. The leading
    // line feed ties the match to the start of a header line.
    int envoyes() const { return static_cast<int>(jeu.read("envoyes").count("\nIn-Reply-To: <")); }
};

} // namespace

TEST(ordres_recus_fenetre, the_item_follows_the_orders_window_in_the_move_menu)
{
    table_recus t;
    QAction* ordres = t.w->action(QStringLiteral("mnu_ordres"));
    QAction* recus = t.w->action(QStringLiteral("mnu_ordres_recus"));
    ASSERT_NE(ordres, nullptr);
    ASSERT_NE(recus, nullptr);
    EXPECT_EQ(recus->text(), QStringLiteral("Ordres reçus…"));
    QMenu* menu = nullptr;
    // The menu is found through the item it holds, so the test does not depend on the menu's name.
    for (QMenu* m : t.w->findChildren<QMenu*>())
        if (m->actions().contains(ordres))
            menu = m;
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> a = menu->actions();
    // Makes sure there is a next item before at() is called, since QList::at() must not be given
    // an index past the end.
    ASSERT_LT(a.indexOf(ordres) + 1, a.size());
    EXPECT_EQ(a.at(a.indexOf(ordres) + 1), recus);
}

TEST(ordres_recus_fenetre, each_player_is_shown_valid_to_correct_or_missing_and_the_valid_orders_go_to_the_orders_window)
{
    table_recus t;
    t.livrer("Bruno <bruno@exemple.fr>", "Blanche", "phase 1\r\nz d\r\nphase 2\r\nz\r\n");
    t.livrer("Nadia <nadia@exemple.fr>", "Noire", "Bonjour,\r\n\r\nphase 1\r\nz v\r\n");
    t.w->action(QStringLiteral("mnu_ordres_recus"))->trigger();
    fenetre_ordres_recus* f = t.fenetre();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    // Nothing taken yet: everyone is missing, nothing to take.
    ASSERT_EQ(f->liste()->topLevelItemCount(), 3);
    // Two messages are already in the mailbox, but opening the window does not fetch them; that is
    // left to the button.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t.ligne(k).at(2), QStringLiteral("manquants")) << k;
    auto* prendre = f->findChild<QPushButton*>("prendre");
    ASSERT_NE(prendre, nullptr);
    EXPECT_FALSE(prendre->isEnabled());

    f->findChild<QPushButton*>("relever")->click();
    EXPECT_EQ(t.envoyes(), 0); // "Répondre aux joueurs" not ticked
    ASSERT_EQ(f->liste()->topLevelItemCount(), 3);
    // The first three columns only: the fourth holds a date, which is checked apart by its opening
    // word.
    EXPECT_EQ(t.ligne(0).mid(0, 3), (QStringList{"Blanche", "Bruno", "valides"}));
    EXPECT_EQ(t.ligne(1).mid(0, 3), (QStringList{"Noire", "Nadia", "à corriger"}));
    // The whole row this time, since a player who sent nothing has an empty date.
    EXPECT_EQ(t.ligne(2), (QStringList{"Grise", "Gaston", "manquants", ""}));
    EXPECT_TRUE(t.ligne(0).at(3).startsWith(QStringLiteral("le "))) << t.ligne(0).at(3).toStdString();
    EXPECT_TRUE(f->findChild<QLabel*>("titre")->text().contains(QStringLiteral("ordres de 2 joueurs sur 3")));

    // What each sent, under the list.
    f->liste()->setCurrentItem(f->liste()->topLevelItem(1));
    const QString nadia = f->detail()->toPlainText();
    // The position counts from the top of the message, greeting included, so the player can find
    // the fault in what was sent.
    EXPECT_TRUE(nadia.contains(QStringLiteral("ligne 4, colonne 3"))) << nadia.toStdString();
    EXPECT_TRUE(nadia.contains(QStringLiteral("  z v"))) << nadia.toStdString();
    f->liste()->setCurrentItem(f->liste()->topLevelItem(2));
    EXPECT_TRUE(f->detail()->toPlainText().contains(QStringLiteral("Aucun ordre reçu pour le tour 1")));
    f->liste()->setCurrentItem(f->liste()->topLevelItem(0));
    // The player wrote just `z`. The vehicle's name is added from the code in the subject, which
    // gives the line the form the orders window expects.
    EXPECT_TRUE(f->detail()->toPlainText().contains(QStringLiteral("phase 2\n  Blanche : z")));

    // One valid set of orders is enough: the button does not wait for the player who must correct
    // or the one who is missing.
    ASSERT_TRUE(prendre->isEnabled());
    prendre->click();
    fenetre_ordres* o = t.w->fenetre_des_ordres();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isVisible());
    // Noire's faulty orders are left out altogether and no line stands in for them. The first line
    // is a comment to the orders parser, so the text passes verifier() as it is.
    EXPECT_EQ(o->texte()->toPlainText(),
              QStringLiteral("# Tour 1, ordres reçus par courrier\nphase 1\nBlanche : z d\nphase 2\nBlanche : z\n"));
    EXPECT_TRUE(o->verifier());

    // Nadia's corrected orders, taken with the answers: merged in the
    // vehicles' order, hers before Bruno's though he is listed first.
    t.livrer("Nadia <nadia@exemple.fr>", "Noire", "phase 1\r\nz\r\n");
    f->findChild<QCheckBox*>("repondre")->setChecked(true);
    f->findChild<QPushButton*>("relever")->click();
    // Three messages have come in: two taken earlier with the box unticked, and the new one. Each
    // now gets its reply, so the early ones were waiting for an answer and not written off.
    EXPECT_EQ(t.envoyes(), 3);
    EXPECT_EQ(t.ligne(1).at(2), QStringLiteral("valides"));
    // The row tells how many messages this player has sent, the faulty one included.
    EXPECT_TRUE(t.ligne(1).at(3).endsWith(QStringLiteral("(2 messages)"))) << t.ligne(1).at(3).toStdString();
    prendre->click();
    // Within phase 1 Noire comes before Blanche, as in the game's vehicle list. Taking again also
    // replaces the editor's text and does not add to it.
    EXPECT_EQ(o->texte()->toPlainText(), QStringLiteral("# Tour 1, ordres reçus par courrier\nphase 1\nNoire : z\n"
                                                        "Blanche : z d\nphase 2\nBlanche : z\n"));
    // The text is the referee's to edit before it plays.
    o->texte()->setPlainText(o->texte()->toPlainText().replace(QStringLiteral("Noire : z"), QStringLiteral("Noire : z z")));
    EXPECT_TRUE(o->verifier());
}

// A message with a player's code from an address that is no player's is
// refused and nobody's: it shows after the players, with who sent it, when
// and why, and changes no player's row nor the orders taken.
TEST(ordres_recus_fenetre, a_refused_message_from_no_players_address_is_listed_after_the_players)
{
    table_recus t;
    t.livrer("Bruno <bruno@exemple.fr>", "Blanche", "phase 1\r\nz d\r\n");
    // The code is the right one for Noire and the orders are well formed, so the address is the
    // only ground for refusing it.
    t.livrer("Mallory <mallory@ailleurs.fr>", "Noire", "phase 1\r\nz\r\n");
    t.w->action(QStringLiteral("mnu_ordres_recus"))->trigger();
    fenetre_ordres_recus* f = t.fenetre();
    ASSERT_NE(f, nullptr);
    f->findChild<QPushButton*>("relever")->click();
    // Three players and one extra row for the stranger.
    ASSERT_EQ(f->liste()->topLevelItemCount(), 4);
    EXPECT_EQ(t.ligne(0).mid(0, 3), (QStringList{"Blanche", "Bruno", "valides"}));
    // Noire stays missing: the refused orders do not count as that player's answer, not even as
    // one to correct.
    EXPECT_EQ(t.ligne(1), (QStringList{"Noire", "Nadia", "manquants", ""}));
    EXPECT_EQ(t.ligne(2), (QStringList{"Grise", "Gaston", "manquants", ""}));
    const QStringList etranger = t.ligne(3);
    ASSERT_EQ(etranger.size(), 4);
    EXPECT_EQ(etranger.mid(0, 3), (QStringList{QStringLiteral("—"), "mallory@ailleurs.fr", "refusé (adresse inconnue)"}));
    EXPECT_TRUE(etranger.at(3).startsWith(QStringLiteral("le "))) << etranger.at(3).toStdString();
    const QString titre = f->findChild<QLabel*>("titre")->text();
    EXPECT_TRUE(titre.contains(QStringLiteral("ordres de 1 joueur sur 3"))) << titre.toStdString();
    EXPECT_TRUE(titre.contains(QStringLiteral("1 message refusé d'une adresse inconnue"))) << titre.toStdString();

    f->liste()->setCurrentItem(f->liste()->topLevelItem(3));
    const QString detail = f->detail()->toPlainText();
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Message de « mallory@ailleurs.fr », qui n'est l'adresse d'aucun joueur\n")))
        << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("sur le courrier de Noire : refusé"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("vient de « mallory@ailleurs.fr », qui n'est pas son adresse")))
        << detail.toStdString();
    // The message is archived even though it is refused. Its name is made of its rank, 002, and of
    // the vehicle its code points to.
    EXPECT_TRUE(detail.contains(QStringLiteral("« courrier/tour-1/recus/002-noire.eml »"))) << detail.toStdString();
    // The first 36 bytes are the complete From line up to its carriage return, so the archive
    // keeps the sender as received, CRLF line ends included.
    EXPECT_EQ(t.jeu.read("courrier/tour-1/recus/002-noire.eml").left(36), QByteArray("From: Mallory <mallory@ailleurs.fr>\r"));

    // The Journal window tells each message taken, and showing one moves
    // no piece.
    std::vector<double> present;
    // Position and angle of each vehicle, taken before the journal opens, to compare with the same
    // list afterwards.
    for (const zepion& v : t.w->le_jeu().voitures)
        present.insert(present.end(), {v.Posx(), v.Posy(), v.Angle()});
    t.w->action(QStringLiteral("mnu_journal"))->trigger();
    fenetre_journal* j = t.w->fenetre_du_journal();
    ASSERT_NE(j, nullptr);
    int recu = -1;
    // Finds the first mail event only; its index is the one choisir() takes.
    for (size_t k = 0; k < j->journal()->evenements.size(); ++k)
        if (j->journal()->evenements[k].type == type_evenement::recu && recu < 0)
            recu = static_cast<int>(k);
    // Stops the test here if there is no such event, since -1 must not reach choisir().
    ASSERT_GE(recu, 0);
    QStringList montrees;
    const QAbstractItemModel* modele = j->findChild<QListView*>("lstEvenements")->model();
    for (int r = 0; r < modele->rowCount(); ++r)
        montrees << modele->index(r, 0).data().toString();
    EXPECT_EQ(montrees.filter(QStringLiteral("Message de Bruno pour Blanche relevé : ordres valides, archivé dans "
                                             "« courrier/tour-1/recus/001-blanche.eml »."))
                  .size(),
              1)
        << montrees.join('\n').toStdString();
    EXPECT_EQ(montrees.filter(QStringLiteral("Message de mallory@ailleurs.fr pour Noire relevé : refusé")).size(), 1);
    j->choisir(recu);
    std::vector<double> alors;
    for (const zepion& v : t.w->le_jeu().voitures)
        alors.insert(alors.end(), {v.Posx(), v.Posy(), v.Angle()});
    // Compared exactly and without a tolerance: a mail event changes no position, so the values
    // must come back identical.
    EXPECT_EQ(alors, present);
    j->close();

    // Only Bruno's orders are taken.
    f->findChild<QPushButton*>("prendre")->click();
    ASSERT_NE(t.w->fenetre_des_ordres(), nullptr);
    EXPECT_EQ(t.w->fenetre_des_ordres()->texte()->toPlainText(),
              QStringLiteral("# Tour 1, ordres reçus par courrier\nphase 1\nBlanche : z d\n"));
}
