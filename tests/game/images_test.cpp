// What the loader tells besides the game: piece pictures that cannot be
// read, once each; and the leftovers of interrupted saves, removed.
#include "game/chargement.h"

#include "aide_jeu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>


namespace vorlan {
namespace {

using test::ecrire;
using test::png_geant;

// The starting point of each test here: a folder with a valid board picture, its config.txt and
// one readable piece picture, bonne.png. The tests write cars.txt themselves, since a load without
// a vehicle file fails. The folder is deleted with the fixture.
class images : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QImage board(48, 32, QImage::Format_RGB32);
        board.fill(qRgb(200, 190, 150));
        ASSERT_TRUE(board.save(d().filePath("board.png")));
        ecrire(d().filePath("config.txt"), "48;32;0;0;board.png\r\n");
        QImage piece(4, 8, QImage::Format_RGB32);
        piece.fill(Qt::black);
        ASSERT_TRUE(piece.save(d().filePath("bonne.png")));
    }
    QDir d() const { return QDir(dir_.path()); }
    QTemporaryDir dir_;
};

// Pictures that fail for different reasons are each given to a piece. None of them stops the
// loading; they are gathered in one message, with one line per picture name.
TEST_F(images, an_unreadable_piece_picture_is_told_once_naming_its_pieces)
{
    ecrire(d().filePath("geante.png"), png_geant(60000));
    // QFile::link makes its second name point to the first, which need not exist yet. The two
    // calls make boucle1.png and boucle2.png point to each other, so opening either one ends in
    // the system's error for too many links.
    ASSERT_TRUE(QFile::link(d().filePath("boucle2.png"), d().filePath("boucle1.png")));
    ASSERT_TRUE(QFile::link(d().filePath("boucle1.png"), d().filePath("boucle2.png")));
    ASSERT_TRUE(d().mkdir("dossier.png"));
    ecrire(d().filePath("texte.png"), "ceci n'est pas une image\r\n");
    // geante.png is named by Rouge and Grise, which must share one line of the report.
    ecrire(d().filePath("cars.txt"), "10;16;0;1;2;Rouge;geante.png;0;0;0;0\r\n"
                                     "20;16;0;1;2;Verte;bonne.png;0;0;0;0\r\n"
                                     "30;16;0;1;2;Bleue;boucle1.png;0;0;0;0\r\n"
                                     "40;16;0;1;2;Noire;absente.png;0;0;0;0\r\n"
                                     "40;20;0;1;2;Grise;geante.png;0;0;0;0\r\n");
    // A missing file is told for a vehicle (absente.png) but not for scenery (sans_image.png).
    // Arbre has an empty picture name, which is not an error either.
    ecrire(d().filePath("decors.txt"), "24;8;0;2;1;Caisse;dossier.png\r\n24;9;0;2;1;Mur;texte.png\r\n"
                                       "24;10;0;2;1;Arbre;\r\n24;11;0;2;1;Haie;sans_image.png\r\n");
    jeu j;
    rapport_chargement r;
    ASSERT_TRUE(charger_jeu(dir_.path(), "cars.txt", "decors.txt", j, &r));
    const QStringList m = messages_chargement(r);
    ASSERT_EQ(m.size(), 1) << m.join('\n').toStdString();
    EXPECT_EQ(m.front(), r.images);
    const struct {
        const char* fichier;
        const char* pieces;
        const char* raison;
    } attendus[] = {
        {"geante.png", "« Rouge », « Grise »", "l'image est trop grande (60000 × 60000 pixels"},
        {"boucle1.png", "« Bleue »", "trop de niveaux de liens symboliques"},
        {"dossier.png", "« Caisse »", "c'est un dossier"},
        {"texte.png", "« Mur »", "format d'image non reconnu"},
        {"absente.png", "« Noire »", "fichier introuvable"},
    };
    // Six pieces are concerned but only five names: geante.png counts once.
    EXPECT_TRUE(r.images.startsWith(QStringLiteral("5 images de pièces ne peuvent pas être lues")))
        << r.images.toStdString();
    for (const auto& a : attendus) {
        // A reason in the table may be only the beginning of the real one, as for geante.png, so
        // the line is searched for in the message and not compared whole.
        const QString ligne = QStringLiteral("\n• « %1 » (%2) : %3").arg(a.fichier, a.pieces, a.raison);
        EXPECT_EQ(r.images.count(QStringLiteral("« %1 »").arg(a.fichier)), 1) << a.fichier;
        EXPECT_TRUE(r.images.contains(ligne)) << ligne.toStdString() << "\n" << r.images.toStdString();
    }
    // A picture that reads is not told, nor a scenery picture left out (an
    // outline, as ever).
    EXPECT_FALSE(r.images.contains(QStringLiteral("bonne.png")));
    EXPECT_FALSE(r.images.contains(QStringLiteral("sans_image.png")));
    EXPECT_TRUE(raison_image_piece(d().filePath("bonne.png")).isEmpty());
}

