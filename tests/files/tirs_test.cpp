// The shots file: reading, appending, emptying.
#include "files/tirs.h"

#include "aide_fichiers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace vorlan {
namespace {

// Checks the life of the shots file: reading it, adding one shot at a time and emptying it. Table
// rows go through lire_tirs and are compared field by field; other tests add shots with
// ajouter_tir and read them back, or look at the raw bytes. The failure tests check the French
// message and also that the file, or the folder in its place, is still as it was.
class fichier_tirs : public test::dossier_temporaire {};

// The sizes must match before the loop indexes both vectors. Shots are numbered from 1 in the
// trace, so "tir 2" is the second line of the file.
void comparer(const std::vector<tir>& lus, const std::vector<tir>& attendus)
{
    ASSERT_EQ(lus.size(), attendus.size());
    for (std::size_t i = 0; i < lus.size(); ++i) {
        SCOPED_TRACE("tir " + std::to_string(i + 1));
        EXPECT_DOUBLE_EQ(lus[i].X1, attendus[i].X1);
        EXPECT_DOUBLE_EQ(lus[i].Y1, attendus[i].Y1);
        EXPECT_DOUBLE_EQ(lus[i].X2, attendus[i].X2);
        EXPECT_DOUBLE_EQ(lus[i].Y2, attendus[i].Y2);
        EXPECT_DOUBLE_EQ(lus[i].S, attendus[i].S);
    }
}

TEST_F(fichier_tirs, table_of_lines)
{
    // Fields missing at the end read as 0, so "1;2" gives {1, 2, 0, 0, 0}, but an empty field
    // between separators, as in "1;2;;4;5", is a bad number and stops the reading. One extra field
    // is tolerated as a note; a seventh stops. Shots read before the stop are kept and the call
    // still succeeds.
    const struct {
        const char* nom;
        QByteArray contenu;
        std::vector<tir> attendus;
    } cas[] = {
        {"five fields", "1;2;3;4;0,5\r\n", {{1, 2, 3, 4, 0.5}}},
        {"points, commas, exponents", "1.5;2,5;1E-05;-4;-1,5E-02\r\n", {{1.5, 2.5, 1e-5, -4, -0.015}}},
        {"missing fields at the end read as 0", "1;2\r\n7;8;9\r\n", {{1, 2, 0, 0, 0}, {7, 8, 9, 0, 0}}},
        {"a sixth field is ignored", "1;2;3;4;5;note\r\n", {{1, 2, 3, 4, 5}}},
        {"seven fields stop the reading", "1;2;3;4;5\r\n1;2;3;4;5;6;7\r\n9;9;9;9;9\r\n", {{1, 2, 3, 4, 5}}},
        {"a bad number stops the reading", "1;2;3;4;5\r\n1;x;3;4;5\r\n9;9;9;9;9\r\n", {{1, 2, 3, 4, 5}}},
        {"an empty field stops the reading", "1;2;3;4;5\r\n1;2;;4;5\r\n", {{1, 2, 3, 4, 5}}},
        {"an empty line stops the reading", "1;2;3;4;5\r\n\r\n9;9;9;9;9\r\n", {{1, 2, 3, 4, 5}}},
        {"bare LF, no last end", "1;2;3;4;5\n6;7;8;9;1", {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 1}}},
        {"an empty file", "", {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire_brut("tirs.txt", c.contenu);
        // A leftover shot, to show that reading replaces the vector's contents.
        std::vector<tir> lus = {{9, 9, 9, 9, 9}};
        QString erreur;
        // avec_message passes the success on as a condition and leaves the message in erreur, so a
        // failure can be printed.
        ASSERT_TRUE(test::avec_message(lire_tirs("tirs.txt", lus), erreur)) << erreur.toStdString();
        comparer(lus, c.attendus);
    }
}

// A missing shots file is not an error: it is created empty and there are no shots.
TEST_F(fichier_tirs, reading_creates_a_missing_file)
{
    std::vector<tir> lus;
    QString erreur;
    ASSERT_TRUE(test::avec_message(lire_tirs("tirs.txt", lus), erreur));
    EXPECT_TRUE(lus.empty());
    EXPECT_EQ(lire_brut("tirs.txt"), QByteArray());
}

TEST_F(fichier_tirs, failures_are_reported)
{
    std::vector<tir> lus;
    QString erreur;
    // The message speaks of writing although the call reads, because the missing file has to be
    // created and its folder does not exist.
    EXPECT_FALSE(test::avec_message(lire_tirs("absent/tirs.txt", lus), erreur));
    EXPECT_EQ(erreur, QString::fromUtf8("Impossible d'écrire le fichier \"absent/tirs.txt\" : le dossier \"absent\" n'existe pas"));
    // With a folder under the file's name, reading, adding and emptying must each fail, and the
    // folder must stay.
    QDir().mkdir("tirs.txt");
    EXPECT_FALSE(test::avec_message(lire_tirs("tirs.txt", lus), erreur));
    EXPECT_EQ(erreur, QString::fromUtf8("Impossible de lire le fichier \"tirs.txt\" : c'est un dossier"));
    const resultat a = ajouter_tir("tirs.txt", {1, 2, 3, 4, 5}, QChar(','));
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.message, QString::fromUtf8("Impossible d'écrire le fichier \"tirs.txt\" : c'est un dossier"));
    const resultat v = vider_tirs("tirs.txt");
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(QFileInfo("tirs.txt").isDir());
}

TEST_F(fichier_tirs, appended_shots_read_back)
{
    for (QChar sep : {QChar('.'), QChar(',')}) {
        SCOPED_TRACE(std::string(1, sep.toLatin1()));
        // Shots are added to what is there, so without this removal the second pass would read six
        // shots instead of three.
        QFile::remove("tirs.txt");
        const std::vector<tir> tirs = {{1.5, 2.25, 30, 17.125, 0.2617993877991},
                                       {0, 32, 48, 0, -1.2e-5},
                                       {1.0 / 3, 2.0 / 3, 1e-7, 47.9999, -0.5}};
        for (const tir& t : tirs)
            ASSERT_TRUE(ajouter_tir("tirs.txt", t, sep).ok);
        std::vector<tir> lus;
        ASSERT_TRUE(lire_tirs("tirs.txt", lus));
        ASSERT_EQ(lus.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // The tolerances allow for last digits lost in the text form, as with 1/3. They are
            // wider for X2 and Y2, which reach about 48, and narrowest for S, which stays below 1.
            EXPECT_NEAR(lus[i].X1, tirs[i].X1, 1e-14);
            EXPECT_NEAR(lus[i].Y1, tirs[i].Y1, 1e-14);
            EXPECT_NEAR(lus[i].X2, tirs[i].X2, 1e-13);
            EXPECT_NEAR(lus[i].Y2, tirs[i].Y2, 1e-13);
            EXPECT_NEAR(lus[i].S, tirs[i].S, 1e-15);
        }
    }
    // The comma pass ran last, so its text is what remains in the file.
    EXPECT_TRUE(lire_brut("tirs.txt").startsWith("1,5;2,25;30;17,125;0,2617993877991\r\n0;32;48;0;-1,2E-05\r\n"));
}

TEST_F(fichier_tirs, append_format_and_a_last_line_without_end)
{
    ASSERT_TRUE(ajouter_tir("tirs.txt", {1.5, 2, 3, 4, -0.25}, QChar(',')).ok);
    EXPECT_EQ(lire_brut("tirs.txt"), QByteArray("1,5;2;3;4;-0,25\r\n"));
    // The file ends without a line end, so the append has to supply one first. Otherwise the two
    // shots would join as "1;2;3;4;56;7;8;9;1", nine fields, which stops the reading.
    ecrire_brut("tirs.txt", "1;2;3;4;5");
    ASSERT_TRUE(ajouter_tir("tirs.txt", {6, 7, 8, 9, 1}, QChar('.')).ok);
    EXPECT_EQ(lire_brut("tirs.txt"), QByteArray("1;2;3;4;5\r\n6;7;8;9;1\r\n"));
}

TEST_F(fichier_tirs, a_failed_append_keeps_the_file_whole)
{
    QByteArray gros;
    // 300 lines of 35 bytes make 10,500 bytes, so the previous version alone is already over the
    // 4096 limit and even its copy cannot be finished.
    for (int k = 0; k < 300; ++k)
        gros += "12,5;13,25;14,125;15,0625;0,03125\r\n";
    ecrire_brut("tirs.txt", gros);
    resultat r;
    {
        test::limite_taille_fichier limite(4096);
        ASSERT_TRUE(limite.ok());
        r = ajouter_tir("tirs.txt", {1, 2, 3, 4, 5}, QChar(','));
    }
    EXPECT_FALSE(r.ok);
    // The copy of the previous version is written first, and is the write
    // that fails here; the message says first that tirs.txt is unchanged.
    EXPECT_EQ(r.message, QString::fromUtf8("Le fichier \"tirs.txt\" n'a pas été enregistré et reste tel qu'il "
                                           "était : sa copie \"tirs.txt.bak\" n'a pas pu être écrite (fichier "
                                           "trop grand)"));
    EXPECT_EQ(lire_brut("tirs.txt"), gros);
    // The unfinished copy must be removed too; a cut .bak could be taken for a good one.
    EXPECT_EQ(contenu(), QStringList{"tirs.txt"});
}

TEST_F(fichier_tirs, emptying)
{
    ASSERT_TRUE(vider_tirs("tirs.txt").ok); // creates it
    EXPECT_EQ(lire_brut("tirs.txt"), QByteArray());
    ecrire_brut("tirs.txt", "1;2;3;4;5\r\n");
    ASSERT_TRUE(vider_tirs("tirs.txt").ok);
    EXPECT_EQ(lire_brut("tirs.txt"), QByteArray());
    // Starts with a shot in the vector, so an empty result shows that reading an empty file clears
    // it.
    std::vector<tir> lus = {{1, 1, 1, 1, 1}};
    ASSERT_TRUE(lire_tirs("tirs.txt", lus));
    EXPECT_TRUE(lus.empty());
}

} // namespace
} // namespace vorlan
