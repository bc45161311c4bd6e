#include "export/visibles.h"

#include "files/pieces.h"
#include "view/fond.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>

using namespace vorlan;

namespace vorlan {
// The way's name in GoogleTest's messages.
void PrintTo(noyau_visees k, std::ostream* os)
{
    *os << nom_noyau(k);
}
} // namespace vorlan

namespace {

// A board picture of w x h pixels, light, with dark blocks, thin dark walls
// (one pixel wide, which a coarse reading would miss) and grey that is just
// dark (sum 87) or just light (sum 90).
QImage plateau_sombre(int w, int h, unsigned graine)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 210, 190));
    std::mt19937 gen(graine);
    std::uniform_int_distribution<int> x(0, w - 1), y(0, h - 1), t(1, std::max(2, w / 10));
    QPainter g(&img);
    for (int k = 0; k < 12; ++k)
        g.fillRect(x(gen), y(gen), t(gen), t(gen), QColor(20, 20, 30));
    g.setPen(QColor(29, 29, 29));
    for (int k = 0; k < 4; ++k)
        g.drawLine(x(gen), y(gen), x(gen), y(gen));
    g.fillRect(x(gen), y(gen), t(gen), t(gen), QColor(30, 30, 30)); // sum 90: light
    g.end();
    return img;
}

struct cas_plateau {
    const char* quoi;
    int w, h;                // board picture pixels
    double origine_x, origine_y;
    repere e;                // the view
    QImage::Format format;
    bool sans_image;
    bool bruit = false; // every pixel dark or light at random
};

const cas_plateau plateaux[] = {
    {"picture larger than the view", 1440, 960, 0, 0, {12015, 8010, 48, 32}, QImage::Format_RGB32, false},
    {"picture smaller than the view", 48, 32, 0, 0, {12015, 8010, 48, 32}, QImage::Format_RGB32, false},
    {"shifted origin, background shows", 300, 200, 3.5, -2.25, {12015, 8010, 48, 32}, QImage::Format_RGB32, false},
    {"large view (larger blocks)", 480, 320, 0, 0, {60075, 40050, 48, 32}, QImage::Format_RGB32, false},
    {"paletted picture", 96, 64, 0, 0, {12015, 8010, 48, 32}, QImage::Format_Indexed8, false},
    {"premultiplied picture", 96, 64, 0, 0, {12015, 8010, 48, 32}, QImage::Format_ARGB32_Premultiplied, false},
    {"no picture", 0, 0, 0, 0, {12015, 8010, 48, 32}, QImage::Format_RGB32, true},
    {"noisy picture, large view", 400, 260, 0, 0, {60075, 40050, 48, 32}, QImage::Format_RGB32, false, true},
};

jeu faire_jeu(const cas_plateau& c, unsigned graine)
{
    jeu j;
    j.largeur_plateau = 48;
    j.hauteur_plateau = 32;
    j.origine_x = c.origine_x;
    j.origine_y = c.origine_y;
    if (!c.sans_image) {
        QImage img = plateau_sombre(c.w, c.h, graine);
        if (c.bruit) {
            std::mt19937 gen(graine);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    img.setPixel(x, y, gen() % 2 ? qRgb(20, 20, 30) : qRgb(200, 210, 190));
        }
        if (c.format != QImage::Format_RGB32)
            img = img.convertToFormat(c.format);
        j.Lefond = std::make_shared<const QImage>(img);
    }
    return j;
}

TEST(couleurs_plateau, gives_couleur_fond_at_every_point)
{
    for (const cas_plateau& c : plateaux) {
        for (QRgb fond : {qRgb(58, 74, 90), qRgb(10, 10, 10)}) {
            const jeu j = faire_jeu(c, 5);
            const couleurs_plateau t(j, c.e, fond);
            std::mt19937 gen(17);
            std::uniform_real_distribution<double> x(-40, c.e.W + 40), y(-40, c.e.H + 40);
            for (int k = 0; k < 20000; ++k) {
                const double px = x(gen), py = y(gen);
                const QRgb attendu = couleur_fond(j, c.e, fond, px, py);
                ASSERT_EQ(t(px, py), attendu) << c.quoi << " at " << px << ", " << py;
                const bool sombre = qRed(attendu) + qGreen(attendu) + qBlue(attendu) < 90;
                ASSERT_EQ(t.sombre(px, py), sombre) << c.quoi << " at " << px << ", " << py;
                double clair;
                ASSERT_EQ(t.sombre(px, py, clair), sombre) << c.quoi;
            }
            // Pixel edges and points that are no number.
            const double nan = std::numeric_limits<double>::quiet_NaN();
            const double inf = std::numeric_limits<double>::infinity();
            for (auto [px, py] : {std::pair{0.0, 0.0}, std::pair{15.0, 15.0}, std::pair{-1e-9, 3.0},
                                  std::pair{c.e.W - 1e-9, c.e.H - 1e-9}, std::pair{c.e.W, 0.0},
                                  std::pair{nan, 3.0}, std::pair{3.0, inf}, std::pair{-inf, -inf}})
                ASSERT_EQ(t(px, py), couleur_fond(j, c.e, fond, px, py)) << c.quoi << " at " << px << ", " << py;
        }
    }
}

