// The players' mail from the window: the File menu's three items over the
// game in progress and its journal.
#include "courrier/joueurs.h"
#include "courrier/message.h"
#include "courrier/preferences.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace vorlan;
using vorlan::test::partie_test;

namespace {

// ASSERT_NE returns from this helper only: a missing action is recorded as a failure and not
// triggered, but the calling test runs on to its next check.
void trigger(Vorlan& w, const char* name)
{
    QAction* a = w.action(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
}

// A game of two vehicles with their players, a referee, and a turn played:
// Noire moves twice ("z").
struct table_courrier {
    partie_test jeu;
    std::unique_ptr<Vorlan> w;
    QStringList messages;
    QStringList questions;

    // The settings are written before the window starts, and the window is pointed at them
    // afterwards through reglages. Both callbacks are in place before the key presses, so whatever
    // the moves report or ask lands in the two lists; each question is answered no.
    table_courrier()
    {
        jeu.write("joueurs.txt", "Noire;Nadia;nadia@exemple.fr\r\nBlanche;Bruno;bruno@exemple.fr\r\n");
        preferences_courrier p;
        p.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
        ecrire_preferences(p, jeu.path("reglages.ini"));
        w = jeu.start();
        w->reglages = jeu.path("reglages.ini");
        w->signaler = [this](const QString& m) { messages << m; };
        w->repondre = [this](const QString& q, const QString&) {
            questions << q;
            return false;
        };
        for (int k = 0; k < 2; ++k)
            w->KeyPress('z');
    }
};

} // namespace

TEST(courrier_fenetre, preparing_writes_each_players_mail_from_the_journal_and_says_so)
{
    table_courrier t;
    ASSERT_NE(t.w, nullptr);
    trigger(*t.w, "mnu_preparer_courrier");
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join('\n').toStdString();
    const QDir d(t.jeu.path("courrier/tour-1"));
    for (const char* f : {"noire.eml", "noire.gif", "noire.png", "noire.txt", "blanche.eml", "SHA256SUMS"})
        EXPECT_TRUE(QFile::exists(d.filePath(f))) << f;
    EXPECT_EQ(t.w->windowTitle(), QStringLiteral("Courrier du tour 1 écrit pour 2 joueurs dans « courrier/tour-1 »"));
    QFile f(d.filePath("noire.eml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto e = lire_entete(f.readAll());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->sujet, QStringLiteral("Tour 1 \u2014 Nadia"));
    // The 2 comes from the two z presses in the fixture's constructor, one journal entry for each
    // move; changing that loop changes this count.
    EXPECT_EQ(e->texte.count(QStringLiteral("Noire (véhicule 1) : ")), 2) << e->texte.toStdString();
}

TEST(courrier_fenetre, without_a_referee_address_nothing_is_written_and_the_referee_is_told)
{
    table_courrier t;
    // The fixture wrote a valid referee before the window started, so the test passes only if the
    // settings are read again when the item is triggered.
    ecrire_preferences({}, t.jeu.path("reglages.ini"));
    trigger(*t.w, "mnu_preparer_courrier");
    ASSERT_EQ(t.messages.size(), 1);
    EXPECT_TRUE(t.messages[0].contains(QStringLiteral("L'adresse de l'arbitre"))) << t.messages[0].toStdString();
    // The folder itself must be absent, not just the mail files: a refusal leaves nothing empty
    // behind.
    EXPECT_FALSE(QFileInfo::exists(t.jeu.path("courrier")));
}
