// "Échéance du tour…" and the deadline's questions at a game's opening,
// driven through the window's menu item, its buttons and its question hook.
#include "courrier/echeance.h"
#include "dialogs/fenetre_echeance.h"
#include "dialogs/fenetre_ordres.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Two players and a mailbox; the game's deadline record written before the
// window opens, and every question the opening asks kept with its answer.
struct table_echeance {
    jeu_test jeu{QStringLiteral("10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n30;16;0;2;4;Blanche;blanche.png;0;0;0;0\r\n")};
    std::unique_ptr<Vorlan> w;
    QStringList titres;
    bool reponse = false;

    explicit table_echeance(const std::function<void(table_echeance&)>& avant = {}, bool attendu = false)
    {
        jeu.mettre_courrier("Noire;Nadia;nadia@exemple.fr\r\nBlanche;Bruno;bruno@exemple.fr\r\n", "envoyes", true);
        if (avant)
            avant(*this);
        // Started as jeu_test starts a window, the hooks set first: the
        // opening's questions come once the window shows the game.
        w = std::make_unique<Vorlan>();
        w->regler_separateur(QLatin1Char('.'));
        w->signaler = [](const QString&) {};
        w->reglages = jeu.path("reglages.ini");
        w->repondre = [this](const QString&, const QString& titre) {
            titres << titre;
            return reponse;
        };
        EXPECT_TRUE(w->demarrer(QStringLiteral("cars.txt decors.txt")));
        w->show();
        w->Resize();
        // Asked once the window shows, over the board: waited for a while
        // when a question is expected, given a moment when none is.
        if (attendu)
            EXPECT_TRUE(QTest::qWaitFor([this] { return !titres.isEmpty(); }, 5000));
        else
            QTest::qWait(300);
    }
    registre_echeances registre() const { return registre_echeances(jeu.path(QString())); }
    int lignes(const char* type) const
    {
        int n = 0;
        for (const QByteArray& l : jeu.read("journal.txt").split('\n'))
            n += l.startsWith(QByteArray(type) + ';');
        return n;
    }
};

} // namespace

