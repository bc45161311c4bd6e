// Hostile files: every reader ends cleanly and keeps what it had read.
#include "files/config.h"
#include "files/pieces.h"
#include "files/tirs.h"

#include "aide_fichiers.h"

#include <gtest/gtest.h>

#include <QDir>

#include <random>
#include <string>

namespace vorlan {
namespace {

// A line every reader accepts: six fields, the seventh (picture) absent.
const QByteArray bonne = "1;2;3;4;5;Nom\r\n";

// Puts the line under test between two good ones, so the count tells what the reader did: 1 means
// it stopped at the middle line, 3 that it took all of them.
QByteArray entre_deux(const QByteArray& milieu) { return bonne + milieu + "\r\n" + bonne; }

// Gives n fields with n - 1 separators, so champs(31) holds 30 of them. Each field is a readable
// "1", which leaves the number of fields as the thing tested.
QByteArray champs(int n)
{
    QByteArray s = "1";
    for (int k = 1; k < n; ++k)
        s += ";1";
    return s;
}

struct cas_hostile {
    const char* nom;
    QByteArray contenu;
    int voitures, decors, tirs; // pieces or shots expected
};

class fichiers_hostiles : public test::dossier_temporaire {};

TEST_F(fichiers_hostiles, readers_stop_cleanly)
{
    const cas_hostile cas[] = {
        {"empty", "", 0, 0, 0},
        {"only a separator", ";", 0, 1, 0},
        {"only line ends", "\r\n\r\n", 0, 2, 0},
        {"a good line without an end", "1;2;3;4;5;Nom", 1, 1, 1},
        {"31 fields", entre_deux(champs(31)), 1, 1, 1},
        {"100000 fields", entre_deux(champs(100000)), 1, 1, 1},
        {"a 5 MB line of letters", entre_deux(QByteArray(5'000'000, 'x')), 1, 3, 1},
        {"a 5 MB number", entre_deux(QByteArray(5'000'000, '7')), 1, 3, 1},
        // A number alone is no vehicle: the reading stops at it.
        {"a 5 MB fraction", entre_deux("0," + QByteArray(5'000'000, '0') + "1"), 1, 3, 3},
        {"NUL bytes", entre_deux(QByteArray("1;2\0;3;4;5;N", 12)), 1, 3, 1},
        // A vehicle's name with a control character stops the vehicles'
        // reading there (scenery and shots keep their names as they are).
        {"NUL in a name", entre_deux(QByteArray("1;2;3;4;5;N\0m", 13)), 1, 3, 3},
        {"undefined and high bytes", entre_deux("1;2;3;4;5;\x81\xFF\x9D\x8D"), 1, 3, 3},
        {"1E400", entre_deux("1E400;2;3;4;5;N"), 1, 3, 1},
        {"1,5E999", entre_deux("1,5E999;2;3;4;5;N"), 1, 3, 1},
        {"inf and nan", entre_deux("inf;nan;0x1A;1e;5;N"), 1, 3, 1},
        {"lone CR", entre_deux("\r"), 1, 3, 1},
    };
    for (const cas_hostile& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire_brut("f.txt", c.contenu);
        voitures v;
        ASSERT_TRUE(lire_fichier_voitures("f.txt", v));
        EXPECT_EQ(v.Count(), c.voitures);
        if (v.Count() >= 1) {
            EXPECT_EQ(v.Item(1).Notes(), "Nom"); // the first good line is kept
        }
        decors d;
        ASSERT_TRUE(lire_fichier_decors("f.txt", d));
        EXPECT_EQ(d.Count(), c.decors);
        if (d.Count() >= 1) {
            EXPECT_EQ(d.Item(1).Posx(), c.contenu.startsWith("1;") ? 1 : 0);
        }
        std::vector<tir> t;
        ASSERT_TRUE(lire_tirs("f.txt", t));
        EXPECT_EQ(static_cast<int>(t.size()), c.tirs);
        // The config reader gives an answer, whatever it is.
        config conf;
        QString erreur;
        if (!test::avec_message(lire_config("f.txt", conf), erreur)) {
            EXPECT_FALSE(erreur.isEmpty());
        }
    }
}

TEST_F(fichiers_hostiles, a_folder_is_not_a_file)
{
    QDir().mkdir("f.txt");
    voitures v;
    // A piece put in beforehand shows that a failed vehicle reading leaves the list empty, not
    // with its old contents.
    v.Add({.Posx = 1, .Posy = 1, .Angle = 0, .w = 1, .h = 1, .Notes = "a", .fichier = "a"});
    EXPECT_FALSE(lire_fichier_voitures("f.txt", v)); // no cars.txt either
    EXPECT_EQ(v.Count(), 0);
    decors d;
    EXPECT_FALSE(lire_fichier_decors("f.txt", d));
    std::vector<tir> t;
    QString erreur;
    EXPECT_FALSE(test::avec_message(lire_tirs("f.txt", t), erreur));
    EXPECT_FALSE(erreur.isEmpty());
    config conf;
    EXPECT_FALSE(test::avec_message(lire_config("f.txt", conf), erreur));
    // The refused readings must leave the folder in place.
    EXPECT_TRUE(QFileInfo("f.txt").isDir());
}

TEST_F(fichiers_hostiles, random_bytes)
{
    // A fixed seed, so a failure comes back with the same bytes on the next run.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> octet(0, 255);
    for (int essai = 0; essai < 50; ++essai) {
        QByteArray b;
        for (int k = 0; k < 4096; ++k) {
            // Values under 95 are mapped and the rest kept raw: 57 gives '7', and 80 to 89 give a
            // line end, about 160 in 4096 bytes. Raw bytes start at 95, so no stray CR or extra
            // line end slips in.
            const int o = octet(gen);
            // Plenty of separators, digits and line ends.
            b += static_cast<char>(o < 40 ? ';' : o < 80 ? '0' + o % 10 : o < 90 ? '\n' : o < 95 ? ',' : o);
        }
        ecrire_brut("f.txt", b);
        // The bytes after the last line end may form one more line. A line gives at most one piece
        // or shot, so no reader may return more than this.
        const int lignes = static_cast<int>(b.count('\n')) + 1;
        voitures v;
        ASSERT_TRUE(lire_fichier_voitures("f.txt", v));
        EXPECT_LE(v.Count(), lignes);
        decors d;
        ASSERT_TRUE(lire_fichier_decors("f.txt", d));
        EXPECT_LE(d.Count(), lignes);
        std::vector<tir> t;
        ASSERT_TRUE(lire_tirs("f.txt", t));
        EXPECT_LE(static_cast<int>(t.size()), lignes);
        config conf;
        QString erreur;
        // The answer is not looked at: the call only has to return.
        test::avec_message(lire_config("f.txt", conf), erreur);
    }
}

} // namespace
} // namespace vorlan
