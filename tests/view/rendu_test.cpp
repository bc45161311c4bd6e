#include "model/pi.h"
#include "view/fond.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

using namespace vorlan;

namespace {

constexpr QRgb noir = 0xff000000u;
constexpr QRgb rouge = 0xffff0000u;
constexpr QRgb grille = 0xff0a0a0au;

// A 48 x 32 inch board whose picture is 48 x 32 pixels, shown at four
// pixels per inch (Map 2880 x 1920 twips, 192 x 128 pixels).
struct banc {
    QTemporaryDir dir;
    jeu jeu_p;
    plateau p{jeu_p};

    explicit banc(double zoom = 4)
    {
        jeu_p.dossier = dir.path(); // pictures are read from inside the game folder only
        QImage board(48, 32, QImage::Format_RGB32);
        {
            QPainter g(&board);
            g.fillRect(0, 0, 24, 16, QColor(230, 240, 200));
            g.fillRect(24, 0, 24, 16, QColor(200, 230, 250));
            g.fillRect(0, 16, 24, 16, QColor(250, 210, 230));
            g.fillRect(24, 16, 24, 16, QColor(220, 250, 220));
        }
        const QString nom = dir.filePath("plateau.bmp");
        board.save(nom);
        p.j.Lefond = std::make_shared<const QImage>(QImage(nom).convertToFormat(QImage::Format_RGB32));
        p.j.largeur_plateau = 48;
        p.j.hauteur_plateau = 32;
        p.largeur_carte = 720;
        p.hauteur_carte = 480;
        p.zoom_initial = 1;
        set_zoom(zoom);
        p.j.voiture_courante = 1;
        p.j.objet_courant = 0;
        p.grille = false; // the bare board, unless a test wants the grid
    }

    void set_zoom(double z)
    {
        p.zoom = z;
        p.Map.set_size(static_cast<float>(z * p.largeur_carte), static_cast<float>(p.hauteur_carte * z));
    }

    // A picture file of one colour.
    std::string picture(const QString& nom, QRgb c, int w = 20, int h = 40)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter g(&img);
        g.fillRect(0, 0, w, h, QColor::fromRgb(c));
        g.end();
        const QString f = dir.filePath(nom);
        img.save(f);
        return f.toStdString();
    }

    void voiture(double x, double y, double a, double w, double h, const std::string& f,
                 const std::string& nom = "")
    {
        p.j.voitures.Add({.Posx = x, .Posy = y, .Angle = a, .w = w, .h = h, .Notes = nom, .fichier = f});
    }

    // The first display: rebuild then redraw.
    void afficher()
    {
        p.zoom_rendu = 0;
        reconstruire_si_zoom(p, {});
        rafraichir_plateau(p);
    }

    QImage map() const { return p.Map.grab(QRect(0, 0, p.Map.pixel_width(), p.Map.pixel_height())); }

    // The bare board's colour at a pixel of Map.
    QRgb board(int x, int y) const { return couleur_fond(p, x * 15 + 7, y * 15 + 7); }
};

} // namespace

// A black picture hides the board under it; a white one lets it show, with
// only the outline drawn over it.
TEST(rendu, black_picture_hides_white_picture_shows_only_outline)
{
    banc b;
    // Facing up, 4 x 8 inches: pixels 40..55 x 48..79 and 136..151 x 48..79.
    b.voiture(12, 16, PI / 2, 4, 8, b.picture("noir.png", noir));
    b.voiture(36, 16, PI / 2, 4, 8, b.picture("blanc.png", 0xffffffffu));
    b.p.j.voiture_courante = 2;
    b.afficher();
    const QImage img = b.map();
    for (int y = 48; y < 80; ++y)
        for (int x = 40; x < 56; ++x)
            ASSERT_EQ(img.pixel(x, y), noir) << x << "," << y;
    int outline = 0;
    for (int y = 47; y <= 81; ++y)
        for (int x = 135; x <= 153; ++x) {
            const bool bord = x == 136 || x == 152 || y == 48 || y == 80;
            if (!bord) {
                EXPECT_EQ(img.pixel(x, y), b.board(x, y)) << x << "," << y;
            } else if (img.pixel(x, y) != b.board(x, y)) {
                ++outline;
            }
        }
    EXPECT_GT(outline, 80);
    // The selected vehicle's front edge, on top, is red.
    EXPECT_EQ(img.pixel(144, 48), rouge);
}