TEST(echeance_fenetre, the_item_sets_the_deadline_as_the_command_line_does_and_journals_it)
{
    table_echeance t;
    EXPECT_TRUE(t.titres.isEmpty()); // no deadline: nothing asked
    t.w->action(QStringLiteral("mnu_echeance"))->trigger();
    auto* f = t.w->fenetre_de_l_echeance();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->findChild<QLabel*>("titre")->text(), QStringLiteral("Tour 1 : aucune échéance n'est fixée."));
    auto* fixer = f->findChild<QPushButton*>("fixer");

    // The refusals of --echeance, word for word.
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
    f->saisie()->setText(hier.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    EXPECT_TRUE(f->raison()->text().contains(QStringLiteral("est déjà passée"))) << f->raison()->text().toStdString();
    EXPECT_FALSE(fixer->isEnabled());
    f->saisie()->setText(QStringLiteral("2099-02-30 12:00"));
    EXPECT_TRUE(f->raison()->text().contains(QStringLiteral("« AAAA-MM-JJ HH:MM »")));
    EXPECT_FALSE(f->fixer());
    EXPECT_FALSE(t.registre().lire(1).echeance());

    const QDateTime quand(QDate::currentDate().addDays(3), QTime(12, 0));
    f->saisie()->setText(quand.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    ASSERT_TRUE(fixer->isEnabled());
    fixer->click();
    ASSERT_TRUE(t.registre().lire(1).echeance());
    EXPECT_EQ(*t.registre().lire(1).echeance(), quand);
    EXPECT_EQ(t.lignes("ECHEANCE"), 1);
    EXPECT_EQ(f->historique()->count(), 1);
    // The next reminder, to both players: neither has valid orders.
    EXPECT_TRUE(f->rappel()->text().endsWith(QStringLiteral(", à Nadia, Bruno."))) << f->rappel()->text().toStdString();
    EXPECT_TRUE(t.w->texte_coin().contains(QStringLiteral("0/2 ordres · "))) << t.w->texte_coin().toStdString();
}

TEST(echeance_fenetre, after_an_outage_the_opening_asks_and_waits_unless_the_referee_says_apply)
{
    auto panne = [](table_echeance& t) {
        ASSERT_TRUE(t.registre().fixer(1, QDateTime::currentDateTime().addSecs(-2 * 3600)).ok);
    };
    {
        table_echeance t(panne, true); // answered "Attendre", the default
        EXPECT_EQ(t.titres, QStringList{QStringLiteral("Échéance du tour 1")});
        const registre_echeances::etat e = t.registre().lire(1);
        EXPECT_FALSE(e.confirme);
        EXPECT_FALSE(e.applique);
        EXPECT_TRUE(e.retards.isEmpty());
        t.w->action(QStringLiteral("mnu_echeance"))->trigger();
        EXPECT_FALSE(t.w->fenetre_de_l_echeance()->findChild<QPushButton*>("appliquer")->isHidden());
    }
    table_echeance t([&](table_echeance& x) {
        x.reponse = true;
        panne(x);
    }, true);
    EXPECT_EQ(t.titres, QStringList{QStringLiteral("Échéance du tour 1")});
    const registre_echeances::etat e = t.registre().lire(1);
    EXPECT_TRUE(e.confirme); // as --confirmer-retard records it
    EXPECT_TRUE(e.applique);
    EXPECT_EQ(e.retards, (QStringList{QStringLiteral("Noire"), QStringLiteral("Blanche")}));
    EXPECT_TRUE(dernier_releve(t.jeu.path(QString())).has_value()); // the mail was read first
}

TEST(echeance_fenetre, the_preview_puts_the_late_vehicles_default_orders_into_the_orders_window_and_sends_nothing)
{
    table_echeance t([](table_echeance& x) {
        x.reponse = true;
        x.jeu.write("echeances.txt", "retard;aperçu de l'arbitre\r\n");
        x.jeu.write("ordres_defaut.txt", "phase 1\r\nNoire : s\r\nBlanche : s s\r\n");
        registre_echeances r = x.registre();
        ASSERT_TRUE(r.fixer(1, QDateTime::currentDateTime().addSecs(-3600)).ok);
        ASSERT_TRUE(r.noter_retard(1, QStringLiteral("Blanche"), politique_retard::apercu_arbitre).ok);
        ASSERT_TRUE(r.noter_applique(1, politique_retard::apercu_arbitre).ok);
    }, true);
    EXPECT_EQ(t.titres, QStringList{QStringLiteral("Aperçu de l'arbitre")});
    ASSERT_NE(t.w->fenetre_des_ordres(), nullptr);
    const QString ordres = t.w->fenetre_des_ordres()->texte()->toPlainText();
    EXPECT_TRUE(ordres.contains(QStringLiteral("phase 1\nBlanche : s s\n"))) << ordres.toStdString();
    EXPECT_FALSE(ordres.contains(QStringLiteral("Noire : s"))); // not late: only what she sent would count
    // He plays them as any orders; nothing went to anyone, nothing was written.
    EXPECT_TRUE(t.w->fenetre_des_ordres()->verifier());
    EXPECT_FALSE(QFile::exists(t.jeu.path("envoyes")));
    EXPECT_FALSE(QFile::exists(t.jeu.path("ordres.txt")));
    // Offered again from the deadline's window.
    t.w->action(QStringLiteral("mnu_echeance"))->trigger();
    EXPECT_FALSE(t.w->fenetre_de_l_echeance()->findChild<QPushButton*>("apercu")->isHidden());
}

TEST(echeance_fenetre, the_corner_counts_the_orders_the_mail_answers_in_a_turn_just_begun)
{
    table_echeance t([](table_echeance& x) {
        ASSERT_TRUE(x.registre().fixer(1, QDateTime::currentDateTime().addDays(2)).ok);
    });
    EXPECT_TRUE(t.titres.isEmpty()); // a deadline to come: nothing asked
    EXPECT_TRUE(t.w->texte_coin().contains(QStringLiteral("tour 1 · 0/2 ordres · "))) << t.w->texte_coin().toStdString();
    // The next turn begun, nothing moved: the players still answer turn 1's mail.
    ASSERT_TRUE(t.w->partie().nouveau_tour());
    EXPECT_TRUE(t.w->texte_coin().contains(QStringLiteral("tour 2 · 0/2 ordres · "))) << t.w->texte_coin().toStdString();
}
