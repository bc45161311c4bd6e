#include "export/ombre.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

using namespace vorlan;

namespace {

// Reads a picture pixel for pixel (15 twips to a pixel), counting the reads.
struct lecteur {
    QImage img;
    std::shared_ptr<std::atomic<int>> lectures = std::make_shared<std::atomic<int>>(0);
    echantillonneur fonction() const
    {
        return [img = img, n = lectures](double x, double y) -> QRgb {
            ++*n;
            const int px = static_cast<int>(std::floor(x / 15)), py = static_cast<int>(std::floor(y / 15));
            if (px < 0 || py < 0 || px >= img.width() || py >= img.height())
                return 0xffffffffu;
            return img.pixel(px, py);
        };
    }
};

QImage ouvert(int w, int h, QColor c = Qt::white)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

TEST(calculer_ombre, an_open_view_is_all_in_sight_from_anywhere)
{
    // Every observer pixel of small views, odd shapes included: the rays to
    // the edge leave no pixel between them.
    const std::pair<int, int> tailles[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {13, 9}, {31, 17}, {17, 31}, {48, 32}};
    for (auto [w, h] : tailles) {
        lecteur l{ouvert(w, h)};
        const echantillonneur c = l.fonction();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const masque_vue m = calculer_ombre(w, h, x + 0.5, y + 0.5, c);
                ASSERT_EQ(m.ombres(), 0) << w << "x" << h << " from " << x << "," << y;
            }
    }
    // Larger views, observers anywhere, fractional positions.
    std::mt19937 gen(7);
    for (auto [w, h] : {std::pair{801, 534}, std::pair{257, 1000}, std::pair{640, 3}}) {
        lecteur l{ouvert(w, h, QColor(30, 30, 30))}; // sum 90: not dark
        std::uniform_real_distribution<double> ux(0, w), uy(0, h);
        for (int k = 0; k < 6; ++k) {
            const masque_vue m = calculer_ombre(w, h, ux(gen), uy(gen), l.fonction());
            ASSERT_EQ(m.ombres(), 0) << w << "x" << h;
        }
        // Each pixel is read once at most, whatever the number of rays.
        EXPECT_LE(l.lectures->load(), 6 * w * h);
    }
}

// A 60 x 40 view with a wall from x = 30 to 31, rows 10 to 29, and the
// observer at (10.5, 20.5).
QImage mur(QColor couleur = Qt::black, int trou_haut = -1, int trou_bas = -1)
{
    QImage img = ouvert(60, 40);
    QPainter g(&img);
    g.fillRect(30, 10, 2, 20, couleur);
    if (trou_haut >= 0)
        g.fillRect(30, trou_haut, 2, trou_bas - trou_haut + 1, Qt::white);
    return img;
}

TEST(calculer_ombre, a_wall_shades_what_lies_behind_it_and_only_that)
{
    lecteur l{mur()};
    const masque_vue m = calculer_ombre(60, 40, 10.5, 20.5, l.fonction());
    struct { int x, y; bool vu; } table[] = {
        {50, 20, false}, {59, 20, false}, {40, 12, false}, {40, 28, false}, {33, 20, false},
        {29, 20, true},  // in front of the wall
        {30, 20, true},  // its face
        {31, 20, false}, // its back
        {40, 2, true},   // past its top end
        {40, 38, true},  // past its bottom end
        {50, 2, false}, {59, 0, false}, // steeper than its end: behind it
        {10, 39, true}, {0, 0, true}, {35, 0, true}, {35, 39, true},
    };
    for (const auto& c : table)
        EXPECT_EQ(m.visible(c.x, c.y), c.vu) << c.x << "," << c.y;
    // Nothing on the observer's side of the wall is shaded.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x <= 30; ++x)
            ASSERT_TRUE(m.visible(x, y)) << x << "," << y;
    EXPECT_GT(m.ombres(), 300);
}

double distance_segment(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    const double l2 = vx * vx + vy * vy;
    double t = l2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = ax + t * vx - px, dy = ay + t * vy - py;
    return std::sqrt(dx * dx + dy * dy);
}

TEST(calculer_ombre, agrees_with_the_straight_segment_wherever_the_answer_is_clear_cut)
{
    // Random blocks; the straight segment from the observer's pixel centre
    // to a pixel's centre decides whenever it passes well clear of every
    // dark pixel (in sight) or deep through a block (shaded). Only the
    // pixels near a shadow's edge are left to the rays' rounding.
    std::mt19937 gen(2024);
    int tous_caches = 0;
    for (int essai = 0; essai < 8; ++essai) {
        const int w = 120, h = 80;
        QImage img = ouvert(w, h);
        std::vector<QRect> blocs;
        std::uniform_int_distribution<int> bx(0, w - 16), by(0, h - 16), taille(6, 16);
        QPainter g(&img);
        for (int k = 0; k < 6; ++k) {
            blocs.emplace_back(bx(gen), by(gen), taille(gen), taille(gen));
            g.fillRect(blocs.back(), Qt::black);
        }
        g.end();
        int ox, oy;
        do {
            ox = std::uniform_int_distribution<int>(0, w - 1)(gen);
            oy = std::uniform_int_distribution<int>(0, h - 1)(gen);
        } while (qRed(img.pixel(ox, oy)) == 0);
        std::vector<QPointF> sombres;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (qRed(img.pixel(x, y)) == 0)
                    sombres.emplace_back(x + 0.5, y + 0.5);
        lecteur l{img};
        const masque_vue m = calculer_ombre(w, h, ox + 0.7, oy + 0.2, l.fonction());
        const double cx = ox + 0.5, cy = oy + 0.5;
        int clairs = 0, caches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (qRed(img.pixel(x, y)) == 0)
                    continue;
                double d = 1e9;
                for (const QPointF& s : sombres)
                    d = std::min(d, distance_segment(s.x(), s.y(), cx, cy, x + 0.5, y + 0.5));
                if (d > 2.5) {
                    ++clairs;
                    ASSERT_TRUE(m.visible(x, y)) << "essai " << essai << " " << x << "," << y;
                    continue;
                }
                bool profond = false;
                for (int k = 1; k < 400 && !profond; ++k) {
                    const double t = k / 400.0;
                    const QPointF q(cx + t * (x + 0.5 - cx), cy + t * (y + 0.5 - cy));
                    for (const QRect& b : blocs)
                        if (QRectF(b).adjusted(2, 2, -2, -2).contains(q))
                            profond = true;
                }
                if (profond) {
                    ++caches;
                    ASSERT_FALSE(m.visible(x, y)) << "essai " << essai << " " << x << "," << y;
                }
            }
        EXPECT_GT(clairs, 1000) << essai;
        tous_caches += caches;
    }
    EXPECT_GT(tous_caches, 500);
}

