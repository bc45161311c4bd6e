#include "model/pi.h"
#include "view/dessin.h"
#include "view/picture_box.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

using namespace vorlan;

namespace vorlan {
// The way's name in GoogleTest's messages.
void PrintTo(noyau_rotation k, std::ostream* os)
{
    *os << nom_noyau(k);
}
} // namespace vorlan

namespace {

constexpr QRgb blanc = 0xffffffffu;
constexpr QRgb noir = 0xff000000u;

// The rotation written straight from its definition, one rounding call per
// coordinate and one pixel read per sample: the yardstick for the fast one.
image_tournee reference(const QImage& src, float Ws, float Hs, double theta)
{
    const double S = std::sin(-theta), C = std::cos(-theta);
    const double ws = Ws, hs = Hs;
    const long xs[4] = {0, nint(-hs * S), nint(ws * C - hs * S), nint(ws * C)};
    const long ys[4] = {0, nint(hs * C), nint(hs * C + ws * S), nint(ws * S)};
    const long wt = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
    const long ht = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
    image_tournee out;
    out.width = static_cast<float>(wt);
    out.height = static_cast<float>(ht);
    const long SWp = nint(wt / 15.0), SHp = nint(ht / 15.0);
    if (SWp <= 0 || SHp <= 0)
        return out;
    out.image = QImage(SWp, SHp, QImage::Format_RGB32);
    out.image.fill(blanc);
    const int SW = src.width(), SH = src.height();
    for (long i = 0; i <= nint(2.0 * SH); ++i) {
        for (long j = 0; j <= nint(2.0 * SW); ++j) {
            const long E = nint((j - SW) * C - (i - SH) * S + SWp);
            const long F = nint((j - SW) * S + (i - SH) * C + SHp);
            const double x = j / 2.0, y = i / 2.0;
            QRgb colour = blanc;
            if (x < SW && y < SH)
                colour = src.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
            const double dx = std::floor(E / 2.0), dy = std::floor(F / 2.0);
            if (dx >= 0 && dy >= 0 && dx < SWp && dy < SHp)
                out.image.setPixel(static_cast<int>(dx), static_cast<int>(dy), (colour & 0xffffff) | noir);
        }
    }
    return out;
}

// A w x h white picture with one black pixel at each corner.
QImage coins(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(blanc);
    img.setPixel(0, 0, noir);
    img.setPixel(w - 1, 0, noir);
    img.setPixel(0, h - 1, noir);
    img.setPixel(w - 1, h - 1, noir);
    return img;
}

std::set<std::pair<int, int>> noirs(const QImage& img)
{
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == noir)
                s.insert({x, y});
    return s;
}

bool all_black_or_white(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != noir && img.pixel(x, y) != blanc)
                return false;
    return true;
}

// The exactness tests run once for each way of turning (noyau_rotation):
// each way this processor runs against the same yardsticks, each one it
// cannot run reported skipped with the reason.
class tourner_image_noyau : public testing::TestWithParam<noyau_rotation> {
protected:
    void SetUp() override
    {
        const resultat r = noyau_possible(GetParam());
        if (!r)
            GTEST_SKIP() << r.message.toStdString();
    }

    // Turns with the way under test, whole (as tourner_image does) and in
    // `bandes` bands (as the threads do, when bandes > 0), and checks the
    // way taken: the one asked for, or, where the picture does not allow
    // it, the one taken without asking.
    struct essai {
        image_tournee tout, parts;
    };
    essai tourner(const QImage& src, float ws, float hs, double theta, int bandes)
    {
        const noyau_rotation k = GetParam();
        essai e;
        e.tout = tourner_image(src, ws, hs, theta, 1, k);
        rotation r(src, ws, hs, theta, k);
        const noyau_rotation pris = r.noyau();
        EXPECT_NE(pris, noyau_rotation::automatique);
        if (pris != k) {
            const noyau_rotation seul = rotation(src, ws, hs, theta).noyau();
            // Fixed point gives way to double within 1.5 degrees of the axes.
            const bool repli = pris == seul
                               || (k == noyau_rotation::inverse_fixe && pris == noyau_rotation::inverse_double);
            EXPECT_TRUE(repli) << nom_noyau(pris) << " taken, " << nom_noyau(seul) << " without asking";
        }
        EXPECT_TRUE(noyau_possible(pris).ok) << nom_noyau(pris);
        if (r.bandes_max() > 0) {
            ++cas_;
            pris_ += pris == k;
            ++vus_[static_cast<size_t>(pris)];
        }
        const int n = std::min(bandes, r.bandes_max());
        for (int b = 0; b < n; ++b)
            r.bande(b, n);
        if (n > 0)
            e.parts = r.resultat();
        return e;
    }