// The promise the sight lines' jumps rest on: nothing dark closer than
// rayon_clair along either axis, checked against every pixel of the view.
TEST(couleurs_plateau, nothing_dark_within_the_clear_distance)
{
    for (const cas_plateau& c : plateaux) {
        const jeu j = faire_jeu(c, 8);
        const couleurs_plateau t(j, c.e, qRgb(10, 10, 10));
        const int w = static_cast<int>(std::lround(c.e.W / 15)), h = static_cast<int>(std::lround(c.e.H / 15));
        std::mt19937 gen(3);
        std::uniform_real_distribution<double> x(0, c.e.W), y(0, c.e.H);
        int loin = 0;
        const int points = w * h > 4000000 ? 40 : 300;
        for (int k = 0; k < points; ++k) {
            const double px = x(gen), py = y(gen);
            double clair;
            t.sombre(px, py, clair);
            EXPECT_EQ(clair, t.rayon_clair(px, py));
            if (clair > 1)
                ++loin;
            // Every pixel that could lie closer than `clair`.
            const double u = px / 15, v = py / 15;
            const int r = static_cast<int>(std::ceil(clair)) + 1;
            for (int ny = std::max(0, int(v) - r); ny <= std::min(h - 1, int(v) + r); ++ny)
                for (int nx = std::max(0, int(u) - r); nx <= std::min(w - 1, int(u) + r); ++nx) {
                    if (!t.sombre((nx + 0.5) * 15, (ny + 0.5) * 15))
                        continue;
                    // The dark pixel's nearest point to (u, v), along each axis.
                    const double dx = std::max({0.0, nx - u, u - (nx + 1)});
                    const double dy = std::max({0.0, ny - v, v - (ny + 1)});
                    ASSERT_GE(std::max(dx, dy), clair) << c.quoi << " at " << u << ", " << v << " dark " << nx << ", " << ny;
                }
        }
        if (!c.sans_image)
            EXPECT_GT(loin, 0) << c.quoi; // the jumps do happen
    }
}

// Vehicles spread with a fixed seed, some on one vertical or one horizontal
// (sight lines along an axis), some overlapping.
void vehicules(voitures& v, unsigned graine, int n)
{
    std::mt19937 gen(graine);
    std::uniform_real_distribution<double> x(0.5, 47.5), y(0.5, 31.5), a(-3.2, 3.2), l(0.3, 2.5);
    for (int i = 1; i <= n; ++i) {
        double px = x(gen), py = y(gen);
        if (i % 7 == 0 && i > 1)
            px = v.Item(i - 1).Posx();
        if (i % 11 == 0 && i > 1)
            py = v.Item(i - 1).Posy();
        const double w = l(gen);
        v.Add({.Posx = px, .Posy = py, .Angle = i % 5 == 0 ? 0 : a(gen), .w = w, .h = w * 2,
               .Notes = "V" + std::to_string(i), .fichier = "p" + std::to_string(i) + ".bmp"});
    }
}

// Each build of the sight lines through the tables this processor runs;
// one it cannot run is reported skipped with the reason.
class voit_noyau : public testing::TestWithParam<noyau_visees> {
protected:
    void SetUp() override
    {
        const resultat r = noyau_possible(GetParam());
        if (!r)
            GTEST_SKIP() << r.message.toStdString();
    }
};

INSTANTIATE_TEST_SUITE_P(noyaux, voit_noyau, testing::ValuesIn(noyaux_visees),
                         [](const testing::TestParamInfo<noyau_visees>& i) { return nom_noyau(i.param); });

