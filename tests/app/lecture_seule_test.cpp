// A second window on a game another window holds shows it and writes
// nothing into its folder: each job that would is refused with the reason.
#include "dialogs/fenetre_echeance.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QDir>
#include <QDirIterator>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Every file under the game's folder, with its size: what a job would add
// or change shows here.
QStringList contenu(const QString& dossier)
{
    // Hidden files are asked for as well, since a filter without QDir::Hidden would leave them out
    // of both snapshots.
    QStringList l;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // One entry per file, its path relative to the folder and then its size, so a new,
        // removed, renamed or resized file makes two lists differ.
        l << QStringLiteral("%1 %2").arg(QDir(dossier).relativeFilePath(it.filePath())).arg(it.fileInfo().size());
    }
    // QDirIterator promises no order, and the caller compares two lists with ==.
    l.sort();
    return l;
}

} // namespace

TEST(lecture_seule, the_second_window_writes_nothing_into_the_game_folder)
{
    jeu_test jeu;
    jeu.mettre_courrier("Noire;Nadia;nadia@exemple.fr\r\n", "recus");

    std::unique_ptr<Vorlan> premiere = jeu.start();
    ASSERT_TRUE(premiere);
    premiere->KeyPress('z');
    // The first window is still alive here, which is what makes the second one open read-only.
    std::unique_ptr<Vorlan> seconde = jeu.start();
    ASSERT_TRUE(seconde);
    ASSERT_TRUE(seconde->partie().lecture_seule());
    EXPECT_TRUE(seconde->texte_coin().contains(QStringLiteral(" (lecture seule) · tour 1 · ")))
        << seconde->texte_coin().toStdString();
    EXPECT_FALSE(premiere->texte_coin().contains(QStringLiteral("lecture seule")));
    seconde->reglages = jeu.path("reglages.ini");
    QStringList messages;
    int questions = 0;
    seconde->signaler = [&](const QString& m) { messages << m; };
    // Answers yes and counts, so a job that asked before refusing would show in the count checked
    // after the loop.
    seconde->repondre = [&](const QString&, const QString&) { return ++questions, true; };

    // Taken once both windows are open, so what their opening writes is not blamed on the jobs.
    const QStringList avant = contenu(QDir::currentPath());
    const char* travaux[] = {"mnu_save_visible", "mnu_preparer_courrier", "mnu_envoyer_courrier", "mnu_finir_tour",
                             "mnu_joueurs"};
    for (const char* t : travaux) {
        SCOPED_TRACE(t);
        // Emptied on each pass, so the single message expected below comes from this job.
        messages.clear();
        seconde->action(QString::fromLatin1(t))->trigger();
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Lecture seule : une autre fenêtre de Vorlan tient cette "
                                                          "partie")))
            << messages[0].toStdString();
        EXPECT_EQ(contenu(QDir::currentPath()), avant);
    }
    EXPECT_EQ(questions, 0);

    // The deadline window shows, and sets nothing.
    seconde->action(QStringLiteral("mnu_echeance"))->trigger();
    auto* f = seconde->fenetre_de_l_echeance();
    ASSERT_NE(f, nullptr);
    // Noon three days ahead is a well-formed future time, so the refusal does not come from a past
    // date.
    f->saisie()->setText(QDateTime(QDate::currentDate().addDays(3), QTime(12, 0)).toString("yyyy-MM-dd HH:mm"));
    EXPECT_FALSE(f->fixer());
    EXPECT_EQ(contenu(QDir::currentPath()), avant);

    // The holder still does them.
    premiere->reglages = jeu.path("reglages.ini");
    QStringList messages_premiere;
    premiere->signaler = [&](const QString& m) { messages_premiere << m; };
    // The same command that the second window refused above, now run without a message and leaving
    // its file.
    premiere->action(QStringLiteral("mnu_preparer_courrier"))->trigger();
    EXPECT_TRUE(messages_premiere.isEmpty()) << messages_premiere.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(jeu.path("courrier/tour-1/noire.eml")));
}
