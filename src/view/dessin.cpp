#include "view/dessin.h"

#include "view/parallele.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace vorlan {

void dessiner_grille(picture_box& cible, int a, int b)
{
    const QRgb couleur = qRgb(10, 10, 10);
    const double Wi = cible.width(), Hi = cible.height();
    // No line along the top and left edges: the last line of each family
    // lies on the bottom or right edge.
    for (int i = 1; i <= b; ++i) {
        const double y = i * Hi / b;
        cible.line(0, y, Wi, y, couleur, pen_mode::copy);
    }
    for (int i = 1; i <= a; ++i) {
        const double x = i * Wi / a;
        cible.line(x, 0, x, Hi, couleur, pen_mode::copy);
    }
}

void tracer_ligne(picture_box& cible, int a, int b, double x, double y, double angle,
                  QRgb couleur)
{
    const double S = std::sin(angle), C = std::cos(angle);
    const double Wi = cible.width(), Hi = cible.height();
    const double px = x * Wi / a;
    const double py_up = y * Hi / b;
    const double py_down = Hi - py_up;
    if (S != 0) {
        // From the bottom edge to the top edge; for a nearly horizontal
        // direction the ends lie far outside and the surface clips them.
        cible.line(px - C / S * py_up, Hi, px + C / S * py_down, 0, couleur, pen_mode::copy);
    } else {
        cible.line(0, py_down, Wi, py_down, couleur, pen_mode::copy);
    }
}

namespace {

constexpr QRgb blanc = 0xffffffffu;
// 1.5 * 2^52: adding it to |v| < 2^51 leaves v rounded half to even (the
// default rounding mode) in the low mantissa bits, the same as nint(v).
constexpr double arrondi = 6755399441055744.0;

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define VORLAN_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif
#endif
#ifndef VORLAN_CLONES
#define VORLAN_CLONES
#endif

inline int32_t demi(double v) // floor(nint(v) / 2)
{
    const double e = v + arrondi;
    int64_t b;
    std::memcpy(&b, &e, sizeof b);
    return static_cast<int32_t>(b) >> 1;
}

// Target pixel offsets of samples known to land inside the image: pure
// arithmetic without a branch, which the compiler vectorises (twice as wide
// where the processor has AVX2, four times with AVX-512; the operations, and
// so the results, are the same). Only additions: nothing the compiler could
// fuse.
VORLAN_CLONES
void decalages_dedans(const double* __restrict jc, const double* __restrict js, int n, double ti,
                      double ui, double sw2, double sh2, int32_t stride, int32_t* __restrict out)
{
    for (int j = 0; j < n; ++j)
        out[j] = demi((js[j] + ui) + sh2) * stride + demi((jc[j] - ti) + sw2);
}

} // namespace

// The samples are taken at half-pixel steps, (2 SW + 1) x (2 SH + 1) of them,
// and each is sent forward to the pixel of the work image containing its
// turned place; a later sample overwrites an earlier one. Per sample the
// arithmetic is the same as the direct formula
//   E = nint((j - SW) * C - (i - SH) * S + SW'),
//   F = nint((j - SW) * S + (i - SH) * C + SH'),
// with the products that depend on j alone computed once per picture and
// those that depend on i once per row, so the result is bit for bit the one
// of the formula.
namespace {

// The turned box in twips and in pixels; false when it is empty or too
// large to be made.
bool boite(float Ws, float Hs, double S, double C, long& largeur, long& hauteur, long& SWp, long& SHp)
{
    const double ws = Ws, hs = Hs;
    // Corners of the source box turned about its top-left corner (twips).
    const long cx[4] = {0, nint(-hs * S), nint(ws * C - hs * S), nint(ws * C)};
    const long cy[4] = {0, nint(hs * C), nint(hs * C + ws * S), nint(ws * S)};
    largeur = *std::max_element(cx, cx + 4) - *std::min_element(cx, cx + 4);
    hauteur = *std::max_element(cy, cy + 4) - *std::min_element(cy, cy + 4);
    // The work box's pixel size follows from its twips as for any box.
    SWp = vers_pixels(largeur);
    SHp = vers_pixels(hauteur);
    return !(SWp <= 0 || SHp <= 0 || SWp > (1 << 20) || SHp > (1 << 20)
             || SWp * SHp >= std::numeric_limits<int32_t>::max());
}

} // namespace

