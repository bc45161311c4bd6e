#include "view/cache_rendus.h"
#include "view/dessin.h"
#include "view/fond.h"
#include "view/impression.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include "surfaces.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <random>

using namespace vorlan;

namespace {

QImage uni(int w, int h, QRgb c)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

TEST(cache_rendus, keeps_the_most_recent_within_its_budget)
{
    const int a = 0, b = 0, c = 0, d = 0;
    const QImage cent = uni(5, 5, qRgb(1, 2, 3)); // 100 bytes
    cache_rendus cache(300);
    cache.garder(&a, cent);
    cache.garder(&b, cent);
    cache.garder(&c, cent);
    EXPECT_EQ(cache.octets(), 300u);
    EXPECT_FALSE(cache.trouver(&a).isNull()); // a is now the most recent
    cache.garder(&d, cent);                    // b, the least recent, goes
    EXPECT_EQ(cache.octets(), 300u);
    EXPECT_TRUE(cache.trouver(&b).isNull());
    EXPECT_FALSE(cache.trouver(&a).isNull());
    EXPECT_FALSE(cache.trouver(&c).isNull());
    EXPECT_TRUE(cache.trouver(&d) == cent);
    // Kept again under the same owner: replaced, not counted twice.
    cache.garder(&d, uni(5, 5, qRgb(9, 9, 9)));
    EXPECT_EQ(cache.octets(), 300u);
    EXPECT_EQ(cache.trouver(&d).pixel(0, 0), qRgb(9, 9, 9));
    // Larger than the whole budget: not kept, and nothing given up for it.
    cache.garder(&b, uni(20, 20, 0));
    EXPECT_TRUE(cache.trouver(&b).isNull());
    EXPECT_EQ(cache.octets(), 300u);
    cache.oublier(&a);
    EXPECT_EQ(cache.octets(), 200u);
    cache.set_budget(100);
    EXPECT_EQ(cache.octets(), 100u);
    cache.vider();
    EXPECT_EQ(cache.octets(), 0u);
    EXPECT_TRUE(cache.trouver(&c).isNull());
}

// A board with pieces of several sizes and headings, some overlapping, one
// picture missing.
struct partie {
    QTemporaryDir dir;
    jeu j;
    plateau p{j};

    std::string picture(const QString& nom, QRgb a, QRgb b, int w, int h)
    {
        return test::enregistrer_piece(dir.path(), nom, a, b, w, h);
    }

    explicit partie(std::size_t budget)
    {
        QImage board(480, 320, QImage::Format_RGB32);
        board.fill(QColor(220, 230, 200));
        QPainter(&board).fillRect(100, 100, 80, 80, QColor(90, 40, 40));
        j.Lefond = std::make_shared<const QImage>(board);
        j.largeur_plateau = 48;
        j.hauteur_plateau = 32;
        p.budget_pieces = budget;
        const std::string r = picture("r.png", qRgb(200, 30, 30), qRgb(250, 250, 0), 30, 60);
        const std::string o = picture("o.png", qRgb(90, 90, 90), qRgb(10, 120, 10), 60, 60);
        for (int i = 0; i < 14; ++i)
            j.voitures.Add({.Posx = 3 + 3.1 * i, .Posy = 4 + 1.9 * i, .Angle = 0.41 * i - 1,
                            .w = 0.8 + 0.1 * i, .h = 1.5 + 0.2 * i, .Notes = "V" + std::to_string(i),
                            .fichier = i % 4 == 3 ? "absent.png" : r});
        for (int i = 0; i < 4; ++i)
            j.decors.Add({.Posx = 6.0 + 9 * i, .Posy = 25.0 - 3 * i, .Angle = -0.5 * i, .w = 2.0 + i,
                          .h = 1.5, .Notes = "D", .fichier = o});
        j.objet_courant = 2;
        j.voiture_courante = 5;
        vue_initiale(p, largeur_fenetre_initiale, 5);
    }

