#include "export/image_vue.h"
#include "export/visibles.h"

#include "files/pieces.h"
#include "view/fond.h"
#include "view/plateau.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <utility>

using namespace vorlan;

namespace {

constexpr QRgb bleu = 0xff0000ffu;
constexpr QRgb vert = 0xff00a000u;
constexpr QRgb magenta = 0xffff00ffu;
constexpr QRgb jaune_anneau = 0xffffdc00u;
constexpr QRgb rouge = 0xffff0000u;
constexpr double quart = 1.5707963267948966;

void poser(zepion& z, double x, double y, double a)
{
    z.set_Posx(x);
    z.set_Posy(y);
    z.set_Angle(a);
}

int compter(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) | 0xff000000u) == c;
    return n;
}

// A 48 x 32 inch board whose picture is 48 x 32 pixels, white with a black
// wall at x = 23 to 25 inches from y = 6 to 26 inches, and an optional gap
// in it; "x1" is 8 pixels per inch (384 x 256). Alpha (blue) stands left of
// the wall, Bravo (green) on the same side, Charlie (magenta) behind the
// wall. Everything runs in a fresh working directory.
class vue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier_.isValid());
        ancien_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dossier_.path()));
        p.largeur_plateau = 48;
        p.hauteur_plateau = 32;
        planche();
        dessin("a.png", bleu);
        dessin("b.png", vert);
        dessin("c.png", magenta);
        p.voitures.Add({.Posx = 8, .Posy = 16, .Angle = quart, .w = 1, .h = 2, .Notes = "Alpha", .fichier = "a.png"});
        p.voitures.Add({.Posx = 8, .Posy = 28, .Angle = 0.4, .w = 1, .h = 2, .Notes = "Bravo", .fichier = "b.png"});
        p.voitures.Add({.Posx = 40, .Posy = 16, .Angle = -quart, .w = 1, .h = 2, .Notes = "Charlie", .fichier = "c.png"});
        o.image = ecran;
        o.date = QDate(2025, 3, 14);
        o.fils = 2;
    }
    void TearDown() override { QDir::setCurrent(ancien_); }

    void planche(int trou_bas = -1, int trou_haut = -1)
    {
        QImage img(48, 32, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter g(&img);
        g.fillRect(23, 32 - 26, 2, 20, Qt::black);
        if (trou_bas >= 0)
            g.fillRect(23, 32 - trou_haut, 2, trou_haut - trou_bas, Qt::white);
        g.end();
        p.Lefond = std::make_shared<const QImage>(img);
    }

    static void dessin(const QString& nom, QRgb c)
    {
        QImage img(20, 40, QImage::Format_RGB32);
        img.fill(c);
        ASSERT_TRUE(img.save(nom, "PNG"));
    }

    // A board point (inches) in the view picture's pixels, title band included.
    QPoint ici(const QImage& img, double x, double y) const
    {
        const int bande = img.height() - 256;
        return QPoint(static_cast<int>(x * 8), bande + static_cast<int>((32 - y) * 8));
    }

    static int somme(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

    QTemporaryDir dossier_;
    QString ancien_;
    jeu p;
    // The view at "x1", 8 pixels per inch, where Save visible is asked.
    const repere ecran{5760, 3840, 48, 32};
    const QRgb fond = qRgb(0x3a, 0x4a, 0x5a);
    options_vue o;
};

TEST_F(vue, save_visible_writes_a_picture_beside_each_view_file)
{
    ASSERT_TRUE(sauver_visibles(p, ecran, fond, QChar('.'), {}, o).ok());
    for (const char* nom : {"vl_a.png", "vl_b.png", "vl_c.png"})
        EXPECT_TRUE(QFile::exists(nom)) << nom;
    const QImage a(QStringLiteral("vl_a.png"));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.width(), 384);
    EXPECT_GT(a.height(), 256);
    EXPECT_LT(a.height(), 256 + 60);
}

