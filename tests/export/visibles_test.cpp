#include "export/geometrie.h"
#include "export/visibles.h"

#include "view/fond.h"
#include "view/plateau.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace vorlan;

namespace {

constexpr double haut_quart = 1.5707963267948966; // heading up the board

// A 48 x 32 inch board whose picture is `image`, shown in a Map of W x H
// twips; colours are read the way the export reads them in the program.
// A board view that owns its game.
struct avec_jeu {
    jeu jeu_;
};
struct plateau_test : avec_jeu, plateau {
    plateau_test() : plateau(jeu_) {}
};

std::unique_ptr<plateau_test> faire_plateau(const QImage& image, double W, double H)
{
    auto p = std::make_unique<plateau_test>();
    p->j.largeur_plateau = 48;
    p->j.hauteur_plateau = 32;
    p->j.Lefond = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_RGB32));
    p->Map.set_size(static_cast<float>(W), static_cast<float>(H));
    return p;
}

echantillonneur lecteur(const plateau& p)
{
    return [&p](double x, double y) { return couleur_fond(p, x, y); };
}

QImage blanc(int l = 48, int h = 32)
{
    QImage img(l, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Board pixel x = 24 black from top to bottom, except rows [gap0, gap1).
QImage mur(int gap0 = 0, int gap1 = 0)
{
    QImage img = blanc();
    QPainter pa(&img);
    pa.fillRect(24, 0, 1, 32, Qt::black);
    if (gap1 > gap0)
        pa.fillRect(24, gap0, 1, gap1 - gap0, Qt::white);
    return img;
}

void ajouter(voitures& v, double x, double y, const std::string& nom, double angle = haut_quart,
             double w = 1, double h = 2)
{
    std::string fichier = nom;
    fichier.append(".bmp");
    v.Add({.Posx = x, .Posy = y, .Angle = angle, .w = w, .h = h, .Notes = nom, .fichier = fichier});
}

// Who observer i sees, as a string of 0/1 per vehicle ('-' for itself).
std::string vus(voitures& v, int i, const plateau& p)
{
    marquer_visibles(v, i, p.echelle(), lecteur(p));
    std::string s;
    for (int g = 1; g <= v.Count(); ++g)
        s += g == i ? '-' : (v.Item(g).is_touchable() ? '1' : '0');
    return s;
}

TEST(marquer_visibles, walls_hide_and_gaps_show)
{
    // Vehicles at board y = 8, i.e. picture rows 23..24 counted from the top:
    // a gap there only lets the sight through if the y axis is flipped.
    struct cas {
        QImage image;
        const char* attendu_a; // seen by A (vehicle 1)
        const char* attendu_b; // seen by B (vehicle 2)
        const char* quoi;
    } table[] = {
        {blanc(), "-1", "1-", "open board"},
        {mur(), "-0", "0-", "full wall"},
        {mur(21, 27), "-1", "1-", "gap in front of them"},
        {mur(5, 11), "-0", "0-", "gap where an unflipped y would put them"},
    };
    for (const auto& c : table) {
        auto p = faire_plateau(c.image, 12000, 8000);
        voitures v;
        ajouter(v, 10, 8, "a");
        ajouter(v, 38, 8, "b");
        EXPECT_EQ(vus(v, 1, *p), c.attendu_a) << c.quoi;
        EXPECT_EQ(vus(v, 2, *p), c.attendu_b) << c.quoi;
    }
}

TEST(marquer_visibles, slanted_and_rotated_targets_behind_a_wall)
{
    for (double angle : {0.0, 0.4, -1.1, 2.5}) {
        voitures v;
        ajouter(v, 8, 4, "a", angle);
        ajouter(v, 40, 27, "b", angle + 0.7);
        auto ouvert = faire_plateau(blanc(), 12000, 8000);
        EXPECT_EQ(vus(v, 1, *ouvert), "-1") << angle;
        EXPECT_EQ(vus(v, 2, *ouvert), "1-") << angle;
        auto ferme = faire_plateau(mur(), 12000, 8000);
        EXPECT_EQ(vus(v, 1, *ferme), "-0") << angle;
        EXPECT_EQ(vus(v, 2, *ferme), "0-") << angle;
    }
}

TEST(marquer_visibles, vehicles_one_above_the_other)
{
    // Same x, steep sight lines. A band of picture rows 14..17 (board y 14
    // to 18) lies between the two.
    QImage band = blanc();
    QPainter(&band).fillRect(0, 14, 48, 4, Qt::black);
    struct { QImage image; const char* attendu; } table[] = {{blanc(), "-1"}, {band, "-0"}};
    for (const auto& c : table) {
        auto p = faire_plateau(c.image, 12000, 8000);
        voitures v;
        ajouter(v, 24, 4, "a", 0, 1, 2);
        ajouter(v, 24, 28, "b", 0, 0.2, 2);
        EXPECT_EQ(vus(v, 1, *p), c.attendu);
        EXPECT_EQ(vus(v, 2, *p), std::string(c.attendu).substr(1) + "-");
    }
}

TEST(marquer_visibles, a_thin_wall_vanishes_when_the_picture_is_shrunk)
{
    // 10 pixels to the inch, one black column at x = 240 (board x = 24).
    QImage fin = blanc(480, 320);
    QPainter(&fin).fillRect(240, 0, 1, 320, Qt::black);
    const QImage rien = blanc(480, 320);
    struct { const QImage* image; double W, H; const char* attendu; } table[] = {
        {&fin, 72000, 48000, "-0"},  // the column covers 10 screen pixels
        {&rien, 72000, 48000, "-1"}, // the same view without it
        {&fin, 1200, 800, "-1"},     // 6 picture pixels to a screen pixel: column 240 is never shown
    };
    for (const auto& c : table) {
        auto p = faire_plateau(*c.image, c.W, c.H);
        voitures v;
        ajouter(v, 20, 16, "a");
        ajouter(v, 28, 16, "b", haut_quart, 3, 1); // wide enough for the sparse samples at 1200
        EXPECT_EQ(vus(v, 1, *p), c.attendu) << c.W;
    }
}

TEST(marquer_visibles, other_vehicles_never_hide)
{
    auto p = faire_plateau(blanc(), 12000, 8000);
    voitures v;
    ajouter(v, 10, 8, "a");
    ajouter(v, 38, 8, "b");
    ajouter(v, 24, 8, "milieu", 0, 6, 8); // a big vehicle right across the line
    EXPECT_EQ(vus(v, 1, *p), "-11");
    EXPECT_EQ(vus(v, 2, *p), "1-1");
}

TEST(marquer_visibles, marks_of_every_target_are_reset)
{
    auto p = faire_plateau(mur(), 12000, 8000);
    voitures v;
    ajouter(v, 10, 8, "a");
    ajouter(v, 38, 8, "b");
    ajouter(v, 12, 20, "c");
    for (int g = 1; g <= 3; ++g)
        v.Item(g).set_is_touchable(true);
    marquer_visibles(v, 1, repere{p->W(), p->H(), 48, 32}, lecteur(*p));
    EXPECT_TRUE(v.Item(1).is_touchable()) << "the observer's own mark is not touched";
    EXPECT_FALSE(v.Item(2).is_touchable());
    EXPECT_TRUE(v.Item(3).is_touchable());
}

// Target: 2 x 6 inches at (24, 16) turned 45 degrees; its bounding box is
// about [21.17, 26.83] x [13.17, 18.83].
zepion cible_tournee()
{
    zepion g;
    g.set_Posx(24);
    g.set_Posy(16);
    g.set_Angle(0.7853981633974483);
    g.set_w(2);
    g.set_h(6);
    return g;
}

TEST(voit, observer_inside_the_box_sweeps_its_near_horizontal_side)
{
    const zepion g = cible_tournee();
    zepion obs;
    obs.set_Posx(26.3); // inside the box, outside the rectangle, near its bottom-right
    obs.set_Posy(13.7);
    const repere e{12000, 8000, 48, 32};
    const double s = 250;

    // A black board: every sight line stops at its first sample, one step
    // from P towards S, so each sample tells where its S was.
    std::vector<point_pouces> S;
    const echantillonneur noir = [&](double x, double y) {
        const point_pouces r{x / s, (e.H - y) / s};
        S.push_back({obs.Posx() + (r.x - obs.Posx()) * s, obs.Posy() + (r.y - obs.Posy()) * s});
        return qRgb(0, 0, 0);
    };
    EXPECT_FALSE(voit(obs, g, e, noir));

    const double xs[5] = {g.Posx(), g.posxARD(), g.posxARG(), g.posxAVD(), g.posxAVG()};
    const double ys[5] = {g.Posy(), g.posyARD(), g.posyARG(), g.posyAVD(), g.posyAVG()};
    const double xmin = *std::min_element(xs, xs + 5), xmax = *std::max_element(xs, xs + 5);
    const double ymin = *std::min_element(ys, ys + 5);
    // The ends of the bottom side, pushed h beyond: P + (1 + h)(Q - P).
    const double k = 1 + g.h();
    const point_pouces E1{obs.Posx() + k * (xmin - obs.Posx()), obs.Posy() + k * (ymin - obs.Posy())};
    const point_pouces E2{obs.Posx() + k * (xmax - obs.Posx()), obs.Posy() + k * (ymin - obs.Posy())};

    ASSERT_GE(S.size(), 50u);
    ASSERT_LE(S.size(), 51u);
    for (std::size_t n = 0; n < S.size(); ++n) {
        const double f = (n + 1) / 50.0;
        EXPECT_NEAR(S[n].x, E2.x + f * (E1.x - E2.x), 1e-6) << n;
        EXPECT_NEAR(S[n].y, E1.y, 1e-6) << n;
    }
}

TEST(voit, observer_inside_the_box_sees_through_its_near_side)
{
    const zepion g = cible_tournee();
    zepion obs;
    obs.set_Posx(21.7); // inside the box, outside the rectangle, near its top-left
    obs.set_Posy(16.5);
    auto p = faire_plateau(blanc(), 12000, 8000);
    EXPECT_TRUE(voit(obs, g, {12000, 8000, 48, 32}, lecteur(*p)));
    const echantillonneur noir = [](double, double) { return qRgb(30, 29, 30); }; // sum 89
    EXPECT_FALSE(voit(obs, g, {12000, 8000, 48, 32}, noir));
}

TEST(voit, a_dark_sample_inside_the_target_does_not_hide_it)
{
    zepion obs, g;
    obs.set_Posx(10), obs.set_Posy(8), obs.set_Angle(haut_quart);
    g.set_Posx(38), g.set_Posy(8), g.set_Angle(haut_quart), g.set_w(1), g.set_h(2);
    const repere e{12000, 8000, 48, 32};
    const double s = 250;
    // Black exactly where the target lies; and, for contrast, black on a
    // band one inch wide around it.
    const auto dedans = [](double X, double Y) { return std::fabs(X - 38) < 0.5 && std::fabs(Y - 8) < 1; };
    const auto autour = [](double X, double Y) {
        return std::fabs(X - 38) < 1.5 && std::fabs(Y - 8) < 2 && !(std::fabs(X - 38) < 0.5 && std::fabs(Y - 8) < 1);
    };
    const echantillonneur sur_cible = [&](double x, double y) {
        return dedans(x / s, (e.H - y) / s) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    };
    const echantillonneur anneau = [&](double x, double y) {
        return autour(x / s, (e.H - y) / s) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    };
    EXPECT_TRUE(voit(obs, g, e, sur_cible));
    EXPECT_FALSE(voit(obs, g, e, anneau));
}

TEST(voit, dark_means_a_sum_below_90)
{
    zepion obs, g;
    obs.set_Posx(10), obs.set_Posy(8);
    g.set_Posx(38), g.set_Posy(8), g.set_w(1), g.set_h(2);
    const repere e{12000, 8000, 48, 32};
    struct { QRgb c; bool voit; } table[] = {
        {qRgb(30, 30, 30), true},  // 90
        {qRgb(30, 30, 29), false}, // 89
        {qRgb(89, 0, 0), false},
        {qRgb(0, 0, 90), true},
        {0xffffffffu, true},       // outside Map
    };
    for (const auto& c : table) {
        const echantillonneur f = [&](double, double) { return c.c; };
        EXPECT_EQ(voit(obs, g, e, f), c.voit) << std::hex << c.c;
    }
}

// Counts the samples and gives up, as a test failure, long before a loop
// that never ends would.
struct compteur {
    long n = 0;
    QRgb couleur = qRgb(255, 255, 255);
    echantillonneur f()
    {
        return [this](double, double) {
            if (++n > 2'000'000)
                throw std::runtime_error("sampling does not end");
            return couleur;
        };
    }
};

TEST(voit, degenerate_cases_end)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct cas {
        double ox, oy, gx, gy, angle, w, h;
        int attendu; // 1 seen, 0 not seen, -1 only required to end
        long max_echantillons;
        const char* quoi;
    } table[] = {
        {10, 8, 20, 8, 0, 0, 0, 0, 2000, "zero-size target: E1 == E2"},
        {10, 8, 10, 20, 0, 0, 0, 0, 20000, "zero-size target straight above"},
        {20, 8, 20, 8, haut_quart, 1, 2, 1, 10, "coincident vehicles"},
        {20, 8, 20, 8, haut_quart, 0, 0, 0, 10, "coincident zero-size vehicles: P == S"},
        {12, 9, 12, 8, 0, 2, 0, 0, 200000, "observer on a corner of a flat target"},
        {10, 8, nan, 8, 0, 1, 2, 0, 100000, "target at NaN"},
        {10, 8, 20, 8, 0, 1, nan, 0, 100000, "NaN length"},
        {10, 8, inf, 8, 0, 1, 2, 0, 100000, "target at infinity"},
        {10, 8, 20, 8, 0, 1e300, 1e300, -1, 100000, "huge target: squares overflow"},
    };
    for (const auto& c : table) {
        zepion obs, g;
        obs.set_Posx(c.ox), obs.set_Posy(c.oy);
        g.set_Posx(c.gx), g.set_Posy(c.gy), g.set_Angle(c.angle), g.set_w(c.w), g.set_h(c.h);
        compteur k;
        bool r = false;
        EXPECT_NO_THROW(r = voit(obs, g, {12000, 8000, 48, 32}, k.f())) << c.quoi;
        if (c.attendu >= 0) {
            EXPECT_EQ(r, c.attendu == 1) << c.quoi;
        }
        EXPECT_LE(k.n, c.max_echantillons) << c.quoi;
    }
}

TEST(voit, zero_sized_map_ends)
{
    zepion obs, g;
    obs.set_Posx(10), obs.set_Posy(8);
    g.set_Posx(20), g.set_Posy(8), g.set_w(1), g.set_h(2);
    for (double W : {0.0, -100.0}) {
        compteur k;
        EXPECT_NO_THROW(voit(obs, g, {W, W, 48, 32}, k.f())) << W;
        EXPECT_LE(k.n, 100000) << W;
    }
}

} // namespace