// AND is commutative: two crossing pictures give the same board whichever is
// laid first, and where they cross the board shows through both filters.
TEST(rendu, overlapping_pictures_in_either_order)
{
    const QRgb ca = qRgb(255, 128, 255), cb = qRgb(128, 255, 200);
    QImage images[2];
    for (int ordre = 0; ordre < 2; ++ordre) {
        banc b;
        const std::string fa = b.picture("a.png", ca), fb = b.picture("b.png", cb);
        // A cross whose front edges cross nothing: a long piece facing up and
        // one facing right, both centred on (24, 16).
        if (ordre == 0) {
            b.voiture(24, 16, PI / 2, 2, 10, fa);
            b.voiture(24, 16, 0, 2, 10, fb);
            b.p.j.voiture_courante = 1;
        } else {
            b.voiture(24, 16, 0, 2, 10, fb);
            b.voiture(24, 16, PI / 2, 2, 10, fa);
            b.p.j.voiture_courante = 2;
        }
        b.afficher();
        images[ordre] = b.map();
        EXPECT_EQ(images[ordre].pixel(98, 66), (b.board(98, 66) & ca & cb) | noir);
        EXPECT_EQ(images[ordre].pixel(98, 50), (b.board(98, 50) & ca) | noir);
        EXPECT_EQ(images[ordre].pixel(115, 66), (b.board(115, 66) & cb) | noir);
    }
    EXPECT_TRUE(images[0] == images[1]);
}

// Names come after the pictures: a name over a black piece stays red.
TEST(rendu, names_are_written_over_the_pictures)
{
    banc b;
    b.voiture(10, 20, PI / 2, 2, 2, b.picture("blanc.png", 0xffffffffu), "Nomades");
    // Black from x 6 to 18 and y 10 to 18 inches: pixels 24..71 x 56..87,
    // under the first vehicle's name (its box starts at pixel (36, 52)).
    b.voiture(12, 14, PI / 2, 12, 8, b.picture("noir.png", noir));
    b.p.j.voiture_courante = 2;
    auto rouges = [&] {
        const QImage img = b.map();
        int n = 0;
        for (int y = 58; y < 86; ++y)
            for (int x = 26; x < 70; ++x)
                n += img.pixel(x, y) == rouge;
        return n;
    };
    b.afficher();
    EXPECT_EQ(rouges(), 0);
    b.p.ecrire_noms = true;
    rafraichir_plateau(b.p);
    EXPECT_GT(rouges(), 5);
}

// The ghosts are laid into the persistent layer by a zoom rebuild and stay
// when the piece moves; switching the grid off rebuilds the bare board.
TEST(rendu, ghosts_after_zoom_rebuild_vanish_after_grid_off)
{
    banc b;
    b.voiture(12, 16, PI / 2, 4, 8, b.picture("noir.png", noir));
    b.p.grille = true;
    b.afficher();
    // Pixel (50, 62) is inside the piece and off the grid lines (every 4).
    EXPECT_EQ(b.map().pixel(50, 62), noir);
    EXPECT_EQ(b.map().pixel(4, 10), grille);
    b.p.j.voitures.Item(1).set_Posx(36);
    rafraichir_plateau(b.p);
    EXPECT_EQ(b.map().pixel(50, 62), noir);  // the ghost
    EXPECT_EQ(b.map().pixel(146, 62), noir); // the piece
    EXPECT_EQ(b.p.Map.line_count(couche::persistante), 80);

    basculer_grille(b.p);
    EXPECT_FALSE(b.p.grille);
    EXPECT_EQ(b.map().pixel(50, 62), b.board(50, 62));
    EXPECT_EQ(b.map().pixel(146, 62), noir);
    EXPECT_EQ(b.map().pixel(4, 10), b.board(4, 10));
    EXPECT_EQ(b.p.Map.line_count(couche::persistante), 0);
    EXPECT_FALSE(b.p.Map.memoire());

    basculer_grille(b.p);
    EXPECT_TRUE(b.p.grille);
    EXPECT_EQ(b.p.Map.line_count(couche::persistante), 80);
    EXPECT_EQ(b.map().pixel(4, 10), grille);
    EXPECT_EQ(b.map().pixel(50, 62), b.board(50, 62)); // no ghost comes back
    EXPECT_FALSE(b.p.Map.memoire());
}

