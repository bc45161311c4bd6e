// The loader builds a game from a folder, or says in French why it cannot.
#include "game/chargement.h"
#include "game/repere.h"

#include "aide_jeu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace vorlan {
namespace {

using test::ecrire;

// A 48 x 32 pixel board with a dark band, and two vehicles.
void partie_complete(const QDir& d)
{
    QImage board(48, 32, QImage::Format_RGB32);
    board.fill(qRgb(200, 190, 150));
    // The unnamed painter ends with this statement, so the drawing is finished before the image is
    // saved.
    QPainter(&board).fillRect(20, 0, 4, 32, Qt::black);
    ASSERT_TRUE(board.save(d.filePath("board.png")));
    // Fields 1 and 2 are the board's width and height, field 5 its picture, looked up in the game
    // folder.
    ecrire(d.filePath("config.txt"), "48;32;0;0;board.png\r\n");
    ecrire(d.filePath("cars.txt"), "10;16;1,5707963267949;1;2;Rouge;r.png;0;0;0;0\r\n"
                                   "30;16;0;1;2;Bleu;b.png;0;0;0;0\r\n");
    ecrire(d.filePath("decors.txt"), "24;8;0;2;1;Caisse;c.png\r\n");
}

class chargement : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QDir d() const { return QDir(dir_.path()); }
    // Created anew for each test and deleted from the disk with the fixture.
    QTemporaryDir dir_;
};

TEST_F(chargement, a_folder_given_is_read_wherever_the_program_runs)
{
    partie_complete(d());
    jeu j;
    rapport_chargement r;
    const resultat res = charger_jeu(dir_.path(), "cars.txt", "decors.txt", j, &r);
    ASSERT_TRUE(res) << res.message.toStdString();
    EXPECT_EQ(j.largeur_plateau, 48);
    EXPECT_EQ(j.hauteur_plateau, 32);
    ASSERT_TRUE(j.Lefond);
    EXPECT_EQ(j.Lefond->size(), QSize(48, 32));
    EXPECT_EQ(j.Lefond->format(), QImage::Format_RGB32);
    EXPECT_EQ(j.voitures.Count(), 2);
    EXPECT_EQ(j.decors.Count(), 1);
    // Selections count from 1: a load that finds pieces selects the first, and 0 stands for none.
    EXPECT_EQ(j.voiture_courante, 1);
    EXPECT_EQ(j.objet_courant, 1);
    EXPECT_TRUE(r.voitures.complete());
    EXPECT_EQ(r.voitures.lues, 2);
    // Names are resolved against the folder given to the loader, not against the current one.
    EXPECT_EQ(j.chemin("cars_cur.txt"), d().filePath("cars_cur.txt"));
}

TEST_F(chargement, failures_name_the_file_in_french_and_leave_the_game_as_it_was)
{
    // Each row spoils a complete folder: an empty config removes config.txt, and the two flags
    // break the board picture or remove cars.txt. attendu is a part of the message that must
    // appear.
    struct cas {
        const char* nom;
        QByteArray config;
        bool image_cassee;
        bool sans_voitures;
        const char* attendu;
    };
    const cas table[] = {
        {"no config", {}, false, false, "config.txt"},
        {"bad field", "48;x;0;0;board.png\r\n", false, false, "le champ 2 (hauteur du plateau)"},
        {"picture missing", "48;32;0;0;absent.png\r\n", false, false, "fichier introuvable"},
        {"picture broken", "48;32;0;0;board.png\r\n", true, false, "image du plateau « board.png »"},
        {"no vehicle file", "48;32;0;0;board.png\r\n", false, true, "ni « cars.txt »"},
        // The picture decodes while the pieces are read: its failure still
        // comes first, as when it was read first.
        {"picture broken and no vehicle file", "48;32;0;0;board.png\r\n", true, true, "image du plateau « board.png »"},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir dir;
        const QDir dd(dir.path());
        partie_complete(dd);
        if (c.config.isEmpty())
            QFile::remove(dd.filePath("config.txt"));
        else
            ecrire(dd.filePath("config.txt"), c.config);
        // The PNG signature is right and what follows is not, so the file looks like a picture
        // until it is decoded.
        if (c.image_cassee)
            ecrire(dd.filePath("board.png"), "\x89PNG\r\n\x1a\n not a picture");
        if (c.sans_voitures)
            QFile::remove(dd.filePath("cars.txt"));

        jeu j;
        // Marks of an earlier game. A load that fails must leave them, so nothing may reach j
        // before the whole load has succeeded.
        j.largeur_plateau = 99;
        j.voitures.Add({.Notes = "avant"});
        // partie_complete writes no cars_cur.txt, so the rows rely on the fallback to cars.txt;
        // once that is removed, neither file is left.
        const resultat r = charger_jeu(dir.path(), "cars_cur.txt", "decors.txt", j);
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.attendu))) << r.message.toStdString();
        // Qt's own English texts never reach the user.
        for (const char* anglais : {"not found", "Unsupported", "Unable", "format"})
            EXPECT_FALSE(r.message.contains(QLatin1String(anglais), Qt::CaseSensitive))
                << r.message.toStdString();
        EXPECT_EQ(j.largeur_plateau, 99);
        ASSERT_EQ(j.voitures.Count(), 1);
        EXPECT_EQ(j.voitures.Item(1).Notes(), "avant");

        // Read on a thread, the same failure, and the game left alone.
        lecture_en_fond l(dir.path(), "cars_cur.txt", "decors.txt");
        rapport_chargement rapport;
        // The game is handed over only in this call, so the thread has no access to j before it.
        // An empty callback must be accepted.
        const resultat rl = l.attendre(j, rapport, {});
        EXPECT_FALSE(rl);
        EXPECT_EQ(rl.message, r.message);
        EXPECT_EQ(j.largeur_plateau, 99);
        EXPECT_EQ(j.voitures.Count(), 1);
    }
}