boite_tournee boite_de_rotation(float Ws, float Hs, double theta)
{
    long largeur, hauteur, SWp, SHp;
    boite_tournee b;
    const bool ok = boite(Ws, Hs, std::sin(-theta), std::cos(-theta), largeur, hauteur, SWp, SHp);
    b.width = static_cast<float>(largeur);
    b.height = static_cast<float>(hauteur);
    if (ok)
        b.pixels = QSize(static_cast<int>(SWp), static_cast<int>(SHp));
    return b;
}

rotation::rotation(const QImage& src, float Ws, float Hs, double theta)
{
    S_ = std::sin(-theta);
    C_ = std::cos(-theta);
    const double S = S_, C = C_;

    long largeur, hauteur, SWp, SHp;
    const bool ok = boite(Ws, Hs, S, C, largeur, hauteur, SWp, SHp);
    out_.width = static_cast<float>(largeur);
    out_.height = static_cast<float>(hauteur);
    if (!ok)
        return;
    source_ = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
    const int SW = source_.isNull() ? 0 : source_.width();
    const int SH = source_.isNull() ? 0 : source_.height();
    // |E| and |F| stay far below 2^31 for the rounding trick.
    if (SW > (1 << 20) || SH > (1 << 20))
        return;

    const size_t npx = static_cast<size_t>(SWp) * static_cast<size_t>(SHp);
    auto* pixels = static_cast<QRgb*>(std::malloc(npx * sizeof(QRgb)));
    if (!pixels)
        return;
    out_.image = QImage(reinterpret_cast<uchar*>(pixels), static_cast<int>(SWp),
                        static_cast<int>(SHp), static_cast<qsizetype>(SWp) * 4,
                        QImage::Format_RGB32, [](void* b) { std::free(b); }, pixels);
    pixels_ = pixels;
    SW_ = SW;
    SH_ = SH;
    SWp_ = SWp;
    SHp_ = SHp;

    const int nj = 2 * SW + 1; // j = 0 .. 2 SW
    jc_.resize(static_cast<size_t>(nj)); // (j - SW) * C
    js_.resize(static_cast<size_t>(nj)); // (j - SW) * S
    for (int j = 0; j < nj; ++j) {
        const double d = j - SW;
        jc_[j] = d * C;
        js_[j] = d * S;
    }
}

double rotation::echantillons() const
{
    return pixels_ ? double(2 * SW_ + 1) * double(2 * SH_ + 1) : 0;
}

int rotation::bandes_max() const
{
    return pixels_ ? static_cast<int>(std::min(SWp_, SHp_)) : 0;
}

// Writes the samples j in [ja, jb) of sample row i that land inside the
// work image, in the order of j. Along a row each coordinate moves one way
// only (every step rounds monotonically), so the samples inside form one run
// of j, found by halving; the others would land outside and are dropped.
// Samples 2k and 2k + 1 read source pixel k; the last one, half a pixel
// beyond the right edge, and every sample of the row beyond the bottom edge
// are white.
void rotation::ligne(int i, int ja, int jb, std::vector<int32_t>& dest)
{
    const int SW = SW_, SH = SH_;
    const int nj = 2 * SW + 1;
    const double di = i - SH;
    const double ti = di * S_, ui = di * C_;
    const double sw2 = static_cast<double>(SWp_), sh2 = static_cast<double>(SHp_);
    const double* jc = jc_.data();
    const double* js = js_.data();
    auto x = [&](int j) { return demi((jc[j] - ti) + sw2); };
    auto y = [&](int j) { return demi((js[j] + ui) + sh2); };
    // First j of [ja, jb) where `tient` holds, `tient` being false then true.
    auto premier = [&](auto tient) {
        int a = ja, z = jb;
        while (a < z) {
            const int m = a + (z - a) / 2;
            if (tient(m))
                z = m;
            else
                a = m + 1;
        }
        return a;
    };
    // The run of j where 0 <= v(j) < limite, v monotonic.
    auto dedans = [&](auto v, int32_t limite, int& a, int& z) {
        if (v(jb - 1) >= v(ja)) {
            a = std::max(a, premier([&](int j) { return v(j) >= 0; }));
            z = std::min(z, premier([&](int j) { return v(j) >= limite; }));
        } else {
            a = std::max(a, premier([&](int j) { return v(j) < limite; }));
            z = std::min(z, premier([&](int j) { return v(j) < 0; }));
        }
    };
    if (ja >= jb)
        return;
    int a = ja, z = jb;
    const auto W = static_cast<int32_t>(SWp_), H = static_cast<int32_t>(SHp_);
    const int32_t x0 = x(ja), x1 = x(jb - 1), y0 = y(ja), y1 = y(jb - 1);
    if (std::min(x0, x1) < 0 || std::max(x0, x1) >= W || std::min(y0, y1) < 0 || std::max(y0, y1) >= H) {
        dedans(x, W, a, z);
        dedans(y, H, a, z);
    }
    if (a >= z)
        return;
    const int n = z - a;
    if (static_cast<int>(dest.size()) < n)
        dest.resize(static_cast<size_t>(n));
    decalages_dedans(jc + a, js + a, n, ti, ui, sw2, sh2, W, dest.data());
    QRgb* pixels = pixels_;
    const int32_t* d = dest.data() - a; // indexed by j
    const int fin = std::min(z, nj - 1);
    if ((i >> 1) < SH) {
        const QRgb* s = reinterpret_cast<const QRgb*>(source_.constScanLine(i >> 1));
        for (int j = a; j < fin; ++j)
            pixels[d[j]] = s[j >> 1] | 0xff000000u;
        if (z == nj)
            pixels[d[nj - 1]] = blanc;
    } else {
        for (int j = a; j < z; ++j)
            pixels[d[j]] = blanc;
    }
}

