// "Finir le tour": the mail prepared, what will go shown, sent, then the
// next turn; each step stops on a No.
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Noire has a player; Blanche none. Noire moves twice.
struct soiree {
    // Declared before the window, so destroyed after it: the temporary directory and the working
    // directory outlive the window that uses them.
    jeu_test jeu;
    std::unique_ptr<Vorlan> w;
    QStringList questions;
    std::vector<bool> reponses; // in order; then No
    QStringList messages;

    soiree()
    {
        jeu.mettre_courrier("Noire;Nadia;nadia@exemple.fr\r\n", "recus");
        w = jeu.start();
        w->reglages = jeu.path("reglages.ini");
        w->signaler = [this](const QString& m) { messages << m; };
        w->repondre = [this](const QString& q, const QString&) {
            // The index is the count of questions already asked, so the answer must be read before
            // the question is appended. With {true, false}, the first question reads entry 0
            // (Yes), the second entry 1 (No), and a third finds 2 < 2 false and gets No without
            // reading past the end.
            const bool r = static_cast<std::size_t>(questions.size()) < reponses.size()
                           && reponses[static_cast<std::size_t>(questions.size())];
            questions << q;
            return r;
        };
        for (int k = 0; k < 2; ++k)
            w->KeyPress('z');
    }
    // The sending command appends to one file, so each multipart header counts as one message; a
    // file not yet created reads as empty and gives 0.
    int recus() const { return static_cast<int>(jeu.read("recus").count("Content-Type: multipart/mixed")); }
    void finir() { w->action(QStringLiteral("mnu_finir_tour"))->trigger(); }
};

} // namespace

TEST(finir_tour, prepares_shows_sends_and_starts_the_next_turn)
{
    soiree s;
    ASSERT_TRUE(s.w);
    s.reponses = {true, true, true};
    s.finir();
    // Stops the test here on another count, since the lines below index questions 0 to 2.
    ASSERT_EQ(s.questions.size(), 3) << s.questions.join("\n---\n").toStdString();
    EXPECT_TRUE(s.questions[0].contains(QStringLiteral("puis commencer le tour 2")));
    // What will go: the player, his file and its size; the vehicle nobody gets.
    EXPECT_TRUE(s.questions[1].contains(QStringLiteral("À envoyer (1) :\n  - Nadia (noire.eml, ")))
        << s.questions[1].toStdString();
    EXPECT_TRUE(s.questions[1].contains(QStringLiteral("Sans adresse, rien ne part pour : Blanche")));
    EXPECT_TRUE(s.questions[2].contains(QStringLiteral("Le courrier du tour 1 est parti. Commencer le tour 2 ?")));
    EXPECT_EQ(s.recus(), 1);
    EXPECT_EQ(s.w->partie().journal().tour(), 2);
    EXPECT_TRUE(QFile::exists(s.jeu.path("courrier/tour-1/noire.eml")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join('\n').toStdString();
}

TEST(finir_tour, each_step_stops_on_no)
{
    struct cas {
        std::vector<bool> reponses;
        int questions;
        bool prepare;
        int recus;
        int tour;
    };
    // The number of questions includes the one answered No. In the second row, Yes prepares the
    // files and No refuses the sending: two questions, noire.eml on disk, nothing received, still
    // turn 1.
    const cas table[] = {
        {{false}, 1, false, 0, 1},             // not begun
        {{true, false}, 2, true, 0, 1},        // prepared, not sent
        {{true, true, false}, 3, true, 1, 1},  // sent, no new turn
    };
    for (const cas& c : table) {
        // A new game for each row, so files and messages left by one row cannot satisfy the next.
        soiree s;
        ASSERT_TRUE(s.w);
        s.reponses = c.reponses;
        s.finir();
        // The answer count printed on failure, 1, 2 or 3, tells which row failed.
        EXPECT_EQ(s.questions.size(), c.questions) << c.reponses.size();
        EXPECT_EQ(QFile::exists(s.jeu.path("courrier/tour-1/noire.eml")), c.prepare) << c.reponses.size();
        EXPECT_EQ(s.recus(), c.recus) << c.reponses.size();
        EXPECT_EQ(s.w->partie().journal().tour(), c.tour) << c.reponses.size();
    }
}

TEST(finir_tour, in_a_turn_just_begun_it_sends_the_last_one_and_starts_no_other)
{
    soiree s;
    ASSERT_TRUE(s.w);
    // Called on the game itself, not through the menu, so the journal is at turn 2 before the
    // first question.
    ASSERT_TRUE(s.w->partie().nouveau_tour());
    s.reponses = {true, true};
    s.finir();
    ASSERT_EQ(s.questions.size(), 2) << s.questions.join("\n---\n").toStdString();
    EXPECT_TRUE(s.questions[0].contains(QStringLiteral("le tour 2 est déjà commencé")));
    EXPECT_TRUE(s.questions[1].contains(QStringLiteral("Le courrier du tour 1 est prêt.")));
    EXPECT_EQ(s.recus(), 1);
    EXPECT_EQ(s.w->partie().journal().tour(), 2);
}

// The menu-bar corner follows a new turn and its taking back.
TEST(finir_tour, the_corner_follows_a_turn_taken_back)
{
    // No scripted answers here: start() leaves a callback that fails the test on any question, so
    // both menu items must run without asking.
    jeu_test jeu;
    auto w = jeu.start();
    ASSERT_TRUE(w);
    QLabel* coin = w->findChild<QLabel*>(QStringLiteral("coin"));
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->text().contains(QStringLiteral("tour 1"))) << coin->text().toStdString();
    w->action(QStringLiteral("mnu_nouveau_tour"))->trigger();
    EXPECT_TRUE(coin->text().contains(QStringLiteral("tour 2"))) << coin->text().toStdString();
    w->action(QStringLiteral("mnu_annuler_tour"))->trigger();
    EXPECT_TRUE(coin->text().contains(QStringLiteral("tour 1"))) << coin->text().toStdString();
    EXPECT_EQ(w->partie().journal().tour(), 1);
}