TEST_F(chargement, a_game_read_on_a_thread_is_the_game_read_here)
{
    partie_complete(d());
    jeu ici;
    rapport_chargement r_ici;
    ASSERT_TRUE(charger_jeu(dir_.path(), "cars.txt", "decors.txt", ici, &r_ici));
    lecture_en_fond l(dir_.path(), "cars.txt", "decors.txt");
    jeu fond;
    rapport_chargement r_fond;
    QStringList vu;
    ASSERT_TRUE(l.attendre(fond, r_fond, [&vu](const QString& t) { vu << t; }));
    ASSERT_TRUE(fond.Lefond);
    // Two QImage values are equal when their contents are, so this compares the pictures and not
    // the pointers.
    EXPECT_EQ(*fond.Lefond, *ici.Lefond);
    EXPECT_EQ(fond.largeur_plateau, ici.largeur_plateau);
    ASSERT_EQ(fond.voitures.Count(), 2);
    EXPECT_EQ(fond.voitures.Item(2).Notes(), ici.voitures.Item(2).Notes());
    EXPECT_EQ(fond.decors.Count(), ici.decors.Count());
    EXPECT_EQ(r_fond.images, r_ici.images);
    // The wait box is told to close at the end, whether it showed or not.
    ASSERT_FALSE(vu.isEmpty());
    EXPECT_TRUE(vu.back().isEmpty());
}

TEST_F(chargement, no_scenery_file_leaves_no_object_selected)
{
    partie_complete(d());
    QFile::remove(d().filePath("decors.txt"));
    jeu j;
    rapport_chargement r;
    ASSERT_TRUE(charger_jeu(dir_.path(), "cars.txt", "decors.txt", j, &r));
    // Scenery is optional, unlike the vehicles: the load succeeds without its file, and this flag
    // is what tells the caller so.
    EXPECT_FALSE(r.decors_lus);
    EXPECT_EQ(j.objet_courant, 0);
    EXPECT_EQ(j.decors.Count(), 0);
}

TEST_F(chargement, the_wait_box_opens_and_closes_around_the_picture)
{
    partie_complete(d());
    jeu j;
    QStringList vu;
    ASSERT_TRUE(charger_jeu(dir_.path(), "cars.txt", "decors.txt", j, nullptr,
                            [&vu](const QString& t) { vu << t; }));
    // The text is told again while a slow decoding lasts, then closed.
    ASSERT_GE(vu.size(), 2);
    // The last text is the empty one that closes the box, so the loop stops one short of it.
    for (qsizetype k = 0; k + 1 < vu.size(); ++k)
        EXPECT_EQ(vu[k], QStringLiteral("Patientez le temps de charger l'image board.png"));
    EXPECT_TRUE(vu.back().isEmpty());
}

TEST_F(chargement, a_big_board_picture_is_accepted)
{
    // 7200 x 4800 pixels: 138 MB decoded, over the image reader's default ceiling.
    QImage big(7200, 4800, QImage::Format_RGB32);
    big.fill(qRgb(210, 200, 160));
    ASSERT_TRUE(big.save(d().filePath("big.png")));
    QImage lue;
    const resultat r = lire_image_plateau(d().filePath("big.png"), lue);
    ASSERT_TRUE(r) << r.message.toStdString();
    EXPECT_EQ(lue.size(), QSize(7200, 4800));
    // A ceiling still holds, with a French reason.
    const resultat trop = lire_image_plateau(d().filePath("big.png"), lue, 64);
    // The third argument lowers the ceiling to 64 MB, and 7200 x 4800 x 4 = 138240000 bytes is
    // more than twice that.
    EXPECT_FALSE(trop);
    EXPECT_TRUE(trop.message.contains(QStringLiteral("trop grande"))) << trop.message.toStdString();
}

TEST(repere, board_and_view_points_map_both_ways)
{
    // The view and the board have the same proportions: 12015 / 48 = 8010 / 32 = 250.3125 view
    // units per board unit. The vertical axis is turned over, Y growing upwards on the board and
    // downwards in the view.
    const repere e{12015, 8010, 48, 32};
    // The last point lies outside the board: the conversion must not clamp it, or it would not
    // come back as -2 and 40.
    const struct { double X, Y; } points[] = {{0, 0}, {48, 32}, {10.25, 3.5}, {-2, 40}};
    for (const auto& p : points) {
        EXPECT_NEAR(e.x_plateau(e.x_vue(p.X)), p.X, 1e-12);
        EXPECT_NEAR(e.y_plateau(e.y_vue(p.Y)), p.Y, 1e-12);
    }
    EXPECT_EQ(e.y_vue(32), 0);       // the board's top edge is the view's top
    EXPECT_EQ(e.y_vue(0), 8010);     // and its bottom edge the view's bottom
    EXPECT_EQ(e.x_vue(48), 12015);
    // Fifteen view units make a pixel: 12015 / 15 = 801. 22.5 and 37.5 are 1.5 and 2.5 pixels and
    // both give 2; rounding halves up would give 3 for the second.
    EXPECT_EQ(vers_pixels(12015), 801);
    EXPECT_EQ(vers_pixels(22.5), 2); // halves go to the even neighbour
    EXPECT_EQ(vers_pixels(37.5), 2);
}

} // namespace
} // namespace vorlan
