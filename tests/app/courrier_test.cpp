// The players' mail from the window: the File menu's three items over the
// game in progress and its journal.
#include "courrier/code_sujet.h"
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

// A missing action fails the test but ends only this helper; the calling test carries on with its
// next line.
void trigger(Vorlan& w, const char* name)
{
    QAction* a = w.action(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
}

// A game of two vehicles with their players, a referee, and a turn played:
// Noire moves twice ("z").
struct table_courrier {
    // Declared before the window, so destroyed after it: the game's fixture outlives the window
    // that uses it.
    partie_test jeu;
    std::unique_ptr<Vorlan> w;
    QStringList messages;
    QStringList questions;
    // Read at the moment a question is asked, so a test can change its answer between two
    // commands.
    bool reponse = false; // to every question

    // Puts the players and the referee's address on disk before the window starts, then replaces
    // the window's message and question handlers with ones that record. Both handlers capture this
    // object's address, so it must stay where it was built.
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
            return reponse;
        };
        // Two key presses give the two journal entries that the first test counts in Noire's mail.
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
    QByteArray secret;
    ASSERT_TRUE(secret_courrier(t.jeu.path("."), secret, false).ok);
    EXPECT_EQ(e->sujet, QStringLiteral("Tour 1 \u2014 Noire [%1]").arg(code_sujet(secret, 1, QStringLiteral("Noire"))));
    EXPECT_EQ(e->texte.count(QStringLiteral("Noire (véhicule 1) : ")), 2) << e->texte.toStdString();
}

TEST(courrier_fenetre, without_a_referee_address_nothing_is_written_and_the_referee_is_told)
{
    table_courrier t;
    // Default preferences overwrite the referee's address after the window has started, so the
    // command has to work from the file as it is now.
    ecrire_preferences({}, t.jeu.path("reglages.ini"));
    trigger(*t.w, "mnu_preparer_courrier");
    ASSERT_EQ(t.messages.size(), 1);
    EXPECT_TRUE(t.messages[0].contains(QStringLiteral("L'adresse de l'arbitre"))) << t.messages[0].toStdString();
    // Even the folder must be absent, which shows that the refusal came before any writing.
    EXPECT_FALSE(QFileInfo::exists(t.jeu.path("courrier")));
}

namespace {

// A sending command that keeps each message it is given and refuses the
// ones to `refuse`, as a mail program refusing an address would.
QString commande_essai(const partie_test& jeu, const char* refuse)
{
    // The script appends the message to its first argument before testing for a refusal, so
    // "recus" counts attempts, refused ones included. A refusal leaves a text on the error output
    // and exit code 3.
    jeu.write("envoi.sh", QByteArray("m=$(cat); printf '%s\\n' \"$m\" >> \"$1\"\n"
                                     "case \"$m\" in *")
                              + refuse + "*) echo 'adresse refusée' >&2; exit 3;; esac\n");
    // Both paths are quoted so that a blank in the game's folder does not split them.
    return QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(jeu.path("envoi.sh"), jeu.path("recus"));
}

// Counts the journal's mail lines with the given outcome. The semicolons on both sides make it
// match a whole field, not part of another word.
int courriers(const partie_test& jeu, const char* issue)
{
    int n = 0;
    for (const QByteArray& l : jeu.read("journal.txt").split('\n'))
        n += l.startsWith("COURRIER;") && l.contains(QByteArray(";") + issue + ";");
    return n;
}

} // namespace

TEST(courrier_fenetre, sending_gives_each_message_to_the_command_notes_it_and_asks_before_sending_twice)
{
    table_courrier t;
    preferences_courrier p = lire_preferences(t.jeu.path("reglages.ini"));
    p.commande = commande_essai(t.jeu, "personne@");
    ecrire_preferences(p, t.jeu.path("reglages.ini"));
    // Nothing prepared yet: the window offers to prepare first.
    t.reponse = true;
    // A single yes covers both steps: the mail is prepared and sent by this one command. No
    // address holds "personne@", so neither message is refused.
    trigger(*t.w, "mnu_envoyer_courrier");
    ASSERT_EQ(t.questions.size(), 1);
    EXPECT_TRUE(t.questions[0].contains(QStringLiteral("n'est pas encore préparé")));
    EXPECT_EQ(t.w->windowTitle(), QStringLiteral("Courrier envoyé à 2 joueurs sur 2"));
    EXPECT_EQ(courriers(t.jeu, "ok"), 2);
    EXPECT_EQ(t.jeu.read("recus").count("Content-Type: multipart/mixed"), 2);

    // Sent to all: again only when the referee says so.
    t.reponse = false;
    // The question is asked and answered no; the journal and the received messages must both stay
    // at two.
    trigger(*t.w, "mnu_envoyer_courrier");
    ASSERT_EQ(t.questions.size(), 2);
    EXPECT_TRUE(t.questions[1].contains(QStringLiteral("déjà été envoyé à tous les joueurs")));
    EXPECT_EQ(courriers(t.jeu, "ok"), 2);
    EXPECT_EQ(t.jeu.read("recus").count("Content-Type: multipart/mixed"), 2);
}

TEST(courrier_fenetre, a_failed_message_is_told_stays_and_goes_alone_the_next_time)
{
    table_courrier t;
    preferences_courrier p = lire_preferences(t.jeu.path("reglages.ini"));
    p.commande = commande_essai(t.jeu, "bruno@");
    ecrire_preferences(p, t.jeu.path("reglages.ini"));
    trigger(*t.w, "mnu_preparer_courrier");
    trigger(*t.w, "mnu_envoyer_courrier");
    EXPECT_EQ(t.w->windowTitle(),
              QStringLiteral("Courrier envoyé à 1 joueur sur 2 ; échec pour Bruno : code de sortie 3 : adresse refusée"));
    // The box lists each player whose message did not go, one line each.
    ASSERT_EQ(t.messages.size(), 1);
    EXPECT_EQ(t.messages[0], QStringLiteral("Courrier envoyé à 1 joueur sur 2 :\nBruno : code de sortie 3 : adresse refusée"));
    t.messages.clear();
    EXPECT_EQ(courriers(t.jeu, "ok"), 1);
    EXPECT_EQ(courriers(t.jeu, "echec"), 1);
    EXPECT_TRUE(QFile::exists(t.jeu.path("courrier/tour-1/blanche.eml")));

    // The address mended in the command: Bruno's message goes, alone, with
    // no question since nobody gets his mail twice.
    p.commande = commande_essai(t.jeu, "personne@");
    ecrire_preferences(p, t.jeu.path("reglages.ini"));
    trigger(*t.w, "mnu_envoyer_courrier");
    EXPECT_TRUE(t.questions.isEmpty());
    EXPECT_EQ(t.w->windowTitle(), QStringLiteral("Courrier envoyé à 1 joueur sur 1"));
    EXPECT_EQ(courriers(t.jeu, "ok"), 2);
    EXPECT_EQ(t.jeu.read("recus").count("To: Bruno <bruno@exemple.fr>"), 2);
    EXPECT_EQ(t.jeu.read("recus").count("To: Nadia <nadia@exemple.fr>"), 1);
}