// The sight lines read through the tables, jumps and all, see exactly what
// they see through couleur_fond behind a std::function.
TEST_P(voit_noyau, the_tables_see_what_couleur_fond_sees)
{
    const noyau_visees k = GetParam();
    int vus = 0, caches = 0;
    for (const cas_plateau& c : plateaux) {
        for (unsigned graine : {1u, 2u}) {
            const jeu j = faire_jeu(c, graine);
            const QRgb fond = graine == 1 ? qRgb(58, 74, 90) : qRgb(10, 10, 10);
            const couleurs_plateau t(j, c.e, fond);
            const echantillonneur f = [&](double x, double y) { return couleur_fond(j, c.e, fond, x, y); };
            voitures v;
            vehicules(v, graine * 31, 40);
            // Two observers off the board, whose sight lines come in from
            // beyond the view's edge.
            v.Add({.Posx = -2.5, .Posy = 10, .Angle = 0.3, .w = 1, .h = 2, .Notes = "dehors", .fichier = "d.bmp"});
            v.Add({.Posx = 30, .Posy = 33.5, .Angle = 2, .w = 1, .h = 2, .Notes = "haut", .fichier = "h.bmp"});
            for (int a = 1; a <= v.Count(); ++a) {
                double u, w;
                centre_vue(v.Item(a), c.e, u, w);
                const rayons_libres libres(t, u, w);
                for (int b = 1; b <= v.Count(); ++b) {
                    if (a == b)
                        continue;
                    const bool attendu = voit(v.Item(a), v.Item(b), c.e, f);
                    // Without asking, as the view files call it, or by the
                    // build under test.
                    const cible_vue g(v.Item(b));
                    const bool seul = k == noyau_visees::automatique;
                    ASSERT_EQ(seul ? voit(v.Item(a), v.Item(b), c.e, t) : voit(v.Item(a), g, c.e, t, nullptr, k), attendu)
                        << c.quoi << " graine " << graine << " " << a << " -> " << b;
                    // And with the observer's free distances, lines taken
                    // from the middle out.
                    ASSERT_EQ(seul ? voit(v.Item(a), v.Item(b), c.e, t, &libres) : voit(v.Item(a), g, c.e, t, &libres, k),
                              attendu)
                        << c.quoi << " graine " << graine << " " << a << " -> " << b << " (rayons_libres)";
                    (attendu ? vus : caches)++;
                }
            }
        }
    }
    // Both answers are well represented.
    EXPECT_GT(vus, 1000);
    EXPECT_GT(caches, 1000);
}

// The promise of the free distances: walking from the point along any
// direction, no dark pixel is met before libre() of that direction, from
// points in the open, on dark pixels, on pixel edges and off the view.
TEST(rayons_libres, nothing_dark_before_the_free_distance)
{
    for (const cas_plateau& c : plateaux) {
        for (QRgb fond : {qRgb(58, 74, 90), qRgb(10, 10, 10)}) {
            const jeu j = faire_jeu(c, 6);
            const couleurs_plateau t(j, c.e, fond);
            // However many dark edges, a bounded number of squares.
            EXPECT_LE(t.bords().size(), 6000u) << c.quoi;
            const double w = c.e.W / 15, h = c.e.H / 15;
            std::mt19937 gen(11);
            std::uniform_real_distribution<double> x(-20, w + 20), y(-20, h + 20), a(0, 2 * M_PI);
            int loin = 0, rayons = 0;
            const int points = w * h > 4000000 ? 6 : 30;
            for (int k = 0; k < points; ++k) {
                double u = x(gen), v = y(gen);
                if (k % 5 == 1) // on a pixel's corner
                    u = std::floor(u), v = std::floor(v);
                const rayons_libres r(t, u, v);
                for (int d = 0; d < 64; ++d) {
                    // Random directions, the axes and the diagonals.
                    const double theta = d < 8 ? d * M_PI / 4 : a(gen);
                    const double du = std::cos(theta), dv = std::sin(theta);
                    const double libre = r.libre(du, dv);
                    ++rayons;
                    if (libre > 5)
                        ++loin;
                    const double fin = std::min(libre, std::hypot(w, h) + 60);
                    for (double s = 0; s < fin; s += 0.02) {
                        const double pu = u + s * du, pv = v + s * dv;
                        ASSERT_FALSE(t.pixel_sombre(static_cast<int>(std::floor(pu)), static_cast<int>(std::floor(pv))))
                            << c.quoi << " from " << u << ", " << v << " towards " << theta << ": dark at " << s
                            << " before " << libre;
                    }
                }
            }
            // The distances are of use where most of the view is not dark
            // (on noise, dark pixels are everywhere near).
            if (!c.sans_image && !c.bruit) {
                EXPECT_GT(loin, rayons / 4) << c.quoi;
            }
        }
    }
}

