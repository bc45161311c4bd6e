// Swept contacts: the limit cases, and a comparison with a slow reading of
// the definition over thousands of random pairs.
#include "partie/contacts.h"

#include "game/jeu.h"
#include "model/pi.h"
#include "model/zepion.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <random>

namespace vorlan {
namespace {

constexpr double deg = 3.14159265358979323846 / 180;

position pose(double x, double y, double a) { return position{a, y, x}; }

fiche_piece fiche(double x, double y, double a, double w, double h, std::string nom)
{
    fiche_piece f;
    f.Posx = x;
    f.Posy = y;
    f.Angle = a;
    f.w = w;
    f.h = h;
    f.Notes = std::move(nom);
    return f;
}

position pose_de(const zepion& z) { return pose(z.Posx(), z.Posy(), z.Angle()); }

// The point `d` inches from (x, y) in the direction a.
point_pouces decale(double x, double y, double a, double d) { return {x + d * std::cos(a), y + d * std::sin(a)}; }

using genre = piece_touchee::genre;

// The limit cases: vehicle 1 (w 1, h 2 unless told) moves from `avant` to
// `apres`; the other piece is vehicle 2 or scenery 1 where it stands.
struct cas_limite {
    const char* nom;
    position avant, apres;
    fiche_piece autre;
    bool decor;
    bool contact;
};

std::vector<cas_limite> cas_limites()
{
    std::vector<cas_limite> t;
    // Heading 0: vehicle 1 spans x -1..1, y -0.5..0.5.
    const position ici = pose(0, 0, 0);
    t.push_back({"edge on edge at distance 0", ici, ici, fiche(2, 0, 0, 1, 2, "B"), false, true});
    t.push_back({"0.0009 apart", ici, ici, fiche(2.0009, 0, 0, 1, 2, "B"), false, true});
    t.push_back({"0.0011 apart", ici, ici, fiche(2.0011, 0, 0, 1, 2, "B"), false, false});
    t.push_back({"0.0011 apart across", ici, ici, fiche(0.3, 1.0011, 0, 1, 2, "B"), false, false});
    t.push_back({"0.0009 apart across", ici, ici, fiche(0.3, 1.0009, 0, 1, 2.5, "B"), false, true});
    // The same at a heading of 30 degrees, the other piece moved along the
    // normal of the front edge.
    for (double d : {0.0, 0.0009, 0.0011}) {
        const double a = 30 * deg;
        const point_pouces c = decale(5, 5, a, 2 + d);
        t.push_back({d == 0 ? "tilted edge on edge" : d < 0.001 ? "tilted 0.0009 apart" : "tilted 0.0011 apart",
                     pose(5, 5, a), pose(5, 5, a), fiche(c.x, c.y, a, 1, 2, "B"), false, d < 0.001});
    }
    // A corner of a square turned 45 degrees on the left edge of vehicle 1's
    // neighbour: the corner lies at x = 1 + sqrt(2)/2 - sqrt(2)/2 = 1.
    const double r2 = std::sqrt(0.5);
    t.push_back({"corner on edge", ici, ici, fiche(1 + r2, 0.2, 45 * deg, 1, 1, "B"), false, true});
    t.push_back({"corner 0.0011 off edge", ici, ici, fiche(1.0011 + r2, 0.2, 45 * deg, 1, 1, "B"), false, false});
    t.push_back({"corner on corner", ici, ici, fiche(1 + r2, 0.5, 45 * deg, 1, 1, "B"), false, true});
    // Driving through a thin wall in one step and ending clear of it.
    t.push_back({"through a thin wall", ici, pose(10, 0, 0), fiche(5, 0, 0, 3, 0.01, "Mur"), true, true});
    t.push_back({"beside a thin wall", ici, pose(10, 0, 0), fiche(5, 0.5 + 0.0011 + 0.5, 0, 1, 0.01, "Mur"), true,
                 false});
    // Reversing: the rear sweeps what the front never reaches.
    t.push_back({"rear of a reversing vehicle", ici, pose(-0.5, 0, 0), fiche(-1.3, 0, 0, 0.1, 0.1, "Borne"), true,
                 true});
    t.push_back({"rear stops short", ici, pose(-0.5, 0, 0), fiche(-1.6, 0, 0, 0.1, 0.1, "Borne"), true, false});
    t.push_back({"forward away from a post behind", ici, pose(0.5, 0, 0), fiche(-1.3, 0, 0, 0.1, 0.1, "Borne"),
                 true, false});
    return t;
}

class contacts_limites : public ::testing::TestWithParam<cas_limite> {};

TEST_P(contacts_limites, trouve_exactement)
{
    const cas_limite& c = GetParam();
    jeu j;
    j.voitures.Add(fiche(c.avant.x, c.avant.y, c.avant.a, 1, 2, "A"));
    if (c.decor)
        j.decors.Add(c.autre);
    else
        j.voitures.Add(c.autre);
    const auto t = contacts(j, masque_sombre(j), 1, c.avant, c.apres);
    if (c.contact)
        EXPECT_EQ(t, (std::vector<piece_touchee>{{c.decor ? genre::decor : genre::vehicule, c.decor ? 1 : 2}}));
    else
        EXPECT_TRUE(t.empty());
}

INSTANTIATE_TEST_SUITE_P(cas, contacts_limites, ::testing::ValuesIn(cas_limites()),
                         [](const auto& i) {
                             std::string n = i.param.nom;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// Distance of a point to a piece's rectangle, in the piece's own frame.
double distance_rectangle(point_pouces p, const zepion& z)
{
    const double dx = p.x - z.Posx(), dy = p.y - z.Posy();
    const double u = dx * std::cos(z.Angle()) + dy * std::sin(z.Angle());
    const double v = -dx * std::sin(z.Angle()) + dy * std::cos(z.Angle());
    return std::hypot(std::max(0.0, std::abs(u) - z.h() / 2), std::max(0.0, std::abs(v) - z.w() / 2));
}

// A 15 degree pivot about the rear right corner sweeps the front left corner
// along an arc that bulges past the chord between its two ends: a post just
// inside the arc's middle is touched, though neither end pose touches it.
TEST(contacts, pivot_de_15_degres_balaie_un_coin_dans_un_poteau)
{
    zepion v;
    v.set_Posx(5);
    v.set_Posy(5);
    v.set_Angle(PI / 2);
    v.set_w(1);
    v.set_h(2);
    const position avant = pose_de(v);
    const double px = v.posxARD(), py = v.posyARD();
    const double gx = v.posxAVG(), gy = v.posyAVG();
    v.tourne_droite(15 * deg);
    const position apres = pose_de(v);
    // The corner's arc about the pivot, at its middle, 0.003 inch inside.
    const double r = std::hypot(gx - px, gy - py);
    const double a = std::atan2(gy - py, gx - px) - 7.5 * deg;
    jeu j;
    j.voitures.Add(fiche(avant.x, avant.y, avant.a, 1, 2, "A"));
    j.decors.Add(fiche(px + (r - 0.003) * std::cos(a), py + (r - 0.003) * std::sin(a), 0, 0.002, 0.002, "Poteau"));
    const zepion& poteau = j.decors.Item(1);
    zepion fin;
    fin.set_Posx(apres.x);
    fin.set_Posy(apres.y);
    fin.set_Angle(apres.a);
    fin.set_w(1);
    fin.set_h(2);
    // Neither end pose, nor the chord between the corner's ends, reaches it.
    for (const zepion* z : {&j.voitures.Item(1), &fin})
        EXPECT_GT(distance_rectangle({poteau.Posx(), poteau.Posy()}, *z), 0.01);
    const point_pouces fin_g{fin.posxAVG(), fin.posyAVG()};
    const double corde = std::abs((fin_g.x - gx) * (poteau.Posy() - gy) - (fin_g.y - gy) * (poteau.Posx() - gx)) /
                         std::hypot(fin_g.x - gx, fin_g.y - gy);
    EXPECT_GT(corde, 0.01);
    EXPECT_EQ(contacts(j, masque_sombre(j), 1, avant, apres),
              (std::vector<piece_touchee>{{genre::decor, 1}}));
    // Thirty steps of half a degree, each keeping the pivot in place.
    const auto aires = aire_balayee(avant, apres, 1, 2);
    ASSERT_EQ(aires.size(), 30u);
    for (const polygone& h : aires) {
        double d = 1e9;
        for (const point_pouces& q : h)
            d = std::min(d, std::hypot(q.x - px, q.y - py));
        EXPECT_LT(d, 1e-9);
    }
}

// Across the headings' cut at +-pi a small turn is small: from just below
// pi to just above -pi the vehicle turns 0.2 degree, not 359.8 the other way.
TEST(contacts, cap_pres_de_pi_tourne_du_petit_cote)
{
    jeu j;
    j.voitures.Add(fiche(5, 5, PI - 0.1 * deg, 1, 2, "A"));
    // A post a long turn about the centre would sweep, beside the vehicle.
    j.decors.Add(fiche(5, 6.1, 0, 0.1, 0.1, "Poteau"));
    const position avant = pose_de(j.voitures.Item(1));
    zepion v = j.voitures.Item(1);
    v.set_Angle(v.Angle() + 0.2 * deg);
    ASSERT_LT(v.Angle(), 0);
    EXPECT_EQ(aire_balayee(avant, pose_de(v), 1, 2).size(), 1u);
    EXPECT_TRUE(contacts(j, masque_sombre(j), 1, avant, pose_de(v)).empty());
}

// The same pivot gives the same contacts at every heading, the cut at +-pi
// included: turn the whole scene.
TEST(contacts, pivot_a_travers_pi_comme_ailleurs)
{
    for (double base : {0.0, 90 * deg, 172 * deg, 178 * deg, -178 * deg, -3 * deg}) {
        zepion v;
        v.set_Posx(0);
        v.set_Posy(0);
        v.set_Angle(base);
        v.set_w(1);
        v.set_h(2);
        const position avant = pose_de(v);
        v.tourne_gauche(15 * deg);
        const position apres = pose_de(v);
        // A post ahead-left of the pivot, reached only by the turning nose.
        jeu j;
        j.voitures.Add(fiche(avant.x, avant.y, avant.a, 1, 2, "A"));
        const point_pouces p = decale(0, 0, base + 40 * deg, 1.05);
        j.decors.Add(fiche(p.x, p.y, 0, 0.05, 0.05, "Poteau"));
        const point_pouces loin = decale(0, 0, base + 100 * deg, 1.9);
        j.decors.Add(fiche(loin.x, loin.y, 0, 0.05, 0.05, "Loin"));
        EXPECT_EQ(contacts(j, masque_sombre(j), 1, avant, apres), (std::vector<piece_touchee>{{genre::decor, 1}}))
            << base / deg;
    }
}

// A board picture drawn pixel by pixel, 1 inch a pixel on a 48 x 32 board.
std::shared_ptr<QImage> image_plateau(int w, int h, QRgb clair = qRgb(200, 190, 150))
{
    auto img = std::make_shared<QImage>(w, h, QImage::Format_RGB32);
    img->fill(clair);
    return img;
}

struct cas_plateau {
    const char* nom;
    QRgb couleur;  // of the pixel at column 10, row 5
    double ox, oy; // the board's origin
    double x;      // vehicle 1's centre, heading 0, w 1 h 2, y at the pixel's row
    bool contact;
};

class contacts_plateau : public ::testing::TestWithParam<cas_plateau> {};

// Pixel (10, 5) covers x 10..11 and y 26..27 with the origin at 0: a vehicle
// whose front is at x = 10 touches it.
TEST_P(contacts_plateau, pixel_sombre)
{
    const cas_plateau& c = GetParam();
    jeu j;
    auto img = image_plateau(48, 32);
    img->setPixel(10, 5, c.couleur);
    j.Lefond = img;
    j.origine_x = c.ox;
    j.origine_y = c.oy;
    const double y = 26.5 - c.oy;
    j.voitures.Add(fiche(c.x, y, 0, 1, 2, "A"));
    const masque_sombre m(j);
    const auto t = contacts(j, m, 1, pose(c.x, y, 0), pose(c.x, y, 0));
    EXPECT_EQ(!t.empty(), c.contact);
    if (!t.empty()) {
        EXPECT_EQ(t, (std::vector<piece_touchee>{{genre::plateau, 0}}));
    }
}

INSTANTIATE_TEST_SUITE_P(cas, contacts_plateau,
                         ::testing::Values(cas_plateau{"front_on_pixel_edge", qRgb(0, 0, 0), 0, 0, 9, true},
                                           cas_plateau{"gap_0_0009", qRgb(0, 0, 0), 0, 0, 8.9991, true},
                                           cas_plateau{"gap_0_0011", qRgb(0, 0, 0), 0, 0, 8.9989, false},
                                           cas_plateau{"sum_89_is_dark", qRgb(30, 30, 29), 0, 0, 9, true},
                                           cas_plateau{"sum_90_is_not", qRgb(30, 30, 30), 0, 0, 9, false},
                                           cas_plateau{"origin_moves_picture", qRgb(0, 0, 0), 3, 2, 6, true},
                                           cas_plateau{"origin_moves_picture_away", qRgb(0, 0, 0), 3, 2, 10, false},
                                           // With the origin at x = 11 the pixel
                                           // lies left of the board, off it.
                                           cas_plateau{"pixel_off_the_board", qRgb(0, 0, 0), 11, 0, -0.5, false},
                                           // At x = 10.5 half of it lies on the board.
                                           cas_plateau{"pixel_cut_at_board_edge", qRgb(0, 0, 0), 10.5, 0, -1.2, false},
                                           cas_plateau{"pixel_cut_touched_at_edge", qRgb(0, 0, 0), 10.5, 0, -1, true}),
                         [](const auto& i) { return std::string(i.param.nom); });

// A picture larger than the board's inches: each pixel covers its share.
TEST(contacts, pixel_d_une_grande_image)
{
    jeu j;
    auto img = image_plateau(480, 320); // 10 pixels an inch
    img->setPixel(100, 50, qRgb(0, 0, 0)); // x 10..10.1, y 26.9..27
    j.Lefond = img;
    j.voitures.Add(fiche(9, 26.95, 0, 0.05, 2, "A"));
    const masque_sombre m(j);
    EXPECT_EQ(contacts(j, m, 1, pose(9, 26.95, 0), pose(9, 26.95, 0)).size(), 1u);
    EXPECT_TRUE(contacts(j, m, 1, pose(9, 27.03, 0), pose(9, 27.03, 0)).empty());
    EXPECT_TRUE(contacts(j, m, 1, pose(8.99, 26.95, 0), pose(8.99, 26.95, 0)).empty());
    // Driving across the pixel's row from below, ending above it.
    EXPECT_EQ(contacts(j, m, 1, pose(10.05, 25, PI / 2), pose(10.05, 29, PI / 2)).size(), 1u);
}

TEST(contacts, legende)
{
    jeu j;
    j.voitures.Add(fiche(1, 1, 0, 1, 2, "Brutus"));
    j.voitures.Add(fiche(1, 1, 0, 1, 2, "Le Corbeau"));
    j.voitures.Add(fiche(1, 1, 0, 1, 2, ""));
    j.decors.Add(fiche(1, 1, 0, 1, 2, "Mur"));
    struct cas {
        int v;
        std::vector<piece_touchee> t;
        std::string attendu;
    };
    const std::vector<cas> table = {
        {1, {}, ""},
        {1, {{genre::vehicule, 2}}, "Contact : Brutus touche Le Corbeau"},
        {2, {{genre::decor, 1}}, "Contact : Le Corbeau touche le décor « Mur »"},
        {1, {{genre::plateau, 0}}, "Contact : Brutus touche un obstacle du plateau"},
        {1, {{genre::vehicule, 2}, {genre::decor, 1}, {genre::plateau, 0}},
         "Contact : Brutus touche Le Corbeau ; Brutus touche le décor « Mur » ; Brutus touche un obstacle du plateau"},
        {3, {{genre::vehicule, 1}}, "Contact : véhicule 3 touche Brutus"},
    };
    for (const cas& c : table)
        EXPECT_EQ(legende_contacts(j, c.v, c.t), c.attendu);
}

// A vehicle standing still touches exactly the pieces whose outlines lie
// within the margin of its own, as the letter measures them, to the last
// bit: random pairs, each piece put at the two closest places either side of
// the margin, some of negative size.
TEST(contacts, a_l_arret_comme_la_distance_des_bords)
{
    std::mt19937_64 g(141421);
    std::uniform_real_distribution<double> u(0, 1);
    const auto entre = [&](double a, double b) { return a + (b - a) * u(g); };
    for (int e = 0; e < 3000; ++e) {
        const double signe = u(g) < 0.1 ? -1 : 1;
        const fiche_piece fa = fiche(entre(2, 10), entre(2, 6), entre(-PI, PI), entre(0.2, 2), signe * entre(0.2, 3), "A");
        const double dir = entre(-PI, PI), cap = entre(-PI, PI), w = entre(0.02, 2), h = entre(0.02, 3);
        const auto jeu_a = [&](double r, jeu& j) {
            j.voitures.Add(fa);
            j.voitures.Add(fiche(fa.Posx + r * std::cos(dir), fa.Posy + r * std::sin(dir), cap, w, h, "B"));
            return distance_bords(j.voitures.Item(1), j.voitures.Item(2));
        };
        // Pushed out along dir to where the distance crosses the margin.
        double lo = 0, hi = 10;
        for (int k = 0; k < 80 && lo < hi; ++k) {
            const double m = (lo + hi) / 2;
            if (m == lo || m == hi)
                break;
            jeu j;
            (jeu_a(m, j) <= marge_contact ? lo : hi) = m;
        }
        for (double r : {lo, hi}) {
            jeu j;
            const double d = jeu_a(r, j);
            const auto t = contacts(j, masque_sombre(j), 1, pose_de(j.voitures.Item(1)), pose_de(j.voitures.Item(1)));
            ASSERT_EQ(!t.empty(), d <= marge_contact) << "essai " << e << " distance " << d;
        }
    }
}

// ---- The slow reading of the definition, for the random comparison. ----

// The heading change brought into (-pi, pi] by whole turns.
double tour_court(double d)
{
    const double tour = 2 * 3.14159265358979323846;
    while (d > tour / 2)
        d -= tour;
    while (d <= -tour / 2)
        d += tour;
    return d;
}

std::vector<point_pouces> coins(double x, double y, double a, double w, double h)
{
    std::vector<point_pouces> c;
    for (int i = 0; i < 4; ++i) {
        const double su = (i == 1 || i == 2) ? 1 : -1, sv = (i >= 2) ? 1 : -1;
        c.push_back({x + su * h / 2 * std::cos(a) - sv * w / 2 * std::sin(a),
                     y + su * h / 2 * std::sin(a) + sv * w / 2 * std::cos(a)});
    }
    return c;
}

// The poses of the swept motion: the fixed point found by solving
// (I - R) c = p1 - R p0, then equal turns about it.
std::vector<position> poses_lentes(const position& p0, const position& p1)
{
    const double theta = tour_court(p1.a - p0.a);
    int n = 1;
    while (std::abs(theta) / n > 0.5 * deg * (1 + 1e-12))
        ++n;
    std::vector<position> p{p0};
    if (theta == 0) {
        p.push_back(p1);
        return p;
    }
    const double c = std::cos(theta), s = std::sin(theta);
    const double bx = p1.x - (c * p0.x - s * p0.y), by = p1.y - (s * p0.x + c * p0.y);
    // (1 - c) cx + s cy = bx ; -s cx + (1 - c) cy = by
    const double det = (1 - c) * (1 - c) + s * s;
    const double cx = ((1 - c) * bx - s * by) / det, cy = (s * bx + (1 - c) * by) / det;
    for (int k = 1; k <= n; ++k) {
        const double t = theta * k / n;
        p.push_back(pose(cx + std::cos(t) * (p0.x - cx) - std::sin(t) * (p0.y - cy),
                         cy + std::sin(t) * (p0.x - cx) + std::cos(t) * (p0.y - cy), p0.a + t));
    }
    return p;
}

// The edges of the hull of a few points, found by brute force: a pair is an
// edge when no point lies to its right.
std::vector<std::pair<point_pouces, point_pouces>> bords(const std::vector<point_pouces>& pts)
{
    std::vector<std::pair<point_pouces, point_pouces>> e;
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t k = 0; k < pts.size(); ++k) {
            if (i == k || (pts[i].x == pts[k].x && pts[i].y == pts[k].y))
                continue;
            bool bord = true;
            for (const point_pouces& q : pts) {
                const double c = (pts[k].x - pts[i].x) * (q.y - pts[i].y) - (pts[k].y - pts[i].y) * (q.x - pts[i].x);
                if (c < -1e-12) {
                    bord = false;
                    break;
                }
            }
            if (bord)
                e.push_back({pts[i], pts[k]});
        }
    return e;
}

// Distance of a point to an axis-aligned or turned rectangle given by its
// centre frame.
struct cible {
    double x, y, a, w, h;
    double distance(point_pouces p) const
    {
        const double dx = p.x - x, dy = p.y - y;
        const double u = dx * std::cos(a) + dy * std::sin(a);
        const double v = -dx * std::sin(a) + dy * std::cos(a);
        return std::hypot(std::max(0.0, std::abs(u) - h / 2), std::max(0.0, std::abs(v) - w / 2));
    }
};

constexpr double pas_echantillon = 0.001;

// The smallest distance between the swept area and the target, sampled along
// the hulls' edges every pas_echantillon: at most half a step above the true
// one. Stops early once it is under `assez`.
double distance_lente(const std::vector<position>& poses, double w, double h, const cible& c, double assez)
{
    double d = std::numeric_limits<double>::infinity();
    const double rayon_cible = std::hypot(c.w, c.h) / 2, rayon = std::hypot(w, h) / 2;
    for (size_t i = 1; i < poses.size(); ++i) {
        // A pair of rectangles far from the target is left out whole.
        const double m = std::min(std::hypot(poses[i].x - c.x, poses[i].y - c.y),
                                  std::hypot(poses[i - 1].x - c.x, poses[i - 1].y - c.y));
        const double l = std::hypot(poses[i].x - poses[i - 1].x, poses[i].y - poses[i - 1].y);
        if (m - l - rayon - rayon_cible > 0.1)
            continue;
        std::vector<point_pouces> pts = coins(poses[i - 1].x, poses[i - 1].y, poses[i - 1].a, w, h);
        for (const point_pouces& q : coins(poses[i].x, poses[i].y, poses[i].a, w, h))
            pts.push_back(q);
        const auto e = bords(pts);
        // A corner of the target inside the hull.
        for (const point_pouces& q : coins(c.x, c.y, c.a, c.w, c.h)) {
            bool dedans = !e.empty();
            for (const auto& [p0, p1] : e)
                if ((p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x) < 0)
                    dedans = false;
            if (dedans)
                return 0;
        }
        for (const auto& [p0, p1] : e) {
            const double len = std::hypot(p1.x - p0.x, p1.y - p0.y);
            const int n = std::max(1, static_cast<int>(std::ceil(len / pas_echantillon)));
            for (int k = 0; k <= n; ++k) {
                const double t = static_cast<double>(k) / n;
                d = std::min(d, c.distance({p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y)}));
            }
            if (d <= assez)
                return d;
        }
    }
    return d;
}

// Thousands of random motions near a random piece and a few dark pixels,
// against the slow reading; pairs within the sampling's uncertainty of the
// limit are left out, and must be few.
TEST(contacts, comme_la_lecture_lente)
{
    std::mt19937_64 g(20261225);
    std::uniform_real_distribution<double> u(0, 1);
    const auto entre = [&](double a, double b) { return a + (b - a) * u(g); };
    int avec = 0, sans = 0, douteux = 0, plateau_avec = 0, plateau_sans = 0;
    const int essais = 3000;
    for (int e = 0; e < essais; ++e) {
        jeu j;
        j.largeur_plateau = 12;
        j.hauteur_plateau = 8;
        j.origine_x = entre(-1, 1);
        j.origine_y = entre(-1, 1);
        auto img = image_plateau(24, 16);
        std::vector<std::pair<int, int>> sombres;
        for (int k = 0; k < 3; ++k) {
            const int px = static_cast<int>(entre(0, 24)), py = static_cast<int>(entre(0, 16));
            img->setPixel(px, py, qRgb(20, 20, 20));
            sombres.push_back({px, py});
        }
        j.Lefond = img;
        const double w = entre(0.3, 1.5), h = entre(0.5, 3);
        const position avant = pose(entre(2, 10), entre(2, 6), entre(-PI, PI));
        // A rigid motion: a turn about a point near the vehicle, or none,
        // then a push.
        position apres = avant;
        if (u(g) < 0.6) {
            const double theta = entre(-40, 40) * deg;
            const double cx = avant.x + entre(-2, 2), cy = avant.y + entre(-2, 2);
            apres.x = cx + std::cos(theta) * (avant.x - cx) - std::sin(theta) * (avant.y - cy);
            apres.y = cy + std::sin(theta) * (avant.x - cx) + std::cos(theta) * (avant.y - cy);
            zepion z;
            z.set_Angle(avant.a + theta);
            apres.a = z.Angle();
        } else {
            const double d = entre(-2, 4), l = entre(-1, 1);
            apres.x += d * std::cos(avant.a) + l * std::sin(avant.a);
            apres.y += d * std::sin(avant.a) - l * std::cos(avant.a);
        }
        const cible c{(avant.x + apres.x) / 2 + entre(-2.5, 2.5), (avant.y + apres.y) / 2 + entre(-2.5, 2.5),
                      entre(-PI, PI), entre(0.02, 2), entre(0.02, 2)};
        j.voitures.Add(fiche(avant.x, avant.y, avant.a, w, h, "A"));
        j.voitures.Add(fiche(c.x, c.y, c.a, c.w, c.h, "B"));
        const auto t = contacts(j, masque_sombre(j), 1, avant, apres);
        const bool touche_b = std::count(t.begin(), t.end(), piece_touchee{genre::vehicule, 2}) > 0;
        const bool touche_plateau = std::count(t.begin(), t.end(), piece_touchee{genre::plateau, 0}) > 0;

        const std::vector<position> poses = poses_lentes(avant, apres);
        const double d = distance_lente(poses, w, h, c, marge_contact);
        if (d <= marge_contact) {
            ++avec;
            EXPECT_TRUE(touche_b) << "essai " << e << " distance " << d;
        } else if (d - pas_echantillon / 2 > marge_contact) {
            ++sans;
            EXPECT_FALSE(touche_b) << "essai " << e << " distance " << d;
        } else {
            ++douteux;
        }

        // The dark pixels as rectangles of board, cut to the board.
        const double dx = 12.0 / 24, dy = 8.0 / 16;
        double dp = std::numeric_limits<double>::infinity();
        for (auto [px, py] : sombres) {
            const double x0 = std::max(0.0, -j.origine_x + px * dx), x1 = std::min(12.0, -j.origine_x + (px + 1) * dx);
            const double y1 = std::min(8.0, 8 - j.origine_y - py * dy), y0 = std::max(0.0, 8 - j.origine_y - (py + 1) * dy);
            if (x0 >= x1 || y0 >= y1)
                continue;
            dp = std::min(dp, distance_lente(poses, w, h, cible{(x0 + x1) / 2, (y0 + y1) / 2, 0, y1 - y0, x1 - x0},
                                             marge_contact));
        }
        if (dp <= marge_contact) {
            ++plateau_avec;
            EXPECT_TRUE(touche_plateau) << "essai " << e << " distance " << dp;
        } else if (dp - pas_echantillon / 2 > marge_contact) {
            ++plateau_sans;
            EXPECT_FALSE(touche_plateau) << "essai " << e << " distance " << dp;
        } else {
            ++douteux;
        }
    }
    // Both answers well represented, few pairs too close to call.
    EXPECT_GT(avec, essais / 10);
    EXPECT_GT(sans, essais / 10);
    EXPECT_GT(plateau_avec, essais / 20);
    EXPECT_GT(plateau_sans, essais / 10);
    EXPECT_LT(douteux, essais / 50);
    RecordProperty("avec", avec);
    RecordProperty("sans", sans);
}

} // namespace
} // namespace vorlan