void rotation::tout()
{
    if (!pixels_)
        return;
    const size_t npx = static_cast<size_t>(SWp_) * static_cast<size_t>(SHp_);
    std::fill(pixels_, pixels_ + npx, blanc);
    const int nj = 2 * SW_ + 1, ni = 2 * SH_ + 1;
    std::vector<int32_t> dest(static_cast<size_t>(nj));
    for (int i = 0; i < ni; ++i)
        ligne(i, 0, nj, dest);
}

// The one-thread loop cut into bands of the work image. Every band walks
// the sample rows in the same order and writes only its own pixels, so each
// pixel receives the same samples in the same order as in the one-thread
// loop, and ends with the same colour. Bands are rows of the work image when
// the sample rows run closer to horizontal than to vertical, columns
// otherwise, so that a sample row crosses few bands.
void rotation::bande(int b, int bandes)
{
    if (!pixels_ || bandes <= 0 || b < 0 || b >= bandes)
        return;
    const int SW = SW_, SH = SH_;
    const long SWp = SWp_, SHp = SHp_;
    const double S = S_, C = C_;
    QRgb* pixels = pixels_;
    const std::vector<double>& jc = jc_;
    const std::vector<double>& js = js_;
    const int nj = 2 * SW + 1, ni = 2 * SH + 1;
    const bool par_lignes = std::fabs(C) >= std::fabs(S);
    const double sw2 = static_cast<double>(SWp), sh2 = static_cast<double>(SHp);
    const long axe = par_lignes ? SHp : SWp;
    const auto lo = static_cast<int32_t>(axe * b / bandes);
    const auto hi = static_cast<int32_t>(axe * (b + 1) / bandes);
    if (par_lignes) {
        std::fill(pixels + size_t(lo) * size_t(SWp), pixels + size_t(hi) * size_t(SWp), blanc);
    } else {
        for (long y = 0; y < SHp; ++y)
            std::fill(pixels + size_t(y) * size_t(SWp) + lo, pixels + size_t(y) * size_t(SWp) + hi,
                      blanc);
    }
    std::vector<int32_t> dest(static_cast<size_t>(nj));
    for (int i = 0; i < ni; ++i) {
        const double di = i - SH;
        const double ti = di * S, ui = di * C;
        // The coordinate across the bands, monotonic along the row: the
        // samples that land in the band form one run of j, found by halving.
        auto coord = [&](int j) {
            return par_lignes ? demi((js[j] + ui) + sh2) : demi((jc[j] - ti) + sw2);
        };
        const int32_t c0 = coord(0), c1 = coord(nj - 1);
        if (std::max(c0, c1) < lo || std::min(c0, c1) >= hi)
            continue;
        const bool monte = c1 >= c0;
        auto premier = [&](auto condition) { // first j where condition holds
            int a = 0, z = nj;
            while (a < z) {
                const int m = a + (z - a) / 2;
                if (condition(coord(m)))
                    z = m;
                else
                    a = m + 1;
            }
            return a;
        };
        const int ja = monte ? premier([&](int32_t c) { return c >= lo; })
                             : premier([&](int32_t c) { return c < hi; });
        const int jb = monte ? premier([&](int32_t c) { return c >= hi; })
                             : premier([&](int32_t c) { return c < lo; });
        ligne(i, ja, jb, dest);
    }
}

