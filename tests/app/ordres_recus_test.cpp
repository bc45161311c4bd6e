// The "Ordres reçus" window over a game whose players answered by mail:
// driven through its menu item and its buttons.
#include "courrier/code_sujet.h"
#include "courrier/preferences.h"
#include "dialogs/fenetre_ordres.h"
#include "dialogs/fenetre_ordres_recus.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Three vehicles; their players listed in another order than the game's.
struct table_recus {
    jeu_test jeu{QStringLiteral("10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                                "30;16;0;2;4;Blanche;blanche.png;0;0;0;0\r\n"
                                "20;26;0;2;4;Grise;noire.png;0;0;0;0\r\n")};
    std::unique_ptr<Vorlan> w;
    QStringList messages;
    QByteArray secret;
    int numero = 0;

    table_recus()
    {
        jeu.write("joueurs.txt", "Blanche;Bruno;bruno@exemple.fr\r\nNoire;Nadia;nadia@exemple.fr\r\n"
                                 "Grise;Gaston;gaston@exemple.fr\r\n");
        jeu.write("envoi.sh", "cat >> \"$1\"; echo >> \"$1\"\n");
        for (const char* s : {"boite/new", "boite/cur", "boite/tmp"})
            QDir().mkpath(jeu.path(s));
        preferences_courrier p;
        p.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
        p.commande = QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(jeu.path("envoi.sh"), jeu.path("envoyes"));
        p.boite = jeu.path("boite");
        ecrire_preferences(p, jeu.path("reglages.ini"));
        w = jeu.start();
        w->reglages = jeu.path("reglages.ini");
        w->signaler = [this](const QString& m) { messages << m; };
        w->repondre = [](const QString&, const QString&) { return true; };
        w->action(QStringLiteral("mnu_preparer_courrier"))->trigger();
        EXPECT_TRUE(secret_courrier(jeu.path(QString()), secret, false).ok);
    }
    // A new message of a player's, his code in its subject.
    void livrer(const char* de, const char* vehicule, const char* texte)
    {
        const QByteArray code = code_sujet(secret, 1, QString::fromUtf8(vehicule)).toUtf8();
        const QByteArray m = "From: " + QByteArray(de) + "\r\nTo: arbitre@exemple.fr\r\nSubject: Mes ordres [" + code
                             + "]\r\nMessage-ID: <" + QByteArray::number(++numero) + "@ailleurs.fr>\r\n"
                             + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + texte;
        QFile f(jeu.path(QStringLiteral("boite/new/%1.M%2.hote").arg(1767600000 + numero).arg(numero)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::fromSecsSinceEpoch(1767600000 + numero), QFileDevice::FileModificationTime);
    }
    fenetre_ordres_recus* fenetre() const { return w->findChild<fenetre_ordres_recus*>("frmOrdresRecus"); }
    QStringList ligne(int k) const
    {
        QStringList r;
        const QTreeWidgetItem* i = fenetre()->liste()->topLevelItem(k);
        for (int c = 0; i && c < i->columnCount(); ++c)
            r << i->text(c);
        return r;
    }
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
    for (QMenu* m : t.w->findChildren<QMenu*>())
        if (m->actions().contains(ordres))
            menu = m;
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> a = menu->actions();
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
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t.ligne(k).at(2), QStringLiteral("manquants")) << k;
    auto* prendre = f->findChild<QPushButton*>("prendre");
    ASSERT_NE(prendre, nullptr);
    EXPECT_FALSE(prendre->isEnabled());

    f->findChild<QPushButton*>("relever")->click();
    EXPECT_EQ(t.envoyes(), 0); // "Répondre aux joueurs" not ticked
    ASSERT_EQ(f->liste()->topLevelItemCount(), 3);
    EXPECT_EQ(t.ligne(0).mid(0, 3), (QStringList{"Blanche", "Bruno", "valides"}));
    EXPECT_EQ(t.ligne(1).mid(0, 3), (QStringList{"Noire", "Nadia", "à corriger"}));
    EXPECT_EQ(t.ligne(2), (QStringList{"Grise", "Gaston", "manquants", ""}));
    EXPECT_TRUE(t.ligne(0).at(3).startsWith(QStringLiteral("le "))) << t.ligne(0).at(3).toStdString();
    EXPECT_TRUE(f->findChild<QLabel*>("titre")->text().contains(QStringLiteral("ordres de 2 joueurs sur 3")));

    // What each sent, under the list.
    f->liste()->setCurrentItem(f->liste()->topLevelItem(1));
    const QString nadia = f->detail()->toPlainText();
    EXPECT_TRUE(nadia.contains(QStringLiteral("ligne 4, colonne 3"))) << nadia.toStdString();
    EXPECT_TRUE(nadia.contains(QStringLiteral("  z v"))) << nadia.toStdString();
    f->liste()->setCurrentItem(f->liste()->topLevelItem(2));
    EXPECT_TRUE(f->detail()->toPlainText().contains(QStringLiteral("Aucun ordre reçu pour le tour 1")));
    f->liste()->setCurrentItem(f->liste()->topLevelItem(0));
    EXPECT_TRUE(f->detail()->toPlainText().contains(QStringLiteral("phase 2\n  Blanche : z")));

    ASSERT_TRUE(prendre->isEnabled());
    prendre->click();
    fenetre_ordres* o = t.w->fenetre_des_ordres();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(o->texte()->toPlainText(),
              QStringLiteral("# Tour 1, ordres reçus par courrier\nphase 1\nBlanche : z d\nphase 2\nBlanche : z\n"));
    EXPECT_TRUE(o->verifier());

    // Nadia's corrected orders, taken with the answers: merged in the
    // vehicles' order, hers before Bruno's though he is listed first.
    t.livrer("Nadia <nadia@exemple.fr>", "Noire", "phase 1\r\nz\r\n");
    f->findChild<QCheckBox*>("repondre")->setChecked(true);
    f->findChild<QPushButton*>("relever")->click();
    EXPECT_EQ(t.envoyes(), 3);
    EXPECT_EQ(t.ligne(1).at(2), QStringLiteral("valides"));
    EXPECT_TRUE(t.ligne(1).at(3).endsWith(QStringLiteral("(2 messages)"))) << t.ligne(1).at(3).toStdString();
    prendre->click();
    EXPECT_EQ(o->texte()->toPlainText(), QStringLiteral("# Tour 1, ordres reçus par courrier\nphase 1\nNoire : z\n"
                                                        "Blanche : z d\nphase 2\nBlanche : z\n"));
    // The text is the referee's to edit before it plays.
    o->texte()->setPlainText(o->texte()->toPlainText().replace(QStringLiteral("Noire : z"), QStringLiteral("Noire : z z")));
    EXPECT_TRUE(o->verifier());
}
