#include "view/dessin.h"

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
#define VORLAN_CLONES __attribute__((target_clones("avx2", "default")))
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

// Target pixel offsets of one row of samples: pure arithmetic without a
// branch, which the compiler vectorises (twice as wide where the processor
// has AVX2; the operations, and so the results, are the same). A sample
// that lands outside the image gets the offset `perdu`, a spare pixel past
// the image's end. Only additions: nothing the compiler could fuse.
VORLAN_CLONES
void decalages(const double* __restrict jc, const double* __restrict js, int n, double ti,
               double ui, double sw2, double sh2, uint32_t uw, uint32_t uh, int32_t stride,
               int32_t perdu, int32_t* __restrict out)
{
    for (int j = 0; j < n; ++j) {
        const int32_t x = demi((jc[j] - ti) + sw2); // floor(E / 2)
        const int32_t y = demi((js[j] + ui) + sh2); // floor(F / 2)
        const bool dedans = static_cast<uint32_t>(x) < uw && static_cast<uint32_t>(y) < uh;
        out[j] = dedans ? y * stride + x : perdu;
    }
}

// The same for a row known to land inside the image.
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
image_tournee tourner_image(const QImage& src, float Ws, float Hs, double theta)
{
    const double S = std::sin(-theta), C = std::cos(-theta);
    const double ws = Ws, hs = Hs;

    // Corners of the source box turned about its top-left corner (twips).
    const long cx[4] = {0, nint(-hs * S), nint(ws * C - hs * S), nint(ws * C)};
    const long cy[4] = {0, nint(hs * C), nint(hs * C + ws * S), nint(ws * S)};
    const long largeur = *std::max_element(cx, cx + 4) - *std::min_element(cx, cx + 4);
    const long hauteur = *std::max_element(cy, cy + 4) - *std::min_element(cy, cy + 4);

    image_tournee out;
    out.width = static_cast<float>(largeur);
    out.height = static_cast<float>(hauteur);

    // The work box's pixel size follows from its twips as for any box.
    const long SWp = vers_pixels(largeur);
    const long SHp = vers_pixels(hauteur);
    if (SWp <= 0 || SHp <= 0 || SWp > (1 << 20) || SHp > (1 << 20)
        || SWp * SHp >= std::numeric_limits<int32_t>::max())
        return out;
    const QImage source = src.format() == QImage::Format_RGB32
                              ? src
                              : src.convertToFormat(QImage::Format_RGB32);
    const int SW = source.isNull() ? 0 : source.width();
    const int SH = source.isNull() ? 0 : source.height();
    // |E| and |F| stay far below 2^31 for the rounding trick.
    if (SW > (1 << 20) || SH > (1 << 20))
        return out;

    // The image owns a buffer one pixel longer than itself: the spare pixel
    // takes the samples that land outside, so the writes need no test.
    const size_t npx = static_cast<size_t>(SWp) * static_cast<size_t>(SHp);
    auto* pixels = static_cast<QRgb*>(std::malloc((npx + 1) * sizeof(QRgb)));
    if (!pixels)
        return out;
    std::fill(pixels, pixels + npx + 1, blanc);
    out.image = QImage(reinterpret_cast<uchar*>(pixels), static_cast<int>(SWp),
                       static_cast<int>(SHp), static_cast<qsizetype>(SWp) * 4,
                       QImage::Format_RGB32, [](void* b) { std::free(b); }, pixels);

    const int nj = 2 * SW + 1; // j = 0 .. 2 SW
    const int ni = 2 * SH + 1; // i = 0 .. 2 SH
    std::vector<double> jc(nj), js(nj); // (j - SW) * C, (j - SW) * S
    for (int j = 0; j < nj; ++j) {
        const double d = j - SW;
        jc[j] = d * C;
        js[j] = d * S;
    }
    std::vector<int32_t> dest(nj);
    const auto perdu = static_cast<int32_t>(npx);

    for (int i = 0; i < ni; ++i) {
        const double di = i - SH;
        const double ti = di * S, ui = di * C;
        const double sw2 = static_cast<double>(SWp), sh2 = static_cast<double>(SHp);
        // Each coordinate is monotonic along a row (every step rounds
        // monotonically), so the two end samples bound the whole row.
        const int32_t x0 = demi((jc[0] - ti) + sw2), x1 = demi((jc[nj - 1] - ti) + sw2);
        const int32_t y0 = demi((js[0] + ui) + sh2), y1 = demi((js[nj - 1] + ui) + sh2);
        if (std::min(x0, x1) >= 0 && std::max(x0, x1) < SWp && std::min(y0, y1) >= 0
            && std::max(y0, y1) < SHp)
            decalages_dedans(jc.data(), js.data(), nj, ti, ui, sw2, sh2,
                             static_cast<int32_t>(SWp), dest.data());
        else
            decalages(jc.data(), js.data(), nj, ti, ui, sw2, sh2, static_cast<uint32_t>(SWp),
                      static_cast<uint32_t>(SHp), static_cast<int32_t>(SWp), perdu, dest.data());
        const int32_t* d = dest.data();
        if ((i >> 1) < SH) {
            // Samples 2k and 2k + 1 read source pixel k; the last one, half a
            // pixel beyond the right edge, reads as white.
            const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(i >> 1));
            for (int k = 0; k < SW; ++k) {
                const QRgb c = s[k] | 0xff000000u;
                pixels[d[2 * k]] = c;
                pixels[d[2 * k + 1]] = c;
            }
            pixels[d[nj - 1]] = blanc;
        } else {
            // The row beyond the bottom edge: all white.
            for (int j = 0; j < nj; ++j)
                pixels[d[j]] = blanc;
        }
    }
    return out;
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

void writename(const zepion& piece, picture_box& im, double largeur_plateau, double hauteur_plateau, QRgb /*colo*/)
{
    const double Wi = im.width(), Hi = im.height();
    const double kx = Wi / largeur_plateau, ky = Hi / hauteur_plateau;
    const double xs[4] = {piece.posxARD(), piece.posxARG(), piece.posxAVD(), piece.posxAVG()};
    const double ys[4] = {piece.posyARD(), piece.posyARG(), piece.posyAVD(), piece.posyAVG()};
    const double xmin = *std::min_element(xs, xs + 4);
    const double ymin = *std::min_element(ys, ys + 4);
    im.print_text(QString::fromStdString(piece.Notes()), xmin * kx, Hi - ymin * ky,
                  qRgb(255, 0, 0), 12);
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
