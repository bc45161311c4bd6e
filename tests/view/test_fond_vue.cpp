/*
 * Checks the painted board against the point-by-point colour reader: one random picture is drawn
 * into surfaces of several sizes and origins, grabbed back, and compared pixel by pixel.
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
TEST(peindre_fond, a_surface_holds_what_couleur_fond_reads)
{
    plateau p;
    QImage img(37, 23, QImage::Format_RGB32);
    // The fixed seed gives the same picture on every run, so a mismatch can be reproduced.
    std::mt19937 gen(5);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(int(gen() % 256), int(gen() % 256), int(gen() % 256)));
    p.Lefond = std::make_shared<const QImage>(img);
    p.largeur_plateau = 30;
    p.hauteur_plateau = 20;
    // Sizes are in twips, 15 to a pixel: 1800 x 1200 is 120 x 80 pixels, while 333 x 222 is not a
    // whole number of pixels.
    struct { double ox, oy; float W, H; } table[] = {
        {0, 0, 1800, 1200}, {3.5, 1.25, 1815, 1207}, {-2, 4, 6000, 4000}, {0, 0, 333, 222},
    };
    for (const auto& c : table) {
        p.origine_x = c.ox;
        p.origine_y = c.oy;
        picture_box vue;
        vue.set_size(c.W, c.H);
        vue.set_background(qRgb(1, 2, 3));
        vue.set_memoire(true);
        vue.cls();
        peindre_fond(vue, p);
        const QImage g = vue.grab(QRect(0, 0, vue.pixel_width(), vue.pixel_height()));
        int fonds = 0;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x) {
                // The half addresses the pixel's centre: pixel 0 is read at 7.5 twips, away from
                // its edges.
                const QRgb lu = couleur_fond(p, vue, (x + 0.5) * 15, (y + 0.5) * 15);
                ASSERT_EQ(g.pixel(x, y), lu) << x << "," << y << " size " << c.W;
                fonds += lu == qRgb(1, 2, 3);
            }
        // Only the 3.5, 1.25 origin gets this check.
        if (c.ox > 0)
            EXPECT_GT(fonds, 0) << "the picture should leave some background";
    }
    // Map is the surface couleur_fond reads by default.
    p.Map.set_size(1800, 1200);
    EXPECT_EQ(couleur_fond(p, 100, 100), couleur_fond(p, p.Map, 100, 100));
}

} // namespace