// pixel_sombre is sombre() at the pixel's centre.
TEST(couleurs_plateau, pixel_sombre_is_sombre_at_the_pixel)
{
    for (const cas_plateau& c : plateaux) {
        const jeu j = faire_jeu(c, 9);
        const couleurs_plateau t(j, c.e, qRgb(10, 10, 10));
        const int w = static_cast<int>(std::lround(c.e.W / 15)), h = static_cast<int>(std::lround(c.e.H / 15));
        for (int y = -2; y < h + 2; y += 3)
            for (int x = -2; x < w + 2; x += 3)
                ASSERT_EQ(t.pixel_sombre(x, y), t.sombre((x + 0.5) * 15, (y + 0.5) * 15)) << c.quoi << " " << x << ", " << y;
    }
}

QByteArray lire(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// "Save visible" on 128 vehicles writes, byte for byte, the view files that
// the sight lines write when they read couleur_fond itself.
TEST(sauver_visibles, writes_at_128_vehicles_the_files_of_couleur_fond)
{
    for (const repere& e : {repere{12015, 8010, 48, 32}, repere{60075, 40050, 48, 32}}) {
        QTemporaryDir a, b;
        jeu j = faire_jeu(plateaux[0], 4);
        vehicules(j.voitures, 128, 128);
        const QRgb fond = qRgb(58, 74, 90);
        j.dossier = a.path();
        const resultat_visibles r = sauver_visibles(j, e, fond, QChar(','));
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.fichiers.size(), 128);

        jeu k = faire_jeu(plateaux[0], 4);
        vehicules(k.voitures, 128, 128);
        const echantillonneur f = [&](double x, double y) { return couleur_fond(k, e, fond, x, y); };
        const resultat_visibles s = ecrire_vues(k.voitures, e, f, QChar(','), {}, b.path());
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(r.vus, s.vus);
        size_t listes = 0;
        for (const QString& n : r.fichiers) {
            EXPECT_EQ(lire(QDir(a.path()).filePath(n)), lire(QDir(b.path()).filePath(n))) << n.toStdString();
            listes += r.vus[size_t(r.fichiers.indexOf(n))].size();
        }
        // Neither everyone nor no one seen.
        EXPECT_GT(listes, 128u * 4);
        EXPECT_LT(listes, 128u * 100);
        for (int i = 1; i <= 128; ++i)
            EXPECT_EQ(j.voitures.Item(i).is_touchable(), k.voitures.Item(i).is_touchable()) << i;
    }
}

} // namespace

// Vehicles in a column but for the last bits of their x: a sight line
// from one to another is all but vertical, and the walk's rounding of
// m x + k throws its first sample into the target above, which the plain
// walk then sees. The free distances, each way, see exactly that too.
TEST(rayons_libres, an_all_but_vertical_line_sees_what_the_plain_walk_sees)
{
    jeu j;
    j.largeur_plateau = 48;
    j.hauteur_plateau = 32;
    j.origine_x = 3.75;
    j.origine_y = -2.25;
    const QRgb fond = qRgb(58, 74, 90);
    const repere e{12015 * 1.6, 8010 * 1.6, 48, 32};
    voitures v;
    const double x = 61.952391851682307;
    v.Add({.Posx = x, .Posy = 2.2922713054093222, .Angle = 2.0642479604090512e-127, .w = 7.25, .h = 3, .Notes = "A",
           .fichier = "a.bmp"});
    v.Add({.Posx = x, .Posy = 3.8108491645685518, .Angle = 2.3561944901923448, .w = 7.125, .h = 1, .Notes = "B",
           .fichier = "b.bmp"});
    const couleurs_plateau t(j, e, fond);
    const echantillonneur plain = [&](double px, double py) { return couleur_fond(j, e, fond, px, py); };
    for (noyau_visees noyau : {noyau_visees::base, noyau_visees::avx2}) {
        if (!noyau_possible(noyau))
            continue;
        for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
            double u, w;
            centre_vue(v.Item(a), e, u, w);
            const rayons_libres libres(t, u, w);
            EXPECT_EQ(voit(v.Item(a), cible_vue(v.Item(b)), e, t, &libres, noyau), voit(v.Item(a), v.Item(b), e, plain))
                << nom_noyau(noyau) << ": " << a << " towards " << b;
        }
    }
}