    // After the cases: the way under test was taken, not one beside it. The
    // forward ways are taken on every picture; the inverse ones away from
    // the axes, on most of the cases of the tables here.
    void verifier_pris()
    {
        const noyau_rotation k = GetParam();
        std::string vus;
        for (noyau_rotation v : noyaux_rotation)
            if (vus_[static_cast<size_t>(v)] > 0)
                vus += std::string(" ") + nom_noyau(v) + " " + std::to_string(vus_[static_cast<size_t>(v)]);
        std::printf("%s: %d pictures, taken:%s\n", nom_noyau(k), cas_, vus.c_str());
        ASSERT_GT(cas_, 0);
        if (k == noyau_rotation::automatique)
            return;
        if (k == noyau_rotation::en_avant || k == noyau_rotation::en_avant_avx2
            || k == noyau_rotation::en_avant_avx512)
            EXPECT_EQ(pris_, cas_);
        else
            EXPECT_GT(2 * pris_, cas_);
    }

private:
    int cas_ = 0, pris_ = 0;
    int vus_[std::size(noyaux_rotation)] = {};
};

std::string nom_du_cas(const testing::TestParamInfo<noyau_rotation>& info)
{
    return nom_noyau(info.param);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(noyaux, tourner_image_noyau, testing::ValuesIn(noyaux_rotation), nom_du_cas);

// The 3 x 5 corner picture (45 x 75 twips) at the headings worth checking.
// With SW = 3, SH = 5 and the work box SW' x SH', the samples (j, i) of the
// source pixel (sx, sy) are j in {2sx, 2sx+1}, i in {2sy, 2sy+1}; the loops
// run i outer, j inner, so for one target pixel the sample with the larger
// (i, j) wins.
TEST_P(tourner_image_noyau, corner_picture_lands_where_derived)
{
    struct cas {
        const char* nom;
        double theta;
        float largeur, hauteur; // twips
        std::set<std::pair<int, int>> noirs;
    };
    const cas table[] = {
        // theta 0: S = -0, C = 1, box 45 x 75, SW' = 3, SH' = 5, E = j and
        // F = i: every sample lands on its own pixel, the picture unchanged.
        {"0", 0, 45, 75, {{0, 0}, {2, 0}, {0, 4}, {2, 4}}},
        // theta pi/2: S = -1, C ~ 1.6e-15. Corners (0,0), (75,0), (75,-45),
        // (0,-45): box 75 x 45, SW' = 5, SH' = 3. E = i, F = 6 - j, so the
        // target pixel is (i >> 1, (6 - j) >> 1). Target row 2 gets j = 1
        // (sx 0) then j = 2 (sx 1), row 1 gets j = 3 (sx 1) then j = 4 (sx 2),
        // row 0 gets j = 5 (sx 2) then j = 6 (beyond the edge, white). Only
        // source column 2 survives, in row 1: sources (2, 0) and (2, 4) give
        // target pixels (0, 1) and (4, 1). Source column 0 is overwritten.
        {"pi/2", PI / 2, 75, 45, {{0, 1}, {4, 1}}},
        // theta pi: S ~ -3.2e-15, C = -1. Box 45 x 75, SW' = 3, SH' = 5,
        // E = 6 - j, F = 10 - i. Along x as above: target column 2 holds sx 1,
        // column 1 sx 2, column 0 white; along y: row 4 holds sy 1, ... row 1
        // sy 4, row 0 white. Only source (2, 4) survives, at (1, 1).
        {"pi", PI, 45, 75, {{1, 1}}},
        // theta -pi/4: S ~ C ~ 0.70711. Corners (0,0), (-53,53), (-21,85),
        // (32,32): box 85 x 85, SW' = SH' = nint(5.67) = 6.
        // E = nint(0.7071 (j - i + 2) + 6), F = nint(0.7071 (j + i - 8) + 6).
        // Source (0,0), samples (j,i) = (0,0) (1,0) (0,1) (1,1), lands on
        // (3,0) (4,0) (3,0) (3,1); no later sample reaches (3,0) or (4,0),
        // while (3,1) is taken by the white (1,2) and (2,2).
        // Source (2,0): (4,0) (5,0) (4,1) (5,1) -> (5,1) (5,2) (5,2) (5,2);
        // (5,2) is then taken by (6,1), beyond the right edge, white.
        // Source (0,4): (0,8) (1,8) (0,9) (1,9) -> (1,3) (1,3) (0,3) (1,3);
        // (0,3) is then taken by (0,10), beyond the bottom edge, white.
        // Source (2,4): (4,8) (5,8) (4,9) (5,9) -> (2,4) (2,5) (2,5) (2,5);
        // (2,5) is then taken by (6,9), white.
        {"-pi/4", -PI / 4, 85, 85, {{3, 0}, {4, 0}, {5, 1}, {1, 3}, {2, 4}}},
        // theta 3 pi/4: S ~ C ~ -0.70711. Corners (0,0), (53,-53), (21,-85),
        // (-32,-32): box 85 x 85, SW' = SH' = 6.
        // E = nint(0.7071 (i - j - 2) + 6), F = nint(0.7071 (8 - j - i) + 6).
        // Source (0,0): (0,0) (1,0) (0,1) (1,1) -> (2,6) outside, (2,5) x3;
        // (2,5) is then taken by the white (2,1) and (1,2).
        // Source (2,0): (4,0) (5,0) (4,1) (5,1) -> (1,4) (0,4) (1,4) (1,3);
        // (1,3) is then taken by the white (4,2); (1,4) and (0,4) keep black.
        // Source (0,4): (0,8) (1,8) (0,9) (1,9) -> (5,3) (5,2) (5,2) (5,2);
        // (5,2) is then taken by the white (2,9) and (1,10).
        // Source (2,4): (4,8) (5,8) (4,9) (5,9) -> (3,1) (3,1) (4,1) (3,1);
        // (4,1) is then taken by (4,10), beyond the bottom edge, white.
        {"3pi/4", 3 * PI / 4, 85, 85, {{3, 1}, {5, 3}, {0, 4}, {1, 4}}},
    };
    const QImage src = coins(3, 5);
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        const image_tournee r = tourner(src, 45, 75, c.theta, 0).tout;
        EXPECT_EQ(r.width, c.largeur);
        EXPECT_EQ(r.height, c.hauteur);
        ASSERT_EQ(r.image.width(), nint(c.largeur / 15.0));
        ASSERT_EQ(r.image.height(), nint(c.hauteur / 15.0));
        EXPECT_TRUE(all_black_or_white(r.image));
        EXPECT_EQ(noirs(r.image), c.noirs);
        EXPECT_EQ(r.image, reference(src, 45, 75, c.theta).image);
    }
}