TEST_F(images, pictures_that_all_read_tell_nothing)
{
    ecrire(d().filePath("cars.txt"), "10;16;0;1;2;Rouge;bonne.png;0;0;0;0\r\n");
    ecrire(d().filePath("decors.txt"), "24;8;0;2;1;Caisse;bonne.png\r\n");
    jeu j;
    rapport_chargement r;
    ASSERT_TRUE(charger_jeu(dir_.path(), "cars.txt", "decors.txt", j, &r));
    EXPECT_TRUE(r.images.isEmpty());
    // A report with nothing to tell gives an empty list, not a list holding an empty text.
    EXPECT_TRUE(messages_chargement(r).isEmpty());
}

TEST_F(images, a_board_picture_in_a_loop_of_links_says_so)
{
    // The real picture is removed first, since QFile::link does not replace an existing file.
    ASSERT_TRUE(QFile::remove(d().filePath("board.png")));
    ASSERT_TRUE(QFile::link(d().filePath("b2.png"), d().filePath("board.png")));
    ASSERT_TRUE(QFile::link(d().filePath("board.png"), d().filePath("b2.png")));
    ecrire(d().filePath("cars.txt"), "10;16;0;1;2;Rouge;bonne.png;0;0;0;0\r\n");
    jeu j;
    // Unlike a piece's picture, the board's is required: its failure ends the load.
    const resultat r = charger_jeu(dir_.path(), "cars.txt", "decors.txt", j);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message.contains(QStringLiteral("« board.png » (config.txt, champ 5) : trop de niveaux de liens")))
        << r.message.toStdString();
}

// Only the names a save of this program leaves (its file, "." and six
// random letters of both cases) go, and only from the game folder.
TEST_F(images, the_temporaries_of_interrupted_saves_go_at_the_next_start)
{
    ecrire(d().filePath("cars.txt"), "10;16;0;1;2;Rouge;bonne.png;0;0;0;0\r\n");
    // The suffix may follow a .bak copy as well as the file itself. In each of these names a
    // capital stands somewhere after the first letter of the suffix, which sets them apart from a
    // typed word.
    const char* retires[] = {"cars_cur.txt.AbCdEf", "decors.txt.qWErty", "tirs.txt.ZZzzZZ",
                             "img.bmp.xYxYxY",      "cars_cur.txt.bak.PqRsTu", "vl_rouge.png.aBcDeF",
                             "vl_rouge.txt.HjKlMn"};
    // Each suffixed name misses the rule by a little. ancien and COPIES have a single case, and
    // Valide has its only capital at the start, as a typed word would; others have five or seven
    // letters or a digit, or follow a file that is not among the saved ones, such as cars.txt. The
    // last three have no random suffix and must stay too.
    const char* gardes[] = {
        "cars_cur.txt.ancien", // a word typed by the referee
        "cars_cur.txt.COPIES", "cars_cur.txt.Valide", "cars_cur.txt.AbCdE", "cars_cur.txt.AbCdEfG",
        "cars_cur.txt.AbCd3f", "cars.txt.AbCdEf",     "notes.txt.AbCdEf",   "cars_cur.txt",
        "decors.txt",          "cars_cur.txt.bak",
    };
    for (const char* f : retires)
        ecrire(d().filePath(f), "reste\r\n");
    for (const char* f : gardes)
        ecrire(d().filePath(f), "garde\r\n");
    // The same names one folder down are not the game's.
    ASSERT_TRUE(d().mkdir("sous"));
    ecrire(d().filePath("sous/cars_cur.txt.AbCdEf"), "ailleurs\r\n");
    jeu j;
    // The cleaning is part of the load itself; nothing else is called before the checks.
    ASSERT_TRUE(charger_jeu(dir_.path(), "cars.txt", "decors.txt", j));
    for (const char* f : retires)
        EXPECT_FALSE(QFile::exists(d().filePath(f))) << f;
    for (const char* f : gardes)
        EXPECT_TRUE(QFile::exists(d().filePath(f))) << f;
    EXPECT_TRUE(QFile::exists(d().filePath("sous/cars_cur.txt.AbCdEf")));
    // The function returns how many files it removed; the load has already taken them, so a second
    // pass finds none.
    EXPECT_EQ(retirer_temporaires(dir_.path()), 0);
}