TEST(calculer_ombre, a_gap_in_the_wall_lets_the_sight_through)
{
    lecteur l{mur(Qt::black, 18, 22)};
    const masque_vue m = calculer_ombre(60, 40, 10.5, 20.5, l.fonction());
    for (int x = 31; x < 60; ++x)
        EXPECT_TRUE(m.visible(x, 20)) << x;
    EXPECT_FALSE(m.visible(50, 12));
    EXPECT_FALSE(m.visible(50, 28));
}

TEST(calculer_ombre, darkness_is_a_sum_below_90)
{
    struct { QColor c; bool ombre; } table[] = {
        {QColor(30, 30, 29), true}, {QColor(30, 30, 30), false}, {QColor(89, 0, 0), true},
        {QColor(0, 0, 90), false}, {QColor(0, 0, 0), true},
    };
    for (const auto& c : table) {
        lecteur l{mur(c.c)};
        const masque_vue m = calculer_ombre(60, 40, 10.5, 20.5, l.fonction());
        EXPECT_EQ(!m.visible(50, 20), c.ombre) << c.c.name().toStdString();
    }
}

TEST(calculer_ombre, the_observer_s_own_dark_pixel_does_not_blind_it)
{
    QImage img = ouvert(20, 10);
    img.setPixel(5, 5, qRgb(0, 0, 0));
    lecteur l{img};
    const masque_vue m = calculer_ombre(20, 10, 5.5, 5.5, l.fonction());
    EXPECT_EQ(m.ombres(), 0);
}

TEST(calculer_ombre, an_observer_off_the_view_and_empty_views)
{
    lecteur l{mur()};
    // Off the right edge: it looks from the edge's nearest pixel.
    const masque_vue m = calculer_ombre(60, 40, 500, 20.5, l.fonction());
    EXPECT_TRUE(m.visible(59, 20));
    EXPECT_FALSE(m.visible(10, 20));
    EXPECT_EQ(calculer_ombre(60, 40, std::nan(""), 1e300, l.fonction()).vu.size(), 2400u);
    EXPECT_TRUE(calculer_ombre(0, 40, 1, 1, l.fonction()).vu.empty());
    EXPECT_TRUE(calculer_ombre(60, -3, 1, 1, l.fonction()).vu.empty());
}

} // namespace

namespace {

// The dark pixels given once give the sight the colours read pixel by pixel
// give: random walls and noise, observers anywhere (on dark pixels and off
// the view too), views from one pixel up.
TEST(calculer_ombre, the_dark_pixels_given_give_the_sight_of_the_colours_read)
{
    std::mt19937 gen(77);
    struct cas {
        int w, h;
        int blocs;
        bool bruit;
    };
    for (const cas& c : {cas{1, 1, 0, false}, cas{7, 1, 1, false}, cas{1, 9, 1, true}, cas{60, 40, 6, false},
                         cas{120, 80, 12, false}, cas{90, 70, 0, true}}) {
        QImage img = ouvert(c.w, c.h);
        {
            QPainter g(&img);
            std::uniform_int_distribution<int> bx(0, c.w - 1), by(0, c.h - 1), t(1, std::max(1, c.w / 6));
            for (int k = 0; k < c.blocs; ++k)
                g.fillRect(bx(gen), by(gen), t(gen), t(gen), QColor(29, 29, 29));
        }
        if (c.bruit)
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    if (gen() % 3 == 0)
                        img.setPixel(x, y, qRgb(10, 20, 30));
        const std::vector<unsigned char> sombres = pixels_sombres_vue(img);
        ASSERT_EQ(sombres.size(), size_t(c.w) * size_t(c.h));
        lecteur l{img};
        std::uniform_real_distribution<double> ux(-5, c.w + 5), uy(-5, c.h + 5);
        for (int k = 0; k < 12; ++k) {
            const double ox = ux(gen), oy = uy(gen);
            const masque_vue a = calculer_ombre(c.w, c.h, ox, oy, l.fonction());
            const masque_vue b = calculer_ombre(c.w, c.h, ox, oy, sombres);
            ASSERT_EQ(a.vu, b.vu) << c.w << " x " << c.h << " from " << ox << ", " << oy;
        }
    }
    // A list of the wrong size gives no sight rather than reading past it.
    EXPECT_TRUE(calculer_ombre(10, 10, 1, 1, std::vector<unsigned char>(99)).vu.empty());
}

} // namespace
