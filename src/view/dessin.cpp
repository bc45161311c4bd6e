#include "view/dessin.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Round half to even by the float unit itself: adding 1.5 * 2^52 leaves the
// rounded integer in the low mantissa bits. Exact for |v| < 2^51 under the
// default rounding mode, and the same result as nint().
inline int32_t round_even(double v)
{
    const double y = v + 6755399441055744.0;
    int64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    return static_cast<int32_t>(bits);
}

constexpr QRgb blanc = 0xffffffffu;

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
    const long SWp = nint(largeur / 15.0);
    const long SHp = nint(hauteur / 15.0);
    if (SWp <= 0 || SHp <= 0)
        return out;
    out.image = QImage(static_cast<int>(SWp), static_cast<int>(SHp), QImage::Format_RGB32);
    if (out.image.isNull())
        return out;
    out.image.fill(blanc);

    const QImage source = src.format() == QImage::Format_RGB32
                              ? src
                              : src.convertToFormat(QImage::Format_RGB32);
    const int SW = source.isNull() ? 0 : source.width();
    const int SH = source.isNull() ? 0 : source.height();
    const int nj = 2 * SW + 1; // j = 0 .. 2 SW
    const int ni = 2 * SH + 1; // i = 0 .. 2 SH

    std::vector<double> jc(nj), js(nj); // (j - SW) * C, (j - SW) * S
    for (int j = 0; j < nj; ++j) {
        const double d = j - SW;
        jc[j] = d * C;
        js[j] = d * S;
    }
    std::vector<int32_t> col(nj), row(nj);
    std::vector<QRgb> couleurs(nj);

    const double sw2 = static_cast<double>(SWp), sh2 = static_cast<double>(SHp);
    const auto uw = static_cast<uint32_t>(SWp), uh = static_cast<uint32_t>(SHp);
    QRgb* const dest = reinterpret_cast<QRgb*>(out.image.bits());
    const qsizetype stride = out.image.bytesPerLine() / 4;

    for (int i = 0; i < ni; ++i) {
        // The colour of every sample of the row: a point beyond the right or
        // bottom edge reads as white.
        if ((i >> 1) < SH) {
            const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(i >> 1));
            for (int j = 0; j + 1 < nj; ++j)
                couleurs[j] = s[j >> 1] | 0xff000000u;
            couleurs[nj - 1] = blanc;
        } else {
            std::fill(couleurs.begin(), couleurs.end(), blanc);
        }
        const double di = i - SH;
        const double ti = di * S, ui = di * C;
        const double* a = jc.data();
        const double* b = js.data();
        int32_t* c = col.data();
        int32_t* r = row.data();
        // Pure arithmetic, no branch: the compiler vectorises it.
        for (int j = 0; j < nj; ++j) {
            c[j] = round_even((a[j] - ti) + sw2) >> 1;
            r[j] = round_even((b[j] + ui) + sh2) >> 1;
        }
        for (int j = 0; j < nj; ++j) {
            const auto x = static_cast<uint32_t>(c[j]), y = static_cast<uint32_t>(r[j]);
            if (x < uw && y < uh)
                dest[y * stride + x] = couleurs[j];
        }
    }
    return out;
}

void draw(const zepion& piece, picture_box& im, double m, double h, QRgb colo)
{
    const double Wi = im.width(), Hi = im.height();
    const double kx = Wi / m, ky = Hi / h;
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

void writename(const zepion& piece, picture_box& im, double m, double h, QRgb /*colo*/)
{
    const double Wi = im.width(), Hi = im.height();
    const double kx = Wi / m, ky = Hi / h;
    const double xs[4] = {piece.posxARD(), piece.posxARG(), piece.posxAVD(), piece.posxAVG()};
    const double ys[4] = {piece.posyARD(), piece.posyARG(), piece.posyAVD(), piece.posyAVG()};
    const double xmin = *std::min_element(xs, xs + 4);
    const double ymin = *std::min_element(ys, ys + 4);
    im.print_text(QString::fromStdString(piece.Notes()), xmin * kx, Hi - ymin * ky,
                  qRgb(255, 0, 0), 12);
}

// The collections pass their own (h, m) on unchanged: the caller's board
// width arrives as the piece's m and the board height as its h.
void draw(const voitures& pieces, picture_box& im, double h, double m, int current)
{
    int i = 1;
    for (const zepion& p : pieces) {
        draw(p, im, h, m, i == current ? qRgb(255, 0, 0) : qRgb(0, 255, 255));
        ++i;
    }
}

void writename(const voitures& pieces, picture_box& im, double h, double m, int current)
{
    int i = 1;
    for (const zepion& p : pieces) {
        writename(p, im, h, m, i == current ? qRgb(255, 0, 0) : qRgb(0, 255, 255));
        ++i;
    }
}

void draw(const decors& pieces, picture_box& im, double h, double m, int current)
{
    int i = 1;
    for (const zepion& p : pieces) {
        draw(p, im, h, m, i == current ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        ++i;
    }
}

} // namespace vorlan