// A received game folder may name pictures anywhere: only those inside the
// folder, links resolved, are read; the others are told with the piece
// file's line, and their pieces are outlines.
TEST_F(images, pictures_outside_the_game_folder_are_refused_with_their_lines)
{
    // A second folder stands for the rest of the disk. The pictures saved there are readable, so
    // only their place can be the reason for a refusal.
    QTemporaryDir ailleurs;
    ASSERT_TRUE(ailleurs.isValid());
    QImage photo(4, 8, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(QDir(ailleurs.path()).filePath("photo.png")));
    ASSERT_TRUE(QDir(ailleurs.path()).mkdir("dossier"));
    ASSERT_TRUE(photo.save(QDir(ailleurs.path()).filePath("dossier/p.png")));
    const QString absolu = QDir(ailleurs.path()).filePath("photo.png");
    // The same photo, reached by climbing out of the game folder; the next check makes sure that
    // the path does climb, or the case would not be tested.
    const QString remonte = QDir(dir_.path()).relativeFilePath(absolu); // "../…/photo.png"
    ASSERT_TRUE(remonte.startsWith("../"));
    ASSERT_TRUE(QFile::link(absolu, d().filePath("lien.png")));
    // Here the link is a folder: in sous/p.png the last name is an ordinary file and it is the
    // middle of the path that leads outside, so looking at the file alone would not be enough.
    ASSERT_TRUE(QFile::link(QDir(ailleurs.path()).filePath("dossier"), d().filePath("sous")));
    // A link inside that stays inside is a picture of the folder.
    ASSERT_TRUE(QDir().mkpath(d().filePath("images")));
    ASSERT_TRUE(photo.save(d().filePath("images/vraie.png")));
    ASSERT_TRUE(QFile::link(d().filePath("images/vraie.png"), d().filePath("dedans.png")));
    ecrire(d().filePath("cars.txt"), QByteArray("10;16;0;1;2;Absolu;") + absolu.toUtf8() + ";0;0;0;0\r\n"
                                         + "20;16;0;1;2;Remonte;" + remonte.toUtf8() + ";0;0;0;0\r\n"
                                         + "30;16;0;1;2;Lien;lien.png;0;0;0;0\r\n"
                                         + "40;16;0;1;2;Dedans;dedans.png;0;0;0;0\r\n"
                                         + "40;20;0;1;2;Sous;sous/p.png;0;0;0;0\r\n"
                                         + "40;24;0;1;2;Encore;lien.png;0;0;0;0\r\n");
    // Mur names lien.png too, so the report has to bring together pieces of both files with their
    // lines: 3 and 6 of cars.txt, 2 of decors.txt.
    ecrire(d().filePath("decors.txt"), "24;8;0;2;1;Caisse;images/vraie.png\r\n24;9;0;2;1;Mur;lien.png\r\n");
    jeu j;
    rapport_chargement r;
    ASSERT_TRUE(charger_jeu(dir_.path(), "cars.txt", "decors.txt", j, &r));
    const struct {
        QString fichier;
        const char* pieces;
        const char* raison;
    } attendus[] = {
        {absolu, "« Absolu »", "le chemin mène hors du dossier de la partie ; Vorlan ne lit les images que dans le "
                               "dossier de la partie (cars.txt, ligne 1)"},
        {remonte, "« Remonte »", "le chemin mène hors du dossier de la partie ; Vorlan ne lit les images que dans "
                                 "le dossier de la partie (cars.txt, ligne 2)"},
        {"lien.png", "« Lien », « Encore », « Mur »",
         "c'est un lien qui mène hors du dossier de la partie ; Vorlan ne lit les images que dans le dossier de la "
         "partie (cars.txt, ligne 3 ; cars.txt, ligne 6 ; decors.txt, ligne 2)"},
        {"sous/p.png", "« Sous »", "c'est un lien qui mène hors du dossier de la partie ; Vorlan ne lit les images "
                                   "que dans le dossier de la partie (cars.txt, ligne 5)"},
    };
    // Four names for six refused pieces. absolu, remonte and lien.png lead to the same photo but
    // are told separately, because the report goes by the name written in the piece file.
    EXPECT_TRUE(r.images.startsWith(QStringLiteral("4 images de pièces ne peuvent pas être lues"))) << r.images.toStdString();
    for (const auto& a : attendus) {
        const QString ligne = QStringLiteral("\n• « %1 » (%2) : %3")
                                  .arg(QDir::toNativeSeparators(a.fichier), QString::fromUtf8(a.pieces),
                                       QString::fromUtf8(a.raison));
        EXPECT_TRUE(r.images.contains(ligne)) << ligne.toStdString() << "\n" << r.images.toStdString();
        // The drawing reads nothing from there.
        EXPECT_TRUE(chemin_image_piece(j, a.fichier).isEmpty()) << a.fichier.toStdString();
    }
    EXPECT_FALSE(r.images.contains(QStringLiteral("dedans.png")));
    EXPECT_FALSE(r.images.contains(QStringLiteral("vraie.png")));
    // For a link that stays inside, the path returned is the link's own, not that of the picture
    // it leads to.
    EXPECT_EQ(chemin_image_piece(j, "dedans.png"), d().filePath("dedans.png"));
    EXPECT_EQ(chemin_image_piece(j, "images/vraie.png"), d().filePath("images/vraie.png"));
}

