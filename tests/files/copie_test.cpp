// Every save keeps the version it replaces; every reading says where it
// stopped.
#include "aide_fichiers.h"
#include "files/pieces.h"
#include "files/tirs.h"

#include <QFileInfo>

#include <functional>

namespace vorlan {
namespace {

using test::dossier_temporaire;
using copies = dossier_temporaire;
using rapports = dossier_temporaire;

// One way of writing a file, paired with the name it writes to, since the tests plant old contents
// and look for the ".bak" under that name.
struct ecrivain {
    const char* fichier;
    std::function<resultat()> ecrire;
};

std::vector<ecrivain> ecrivains()
{
    // Static, so the lambdas below use them without a capture and after this function has
    // returned. The count check keeps a second call in the same process from adding the same
    // pieces again.
    static voitures v;
    static decors d;
    if (v.Count() == 0) {
        v.Add({.Posx = 1, .Posy = 2, .Notes = "Rouge", .fichier = "r.png"});
        d.Add({.Posx = 3, .Posy = 4, .Notes = "Mur", .fichier = "m.png"});
    }
    return {
        {"cars_cur.txt", [] { return ecrire_voitures("cars_cur.txt", v, QChar('.')); }},
        {"decors.txt", [] { return ecrire_decors("decors.txt", d, QChar('.')); }},
        {"tirs.txt", [] { return ajouter_tir("tirs.txt", {1, 2, 3, 4, 0.5}, QChar('.')); }},
        {"tirs.txt", [] { return vider_tirs("tirs.txt"); }},
    };
}

TEST_F(copies, a_save_keeps_the_previous_version_beside_the_file)
{
    for (const ecrivain& e : ecrivains()) {
        SCOPED_TRACE(e.fichier);
        const QString nom = QString::fromLatin1(e.fichier);
        const QString bak = nom + ".bak";
        // Two entries share tirs.txt: what the first one left, copy included, must go, or the
        // check for an absent ".bak" would fail on the second.
        QFile::remove(nom);
        QFile::remove(bak);
        // Nothing to keep the first time.
        ASSERT_TRUE(e.ecrire());
        EXPECT_FALSE(QFileInfo::exists(bak));
        // Then the version replaced, byte for byte.
        const QByteArray ancien = "ancien contenu\r\n\xE9t\xE9\r\n";
        // A lone \xE9 is not valid UTF-8, so a copy that went through UTF-8 text would not give
        // these bytes back.
        ecrire_brut(nom, ancien);
        const resultat r = e.ecrire();
        ASSERT_TRUE(r) << r.message.toStdString();
        EXPECT_EQ(lire_brut(bak), ancien);
        // Without this, a writer that made the copy but wrote nothing new would pass.
        EXPECT_NE(lire_brut(nom), ancien);
    }
}

TEST_F(copies, when_the_copy_cannot_be_kept_nothing_is_replaced)
{
    for (const ecrivain& e : ecrivains()) {
        SCOPED_TRACE(e.fichier);
        const QString nom = QString::fromLatin1(e.fichier);
        ecrire_brut(nom, "garde-moi\r\n");
        QFile::remove(nom + ".bak");
        ASSERT_TRUE(QDir().mkdir(nom + ".bak")); // a folder where the copy should go
        const resultat r = e.ecrire();
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.message.contains(nom + ".bak")) << r.message.toStdString();
        EXPECT_EQ(lire_brut(nom), QByteArray("garde-moi\r\n"));
        // rmdir takes only an empty folder, so nothing was put inside it. The second tirs.txt
        // entry also needs the name free for its own mkdir.
        ASSERT_TRUE(QDir().rmdir(nom + ".bak"));
    }
}

TEST_F(rapports, the_vehicle_reading_says_where_it_stopped)
{
    struct cas {
        const char* nom;
        QByteArray octets;
        int lues, ligne, champ;
        const char* texte;
    };
    const cas table[] = {
        {"whole file", "1;1;0;1;1;A;a\r\n2;2;0;1;1;B;b\r\n", 2, 0, 0, ""},
        {"bad number", "1;1;0;1;1;A;a\r\n2;deux;0;1;1;B;b\r\n3;3;0;1;1;C;c\r\n", 1, 2, 2, "deux"},
        {"bad skid", "1;1;0;1;1;A;a;0;x\r\n", 0, 1, 9, "x"},
        {"31 fields", "1;1;0;1;1;A;a\r\n" + QByteArray(30, ';') + "\r\n", 1, 2, 31, ""},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        voitures v;
        const lecture_pieces l = lire_voitures_octets(c.octets, v);
        EXPECT_EQ(v.Count(), c.lues);
        EXPECT_EQ(l.lues, c.lues);
        EXPECT_EQ(l.ligne, c.ligne);
        EXPECT_EQ(l.champ, c.champ);
        EXPECT_EQ(l.texte, QString::fromLatin1(c.texte));
    }
}

TEST_F(rapports, the_scenery_reading_goes_on_and_names_the_first_skipped_number)
{
    decors d;
    const lecture_pieces l =
        lire_decors_octets("1;1;0;1;1;A;a\r\n2;x;0;1;1;B;b\r\n3;3;y;1;1;C;c\r\n", d);
    EXPECT_EQ(d.Count(), 3);
    EXPECT_EQ(l.lues, 3);
    EXPECT_EQ(l.ligne, 2);
    EXPECT_EQ(l.champ, 2);
    EXPECT_EQ(l.texte, QStringLiteral("x"));
    EXPECT_EQ(d.Item(2).Posy(), 1); // the previous line's value was kept
}

TEST_F(rapports, a_fallback_to_the_start_positions_is_named)
{
    // cars_cur.txt is not written here, so the reader has to turn to cars.txt, and the report must
    // give that name instead of the one asked for.
    ecrire_brut("cars.txt", "7;8;0;1;1;Secours;s.bmp\r\n");
    voitures v;
    lecture_pieces l;
    ASSERT_TRUE(lire_fichier_voitures("cars_cur.txt", v, &l));
    EXPECT_EQ(l.fichier, QStringLiteral("cars.txt"));
    EXPECT_EQ(l.lues, 1);
}

} // namespace
} // namespace vorlan