// A rebuild happens only on a zoom change, under the wait box, renders every
// piece at the new scale and calls the shots back with the memory on.
TEST(rendu, zoom_rebuild_renders_every_piece_and_the_shots)
{
    banc b;
    const std::string f = b.picture("p.png", qRgb(90, 90, 90));
    b.voiture(12, 16, PI / 2, 4, 8, f);
    b.voiture(30, 10, 0.4, 2, 4, f);
    b.p.j.decors.Add({.Posx = 40, .Posy = 25, .Angle = 0, .w = 3, .h = 3, .Notes = "", .fichier = f});
    b.p.j.objet_courant = 1;
    QStringList textes;
    int fermetures = 0, tirs = 0;
    bool memoire_pendant_tirs = false;
    b.p.renommer = [&](const QString& t) { textes << t; };
    b.p.fermer_attente = [&] { ++fermetures; };
    const auto tir = [&] { ++tirs; memoire_pendant_tirs = b.p.Map.memoire(); };

    EXPECT_TRUE(reconstruire_si_zoom(b.p, tir));
    EXPECT_EQ(textes, QStringList{"Patientez le temps de redimentionner l'image"});
    EXPECT_EQ(fermetures, 1);
    EXPECT_EQ(tirs, 0); // shots not shown
    EXPECT_EQ(b.p.zoom_rendu, 4);
    ASSERT_EQ(b.p.imgcars.size(), 3u);
    ASSERT_EQ(b.p.imgobjs.size(), 2u);
    EXPECT_EQ(b.p.imgcars[1].width, 240);  // 2880 x 4 / 48
    EXPECT_EQ(b.p.imgcars[1].height, 480); // 1920 x 8 / 32
    EXPECT_FALSE(b.p.imgcars[2].image.isNull());
    EXPECT_FALSE(b.p.imgobjs[1].image.isNull());
    EXPECT_FALSE(b.p.Map.memoire());

    EXPECT_FALSE(reconstruire_si_zoom(b.p, tir));
    EXPECT_EQ(fermetures, 1);

    b.p.afficher_tirs = true;
    b.set_zoom(8);
    EXPECT_TRUE(reconstruire_si_zoom(b.p, tir));
    EXPECT_EQ(tirs, 1);
    EXPECT_TRUE(memoire_pendant_tirs);
    EXPECT_EQ(b.p.imgcars[1].width, 480);
    EXPECT_EQ(b.p.imgcars[1].image.size(), QSize(32, 64));
}

// Box size, heading and placement: the picture is centred on the piece.
TEST(rendu, box_is_centred_on_the_piece)
{
    banc b;
    const std::string f = b.picture("p.png", qRgb(90, 90, 90));
    const struct { double x, y, a; float w, h; } cases[] = {
        {10, 20, PI / 2, 120, 240}, // facing up: 2 x 4 inches, 60 twips an inch
        {10, 20, 0, 240, 120},      // facing right: the box turns
        {30, 5, PI / 4 + PI / 2, 255, 255}, // the diagonal's bounding box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        b.p.j.voitures.clean_collection();
        b.voiture(c.x, c.y, c.a, 2, 4, f);
        dessiner_voiture(b.p, 1);
        const image_piece& box = b.p.imgcars[1];
        EXPECT_EQ(box.width, c.w);
        EXPECT_EQ(box.height, c.h);
        EXPECT_FLOAT_EQ(box.left, static_cast<float>(c.x * 60 - c.w / 2));
        EXPECT_FLOAT_EQ(box.top, static_cast<float>((32 - c.y) * 60 - c.h / 2));
        // A translation alone re-places the box.
        b.p.j.voitures.Item(1).set_Posx(c.x + 1);
        placer_voiture(b.p, 1);
        EXPECT_FLOAT_EQ(box.left, static_cast<float>((c.x + 1) * 60 - c.w / 2));
    }
}