image_tournee tourner_image(const QImage& src, float Ws, float Hs, double theta, int fils)
{
    rotation r(src, Ws, Hs, theta);
    // Bands of at least half a million samples' work, when threads are given.
    const int bandes = fils == 1 ? 1
                                 : std::min<int>({nombre_fils(fils), r.bandes_max(),
                                                  static_cast<int>(r.echantillons() / (1 << 19))});
    if (bandes <= 1)
        r.tout();
    else
        en_parallele(bandes, fils, [&](int b) { r.bande(b, bandes); });
    return r.resultat();
}

void draw(const zepion& piece, picture_box& im, double largeur_plateau, double hauteur_plateau, QRgb colo)
{
    const double Wi = im.width(), Hi = im.height();
    const double kx = Wi / largeur_plateau, ky = Hi / hauteur_plateau;
    const double A = piece.Angle(), L = piece.h(), Wd = piece.w();
    const double cA = std::cos(A), sA = std::sin(A);

    // Pen positions and steps are single precision, each line starting where
    // the previous one ended.
    float x = static_cast<float>(piece.posxARD() * kx);
    float y = static_cast<float>(Hi - piece.posyARD() * ky);
    auto step = [&](double dx, double dy, QRgb couleur, pen_mode mode) {
        const float nx = x + static_cast<float>(dx);
        const float ny = y + static_cast<float>(dy);
        im.line(x, y, nx, ny, couleur, mode);
        x = nx;
        y = ny;
    };
    step(kx * L * cA, -ky * L * sA, colo, pen_mode::invert);   // right side
    step(-kx * Wd * sA, -ky * Wd * cA, colo, pen_mode::copy);  // front edge
    step(-kx * L * cA, ky * L * sA, colo, pen_mode::invert);   // left side
    step(kx * Wd * sA, ky * Wd * cA, colo, pen_mode::invert);  // rear edge
}

void writename(const zepion& piece, picture_box& im, double largeur_plateau, double hauteur_plateau, QRgb /*colo*/,
               int points)
{
    const double Wi = im.width(), Hi = im.height();
    const double kx = Wi / largeur_plateau, ky = Hi / hauteur_plateau;
    const double xs[4] = {piece.posxARD(), piece.posxARG(), piece.posxAVD(), piece.posxAVG()};
    const double ys[4] = {piece.posyARD(), piece.posyARG(), piece.posyAVD(), piece.posyAVG()};
    const double xmin = *std::min_element(xs, xs + 4);
    const double ymin = *std::min_element(ys, ys + 4);
    im.print_text(QString::fromStdString(piece.Notes()), xmin * kx, Hi - ymin * ky,
                  qRgb(255, 0, 0), points);
}

void draw(const voitures& pieces, picture_box& im, double largeur_plateau, double hauteur_plateau, int current)
{
    int i = 1;
    for (const zepion& p : pieces) {
        draw(p, im, largeur_plateau, hauteur_plateau, i == current ? qRgb(255, 0, 0) : qRgb(0, 255, 255));
        ++i;
    }
}

void writename(const voitures& pieces, picture_box& im, double largeur_plateau, double hauteur_plateau, int current)
{
    int i = 1;
    for (const zepion& p : pieces) {
        writename(p, im, largeur_plateau, hauteur_plateau, i == current ? qRgb(255, 0, 0) : qRgb(0, 255, 255));
        ++i;
    }
}

void draw(const decors& pieces, picture_box& im, double largeur_plateau, double hauteur_plateau, int current)
{
    int i = 1;
    for (const zepion& p : pieces) {
        draw(p, im, largeur_plateau, hauteur_plateau, i == current ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        ++i;
    }
}

} // namespace vorlan
