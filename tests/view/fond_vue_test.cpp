/*
 * Compares peindre_fond with couleur_fond at pixel centres, for origins and sizes that give uneven
 * scales. The first part passes the game, a repere and a surface explicitly; the second uses the
 * plateau overloads, which work on Map. Both functions must map board to pixels with the same
 * rounding, or the comparison fails at the edges of picture pixels.
 */
#include "view/fond.h"
#include "view/plateau.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>

using namespace vorlan;

namespace {

// The board painted into any surface holds, pixel for pixel, the colour
// couleur_fond reads there: the view pictures count on it.
TEST(peindre_fond, any_surface_holds_what_couleur_fond_reads)
{
    jeu j;
    QImage img(37, 23, QImage::Format_RGB32);
    // The fixed seed repeats the same picture on each run, so a failing pixel can be found again.
    std::mt19937 gen(5);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(int(gen() % 256), int(gen() % 256), int(gen() % 256)));
    j.Lefond = std::make_shared<const QImage>(img);
    j.largeur_plateau = 30;
    j.hauteur_plateau = 20;
    struct { double ox, oy; float W, H; } table[] = {
        {0, 0, 1800, 1200}, {3.5, 1.25, 1815, 1207}, {-2, 4, 6000, 4000}, {0, 0, 333, 222},
    };
    for (const auto& c : table) {
        j.origine_x = c.ox;
        j.origine_y = c.oy;
        picture_box vue;
        vue.set_size(c.W, c.H);
        vue.set_background(qRgb(1, 2, 3));
        vue.set_memoire(true);
        vue.cls();
        // Built from the surface's own size after set_size, and handed to both functions so that
        // they share one scale.
        const repere e{vue.width(), vue.height(), 30, 20};
        peindre_fond(vue, j, e);
        const QImage g = vue.grab(QRect(0, 0, vue.pixel_width(), vue.pixel_height()));
        int fonds = 0;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x) {
                const QRgb lu = couleur_fond(j, e, qRgb(1, 2, 3), (x + 0.5) * 15, (y + 0.5) * 15);
                ASSERT_EQ(g.pixel(x, y), lu) << x << "," << y << " size " << c.W;
                fonds += lu == qRgb(1, 2, 3);
            }
        // A positive origin shifts the picture left, leaving a strip uncovered at the right.
        if (c.ox > 0) {
            EXPECT_GT(fonds, 0) << "the picture should leave some background";
        }
    }
    // Map is the surface the board view paints and reads.
    plateau p{j};
    // j still holds the origins of the last table row, both 0.
    p.Map.set_size(1800, 1200);
    p.Map.set_memoire(true);
    p.Map.cls();
    peindre_fond(p);
    for (int y = 0; y < p.Map.pixel_height(); y += 7)
        for (int x = 0; x < p.Map.pixel_width(); x += 5)
            ASSERT_EQ(p.Map.pixel(x, y), couleur_fond(p, (x + 0.5) * 15, (y + 0.5) * 15)) << x << "," << y;
}

} // namespace