    QImage tout() const { return p.Map.grab(QRect(0, 0, p.Map.pixel_width(), p.Map.pixel_height())); }
};

// The pictures made on demand paint what the pictures rendered at the
// rebuild paint: the whole board, any window of it, enlarged, after a
// manoeuvre, and with the ghosts of the pieces where they stood.
TEST(pieces_a_la_demande, paint_what_the_rendered_pictures_paint)
{
    partie tous(std::size_t(1) << 30), peu(std::size_t(40) << 10);
    EXPECT_FALSE(tous.p.a_la_demande);
    ASSERT_TRUE(peu.p.a_la_demande);
    // None made at the rebuild but the boxes are laid out all the same.
    for (int i = 1; i <= peu.j.voitures.Count(); ++i) {
        const image_piece& a = tous.p.imgcars[size_t(i)];
        const image_piece& b = peu.p.imgcars[size_t(i)];
        EXPECT_TRUE(b.image.isNull()) << i;
        EXPECT_EQ(b.differe != nullptr, !a.image.isNull()) << i;
        EXPECT_EQ(a.width, b.width) << i;
        EXPECT_EQ(a.height, b.height) << i;
        EXPECT_EQ(a.left, b.left) << i;
        EXPECT_EQ(a.top, b.top) << i;
        EXPECT_EQ(a.image.size(), b.pixels) << i;
    }
    EXPECT_TRUE(tous.tout() == peu.tout());
    EXPECT_LE(peu.p.rendus->octets(), peu.p.budget_pieces);
    std::mt19937 gen(4);
    std::uniform_int_distribution<int> x(-50, tous.p.Map.pixel_width()), y(-50, tous.p.Map.pixel_height()),
        t(1, 500);
    for (int k = 0; k < 40; ++k) {
        const QRect r(x(gen), y(gen), t(gen), t(gen));
        ASSERT_TRUE(tous.p.Map.grab(r) == peu.p.Map.grab(r)) << k;
    }
    for (double k : {0.5, 1.0, 2.0}) {
        QImage a(700, 500, QImage::Format_RGB32), b(700, 500, QImage::Format_RGB32);
        a.fill(0);
        b.fill(0);
        tous.p.Map.render(a, QPoint(300, 200), k);
        peu.p.Map.render(b, QPoint(300, 200), k);
        EXPECT_TRUE(a == b) << k;
    }
    // The selected vehicle turned and moved: its ghost stays where it was.
    for (partie* g : {&tous, &peu}) {
        zepion& v = g->j.voitures.Item(5);
        v.set_Angle(v.Angle() + 0.7);
        v.set_Posx(v.Posx() + 2);
        rafraichir_plateau(g->p);
    }
    EXPECT_TRUE(tous.tout() == peu.tout());
    EXPECT_LE(peu.p.rendus->octets(), peu.p.budget_pieces);
}

TEST(pieces_a_la_demande, made_once_as_a_paint_reaches_them)
{
    partie g(std::size_t(1) << 20);
    g.p.budget_pieces = 0; // nothing kept from one paint to the next
    vue_initiale(g.p, largeur_fenetre_initiale, 5);
    ASSERT_TRUE(g.p.a_la_demande);
    EXPECT_EQ(g.p.rendus->octets(), 0u);
    // A window where no piece lies makes none.
    g.p.Map.grab(QRect(0, 0, 10, 10));
    EXPECT_EQ(g.p.rendus->octets(), 0u);
    // With a budget, a paint keeps what it made, and no more than the budget.
    g.p.budget_pieces = std::size_t(300) << 10;
    g.p.rendus->set_budget(g.p.budget_pieces);
    const image_piece& b = g.p.imgcars[1];
    const QRect sur(static_cast<int>(b.left / 15) + 2, static_cast<int>(b.top / 15) + 2, 4, 4);
    g.p.Map.grab(sur);
    EXPECT_GT(g.p.rendus->octets(), 0u);
    g.tout();
    EXPECT_LE(g.p.rendus->octets(), g.p.budget_pieces);
    // The selection mark is drawn around a picture not yet made.
    EXPECT_GT(g.p.Map.line_count(couche::transitoire), 0);
}

// The board picture copied at a surface much smaller than it paints what the
// stretch of the picture itself paints.
TEST(picture_box, board_copied_at_a_small_surface_paints_the_same)
{
    std::mt19937 gen(7);
    QImage big(2000, 1400, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(int(gen() % 256), int(gen() % 256), int(gen() % 256)));
    const auto image = std::make_shared<const QImage>(big);
    struct cas {
        float w, h;                          // surface twips
        double gauche, haut, largeur, hauteur; // picture placement twips
    };
    for (const cas& c : {cas{12015, 8010, 0, 0, 12015, 8010}, cas{12015, 8010, -700.5, 333.3, 12015, 8010},
                         cas{9000, 6000, 1000, -2000, 7000, 9000}}) {
        picture_box s;
        s.set_size(c.w, c.h);
        s.set_memoire(true);
        s.cls();
        s.paint_picture(image, c.gauche, c.haut, c.largeur, c.hauteur);
        const QSize px(s.pixel_width(), s.pixel_height());
        for (const QRect& r : {QRect(QPoint(0, 0), px), QRect(-5, -7, 100, 60), QRect(px.width() - 30, 3, 80, 90)}) {
            QImage a(r.size(), QImage::Format_RGB32), b(r.size(), QImage::Format_RGB32);
            a.fill(0);
            b.fill(0);
            s.render(a, r.topLeft());
            s.render(b, r.topLeft(), 1.0); // the stretch itself
            ASSERT_TRUE(a == b) << c.gauche << " " << r.x() << "," << r.y();
        }
    }
}

} // namespace
