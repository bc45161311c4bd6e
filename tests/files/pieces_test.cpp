// The vehicle and scenery files: reading, fallback, saving.
#include "files/pieces.h"

#include "aide_fichiers.h"
#include "files/champs.h"
#include "files/nombre.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <string>
#include <vector>

namespace vorlan {
namespace {

using test::dossier_temporaire;

// The expected state of one piece, in the order of a line's fields up to the picture name. The
// skids default to 0, so a row of seven values also checks that a line without skids gives zeros.
// g1 to g4 follow glissade1 to glissade4, which run against the file: skids read as 1;2;3;4 are
// expected as 4, 3, 2, 1.
struct piece_attendue {
    double Posx, Posy, Angle, w, h;
    std::string Notes, fichier;
    double g1 = 0, g2 = 0, g3 = 0, g4 = 0;
};

// Checks a collection piece by piece. Pieces are numbered from 1 and the vector from 0, hence the
// i - 1; the counts are asserted first because one piece too many would read past the end of the
// vector. A failed ASSERT leaves only this function, so the calling test goes on.
void comparer(const collection& lues, const std::vector<piece_attendue>& attendues)
{
    ASSERT_EQ(lues.Count(), static_cast<int>(attendues.size()));
    for (int i = 1; i <= lues.Count(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const zepion& z = lues.Item(i);
        const piece_attendue& a = attendues[i - 1];
        EXPECT_DOUBLE_EQ(z.Posx(), a.Posx);
        EXPECT_DOUBLE_EQ(z.Posy(), a.Posy);
        // The heading may have been through a normalisation and the tables give it to 14 decimals;
        // the four units in the last place that EXPECT_DOUBLE_EQ allows would be too tight.
        EXPECT_NEAR(z.Angle(), a.Angle, 1e-13);
        EXPECT_DOUBLE_EQ(z.w(), a.w);
        EXPECT_DOUBLE_EQ(z.h(), a.h);
        EXPECT_EQ(z.Notes(), a.Notes);
        EXPECT_EQ(z.fichier(), a.fichier);
        EXPECT_DOUBLE_EQ(z.glissade1(), a.g1);
        EXPECT_DOUBLE_EQ(z.glissade2(), a.g2);
        EXPECT_DOUBLE_EQ(z.glissade3(), a.g3);
        EXPECT_DOUBLE_EQ(z.glissade4(), a.g4);
    }
}

// Builds a line of n fields, without its line end, to test the limit on fields. Seven come from
// the fixed start and the loop adds one per turn: n = 30 appends 23 zeros, n = 31 appends 24.
std::string champs_repetes(int n)
{
    std::string s = "1;2;0;1;1;N;n.bmp";
    for (int k = 8; k <= n; ++k)
        s += ";0";
    return s;
}

struct cas_fichier {
    const char* nom;
    QByteArray contenu;
    std::vector<piece_attendue> attendues;
};

class lecture_voitures : public dossier_temporaire {};

// For vehicles a bad line ends the reading without failing it: the vehicles before it stay and the
// lines after it are not used. The rows accept 6 and 30 fields and refuse 5 and 31; fields 12 and
// 15 must be numbers when present, while field 16 may hold anything.
TEST_F(lecture_voitures, table_of_lines)
{
    // One full turn is taken off: 7 - 2π = 0.716814692820414. The rounding of this literal is
    // absorbed by the tolerance in comparer.
    const double cap7 = 0.71681469282042; // 7 radians, normalised
    // Eleven fields and a final separator make twelve, the last one empty; an empty field 12 is
    // not a number, so that line stops the reading. In the row of commas and exponents, 1,5 is the
    // first skid of the line and comes back as the fourth.
    const std::vector<cas_fichier> cas = {
        {"seven fields give zero skids", "1;2;0;0,5;1;Rouge;rouge.bmp\r\n",
         {{1, 2, 0, 0.5, 1, "Rouge", "rouge.bmp"}}},
        {"skids in file order", "1;2;0;0.5;1;A;a.bmp;1;2;3;4\r\n",
         {{1, 2, 0, 0.5, 1, "A", "a.bmp", 4, 3, 2, 1}}},
        {"eleven fields and a final separator stop the reading",
         "1;2;0;1;1;A;a.bmp\r\n3;4;0;1;1;B;b.bmp;1;2;3;4;\r\n5;6;0;1;1;C;c.bmp\r\n",
         {{1, 2, 0, 1, 1, "A", "a.bmp"}}},
        {"a line of fewer than six fields stops, never a second vehicle",
         "1;2;0;0.5;1;A;a.bmp;9;9;9;9\r\n5;6;7\r\n8;9;0;1;1;B;b.bmp\r\n",
         {{1, 2, 0, 0.5, 1, "A", "a.bmp", 9, 9, 9, 9}}},
        {"six fields: no picture, never the line before's", "1;2;0;1;1;A;a\r\n5;6;0;1;1;B\r\n",
         {{1, 2, 0, 1, 1, "A", "a"}, {5, 6, 0, 1, 1, "B", ""}}},
        {"five fields stop", "1;2;0;1;1;A;a\r\n5;6;0;1;1\r\n", {{1, 2, 0, 1, 1, "A", "a"}}},
        {"a short first line stops at a missing number", "1;2;3\r\n", {}},
        {"an empty line stops the reading", "1;2;0;1;1;A;a\r\n\r\n3;4;0;1;1;B;b\r\n",
         {{1, 2, 0, 1, 1, "A", "a"}}},
        {"a bad x stops the reading", "1;2;0;1;1;A;a\r\nx;2;0;1;1;B;b\r\n3;4;0;1;1;C;c\r\n",
         {{1, 2, 0, 1, 1, "A", "a"}}},
        {"a bad reserved field 12 stops", "1;2;0;1;1;A;a;0;0;0;0;abc\r\n", {}},
        {"a bad reserved field 15 stops", "1;2;0;1;1;A;a;0;0;0;0;0;0;0;x\r\n", {}},
        {"field 16 is not read", "1;2;0;1;1;A;a;0;0;0;0;0;0;0;0;libre\r\n",
         {{1, 2, 0, 1, 1, "A", "a"}}},
        {"thirty fields are allowed", QByteArray::fromStdString(champs_repetes(30) + "\r\n"),
         {{1, 2, 0, 1, 1, "N", "n.bmp"}}},
        {"thirty-one fields stop",
         QByteArray::fromStdString("1;2;0;1;1;A;a\r\n" + champs_repetes(31) + "\r\n"),
         {{1, 2, 0, 1, 1, "A", "a"}}},
        {"a heading of 7 is normalised", "0;0;7;1;2;A;a\r\n", {{0, 0, cap7, 1, 2, "A", "a"}}},
        {"commas, points and exponents", "1,5E-05;2.25;-1,5;1E1;0,001;A;a;1,5;0;0;0\r\n",
         {{1.5e-5, 2.25, -1.5, 10, 0.001, "A", "a", 0, 0, 0, 1.5}}},
        {"bare LF and a last line without an end", "1;2;0;1;1;A;a\n3;4;0;1;1;B;b",
         {{1, 2, 0, 1, 1, "A", "a"}, {3, 4, 0, 1, 1, "B", "b"}}},
        {"blanks belong to the texts", "1;2;0;1;1; Rouge ; r.bmp\r\n",
         {{1, 2, 0, 1, 1, " Rouge ", " r.bmp"}}},
        {"Windows-1252 names", "1;2;0;1;1;Caf\xE9 \x80\x9C;\xE9t\xE9.bmp\r\n",
         {{1, 2, 0, 1, 1, "Caf\xC3\xA9 \xE2\x82\xAC\xC5\x93", "\xC3\xA9t\xC3\xA9.bmp"}}},
        {"an empty file gives no vehicle", "", {}},
        {"a number too large stops", "1;2;0;1;1;A;a\r\n1E400;2;0;1;1;B;b\r\n",
         {{1, 2, 0, 1, 1, "A", "a"}}},
    };
    for (const cas_fichier& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire_brut("v.txt", c.contenu);
        voitures v;
        // An old vehicle is put in first: a reader that added to the collection instead of
        // replacing it would leave one piece too many, even in the rows that expect none.
        v.Add({.Posx = 9, .Posy = 9, .Angle = 0, .w = 1, .h = 1, .Notes = "ancienne", .fichier = "x"});
        lecture_pieces lecture;
        // True says that a file was opened, not that its lines were good: a file whose first line
        // is bad also returns true, with no vehicle.
        ASSERT_TRUE(lire_fichier_voitures("v.txt", v, &lecture));
        EXPECT_EQ(lecture.fichier, "v.txt");
        comparer(v, c.attendues);
    }
}

// A short line is told as a bad line, with its number and its count of
// fields; the vehicles before it stay.
TEST_F(lecture_voitures, a_short_line_is_told_with_its_number)
{
    const struct {
        QByteArray contenu;
        int ligne;
        int champs;
        const char* quoi;
    } cas[] = {
        {"1;2;0;1;1;A;a\r\n3;4\r\n", 2, 2, "la ligne n'a que 2 champs, un véhicule en demande au moins 6"},
        {"1;2;0;1;1;A;a\r\n3;4;0;1;1;B;b\r\n3;4;0;1;1\r\n", 3, 5,
         "la ligne n'a que 5 champs, un véhicule en demande au moins 6"},
        {"7\r\n", 1, 1, "la ligne n'a que 1 champ, un véhicule en demande au moins 6"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.contenu.toStdString());
        ecrire_brut("cars.txt", c.contenu);
        voitures v;
        lecture_pieces lecture;
        ASSERT_TRUE(lire_fichier_voitures("cars.txt", v, &lecture));
        EXPECT_EQ(v.Count(), c.ligne - 1);
        EXPECT_EQ(lecture.ligne, c.ligne);
        EXPECT_EQ(lecture.trop_peu, c.champs);
        EXPECT_TRUE(lecture.arretee);
        const QString m = message_lecture_pieces(lecture, true);
        // Only the start is compared, so the message may go on after this sentence. The row with
        // one field checks the singular, 1 champ.
        EXPECT_TRUE(m.startsWith(QStringLiteral("Lecture de « cars.txt » arrêtée à la ligne %1 : %2.")
                                     .arg(c.ligne)
                                     .arg(QString::fromUtf8(c.quoi))))
            << m.toStdString();
    }
}

TEST_F(lecture_voitures, falls_back_to_cars_txt)
{
    ecrire_brut("cars.txt", "7;8;0;1;1;Secours;s.bmp\r\n");
    // A folder under the asked name exists but cannot be read as a file; it has to lead to
    // cars.txt just as a missing name does.
    QDir().mkdir("dossier.txt");
    const std::vector<piece_attendue> secours = {{7, 8, 0, 1, 1, "Secours", "s.bmp"}};
    for (const QString& nom : {QString("absent.txt"), QString(), QString("dossier.txt")}) {
        SCOPED_TRACE(nom.toStdString());
        voitures v;
        lecture_pieces lecture;
        ASSERT_TRUE(lire_fichier_voitures(nom, v, &lecture));
        EXPECT_EQ(lecture.fichier, "cars.txt");
        comparer(v, secours);
    }
    // The named file wins when it can be read.
    ecrire_brut("cars_cur.txt", "1;1;0;1;1;Courante;c.bmp\r\n");
    voitures v;
    // cars.txt is still there, so finding Courante shows that the fallback is only tried second.
    // The report argument can be left out.
    ASSERT_TRUE(lire_fichier_voitures("cars_cur.txt", v));
    comparer(v, {{1, 1, 0, 1, 1, "Courante", "c.bmp"}});
}

// No cars.txt is written here, so the fallback fails too. The collection is emptied all the same,
// while the report keeps its contents: a caller who wants to keep its vehicles on failure must
// read into another collection.
TEST_F(lecture_voitures, fails_when_neither_file_opens)
{
    voitures v;
    v.Add({.Posx = 1, .Posy = 1, .Angle = 0, .w = 1, .h = 1, .Notes = "ancienne", .fichier = "a"});
    lecture_pieces lecture;
    lecture.fichier = "inchange";
    EXPECT_FALSE(lire_fichier_voitures("absent.txt", v, &lecture));
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(lecture.fichier, "inchange");
}

class lecture_decors : public dossier_temporaire {};

// Scenery is read leniently where vehicles stop: a field that is missing or is not a number keeps
// the value of the object before, and the reading goes on. In these rows only a line of more than
// 30 fields ends it.
TEST_F(lecture_decors, table_of_lines)
{
    const std::vector<cas_fichier> cas = {
        {"seven fields", "1;2;0,5;3;4;Arbre;arbre.bmp\r\n", {{1, 2, 0.5, 3, 4, "Arbre", "arbre.bmp"}}},
        {"a bad x keeps the previous x", "1;2;0;1;1;A;a\r\nx;5;0;1;1;B;b\r\n",
         {{1, 2, 0, 1, 1, "A", "a"}, {1, 5, 0, 1, 1, "B", "b"}}},
        {"a bad first number reads as 0", "1;y;0;1;1;A;a\r\n", {{1, 0, 0, 1, 1, "A", "a"}}},
        {"an empty line copies the previous object", "1;2;0,5;3;4;A;a\r\n\r\n",
         {{1, 2, 0.5, 3, 4, "A", "a"}, {1, 2, 0.5, 3, 4, "A", "a"}}},
        {"an empty first line gives an empty object", "\r\n", {{0, 0, 0, 0, 0, "", ""}}},
        {"a short line keeps the previous texts", "1;2;0;1;1;A;a\r\n6;7\r\n",
         {{1, 2, 0, 1, 1, "A", "a"}, {6, 7, 0, 1, 1, "A", "a"}}},
        {"eight fields and more are ignored", "1;2;0;1;1;A;a;x;y;z\r\n", {{1, 2, 0, 1, 1, "A", "a"}}},
        {"thirty-one fields stop",
         QByteArray::fromStdString("1;2;0;1;1;A;a\r\n" + champs_repetes(31) + "\r\n3;4;0;1;1;C;c\r\n"),
         {{1, 2, 0, 1, 1, "A", "a"}}},
        {"a number too large is skipped", "1;2;0;1;1;A;a\r\n1E400;3;0;1;1;B;b\r\n",
         {{1, 2, 0, 1, 1, "A", "a"}, {1, 3, 0, 1, 1, "B", "b"}}},
        {"a heading of 7 is normalised", "0;0;7;1;1;A;a", {{0, 0, 0.71681469282042, 1, 1, "A", "a"}}},
        {"an empty file", "", {}},
    };
    for (const cas_fichier& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire_brut("d.txt", c.contenu);
        decors d;
        // The old object must neither stay nor feed the first line: the row with an empty first
        // line expects zeros, not 9 and 9.
        d.Add({.Posx = 9, .Posy = 9, .Angle = 0, .w = 1, .h = 1, .Notes = "ancien", .fichier = "x"});
        ASSERT_TRUE(lire_fichier_decors("d.txt", d));
        comparer(d, c.attendues);
    }
}

// Scenery has no second file to fall back on: a missing file, a folder and an empty name each give
// false.
TEST_F(lecture_decors, missing_file_means_no_scenery)
{
    decors d;
    d.Add({.Posx = 1, .Posy = 1, .Angle = 0, .w = 1, .h = 1, .Notes = "ancien", .fichier = "a"});
    EXPECT_FALSE(lire_fichier_decors("absent.txt", d));
    EXPECT_EQ(d.Count(), 0);
    QDir().mkdir("dossier");
    EXPECT_FALSE(lire_fichier_decors("dossier", d));
    EXPECT_FALSE(lire_fichier_decors("", d));
}

class sauvegarde : public dossier_temporaire {};

// Vehicles that strain the writing of numbers and texts: tiny, huge and negative values, thirds
// that no decimal writes exactly, the smallest double (5e-324), accents, outer blanks, empty
// texts. The headings lie between -π and π, so normalising them on reading changes nothing. Where
// skids are set they differ from each other, so a swap would show.
void remplir(voitures& v)
{
    v.Add({.Posx = 1.5, .Posy = 2.25, .Angle = 0.3, .w = 0.5, .h = 1, .Notes = "Rouge", .fichier = "rouge.bmp", .glissade1 = 4, .glissade2 = 3, .glissade3 = 2, .glissade4 = 1});
    v.Add({.Posx = -3.125e-7, .Posy = 1e20, .Angle = -2.5, .w = 1.0 / 3, .h = 2.0 / 3, .Notes = "Caf\xC3\xA9 \xE2\x82\xAC\xC5\x93", .fichier = "\xC3\xA9t\xC3\xA9.bmp", .glissade1 = 123456.789, .glissade2 = 1e-5, .glissade3 = -0.2, .glissade4 = 0.1});
    v.Add({.Posx = 47.99999999, .Posy = 0.000123456789012345, .Angle = 3.14159265358979, .w = 0.75, .h = 1.25, .Notes = " avec blancs ", .fichier = "a b.gif"});
    v.Add({.Posx = 1e15, .Posy = -1.5e16, .Angle = 0, .w = 1e-300, .h = 5e-324, .Notes = "", .fichier = "", .glissade1 = 10, .glissade2 = 9, .glissade3 = 8, .glissade4 = 7});
}

TEST_F(sauvegarde, save_then_load_gives_back_every_vehicle)
{
    for (QChar sep : {QChar('.'), QChar(',')}) {
        SCOPED_TRACE(std::string(1, sep.toLatin1()));
        voitures avant;
        remplir(avant);
        const resultat r = ecrire_voitures("cars_cur.txt", avant, sep);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        voitures apres;
        ASSERT_TRUE(lire_fichier_voitures("cars_cur.txt", apres));
        ASSERT_EQ(apres.Count(), avant.Count());
        for (int i = 1; i <= avant.Count(); ++i) {
            const zepion& a = avant.Item(i);
            const zepion& b = apres.Item(i);
            // A double such as 1/3 may need more digits than the file holds, so numbers are
            // compared as they would be written again: saving a loaded file must not change its
            // text.
            const auto n = [sep](double x) { return ecrire_nombre(x, sep); };
            EXPECT_EQ(n(b.Posx()), n(a.Posx()));
            EXPECT_EQ(n(b.Posy()), n(a.Posy()));
            EXPECT_EQ(n(b.Angle()), n(a.Angle()));
            EXPECT_EQ(n(b.w()), n(a.w()));
            EXPECT_EQ(n(b.h()), n(a.h()));
            EXPECT_EQ(b.Notes(), a.Notes());
            EXPECT_EQ(b.fichier(), a.fichier());
            EXPECT_EQ(n(b.glissade1()), n(a.glissade1()));
            EXPECT_EQ(n(b.glissade2()), n(a.glissade2()));
            EXPECT_EQ(n(b.glissade3()), n(a.glissade3()));
            EXPECT_EQ(n(b.glissade4()), n(a.glissade4()));
        }
    }
}

TEST_F(sauvegarde, vehicle_file_format)
{
    voitures v;
    v.Add({.Posx = 1.5, .Posy = 2, .Angle = 0, .w = 0.5, .h = 1, .Notes = "Caf\xC3\xA9", .fichier = "c.bmp", .glissade1 = 4, .glissade2 = 3, .glissade3 = 2, .glissade4 = 1});
    v.Add({.Posx = 0.00001, .Posy = 3, .Angle = 0, .w = 1, .h = 1, .Notes = "B", .fichier = "b.bmp"});
    ASSERT_TRUE(ecrire_voitures("cars_cur.txt", v, QChar(',')).ok);
    // The skids go out from glissade4 to glissade1, so 4, 3, 2, 1 becomes 1;2;3;4, and zeros are
    // written too: both lines have eleven fields. 0.00001 becomes 1E-05, and é is the single byte
    // E9.
    EXPECT_EQ(lire_brut("cars_cur.txt"),
              QByteArray("1,5;2;0;0,5;1;Caf\xE9;c.bmp;1;2;3;4\r\n"
                         "1E-05;3;0;1;1;B;b.bmp;0;0;0;0\r\n"));
    // The line by itself is still UTF-8 and has no line end; both are changed only when the file
    // is written.
    EXPECT_EQ(ligne_voiture(v.Item(1), QChar('.')), "1.5;2;0;0.5;1;Caf\xC3\xA9;c.bmp;1;2;3;4");
}

TEST_F(sauvegarde, scenery_file_format_and_round_trip)
{
    decors d;
    d.Add({.Posx = 1.5, .Posy = 2, .Angle = 0.25, .w = 3, .h = 4, .Notes = "Arbre \xC5\x93", .fichier = "arbre.bmp", .glissade1 = 1, .glissade2 = 2, .glissade3 = 3, .glissade4 = 4});
    d.Add({.Posx = -1e-5, .Posy = 1e16, .Angle = -1, .w = 0.5, .h = 0.5, .Notes = "Mur", .fichier = "mur.bmp"});
    ASSERT_TRUE(ecrire_decors("decors.txt", d, QChar(',')).ok);
    EXPECT_EQ(lire_brut("decors.txt"),
              QByteArray("1,5;2;0,25;3;4;Arbre \x9C;arbre.bmp\r\n"
                         "-1E-05;1E+16;-1;0,5;0,5;Mur;mur.bmp\r\n"));
    decors relu;
    ASSERT_TRUE(lire_fichier_decors("decors.txt", relu));
    // These rows leave the skids at their default: the 1, 2, 3, 4 set on the first object are not
    // written to a scenery file and come back as zeros.
    comparer(relu, {{1.5, 2, 0.25, 3, 4, "Arbre \xC5\x93", "arbre.bmp"},
                    {-1e-5, 1e16, -1, 0.5, 0.5, "Mur", "mur.bmp"}});
}

TEST_F(sauvegarde, every_name_byte_survives_a_read_and_a_save)
{
    // One vehicle per byte, in its name and its picture name; ";" cannot be
    // stored and CR, LF end lines. A control character (C0, DEL, and the
    // five bytes Windows-1252 leaves undefined, read as C1) stops the
    // reading in a vehicle's name, so those go in the picture name only.
    QByteArray fichier;
    for (int b = 0; b < 256; ++b) {
        if (b == ';' || b == '\r' || b == '\n')
            continue;
        const char c = static_cast<char>(b);
        const bool controle = b < 0x20 || b == 0x7f || b == 0x81 || b == 0x8d || b == 0x8f || b == 0x90 || b == 0x9d;
        // For the byte A the line is 1;2;0;1;1;NAx;A.bmp;0;0;0;0, and for a control byte the name
        // is just Nx. QByteArray(1, c) can carry the zero byte, where a C string would end.
        fichier += "1;2;0;1;1;N" + (controle ? QByteArray() : QByteArray(1, c)) + "x;" + QByteArray(1, c)
                   + ".bmp;0;0;0;0\r\n";
    }
    ecrire_brut("cars.txt", fichier);
    voitures v;
    ASSERT_TRUE(lire_fichier_voitures("cars.txt", v));
    ASSERT_EQ(v.Count(), 253);
    ASSERT_TRUE(ecrire_voitures("cars_cur.txt", v, QChar('.')).ok);
    // The bytes can come back identical because the lines are already in the writer's own form,
    // the four zero skids included.
    EXPECT_EQ(lire_brut("cars_cur.txt"), fichier);
}

TEST_F(sauvegarde, ecrire_lignes_writes_cp1252_with_crlf)
{
    ASSERT_TRUE(ecrire_lignes("vl_x.txt", {"a\xC3\xA9", "", "\xE2\x82\xAC"}).ok);
    EXPECT_EQ(lire_brut("vl_x.txt"), QByteArray("a\xE9\r\n\r\n\x80\r\n"));
    ASSERT_TRUE(ecrire_lignes("vl_x.txt", {}).ok);
    EXPECT_EQ(lire_brut("vl_x.txt"), QByteArray());
}

TEST_F(sauvegarde, failures_name_the_file_and_the_reason)
{
    voitures v;
    remplir(v);
    QDir().mkdir("cars_cur.txt");
    const struct {
        QString nom;
        const char* raison;
    } cas[] = {
        {"absent/cars_cur.txt", "le dossier \"absent\" n'existe pas"},
        {"cars_cur.txt", "c'est un dossier"},
        {"", "nom de fichier vide"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        const resultat r = ecrire_voitures(c.nom, v, QChar(','));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString("Impossible d'écrire le fichier \"%1\" : %2")
                                 .arg(c.nom, QString::fromUtf8(c.raison)));
    }
    EXPECT_TRUE(QFileInfo("cars_cur.txt").isDir());
}

TEST_F(sauvegarde, a_failed_write_leaves_the_previous_file)
{
    voitures v;
    remplir(v);
    // These few vehicles stay far below the 4096 bytes allowed later, so the .bak copy of this
    // version can still be made under the limit.
    ASSERT_TRUE(ecrire_voitures("cars_cur.txt", v, QChar(',')).ok);
    const QByteArray avant = lire_brut("cars_cur.txt");
    // Each added line takes at least 60 bytes with its CR LF, so 400 of them need 24000 bytes or
    // more and cannot fit in 4096.
    for (int k = 0; k < 400; ++k)
        v.Add({.Posx = double(k), .Posy = double(k), .Angle = 0, .w = 1, .h = 1, .Notes = "Encore une voiture au nom long", .fichier = "image.bmp"});
    resultat r;
    {
        // The block ends the life of the limit object as soon as the save is done; r is declared
        // outside to outlive it.
        test::limite_taille_fichier limite(4096);
        ASSERT_TRUE(limite.ok());
        r = ecrire_voitures("cars_cur.txt", v, QChar(','));
    }
    EXPECT_FALSE(r.ok);
    // What became of the game's file first, then why.
    EXPECT_EQ(r.message, QString::fromUtf8("Le fichier \"cars_cur.txt\" n'a pas été enregistré et reste tel "
                                           "qu'il était : fichier trop grand"));
    EXPECT_EQ(lire_brut("cars_cur.txt"), avant);
    // No temporary left; the copy kept before writing is the previous version.
    EXPECT_EQ(contenu(), (QStringList{"cars_cur.txt", "cars_cur.txt.bak"}));
    EXPECT_EQ(lire_brut("cars_cur.txt.bak"), avant);
}

TEST_F(sauvegarde, permission_refused_in_french)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    QDir().mkdir("ferme");
    ecrire_brut("ferme/cars_cur.txt", "ancien");
    // Without write permission on the folder no file can be created in it, though the old one can
    // still be read. The .bak copy comes before the new version, so it is what the message names.
    QFile::setPermissions("ferme", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    voitures v;
    remplir(v);
    const resultat r = ecrire_voitures("ferme/cars_cur.txt", v, QChar(','));
    // Write permission comes back before the checks; without it the files inside could not be
    // deleted when the folder is cleaned up.
    QFile::setPermissions("ferme", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QString::fromUtf8("Le fichier \"ferme/cars_cur.txt\" n'a pas été enregistré et reste tel "
                                           "qu'il était : sa copie \"ferme/cars_cur.txt.bak\" n'a pas pu être "
                                           "écrite (Permission non accordée)"));
    EXPECT_EQ(lire_brut("ferme/cars_cur.txt"), QByteArray("ancien"));
}

} // namespace
} // namespace vorlan
