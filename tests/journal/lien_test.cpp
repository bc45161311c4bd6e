// A journal.txt planted in a received game folder as a symbolic link (to a
// shell's start-up file, say): the opening refuses it in French, the game
// goes on without a journal as when the journal cannot be written, and the
// file it points to keeps its bytes.
#include "aide_journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace vorlan {
namespace {

// Each case plants the link, tries to open the journal, then tries to write its start line, and
// checks both the refusal and what lies at the other end of the link.
TEST(journal_lien, a_journal_planted_as_a_link_is_refused_and_its_target_is_untouched)
{
    const QString phrase = QStringLiteral(" ne peut pas être écrit : c'est un lien symbolique, et Vorlan n'écrit pas à "
                                          "travers un lien. La partie continue, mais le journal ne garde pas ce qui suit.");
    const struct {
        const char* nom;
        // When false the link dangles: an open that creates files would follow it and make the
        // target, so the test checks that no file appears there.
        bool cible_existe;
    } cas[] = {{"a link to a file outside", true}, {"a link to a missing file outside", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QDir t(tmp.path());
        ASSERT_TRUE(t.mkdir("partie"));
        const QString cible = t.filePath("bashrc");
        const QByteArray avant = "export PATH=/usr/bin\n";
        if (c.cible_existe)
            test::ecrire_octets_fichier(cible, avant);
        const QString journal = t.filePath("partie/journal.txt");
        ASSERT_TRUE(QFile::link(cible, journal));

        voitures v;
        decors d;
        test::petit_jeu(v, d);
        // The name holds shell syntax, the kind of text that would do harm if the vehicles were
        // written through the link into a start-up file.
        v.Add({1, 1, 0, 1, 1, "$(touch pwned)", "x.png"});
        journal_ecrivain j;
        const resultat r = j.ouvrir(t.filePath("partie"), QLatin1Char('.'));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("Le journal « %1 »").arg(QDir::toNativeSeparators(journal)) + phrase);
        // A refused opening must leave the writer closed, so that the debut call below fails
        // instead of writing.
        EXPECT_FALSE(j.ouvert());
        // Play goes on, unjournaled: nothing reaches the link's target.
        EXPECT_FALSE(j.debut("cars.txt", "decors.txt", v, d).ok);
        if (c.cible_existe)
            EXPECT_EQ(test::lire_octets_fichier(cible), avant);
        else
            EXPECT_FALSE(QFileInfo::exists(cible));
        // The refusal must also leave the link in place, neither deleted nor replaced by an
        // ordinary file.
        EXPECT_TRUE(QFileInfo(journal).isSymLink());
    }
}

// Opening a FIFO in blocking mode waits for the other end, and nobody holds it here, so a wrong
// opening would hang this test rather than fail an expectation.
TEST(journal_lien, a_pipe_at_the_journal_is_refused_without_blocking)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString journal = QDir(tmp.path()).filePath("journal.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    journal_lu vide;
    journal_ecrivain j;
    const resultat r = j.ouvrir(tmp.path(), QLatin1Char('.'), &vide);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("ce n'est pas un fichier ordinaire"))) << r.message.toStdString();
}

// Only a link at journal.txt itself is refused. Here the folder is the link: the journal is
// written through raccourci and read back through partie, which shows that both paths reach one
// file.
TEST(journal_lien, a_game_folder_reached_through_a_link_keeps_its_journal)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir t(tmp.path());
    ASSERT_TRUE(t.mkdir("partie"));
    ASSERT_TRUE(QFile::link(t.filePath("partie"), t.filePath("raccourci")));
    voitures v;
    decors d;
    test::petit_jeu(v, d);
    {
        journal_ecrivain j;
        ASSERT_TRUE(j.ouvrir(t.filePath("raccourci"), QLatin1Char('.')).ok);
        ASSERT_TRUE(j.debut("cars.txt", "decors.txt", v, d).ok);
        ASSERT_TRUE(j.fermer().ok);
    }
    const journal_lu lu = lire_journal(t.filePath("partie/journal.txt"));
    EXPECT_TRUE(lu.erreur.isEmpty());
    // The two events are the start written by debut and the end written by fermer; the piece lines
    // are not counted as events.
    EXPECT_GE(lu.evenements.size(), 2u);
}

} // namespace
} // namespace vorlan