// A missing picture gives a white box, the piece's outline alone; a piece of
// no width shows no image at all.
TEST(rendu, missing_picture_and_zero_size_piece)
{
    banc b;
    b.voiture(12, 16, PI / 2, 4, 8, b.dir.filePath("absent.png").toStdString());
    b.voiture(36, 16, PI / 2, 0, 8, b.picture("noir.png", noir));
    b.afficher();
    const image_piece& absent = b.p.imgcars[1];
    ASSERT_EQ(absent.image.size(), QSize(16, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(absent.image.pixel(x, y), 0xffffffffu);
    EXPECT_TRUE(b.p.imgcars[2].image.isNull());
    EXPECT_EQ(b.p.imgcars[2].width, 0);
    const QImage img = b.map();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_NE(img.pixel(x, y), noir) << x << "," << y;
}

TEST(rendu, no_object_selected_renders_no_object)
{
    banc b;
    b.p.j.decors.Add({.Posx = 20, .Posy = 20, .Angle = 0, .w = 3, .h = 3, .Notes = "", .fichier = b.picture("noir.png", noir)});
    b.p.j.objet_courant = 0;
    dessiner_objet(b.p, 1);
    EXPECT_EQ(b.p.imgobjs.size(), 1u);
    b.afficher();
    EXPECT_EQ(b.p.imgobjs.size(), 1u);
    EXPECT_NE(b.map().pixel(80, 48), noir);
    b.p.j.objet_courant = 1;
    rafraichir_plateau(b.p);
    ASSERT_EQ(b.p.imgobjs.size(), 2u);
    EXPECT_EQ(b.map().pixel(80, 48), noir);
}

// No vehicle and no scenery, with voiture_courante pointing nowhere: every
// entry point leaves the board bare and does not fail.
TEST(rendu, empty_collections_are_safe)
{
    banc b;
    b.p.j.voiture_courante = 1;
    b.afficher();
    tracer_lignes_de_tir(b.p);
    EXPECT_EQ(b.p.Map.line_count(couche::transitoire), 0);
    basculer_grille(b.p);
    basculer_grille(b.p);
    dessiner_voiture(b.p, 1);
    placer_voiture(b.p, 1);
    dessiner_objet(b.p, 1);
    EXPECT_EQ(b.p.imgcars.size(), 1u);
    EXPECT_EQ(b.map().pixel(50, 62), b.board(50, 62));
}

// A redraw with nothing changed keeps the rendered image; a new heading
// renders again, and the old heading gives back the same pixels.
TEST(rendu, unchanged_piece_is_not_rendered_again)
{
    banc b;
    QImage pic(20, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            pic.setPixel(x, y, qRgb(x * 12, y * 6, 100));
    const QString f = b.dir.filePath("motif.png");
    pic.save(f);
    b.voiture(20, 16, 0.3, 4, 8, f.toStdString());
    b.afficher();
    const QImage premier = b.p.imgcars[1].image;
    const qint64 cle = premier.cacheKey();
    rafraichir_plateau(b.p);
    EXPECT_EQ(b.p.imgcars[1].image.cacheKey(), cle);
    b.p.j.voitures.Item(1).set_Angle(1.1);
    rafraichir_plateau(b.p);
    EXPECT_NE(b.p.imgcars[1].image.cacheKey(), cle);
    EXPECT_NE(b.p.imgcars[1].image, premier);
    b.p.j.voitures.Item(1).set_Angle(0.3);
    rafraichir_plateau(b.p);
    EXPECT_EQ(b.p.imgcars[1].image, premier);
    // A new zoom renders again at the new size.
    b.set_zoom(5);
    rafraichir_plateau(b.p);
    EXPECT_NE(b.p.imgcars[1].image.size(), premier.size());
}

// The space bar's lines are transient: four lines through the corners (two
// green, two dark green) and two magenta axes for a long vehicle, two
// diagonals and the axes for a short one.
TEST(rendu, firing_arc_lines)
{
    const struct { double w, h; int lignes; bool fonce; } cases[] = {
        {0.5, 2, 6, true}, {1, 2, 6, true}, {0.5, 1, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        banc b;
        b.voiture(24, 16, 0.2, c.w, c.h, b.picture("blanc.png", 0xffffffffu));
        b.afficher();
        const int avant = b.p.Map.line_count(couche::transitoire);
        const int persistantes = b.p.Map.line_count(couche::persistante);
        tracer_lignes_de_tir(b.p);
        EXPECT_EQ(b.p.Map.line_count(couche::transitoire), avant + c.lignes);
        EXPECT_EQ(b.p.Map.line_count(couche::persistante), persistantes);
        const QImage img = b.map();
        int vert = 0, fonce = 0, magenta = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                vert += img.pixel(x, y) == qRgb(0, 255, 0);
                fonce += img.pixel(x, y) == qRgb(0, 128, 0);
                magenta += img.pixel(x, y) == qRgb(255, 0, 255);
            }
        EXPECT_GT(vert, 200);
        EXPECT_EQ(fonce > 200, c.fonce);
        EXPECT_GT(magenta, 0);
        rafraichir_plateau(b.p);
        EXPECT_EQ(b.p.Map.line_count(couche::transitoire), avant);
    }
}
