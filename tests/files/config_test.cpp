// The board configuration file.
#include "files/config.h"

#include "aide_fichiers.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>

namespace vorlan {
namespace {

// The fresh current directory lets the tests use the bare name "config.txt" without meeting a file
// from elsewhere or from another test.
class lecture_config : public test::dossier_temporaire {};

// Each number may use a comma or a point, even within one line, so "4,8E1" and "3.2E+01" read as
// 48 and 32. The line end is dropped from the picture name but its spaces are kept, and fields
// after the fifth change nothing as long as there are at most thirty.
TEST_F(lecture_config, good_first_lines)
{
    const struct {
        const char* nom;
        QByteArray contenu;
        double largeur, hauteur, ox, oy;
        QString image;
    } cas[] = {
        {"only the first line counts", "48;32;0;0;plateau.bmp\r\n1;2;3;4;autre.bmp\r\n", 48, 32, 0, 0,
         "plateau.bmp"},
        {"commas and points", "24,5;12.5;1,25;-2;p.bmp", 24.5, 12.5, 1.25, -2, "p.bmp"},
        {"exponents", "4,8E1;3.2E+01;1E-05;0;p.gif\n", 48, 32, 1e-5, 0, "p.gif"},
        {"the picture name is kept as written", "48;32;0;0; plan \xE9t\xE9.jpg \r\n", 48, 32, 0, 0,
         QString::fromUtf8(" plan été.jpg ")},
        {"no picture name", "48;32;0;0", 48, 32, 0, 0, QString()},
        {"empty picture name", "48;32;0;0;", 48, 32, 0, 0, QString()},
        {"thirty fields", "48;32;0;0;p.bmp;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30",
         48, 32, 0, 0, "p.bmp"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire_brut("config.txt", c.contenu);
        config r;
        QString erreur;
        ASSERT_TRUE(test::avec_message(lire_config("config.txt", r), erreur)) << erreur.toStdString();
        EXPECT_DOUBLE_EQ(r.largeur_plateau, c.largeur);
        EXPECT_DOUBLE_EQ(r.hauteur_plateau, c.hauteur);
        EXPECT_DOUBLE_EQ(r.origine_x, c.ox);
        EXPECT_DOUBLE_EQ(r.origine_y, c.oy);
        // QString counts a null and an empty string as equal, so the rows without a name and with
        // an empty one pass alike.
        EXPECT_EQ(r.image, c.image);
    }
}

// The sentence names the first field at fault: "48" alone lacks fields 2 to 4 and is told about
// field 2. A file of no bytes has its own sentence, while a blank first line counts as one empty
// field. "0,0" is a valid number refused for its value, and 1E400, beyond a double, is reported as
// not a number.
TEST_F(lecture_config, each_failure_has_its_sentence)
{
    // Five fields plus 26 separators make 31; the four numbers are good, so the count is the one
    // thing wrong.
    const std::string trente_et_un = "48;32;0;0;p" + std::string(26, ';');
    const struct {
        const char* nom;
        QByteArray contenu; // "<dossier>": config.txt is a folder; "<absent>": no file
        const char* message;
    } cas[] = {
        {"missing", "<absent>", "Impossible de lire le fichier \"config.txt\" : fichier introuvable"},
        {"folder", "<dossier>", "Impossible de lire le fichier \"config.txt\" : c'est un dossier"},
        {"empty", "", "config.txt : le fichier est vide"},
        {"empty first line", "\r\n48;32;0;0;p", "config.txt : le champ 1 (largeur du plateau) est vide"},
        {"bad height", "48;abc;0;0;p.bmp",
         "config.txt : le champ 2 (hauteur du plateau) n'est pas un nombre : \"abc\""},
        {"empty height", "48;;0;0;p.bmp", "config.txt : le champ 2 (hauteur du plateau) est vide"},
        {"bad origin x", "48;32;1,5E;0;p.bmp",
         "config.txt : le champ 3 (origine x) n'est pas un nombre : \"1,5E\""},
        {"bad origin y", "48;32;0;y;p.bmp", "config.txt : le champ 4 (origine y) n'est pas un nombre : \"y\""},
        {"three fields", "48;32;0", "config.txt : le champ 4 (origine y) manque : la ligne n'a que 3 champs"},
        {"one field", "48\r\n32;0;0;p", "config.txt : le champ 2 (hauteur du plateau) manque : la ligne n'a que 1 champ"},
        {"too large", "1E400;32;0;0;p", "config.txt : le champ 1 (largeur du plateau) n'est pas un nombre : \"1E400\""},
        {"thirty-one fields", QByteArray::fromStdString(trente_et_un),
         "config.txt : la première ligne a plus de 30 champs"},
        {"width 0", "0;32;0;0;p", "config.txt : le champ 1 (largeur du plateau) vaut 0 : le plateau doit avoir une largeur"},
        {"height 0", "48;0,0;0;0;p", "config.txt : le champ 2 (hauteur du plateau) vaut 0 : le plateau doit avoir une hauteur"},
        {"long junk is cut in the message", QByteArray(5'000'000, 'x'),
         "config.txt : le champ 1 (largeur du plateau) n'est pas un nombre : \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The row before may have left a file or a folder. QFile::remove does not delete a folder
        // and rmdir does not delete a file, so both are called and the one that does not apply
        // just fails. Without this the row after "folder" could not write its file.
        QFile::remove("config.txt");
        QDir().rmdir("config.txt");
        if (c.contenu == "<dossier>")
            QDir().mkdir("config.txt");
        else if (c.contenu != "<absent>")
            ecrire_brut("config.txt", c.contenu);
        config r;
        // No row has a width of 99. In "bad height" the width 48 is good, so finding 99 afterwards
        // shows that a failed read does not store the fields that came before the fault.
        r.largeur_plateau = 99;
        QString erreur;
        EXPECT_FALSE(test::avec_message(lire_config("config.txt", r), erreur));
        EXPECT_EQ(erreur, QString::fromUtf8(c.message));
        EXPECT_EQ(r.largeur_plateau, 99); // nothing half-filled
    }
}

// The result is tested directly as a bool, without taking its message: a missing file gives false.
TEST_F(lecture_config, null_error_pointer_is_allowed)
{
    config r;
    EXPECT_FALSE(lire_config("absent.txt", r));
}

} // namespace
} // namespace vorlan