// Heading 0 (theta = -pi/2) turns the picture a quarter turn clockwise: the
// box swaps its sides and the picture's top (the piece's front) goes right.
TEST(tourner_image, heading_zero_swaps_the_box_and_puts_the_front_right)
{
    // 4 x 6 pixels, 60 x 90 twips, its two top rows red.
    QImage src(4, 6, QImage::Format_RGB32);
    src.fill(blanc);
    for (int x = 0; x < 4; ++x) {
        src.setPixel(x, 0, qRgb(255, 0, 0));
        src.setPixel(x, 1, qRgb(255, 0, 0));
    }
    const image_tournee r = tourner_image(src, 60, 90, -PI / 2);
    EXPECT_EQ(r.width, 90);
    EXPECT_EQ(r.height, 60);
    ASSERT_EQ(r.image.size(), QSize(6, 4));
    // S = 1, C ~ 1.6e-15: E = 12 - i, F = j. Target column 5 takes i = 1
    // then i = 2 (source row 1, red); column 4 takes i = 3 (red) then i = 4
    // (source row 2, white); column 0 takes i = 11 then i = 12, beyond the
    // bottom edge, white.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(r.image.pixel(5, y), qRgb(255, 0, 0)) << y;
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(r.image.pixel(x, y), blanc) << x << "," << y;
    }
}