TEST_F(vue, pictures_go_to_the_game_folder_and_only_when_asked)
{
    ASSERT_TRUE(QDir().mkpath("partie"));
    for (const char* f : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(QFile::rename(f, QStringLiteral("partie/") + f));
    p.dossier = QStringLiteral("partie");
    const resultat_visibles r = sauver_visibles(p, ecran, fond, QChar('.'), {}, o);
    ASSERT_TRUE(r.ok()) << r.erreurs.join("\n").toStdString();
    EXPECT_EQ(r.fichiers, (QStringList{"vl_a.txt", "vl_b.txt", "vl_c.txt"}));
    EXPECT_EQ(r.images, (QStringList{"vl_a.png", "vl_b.png", "vl_c.png"}));
    const QImage a(QStringLiteral("partie/vl_a.png"));
    EXPECT_GT(compter(a, bleu), 40); // the piece pictures were found in the folder
    EXPECT_FALSE(QFile::exists("vl_a.png"));

    // Without the pictures' size, only the view files.
    QFile::remove("partie/vl_a.png");
    const resultat_visibles seuls = sauver_visibles(p, ecran, fond, QChar('.'));
    EXPECT_EQ(seuls.fichiers, (QStringList{"vl_a.txt", "vl_b.txt", "vl_c.txt"}));
    EXPECT_TRUE(seuls.images.isEmpty());
    EXPECT_FALSE(QFile::exists("partie/vl_a.png"));
}

TEST_F(vue, a_picture_that_cannot_be_written_gives_its_own_message)
{
    p.voitures.Item(2).set_fichier("absent/b.png");
    const resultat_visibles r = sauver_visibles(p, ecran, fond, QChar('.'), {}, o);
    ASSERT_EQ(r.erreurs.size(), 2);
    EXPECT_TRUE(r.erreurs[0].contains("vl_absent/b.txt")) << r.erreurs[0].toStdString();
    EXPECT_TRUE(r.erreurs[1].contains("vl_absent/b.png")) << r.erreurs[1].toStdString();
    EXPECT_TRUE(r.erreurs[1].startsWith(QString::fromUtf8("Impossible d'enregistrer l'image de vue")));
    EXPECT_TRUE(QFile::exists("vl_a.png"));
    EXPECT_TRUE(QFile::exists("vl_c.png"));
}

TEST_F(vue, a_wall_hides_a_vehicle_and_shades_what_lies_behind_it)
{
    ASSERT_TRUE(sauver_visibles(p, ecran, fond, QChar('.'), {}, o).ok());
    QFile f("vl_a.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray liste = f.readAll();
    ASSERT_TRUE(liste.contains("Bravo"));
    ASSERT_FALSE(liste.contains("Charlie"));

    const QImage a(QStringLiteral("vl_a.png"));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(compter(a, magenta), 0);
    EXPECT_GT(compter(a, bleu), 40); // its own piece
    EXPECT_GT(compter(a, vert), 40);
    EXPECT_GT(compter(a, jaune_anneau), 20); // its mark
    EXPECT_GT(compter(a, rouge), 10);         // the names
    // Behind the wall: darkened, yet not hidden; in front: the bare board.
    const QRgb derriere = a.pixel(ici(a, 40, 12)), devant = a.pixel(ici(a, 15, 12));
    EXPECT_EQ(devant | 0xff000000u, 0xffffffffu);
    EXPECT_LT(somme(derriere), 3 * 255 * 6 / 10);
    EXPECT_GT(somme(derriere), 100);
    // Where Charlie stands, only the shaded board shows.
    EXPECT_EQ(a.pixel(ici(a, 40, 16)), derriere);

    // Charlie, alone behind the wall, sees nobody but is there himself.
    const QImage c(QStringLiteral("vl_c.png"));
    ASSERT_FALSE(c.isNull());
    EXPECT_GT(compter(c, magenta), 40);
    EXPECT_EQ(compter(c, bleu), 0);
    EXPECT_EQ(compter(c, vert), 0);
    EXPECT_GT(compter(c, jaune_anneau), 20);
    EXPECT_LT(somme(c.pixel(ici(c, 8, 16))), 3 * 255 * 6 / 10);
}

TEST_F(vue, a_gap_in_the_wall_lets_the_vehicle_through)
{
    planche(14, 18);
    ASSERT_TRUE(sauver_visibles(p, ecran, fond, QChar('.'), {}, o).ok());
    QFile f("vl_a.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.readAll().contains("Charlie"));
    const QImage a(QStringLiteral("vl_a.png"));
    EXPECT_GT(compter(a, magenta), 40);
    EXPECT_EQ(a.pixel(ici(a, 34, 16.5)) | 0xff000000u, 0xffffffffu); // lit through the gap
    EXPECT_LT(somme(a.pixel(ici(a, 40, 8))), 3 * 255 * 6 / 10);   // still shaded beside it
}

TEST_F(vue, the_list_alone_decides_who_is_drawn)
{
    planche(0, 32); // no wall at all
    // Bravo in plain sight but left out of the list: not drawn.
    const QImage seul = image_vue(p, fond, 1, {1}, o);
    ASSERT_FALSE(seul.isNull());
    EXPECT_EQ(compter(seul, vert), 0);
    EXPECT_GT(compter(seul, bleu), 40);
    // The picture does not change with anything an unlisted vehicle is.
    poser(p.voitures.Item(2), 30, 20, 1.0);
    poser(p.voitures.Item(3), 12, 18, 2.0);
    EXPECT_TRUE(image_vue(p, fond, 1, {1}, o) == seul);

    // Behind a wall but listed: drawn in full light.
    planche();
    poser(p.voitures.Item(2), 8, 28, 0.4);
    poser(p.voitures.Item(3), 40, 16, -quart);
    const QImage avec = image_vue(p, fond, 1, {1, 3}, o);
    EXPECT_GT(compter(avec, magenta), 40);
    EXPECT_EQ(compter(avec, vert), 0);
}

TEST_F(vue, two_vehicles_with_one_picture_name_follow_the_view_file_rule)
{
    ASSERT_TRUE(QDir().mkpath("pions"));
    ASSERT_TRUE(QDir().mkpath("vl_pions"));
    dessin("pions/a.png", bleu);
    dessin("sans", vert);
    p.voitures.Item(3).set_fichier("a.png");                                        // shares vl_a
    p.voitures.Add({.Posx = 30, .Posy = 28, .Angle = 0, .w = 1, .h = 2, .Notes = "Delta", .fichier = "pions/a.png"}); // a folder of its own
    p.voitures.Add({.Posx = 4, .Posy = 4, .Angle = 0, .w = 1, .h = 2, .Notes = "Echo", .fichier = "sans"});           // no dot
    const jeu& lecture = p;
    const resultat_visibles vues = ecrire_vues(
        p.voitures, ecran, [&](double x, double y) { return couleur_fond(lecture, ecran, fond, x, y); }, '.');
    ASSERT_TRUE(vues.ok());
    ASSERT_EQ(vues.vus.size(), 5u);
    const resultat_visibles images = ecrire_images_vues(p, fond, vues.vus, o);
    ASSERT_TRUE(images.ok()) << images.erreurs.join("\n").toStdString();
    EXPECT_EQ(images.images, (QStringList{"vl_b.png", "vl_a.png", "vl_pions/a.png", "vl_png"}));
    // vl_a.png is the later observer's view, as vl_a.txt is.
    const QImage a(QStringLiteral("vl_a.png"));
    EXPECT_TRUE(a.convertToFormat(QImage::Format_RGB32) == image_vue(p, fond, 3, vues.vus[2], o));
    EXPECT_FALSE(a.convertToFormat(QImage::Format_RGB32) == image_vue(p, fond, 1, vues.vus[0], o));
    const QImage d(QStringLiteral("vl_pions/a.png"));
    EXPECT_TRUE(d.convertToFormat(QImage::Format_RGB32) == image_vue(p, fond, 4, vues.vus[3], o));
    EXPECT_TRUE(QFile::exists("vl_png"));
}

TEST_F(vue, threads_give_the_files_of_one_thread)
{
    for (int i = 0; i < 9; ++i)
        p.voitures.Add({.Posx = 3.0 + 5 * i, .Posy = 3.0 + 3 * i, .Angle = 0.5 * i, .w = 1, .h = 2, .Notes = "V" + std::to_string(i), .fichier = "v" + std::to_string(i) + ".png"});
    for (int i = 0; i < 9; ++i)
        dessin(QStringLiteral("v%1.png").arg(i), qRgb(20 * i, 200 - 20 * i, 100));
    o.fils = 1;
    ASSERT_TRUE(sauver_visibles(p, ecran, fond, QChar('.'), {}, o).ok());
    std::vector<QByteArray> un;
    const QStringList noms = QDir().entryList({"vl_*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(noms.size(), 24);
    for (const QString& n : noms) {
        QFile f(n);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        un.push_back(f.readAll());
        f.close();
        QFile::remove(n);
    }
    o.fils = 8;
    ASSERT_TRUE(sauver_visibles(p, ecran, fond, QChar('.'), {}, o).ok());
    ASSERT_EQ(QDir().entryList({"vl_*"}, QDir::Files, QDir::Name), noms);
    for (int k = 0; k < noms.size(); ++k) {
        QFile f(noms[k]);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == un[size_t(k)]) << noms[k].toStdString();
    }
}

TEST_F(vue, the_title_says_whose_view_the_turn_and_the_date)
{
    const zepion& alpha = p.voitures.Item(1);
    EXPECT_EQ(titre_vue(alpha, o), QString::fromUtf8("Vue d'Alpha \u2014 14 mars 2025"));
    o.tour = 7;
    EXPECT_EQ(titre_vue(alpha, o), QString::fromUtf8("Vue d'Alpha \u2014 tour 7 \u2014 14 mars 2025"));
    o.date = QDate();
    EXPECT_EQ(titre_vue(alpha, o), QStringLiteral("Vue d'Alpha \u2014 tour 7"));
    // The article of the name, contracted: the title is a French phrase.
    for (const auto& [nom, titre] : {std::pair{"Le Requin", "Vue du Requin"}, std::pair{"La Mouche", "Vue de la Mouche"},
                                     std::pair{"Brutus", "Vue de Brutus"}}) {
        zepion z = alpha;
        z.set_Notes(nom);
        EXPECT_EQ(titre_vue(z, o), QString::fromUtf8(titre) + QStringLiteral(" \u2014 tour 7"));
    }

    // The band: dark, with light text on it, above the board.
    o.tour = 7;
    const QImage img = image_vue(p, fond, 1, {1}, o);
    const int bande = img.height() - 256;
    int clairs = 0;
    for (int y = 0; y < bande; ++y)
        for (int x = 0; x < img.width(); ++x)
            clairs += somme(img.pixel(x, y)) > 600;
    EXPECT_GT(clairs, 50);
    EXPECT_LT(somme(img.pixel(img.width() - 2, 1)), 150);
}

TEST_F(vue, the_size_follows_the_start_zoom_and_the_factor)
{
    // "x1" is Map's size at zoom_initial, whatever the current zoom.
    plateau b{p};
    b.largeur_carte = 720;
    b.hauteur_carte = 480;
    b.zoom_initial = 8;
    b.zoom = 3;
    b.Map.set_size(720 * 3, 480 * 3);
    const repere x1_b = echelle_initiale(b);
    EXPECT_EQ(x1_b.W, 5760);
    EXPECT_EQ(x1_b.H, 3840);
    EXPECT_EQ(x1_b.largeur_plateau, 48);
    const QImage x1 = image_vue(p, fond, 1, {1}, o);
    EXPECT_EQ(x1.width(), 384);
    o.facteur = 2.5;
    const QImage x25 = image_vue(p, fond, 1, {1}, o);
    EXPECT_EQ(x25.width(), 960);
    EXPECT_GT(x25.height(), 640);
    o.facteur = 0; // not a size: the start zoom
    EXPECT_EQ(image_vue(p, fond, 1, {1}, o).width(), 384);
    o.facteur = 1e9; // far too large: refused, not attempted
    EXPECT_TRUE(image_vue(p, fond, 1, {1}, o).isNull());
    EXPECT_TRUE(image_vue(p, fond, 0, {1}, o).isNull());
    EXPECT_TRUE(image_vue(p, fond, 4, {1}, o).isNull());
    const resultat_visibles r = ecrire_images_vues(p, fond, {{1}, {2}, {3}}, o);
    EXPECT_EQ(r.erreurs.size(), 3);
    EXPECT_TRUE(r.images.isEmpty());
    EXPECT_FALSE(QFile::exists("vl_a.png"));
}

TEST(nom_image_vue, beside_the_view_file)
{
    struct { const char* fichier; const char* image; } table[] = {
        {"rouge.bmp", "vl_rouge.png"}, {"a.b.gif", "vl_a.b.png"}, {"sans", "vl_png"},
        {"", "vl_png"}, {"pions/vert.jpg", "vl_pions/vert.png"},
    };
    for (const auto& c : table)
        EXPECT_EQ(nom_image_vue(c.fichier), QString::fromUtf8(c.image)) << c.fichier;
}

} // namespace

// The names grow with the picture: twice the size, about four times the red
// of the names (the observer's red front edge only doubles).
TEST_F(vue, the_names_grow_with_the_factor)
{
    auto rouges = [&](double f) {
        o.facteur = f;
        const QImage img = image_vue(p, fond, 1, {2}, o);
        EXPECT_FALSE(img.isNull());
        return compter(img, rouge);
    };
    const int x1 = rouges(1), x2 = rouges(2);
    ASSERT_GT(x1, 0);
    EXPECT_GT(x2, 3 * x1) << x1 << " red pixels at x1, " << x2 << " at x2";
}