TEST_F(images, a_board_picture_outside_the_game_folder_stops_the_loading)
{
    QTemporaryDir ailleurs;
    ASSERT_TRUE(ailleurs.isValid());
    QImage board(48, 32, QImage::Format_RGB32);
    board.fill(Qt::red);
    const QString absolu = QDir(ailleurs.path()).filePath("b.png");
    ASSERT_TRUE(board.save(absolu));
    // board.png becomes a link to a good picture outside, so the third row names a file of the
    // game folder and is still refused.
    ASSERT_TRUE(QFile::remove(d().filePath("board.png")));
    ASSERT_TRUE(QFile::link(absolu, d().filePath("board.png")));
    ecrire(d().filePath("cars.txt"), "10;16;0;1;2;Rouge;bonne.png;0;0;0;0\r\n");
    const struct {
        QString image;
        const char* raison;
    } cas[] = {
        {absolu, "le chemin mène hors du dossier de la partie"},
        {QDir(dir_.path()).relativeFilePath(absolu), "le chemin mène hors du dossier de la partie"},
        {"board.png", "c'est un lien qui mène hors du dossier de la partie"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.image.toStdString());
        // Only field 5 changes from row to row. The picture behind it is readable each time, so
        // its place alone stops the load.
        ecrire(d().filePath("config.txt"), "48;32;0;0;" + c.image.toUtf8() + "\r\n");
        jeu j;
        const resultat r = charger_jeu(dir_.path(), "cars.txt", "decors.txt", j);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.message, QStringLiteral("Impossible de lire l'image du plateau « %1 » (config.txt, ligne 1, champ 5) : "
                                            "%2 ; Vorlan ne lit les images que dans le dossier de la partie.")
                                 .arg(c.image, QString::fromUtf8(c.raison)));
    }
}

// The pieces' bound is told from the header: a picture of 20000 x 20000
// pixels is a few bytes on disk and 1.6 GB decoded.
TEST_F(images, a_huge_piece_picture_is_refused_from_its_header)
{
    // This file holds a header and hardly any pixel data: a reader that decoded before checking
    // the size would fail for another reason than the one expected.
    ecrire(d().filePath("geante.png"), png_geant(20000));
    ecrire(d().filePath("cars.txt"), "10;16;0;1;2;Rouge;geante.png;0;0;0;0\r\n");
    jeu j;
    rapport_chargement r;
    ASSERT_TRUE(charger_jeu(dir_.path(), "cars.txt", "decors.txt", j, &r));
    EXPECT_EQ(raison_image_piece(d().filePath("geante.png")),
              QStringLiteral("l'image est trop grande (20000 × 20000 pixels, plus de 64 Mo en mémoire)"));
    EXPECT_TRUE(r.images.contains(QStringLiteral("• « geante.png » (« Rouge ») : l'image est trop grande (20000 × "
                                                 "20000 pixels, plus de 64 Mo en mémoire)")))
        << r.images.toStdString();
    // The same rule, the board's bound: 20000 x 20000 fits under 2 GB.
    EXPECT_TRUE(raison_taille_image(QSize(20000, 20000), 2048).isEmpty());
    // 4096 x 4096 x 4 = 67108864 bytes is exactly 64 MB and is accepted, so the limit itself is
    // allowed; one column more adds 16384 bytes and is refused.
    EXPECT_FALSE(raison_taille_image(QSize(4097, 4096), limite_mo_piece).isEmpty());
    EXPECT_TRUE(raison_taille_image(QSize(4096, 4096), limite_mo_piece).isEmpty());
    // A default QSize is invalid (-1 x -1): a picture whose size is not known is refused, not let
    // through as a small one.
    EXPECT_FALSE(raison_taille_image(QSize(), limite_mo_piece).isEmpty());
}

} // namespace
} // namespace vorlan