// A sample half a pixel beyond the right or bottom edge reads as white, so
// a black picture gains a white edge, never a black one, where those
// samples land last.
TEST(tourner_image, beyond_edge_samples_are_white)
{
    QImage src(3, 5, QImage::Format_RGB32);
    src.fill(noir);
    // At theta 0 the beyond-edge samples fall outside the box: unchanged.
    const image_tournee zero = tourner_image(src, 45, 75, 0);
    EXPECT_EQ(zero.image, src);
    // At pi the target pixel is ((6 - j) >> 1, (10 - i) >> 1): column 0 and
    // row 0 are last reached by j = 6 and i = 10, the white samples.
    const image_tournee pi = tourner_image(src, 45, 75, PI);
    ASSERT_EQ(pi.image.size(), QSize(3, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pi.image.pixel(x, y), (x == 0 || y == 0) ? blanc : noir) << x << "," << y;
}

TEST(tourner_image, zero_size_piece_has_no_image)
{
    const struct { float ws, hs; double theta; float w, h; } cases[] = {
        {0, 75, 0, 0, 75},
        {45, 0, 0, 45, 0},
        {0, 0, -PI / 4, 0, 0},
        {0, 75, -PI / 2, 75, 0},
    };
    for (const auto& c : cases) {
        const image_tournee r = tourner_image(QImage(), c.ws, c.hs, c.theta);
        EXPECT_EQ(r.width, c.w);
        EXPECT_EQ(r.height, c.h);
        EXPECT_TRUE(r.image.isNull());
    }
    // A line of a piece turned 45 degrees has a box but nothing to show.
    const image_tournee diag = tourner_image(QImage(), 0, 75, -PI / 4);
    EXPECT_EQ(diag.width, 53);
    EXPECT_EQ(diag.height, 53);
    ASSERT_FALSE(diag.image.isNull());
    EXPECT_EQ(noirs(diag.image).size(), 0u);
    for (int y = 0; y < diag.image.height(); ++y)
        for (int x = 0; x < diag.image.width(); ++x)
            EXPECT_EQ(diag.image.pixel(x, y), blanc);
}

// Heading pi/2 (theta 0) keeps the picture and its box as they are.
TEST(tourner_image, facing_up_keeps_the_picture)
{
    QImage src(7, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 7; ++x)
            src.setPixel(x, y, qRgb(x * 30, y * 20, (x * y) & 0xff));
    const image_tournee r = tourner_image(src, 105, 180, 0);
    EXPECT_EQ(r.width, 105);
    EXPECT_EQ(r.height, 180);
    EXPECT_EQ(r.image, src);
}

// The fast loop against the plain formula on random pictures, box sizes
// (pictures need not be exactly their box over 15) and angles, including
// the exact quarter turns where roundings sit on halves.
TEST_P(tourner_image_noyau, bit_identical_to_the_formula)
{
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> taille(1, 40);
    std::uniform_real_distribution<double> angle(-PI, PI);
    std::uniform_int_distribution<int> octet(0, 255);
    std::uniform_real_distribution<double> jeu(-20, 20);
    const double fixes[] = {0, PI / 2, -PI / 2, PI, -PI, PI / 4, -3 * PI / 4, PI / 6, PI / 12};
    for (int n = 0; n < 200; ++n) {
        const int w = taille(gen), h = taille(gen);
        QImage src(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                src.setPixel(x, y, qRgb(octet(gen), octet(gen), octet(gen)));
        const float ws = static_cast<float>(w * 15 + (n % 3 == 0 ? jeu(gen) : 0));
        const float hs = static_cast<float>(h * 15 + (n % 3 == 0 ? jeu(gen) : 0));
        const double theta = n < 9 * 4 ? fixes[n % 9] : angle(gen);
        SCOPED_TRACE(testing::Message() << w << "x" << h << " " << ws << "x" << hs << " theta " << theta);
        const essai got = tourner(src, ws, hs, theta, 2);
        const image_tournee want = reference(src, ws, hs, theta);
        EXPECT_EQ(got.tout.width, want.width);
        EXPECT_EQ(got.tout.height, want.height);
        ASSERT_EQ(got.tout.image.size(), want.image.size());
        EXPECT_TRUE(got.tout.image == want.image);
        if (!got.parts.image.isNull()) {
            EXPECT_TRUE(got.parts.image == want.image);
        }
        // The forward sending itself, the yardstick of the tests below.
        rotation avant(src, ws, hs, theta);
        avant.en_avant();
        EXPECT_TRUE(avant.resultat().image == want.image);
    }
    verifier_pris();
}

// A picture in another format is read as its RGB colours.
TEST(tourner_image, other_formats_read_as_rgb)
{
    QImage src(5, 4, QImage::Format_RGB888);
    src.fill(QColor(10, 200, 30));
    src.setPixel(2, 1, qRgb(250, 5, 5));
    const image_tournee r = tourner_image(src, 75, 60, 0.3);
    EXPECT_EQ(r.image, reference(src.convertToFormat(QImage::Format_RGB32), 75, 60, 0.3).image);
    EXPECT_EQ(r.image.format(), QImage::Format_RGB32);
}

// The way tourner_image takes against the forward sending that defines it,
// over many sizes and angles: the game's multiples of 15 degrees exactly
// (where samples fall on pixel edges), angles just beside them and the
// quarter turns, random ones, huge ones; pictures from 1 x 1 up, boxes not
// always their pictures' size.
TEST_P(tourner_image_noyau, bit_identical_to_the_forward_sending)
{
    std::mt19937 gen(2026);
    std::uniform_int_distribution<int> taille(1, 90);
    std::uniform_int_distribution<int> petite(1, 4);
    std::uniform_real_distribution<double> angle(-PI, PI);
    std::uniform_real_distribution<double> jeu(-30, 30);
    std::uniform_int_distribution<int> quinze(-24, 24);
    // Beside the axes by 0.0265 to 0.05 radian, the sixteen-pixel kernel
    // starts to take over from the one in double, with its values at their
    // largest.
    const double pres[] = {0, 1e-15, -1e-15, 1e-9, -1e-9, 1e-3, 0.02, -0.02, 0.0265, -0.0275, 0.05, -0.05};
    constexpr int npres = sizeof pres / sizeof pres[0];
    for (int n = 0; n < 3000; ++n) {
        const bool minuscule = n % 10 == 0;
        const int w = minuscule ? petite(gen) : taille(gen), h = minuscule ? petite(gen) : taille(gen);
        // Random colours, the alpha byte too: the result is opaque all the same.
        QImage src(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* ligne = reinterpret_cast<QRgb*>(src.scanLine(y));
            std::generate(ligne, ligne + w, [&] { return static_cast<QRgb>(gen()); });
        }
        // Some boxes far from their pictures' size: the samples then cover
        // only part of the work image, or overflow it.
        const double kw = n % 4 == 1 ? 0.3 + (n % 9) * 0.4 : 1, kh = n % 4 == 1 ? 0.3 + (n % 7) * 0.45 : 1;
        const float ws = static_cast<float>(w * 15 * kw + (n % 4 == 0 ? jeu(gen) : 0));
        const float hs = static_cast<float>(h * 15 * kh + (n % 4 == 0 ? jeu(gen) : 0));
        double theta;
        switch (n % 5) {
        case 0: theta = quinze(gen) * PI / 12; break;
        case 1: theta = quinze(gen) * PI / 12 + pres[n / 5 % npres]; break;
        case 2: theta = quinze(gen) * PI / 12 - PI / 2; break;
        case 3: theta = angle(gen); break;
        default: theta = angle(gen) * (n % 7 == 0 ? 1e4 : 1); break;
        }
        SCOPED_TRACE(testing::Message() << w << "x" << h << " " << ws << "x" << hs << " theta " << theta);
        rotation avant(src, ws, hs, theta);
        avant.en_avant();
        const image_tournee want = avant.resultat();
        const essai got = tourner(src, ws, hs, theta, 3);
        ASSERT_EQ(got.tout.image.size(), want.image.size());
        ASSERT_TRUE(got.tout.image == want.image);
        // In bands, as the threads do it.
        if (!want.image.isNull()) {
            ASSERT_TRUE(got.parts.image == want.image);
        }
    }
    verifier_pris();
}

// Large pictures against the forward sending: the groups' bases then hold
// large values, rows hold many groups, and the pictures' own sizes (a piece
// at a high zoom, a long thin one) and angles near the limits of the
// sixteen-pixel kernel are among them.
TEST_P(tourner_image_noyau, large_pictures_bit_identical_to_the_forward_sending)
{
    struct cas {
        int w, h;
        double theta;
    };
    const cas table[] = {
        {200, 400, PI / 6},          {200, 400, -PI / 6 + 1e-12}, {1500, 1100, PI / 12},
        {1500, 1100, 2.0},           {1100, 1500, -PI / 4},       {4000, 150, PI / 3},
        {150, 4000, 0.0265},         {1200, 900, PI / 2 + 0.0275}, {900, 1200, PI - 0.05},
        {3000, 2000, -5 * PI / 12},  {1, 3000, 0.7},             {3000, 1, -2.5},
    };
    std::mt19937 gen(7);
    for (const cas& c : table) {
        QImage src(c.w, c.h, QImage::Format_RGB32);
        for (int y = 0; y < c.h; ++y) {
            auto* ligne = reinterpret_cast<QRgb*>(src.scanLine(y));
            std::generate(ligne, ligne + c.w, [&] { return static_cast<QRgb>(gen()); });
        }
        const float ws = c.w * 15.0f, hs = c.h * 15.0f;
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " theta " << c.theta);
        rotation avant(src, ws, hs, c.theta);
        avant.en_avant();
        const image_tournee want = avant.resultat();
        ASSERT_FALSE(want.image.isNull());
        const essai got = tourner(src, ws, hs, c.theta, 5);
        ASSERT_EQ(got.tout.image.size(), want.image.size());
        ASSERT_TRUE(got.tout.image == want.image);
        ASSERT_TRUE(got.parts.image == want.image);
    }
    verifier_pris();
}

// The way taken without asking: the inverse way in fixed point away from
// the axes, in double within about 1.5 degrees of them, the forward sending
// within 1/64 radian of them, the inverse way only where the processor has
// AVX-512, and the widest build of the forward sending it runs.
TEST(tourner_image, the_way_taken_without_asking_is_the_fastest_this_processor_runs)
{
    auto peut = [](noyau_rotation k) { return noyau_possible(k).ok; };
    const noyau_rotation avant = peut(noyau_rotation::en_avant_avx512) ? noyau_rotation::en_avant_avx512
                                 : peut(noyau_rotation::en_avant_avx2) ? noyau_rotation::en_avant_avx2
                                                                       : noyau_rotation::en_avant;
    const bool inverse = peut(noyau_rotation::inverse_fixe);
    const struct {
        double theta;
        noyau_rotation avec_avx512;
    } table[] = {
        {PI / 6, noyau_rotation::inverse_fixe},
        {-2.5, noyau_rotation::inverse_fixe},
        {0.0275, noyau_rotation::inverse_fixe},
        {0.0265, noyau_rotation::inverse_double},
        {PI / 2 + 0.02, noyau_rotation::inverse_double},
        {PI - 0.026, noyau_rotation::inverse_double},
        {0.01, avant},
        {-PI / 2, avant},
        {PI + 1e-9, avant},
        {0, avant},
    };
    QImage src(30, 80, QImage::Format_RGB32);
    src.fill(qRgb(40, 90, 160));
    for (const auto& c : table) {
        SCOPED_TRACE(c.theta);
        const rotation r(src, 450, 1200, c.theta);
        EXPECT_EQ(r.noyau(), inverse ? c.avec_avx512 : avant) << nom_noyau(r.noyau());
        EXPECT_EQ(rotation(src, 450, 1200, c.theta, noyau_rotation::automatique).noyau(), r.noyau());
    }
}

// A way this processor cannot run is never tried: the rotation takes the
// one it takes without asking, and the reason names the way.
TEST(tourner_image, a_way_this_processor_lacks_gives_way_to_the_automatic_one)
{
    QImage src(30, 80, QImage::Format_RGB32);
    src.fill(qRgb(200, 30, 60));
    src.setPixel(3, 7, qRgb(0, 0, 0));
    std::string absents;
    for (noyau_rotation k : noyaux_rotation) {
        const resultat r = noyau_possible(k);
        if (r)
            continue;
        absents += std::string(" ") + nom_noyau(k);
        EXPECT_TRUE(r.message.contains(QLatin1String(nom_noyau(k)))) << r.message.toStdString();
        for (double theta : {PI / 6, 0.0}) {
            SCOPED_TRACE(testing::Message() << nom_noyau(k) << " theta " << theta);
            rotation force(src, 450, 1200, theta, k);
            EXPECT_EQ(force.noyau(), rotation(src, 450, 1200, theta).noyau());
            force.tout();
            rotation avant(src, 450, 1200, theta);
            avant.en_avant();
            EXPECT_TRUE(force.resultat().image == avant.resultat().image);
        }
    }
    if (absents.empty())
        GTEST_SKIP() << "this processor runs every way";
    std::printf("ways this processor lacks:%s\n", absents.c_str());
}

#if defined(__x86_64__) && defined(__GNUC__)
// The ways said possible follow the processor's own description of itself:
// the CPUID bits, and the registers the system saves (XCR0).
TEST(tourner_image, the_ways_this_processor_runs_follow_its_cpuid)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    bool xmm_ymm = false, zmm = false;
    if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_OSXSAVE)) {
        unsigned lo = 0, hi = 0;
        asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        xmm_ymm = (lo & 0x6) == 0x6;
        zmm = xmm_ymm && (lo & 0xe0) == 0xe0;
    }
    unsigned b7 = 0;
    if (__get_cpuid_count(7, 0, &a, &b7, &c, &d) == 0)
        b7 = 0;
    const bool avx2 = xmm_ymm && (b7 & bit_AVX2), avx512f = zmm && (b7 & bit_AVX512F);
    const bool avx512dq = zmm && (b7 & bit_AVX512DQ), avx512vl = zmm && (b7 & bit_AVX512VL);
    EXPECT_TRUE(noyau_possible(noyau_rotation::automatique).ok);
    EXPECT_TRUE(noyau_possible(noyau_rotation::en_avant).ok);
    EXPECT_EQ(noyau_possible(noyau_rotation::en_avant_avx2).ok, avx2);
    EXPECT_EQ(noyau_possible(noyau_rotation::en_avant_avx512).ok, avx512f);
    EXPECT_EQ(noyau_possible(noyau_rotation::inverse_double).ok, avx512f && avx512dq && avx512vl);
    EXPECT_EQ(noyau_possible(noyau_rotation::inverse_fixe).ok, avx512f && avx512dq && avx512vl);
    std::printf("AVX2 %d, AVX-512F %d, DQ %d, VL %d\n", avx2, avx512f, avx512dq, avx512vl);
}
#endif
