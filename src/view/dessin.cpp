#include "view/dessin.h"

#include "model/geometrie_piece.h"
#include "view/parallele.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VORLAN_INVERSE 1
#endif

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

inline int32_t demi(double v) // floor(nint(v) / 2)
{
    const double e = v + arrondi;
    int64_t b;
    std::memcpy(&b, &e, sizeof b);
    return static_cast<int32_t>(b) >> 1;
}

// Target pixel offsets of samples known to land inside the image: pure
// arithmetic without a branch, which the compiler vectorises. Built for any
// processor, and again with AVX2 (twice as wide) and with AVX-512F (four
// times), the one taken chosen when a rotation is made, so that tests can
// run each; the operations, and so the results, are the same. Only
// additions: nothing the compiler could fuse.
#define VORLAN_DECALAGES(nom)                                                                        \
    void nom(const double* __restrict jc, const double* __restrict js, int n, double ti, double ui, \
             double sw2, double sh2, int32_t stride, int32_t* __restrict out)                        \
    {                                                                                                \
        for (int j = 0; j < n; ++j)                                                                  \
            out[j] = demi((js[j] + ui) + sh2) * stride + demi((jc[j] - ti) + sw2);                   \
    }
VORLAN_DECALAGES(decalages_base)
#if VORLAN_INVERSE
__attribute__((target("avx2"))) VORLAN_DECALAGES(decalages_avx2)
__attribute__((target("avx512f"))) VORLAN_DECALAGES(decalages_avx512)
#endif
#undef VORLAN_DECALAGES

// What this processor runs, asked once.
struct processeur {
    bool avx2 = false, avx512f = false, avx512vl = false, avx512dq = false;
    bool inverse() const { return avx512f && avx512vl && avx512dq; }
};

const processeur& ce_processeur()
{
    static const processeur p = [] {
        processeur q;
#if VORLAN_INVERSE
        __builtin_cpu_init();
        q.avx2 = __builtin_cpu_supports("avx2");
        q.avx512f = __builtin_cpu_supports("avx512f");
        q.avx512vl = __builtin_cpu_supports("avx512vl");
        q.avx512dq = __builtin_cpu_supports("avx512dq");
#endif
        return q;
    }();
    return p;
}

bool est_en_avant(noyau_rotation n)
{
    return n == noyau_rotation::en_avant || n == noyau_rotation::en_avant_avx2
           || n == noyau_rotation::en_avant_avx512;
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

const char* nom_noyau(noyau_rotation noyau)
{
    switch (noyau) {
    case noyau_rotation::automatique: return "automatique";
    case noyau_rotation::en_avant: return "en_avant";
    case noyau_rotation::en_avant_avx2: return "en_avant_avx2";
    case noyau_rotation::en_avant_avx512: return "en_avant_avx512";
    case noyau_rotation::inverse_double: return "inverse_double";
    case noyau_rotation::inverse_fixe: return "inverse_fixe";
    }
    return "?";
}

resultat noyau_possible(noyau_rotation noyau)
{
    if (noyau == noyau_rotation::automatique || noyau == noyau_rotation::en_avant)
        return resultat::succes();
#if VORLAN_INVERSE
    const processeur& p = ce_processeur();
    QStringList manque;
    if (!(noyau == noyau_rotation::en_avant_avx2 ? p.avx2 : p.avx512f))
        manque << (noyau == noyau_rotation::en_avant_avx2 ? QStringLiteral("AVX2") : QStringLiteral("AVX-512F"));
    if (noyau == noyau_rotation::inverse_double || noyau == noyau_rotation::inverse_fixe) {
        if (!p.avx512vl)
            manque << QStringLiteral("AVX-512VL");
        if (!p.avx512dq)
            manque << QStringLiteral("AVX-512DQ");
    }
    if (manque.isEmpty())
        return resultat::succes();
    return resultat::echec(QStringLiteral("Ce processeur ne peut pas prendre le noyau de rotation %1 : il n'a pas %2.")
                               .arg(QLatin1String(nom_noyau(noyau)), manque.join(QStringLiteral(", "))));
#else
    return resultat::echec(QStringLiteral("Le noyau de rotation %1 n'est construit que pour les processeurs "
                                          "x86-64, par GCC ou Clang.")
                               .arg(QLatin1String(nom_noyau(noyau))));
#endif
}

rotation::rotation(const QImage& src, float Ws, float Hs, double theta, noyau_rotation noyau)
{
    // The forward way's build: the one asked for if this processor runs
    // it, else the widest it runs.
    const processeur& cpu = ce_processeur();
    noyau_rotation avant = noyau_rotation::en_avant;
    if (est_en_avant(noyau) && noyau_possible(noyau))
        avant = noyau;
    else if (cpu.avx512f)
        avant = noyau_rotation::en_avant_avx512;
    else if (cpu.avx2)
        avant = noyau_rotation::en_avant_avx2;
    noyau_ = avant;
    decalages_ = decalages_base;
#if VORLAN_INVERSE
    if (avant == noyau_rotation::en_avant_avx512)
        decalages_ = decalages_avx512;
    else if (avant == noyau_rotation::en_avant_avx2)
        decalages_ = decalages_avx2;
#endif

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
    const int ni = 2 * SH + 1;
    ti_.resize(static_cast<size_t>(ni)); // (i - SH) * S, as ligne() has it
    ui_.resize(static_cast<size_t>(ni)); // (i - SH) * C
    for (int i = 0; i < ni; ++i) {
        const double d = i - SH;
        ti_[i] = d * S;
        ui_[i] = d * C;
    }
    preparer_inverse(noyau);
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
void rotation::ligne(int i, int ja, int jb, std::vector<int32_t>& dest, decalages decale)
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
    decale(jc + a, js + a, n, ti, ui, sw2, sh2, W, dest.data());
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

void rotation::en_avant()
{
    avant(decalages_base);
}

void rotation::avant(decalages decale)
{
    if (!pixels_)
        return;
    const size_t npx = static_cast<size_t>(SWp_) * static_cast<size_t>(SHp_);
    std::fill(pixels_, pixels_ + npx, blanc);
    const int nj = 2 * SW_ + 1, ni = 2 * SH_ + 1;
    std::vector<int32_t> dest(static_cast<size_t>(nj));
    for (int i = 0; i < ni; ++i)
        ligne(i, 0, nj, dest, decale);
}

// The one-thread loop cut into bands of the work image. Every band walks
// the sample rows in the same order and writes only its own pixels, so each
// pixel receives the same samples in the same order as in the one-thread
// loop, and ends with the same colour. Bands are rows of the work image when
// the sample rows run closer to horizontal than to vertical, columns
// otherwise, so that a sample row crosses few bands.
void rotation::bande_en_avant(int b, int bandes)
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
        ligne(i, ja, jb, dest, decalages_);
    }
}

// The inverse way. Write a = j - SW, b = i - SH; sample (a, b) lands at
// u = a C - b S + SW', v = a S + b C + SH' (half pixels), and pixel (X, Y)
// takes u in [2X - 0.5, 2X + 1.5) and v in [2Y - 0.5, 2Y + 1.5): a 2 x 2
// square, turned, in the lattice of samples. Its colour is that of the last
// sample in it in the forward order, the one of highest b, then highest a.
// Along a row b the square holds the a of a chord [lo, hi); the highest row
// B that crosses it may hold none, but the next one down always holds one
// (the chord one sample or more below the top corner is at least 1.65
// long), so away from the picture's edges the winner is floor(hi) of row B
// when that is >= lo, else floor(hi) of row B - 1. Near the edges the rows
// and chords are cut to the samples that exist, and a third row may be
// needed (the square is at most 2.83 high). The continuous geometry is
// right unless a sample lies within `marge` of a chord's end, where the
// roundings of the forward formula decide: those pixels are worked out
// with that formula itself (pixel_exact), so the result is the forward
// sending's bit for bit.
namespace {

constexpr double marge = 1e-6; // a units; the roundings stay below 1e-9

// The fixed-point kernel's unit is 2^-bits_fixe of a sample; a pixel is in
// doubt there when a chord's end lies within eps_fixe units (1.19e-6) of a
// sample.
constexpr int bits_fixe = 22;
constexpr int32_t eps_fixe = 5;
static_assert(eps_fixe >= marge * (1 << bits_fixe), "the fixed-point doubt covers marge");

struct noyau_inverse {
    double btX, btY, bt0;     // top row of a square: btX X + btY Y + bt0 (marge included)
    double huX, hu0, huR, wu; // upper end of a row's chord, u side: huX X + hu0 + huR i
    double hvY, hv0, hvR, wv; // the same, v side: hvY Y + hv0 + hvR i
    // The pixels of row Y that may meet samples, [c0, c1), and those well
    // inside the picture, [i0, i1): X between the larger of two lower
    // bounds and the smaller of two upper ones, each k + s Y.
    double cl[2], ch[2], il[2], ih[2], s[2];
    double SW, SH, stride;
    const QRgb* src;
    // The fixed-point tables, when the angle allows them (null otherwise).
    const int32_t *ffl, *fsk, *fpu, *fpv;
    int32_t fwu, fwv, fru, frv;
};

#if VORLAN_INVERSE
#define VORLAN_AVX512 __attribute__((target("avx512f,avx512vl,avx512dq")))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized" // the intrinsics' own undefined vectors

// The constants of the fixed-point kernel, in registers.
struct constantes_fixes {
    __m512i fl, sk, pu, pv, wu, wv, ru, rv, fraction, eps, loin, pres, seuil, un, imax, jmax, stride, blanc, opaque;
};

// The pixels [x0, x1) of a row, well inside the picture, sixteen at a time
// in 32-bit fixed point, with the same geometry as the double kernel's
// `dedans` (rows B and B - 1) and the values taken from a group's first
// pixel. Per group, the top row B0 of the first pixel (plus marge), the
// upper end of its chord on the u side and that on the v side are worked
// out in double and cut into integers and fractions of 2^-22 units (the
// arrays `bases`: the fractions fb, gu, gv, then B0 and H0, the integer
// part of the u side's end). Lane k adds to them its offsets, each rounded
// once to the unit: its top row is floor(fb + btX k) rows down, that is
// fl[k], or one more when fb passes sk[k]; its chord's ends move by pu[k]
// and pv[k], and by one row's step when it is one more down. So a value
// carries at most four roundings of half a unit (the fraction, the lane's
// offset, the row's step, a width or a step again), 2^-21 = 4.8e-7 in all,
// and the top row at most two, against the 1.19e-6 of eps_fixe: a chord's
// end that close to a sample sends the pixel to the exact path, as marge
// does in double, and the row chosen is one of the two the geometry allows.
// The sums may run past 32 bits in between, but they are exact modulo 2^32
// and the values themselves stay below 2^8 samples (checked when the
// tables are made), so the results are right. The pixels in doubt are
// added to `doutes` as (X, Y) pairs (`doute` holds a group's on the way).
__attribute__((noinline)) VORLAN_AVX512 void fixe_ligne(const constantes_fixes& k, const int32_t* const bases[5],
                                                        uint16_t* doute, const QRgb* src, QRgb* out, int32_t x0,
                                                        int32_t x1, int32_t Y, std::vector<int32_t>& doutes)
{
    constexpr int q = bits_fixe;
    const __m512i fl = k.fl, sk = k.sk, pu = k.pu, pv = k.pv, wu = k.wu, wv = k.wv, ru = k.ru, rv = k.rv;
    const __m512i fraction = k.fraction, eps = k.eps, loin = k.loin, pres = k.pres, seuil = k.seuil, un = k.un;
    const __m512i imax = k.imax, jmax = k.jmax, stride = k.stride, blanc_v = k.blanc, opaque = k.opaque;
    const int32_t *fb = bases[0], *gu = bases[1], *gv = bases[2], *ib = bases[3], *jb = bases[4];
    for (int32_t g = 0, x = x0; x < x1; ++g, x += 16) {
        const __mmask16 m = x1 - x >= 16 ? __mmask16(0xffff) : __mmask16((1u << (x1 - x)) - 1);
        const __mmask16 plus = _mm512_cmpgt_epi32_mask(_mm512_set1_epi32(fb[g]), sk);
        const __m512i hu0 = _mm512_add_epi32(_mm512_set1_epi32(gu[g]), pu);
        const __m512i hv0 = _mm512_add_epi32(_mm512_set1_epi32(gv[g]), pv);
        const __m512i hu = _mm512_mask_add_epi32(hu0, plus, hu0, ru);
        const __m512i hv = _mm512_mask_add_epi32(hv0, plus, hv0, rv);
        // Row B: its chord's top sample j1, if the chord holds it. The lower
        // ends are lowered by eps_fixe - 1 so that one difference gives both
        // the test j1 >= lo and the doubt |j1 - lo| < eps.
        const __m512i hi = _mm512_min_epi32(hu, hv);
        const __m512i lo = _mm512_max_epi32(_mm512_sub_epi32(hu, wu), _mm512_sub_epi32(hv, wv));
        const __m512i t1 = _mm512_and_si512(hi, fraction);
        const __m512i d = _mm512_sub_epi32(_mm512_andnot_si512(fraction, hi), lo);
        const __mmask16 ok = _mm512_cmpgt_epi32_mask(d, seuil);
        const __mmask16 d1 = _mm512_cmpgt_epu32_mask(_mm512_sub_epi32(t1, eps), loin) | _mm512_cmplt_epu32_mask(d, pres);
        // Row B - 1 always holds one, well above its chord's lower end.
        const __m512i hi2 = _mm512_min_epi32(_mm512_sub_epi32(hu, ru), _mm512_sub_epi32(hv, rv));
        const __mmask16 d2 = _mm512_cmpgt_epu32_mask(_mm512_sub_epi32(_mm512_and_si512(hi2, fraction), eps), loin);
        const __m512i J = _mm512_add_epi32(_mm512_set1_epi32(jb[g]), _mm512_srai_epi32(_mm512_mask_blend_epi32(ok, hi2, hi), q));
        const __m512i I0 = _mm512_add_epi32(_mm512_set1_epi32(ib[g]), fl);
        const __m512i I1 = _mm512_mask_add_epi32(I0, plus, I0, un);
        const __m512i I = _mm512_mask_sub_epi32(I1, __mmask16(~ok), I1, un);
        // The last column and row of samples, half a pixel beyond the
        // picture, are white.
        const __mmask16 lit = _mm512_mask_cmplt_epi32_mask(_mm512_mask_cmplt_epi32_mask(m, I, imax), J, jmax);
        const __m512i idx = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srai_epi32(I, 1), stride), _mm512_srai_epi32(J, 1));
        // Two gathers of eight: on this processor they cost less than one of
        // sixteen.
        const __m256i blanc8 = _mm512_castsi512_si256(blanc_v);
        const __m256i ca = _mm256_mmask_i32gather_epi32(blanc8, __mmask8(lit), _mm512_castsi512_si256(idx), src, 4);
        const __m256i cb = _mm256_mmask_i32gather_epi32(blanc8, __mmask8(lit >> 8), _mm512_extracti64x4_epi64(idx, 1), src, 4);
        const __m512i c = _mm512_or_si512(_mm512_inserti64x4(_mm512_castsi256_si512(ca), cb, 1), opaque);
        _mm512_mask_storeu_epi32(out + x, m, c);
        // Listed afterwards: a call in this loop would cost the registers.
        doute[g] = __mmask16(m & (d1 | (~ok & d2)));
    }
    for (int32_t g = 0, x = x0; x < x1; ++g, x += 16)
        for (unsigned d = doute[g]; d; d &= d - 1) {
            doutes.push_back(x + __builtin_ctz(d));
            doutes.push_back(Y);
        }
}

// Rows [y0, y1) of the work image (W pixels wide). Per row, the pixels
// outside [c0, c1) are white; those well inside, [i0, i1), are worked out
// sixteen at a time in 32-bit fixed point when the angle allows it (by
// fixe_ligne; in double otherwise), those at the two ends in double by
// eight-pixel groups that cut the rows and chords, a few a row, listed from
// many rows and worked out sixteen at a time. Works in j and i (the
// constants carry SW and SH). The pixels in doubt are listed in `doutes`
// as (X, Y) pairs.
VORLAN_AVX512 void inverse_lignes(const noyau_inverse& p, QRgb* pixels, long W, long y0, long y1,
                                  std::vector<int32_t>& doutes)
{
    constexpr int bas = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512d eps = _mm512_set1_pd(marge), un_eps = _mm512_set1_pd(1 - marge);
    const __m512d btX = _mm512_set1_pd(p.btX);
    const __m512d huX = _mm512_set1_pd(p.huX), hu0 = _mm512_set1_pd(p.hu0), huR = _mm512_set1_pd(p.huR);
    const __m512d wu = _mm512_set1_pd(p.wu), hvR = _mm512_set1_pd(p.hvR);
    const __m512d wv = _mm512_set1_pd(p.wv), jmax = _mm512_set1_pd(2 * p.SW), imax = _mm512_set1_pd(2 * p.SH);
    const __m512d zero = _mm512_setzero_pd(), un = _mm512_set1_pd(1), moitie = _mm512_set1_pd(0.5);
    const __m512d stride = _mm512_set1_pd(p.stride), lanes = _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i blanc_v = _mm512_set1_epi32(static_cast<int>(blanc));
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xff000000u));
    __m512d btRow, hvRow; // the row's
    QRgb* out = nullptr;
    int32_t Y = 0;

    // One group's chosen samples (J, I) -> the index of their picture pixel
    // and whether they read the picture (the last column and row, half a
    // pixel beyond the picture, are white, as is a pixel nothing reaches).
    auto indices = [&](__m512d J, __m512d I, __mmask8 lit, __m256i& idx) VORLAN_AVX512 {
        // (i >> 1) * stride + (j >> 1); j >= 0, so truncating j / 2 floors it.
        const __m512d sy = _mm512_roundscale_pd(_mm512_mul_pd(I, moitie), bas);
        idx = _mm512_cvttpd_epi32(_mm512_fmadd_pd(sy, stride, _mm512_mul_pd(J, moitie)));
        return __mmask8(lit & _mm512_cmp_pd_mask(I, imax, _CMP_LT_OQ) & _mm512_cmp_pd_mask(J, jmax, _CMP_LT_OQ));
    };
    // Well inside: two rows, nothing to cut.
    auto dedans = [&](__m512d X, __mmask8 m, __m256i& idx, __mmask8& lit) VORLAN_AVX512 {
        const __m512d i = _mm512_roundscale_pd(_mm512_fmadd_pd(X, btX, btRow), bas);
        const __m512d hu = _mm512_fmadd_pd(i, huR, _mm512_fmadd_pd(X, huX, hu0));
        const __m512d hv = _mm512_fmadd_pd(i, hvR, hvRow);
        // Row i: its chord's top sample, if the chord holds one.
        const __m512d hi = _mm512_min_pd(hu, hv);
        const __m512d lo = _mm512_max_pd(_mm512_sub_pd(hu, wu), _mm512_sub_pd(hv, wv));
        const __m512d j1 = _mm512_roundscale_pd(hi, bas);
        const __m512d t1 = _mm512_sub_pd(hi, j1);
        const __mmask8 ok = _mm512_cmp_pd_mask(j1, lo, _CMP_GE_OQ);
        const __mmask8 d1 = _mm512_cmp_pd_mask(t1, eps, _CMP_LT_OQ) | _mm512_cmp_pd_mask(t1, un_eps, _CMP_GT_OQ)
                            | _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(j1, lo)), eps, _CMP_LT_OQ);
        // Row i - 1 always holds one, well above its chord's lower end.
        const __m512d hi2 = _mm512_min_pd(_mm512_sub_pd(hu, huR), _mm512_sub_pd(hv, hvR));
        const __m512d j2 = _mm512_roundscale_pd(hi2, bas);
        const __m512d t2 = _mm512_sub_pd(hi2, j2);
        const __mmask8 d2 = _mm512_cmp_pd_mask(t2, eps, _CMP_LT_OQ) | _mm512_cmp_pd_mask(t2, un_eps, _CMP_GT_OQ);
        const __m512d J = _mm512_mask_blend_pd(ok, j2, j1);
        const __m512d I = _mm512_mask_sub_pd(i, __mmask8(~ok), i, un);
        lit = indices(J, I, m, idx);
        return __mmask8(m & (d1 | (~ok & d2)));
    };
    // Near the edges: rows and chords cut to the samples that exist, three
    // rows. The pixels (X, Y) may be of different rows.
    const __m512d btY = _mm512_set1_pd(p.btY), bt0 = _mm512_set1_pd(p.bt0);
    const __m512d hvY = _mm512_set1_pd(p.hvY), hv0 = _mm512_set1_pd(p.hv0);
    auto bord = [&](__m512d X, __m512d Yd, __mmask8 m, __m256i& idx, __mmask8& lit) VORLAN_AVX512 {
        __m512d i = _mm512_roundscale_pd(_mm512_fmadd_pd(X, btX, _mm512_fmadd_pd(Yd, btY, bt0)), bas);
        __m512d hu = _mm512_fmadd_pd(i, huR, _mm512_fmadd_pd(X, huX, hu0));
        __m512d hv = _mm512_fmadd_pd(i, hvR, _mm512_fmadd_pd(Yd, hvY, hv0));
        __m512d J = zero, I = zero;
        __mmask8 fait = 0, doute = 0;
        for (int k = 0; k < 3; ++k) {
            const __m512d hi = _mm512_min_pd(hu, hv);
            const __m512d lo = _mm512_max_pd(_mm512_sub_pd(hu, wu), _mm512_sub_pd(hv, wv));
            const __m512d jf = _mm512_roundscale_pd(hi, bas);
            const __m512d t = _mm512_sub_pd(hi, jf);
            const __m512d jc = _mm512_min_pd(jf, jmax);
            const __mmask8 existe = _mm512_cmp_pd_mask(i, imax, _CMP_LE_OQ) & _mm512_cmp_pd_mask(i, zero, _CMP_GE_OQ);
            const __mmask8 ok = existe & _mm512_cmp_pd_mask(jc, lo, _CMP_GE_OQ) & _mm512_cmp_pd_mask(jc, zero, _CMP_GE_OQ);
            const __mmask8 d = existe
                               & (_mm512_cmp_pd_mask(t, eps, _CMP_LT_OQ) | _mm512_cmp_pd_mask(t, un_eps, _CMP_GT_OQ)
                                  | _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(jc, lo)), eps, _CMP_LT_OQ));
            doute |= d & ~fait;
            const __mmask8 neuf = ok & ~fait;
            J = _mm512_mask_blend_pd(neuf, J, jc);
            I = _mm512_mask_blend_pd(neuf, I, i);
            fait |= ok;
            hu = _mm512_sub_pd(hu, huR);
            hv = _mm512_sub_pd(hv, hvR);
            i = _mm512_sub_pd(i, un);
        }
        // The checks of the samples that exist also keep every read inside
        // the picture.
        lit = indices(J, I, __mmask8(fait & m), idx);
        return __mmask8(m & doute);
    };
    auto masque = [](int32_t n) { return __mmask8(n >= 8 ? 0xff : (1u << std::max(n, 0)) - 1); };
    // Two groups read and laid at xa and xb.
    auto poser = [&](int32_t xa, __mmask8 ma, __m256i ia, __mmask8 la, int32_t xb, __mmask8 mb, __m256i ib,
                     __mmask8 lb) VORLAN_AVX512 {
        const __m256i blanc8 = _mm512_castsi512_si256(blanc_v);
        const __m256i ca = _mm256_mmask_i32gather_epi32(blanc8, la, ia, p.src, 4);
        const __m256i cb = _mm256_mmask_i32gather_epi32(blanc8, lb, ib, p.src, 4);
        const __m512i c = _mm512_or_si512(_mm512_inserti64x4(_mm512_castsi256_si512(ca), cb, 1), opaque);
        if (ma)
            _mm256_mask_storeu_epi32(out + xa, ma, _mm512_castsi512_si256(c));
        if (mb) // an end may run out before the other
            _mm256_mask_storeu_epi32(out + xb, mb, _mm512_extracti64x4_epi64(c, 1));
    };
    auto noter = [&](int32_t x, unsigned doute) {
        for (; doute; doute &= doute - 1) {
            doutes.push_back(x + __builtin_ctz(doute));
            doutes.push_back(Y);
        }
    };
    // The pixels at the rows' ends, a few a row, are gathered from many rows
    // and worked out sixteen at a time; `vider` works out those listed
    // (all of them, or every full sixteen).
    constexpr int32_t taille = 1024;
    alignas(64) int32_t bx[taille], by[taille];
    int32_t nb = 0;
    const __m512i largeur = _mm512_set1_epi32(static_cast<int32_t>(W));
    auto vider = [&](bool tout) VORLAN_AVX512 {
        int32_t k = 0;
        for (; k + 16 <= nb || (tout && k < nb); k += 16) {
            const int32_t n = std::min(16, nb - k);
            const __mmask16 m = n >= 16 ? __mmask16(0xffff) : __mmask16((1u << n) - 1);
            const __m512i xs = _mm512_maskz_loadu_epi32(m, bx + k), ys = _mm512_maskz_loadu_epi32(m, by + k);
            __m256i ia, ib;
            __mmask8 la, lb;
            const __mmask8 ma = __mmask8(m), mb = __mmask8(m >> 8);
            const unsigned da = bord(_mm512_cvtepi32_pd(_mm512_castsi512_si256(xs)),
                                     _mm512_cvtepi32_pd(_mm512_castsi512_si256(ys)), ma, ia, la);
            const unsigned db = bord(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(xs, 1)),
                                     _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(ys, 1)), mb, ib, lb);
            const __m256i blanc8 = _mm512_castsi512_si256(blanc_v);
            const __m256i ca = _mm256_mmask_i32gather_epi32(blanc8, la, ia, p.src, 4);
            const __m256i cb = _mm256_mmask_i32gather_epi32(blanc8, lb, ib, p.src, 4);
            const __m512i c = _mm512_or_si512(_mm512_inserti64x4(_mm512_castsi256_si512(ca), cb, 1), opaque);
            // W H < 2^31: the offsets fit.
            _mm512_mask_i32scatter_epi32(pixels, m, _mm512_add_epi32(_mm512_mullo_epi32(ys, largeur), xs), c, 4);
            for (unsigned doute = da | (db << 8); doute; doute &= doute - 1) {
                const int l = __builtin_ctz(doute);
                doutes.push_back(bx[k + l]);
                doutes.push_back(by[k + l]);
            }
        }
        k = std::min(k, nb);
        std::copy(bx + k, bx + nb, bx);
        std::copy(by + k, by + nb, by);
        nb -= k;
    };
    auto lister = [&](long xa, long xb) {
        for (long x = xa; x < xb; ++x) {
            bx[nb] = static_cast<int32_t>(x);
            by[nb] = Y;
            if (++nb == taille)
                vider(false);
        }
    };

    // The fixed-point kernel's constants.
    constexpr int32_t un_f = 1 << bits_fixe;
    const bool fixe = p.ffl != nullptr;
    constantes_fixes k{};
    if (fixe) {
        k.fl = _mm512_loadu_si512(p.ffl);
        k.sk = _mm512_loadu_si512(p.fsk);
        k.pu = _mm512_loadu_si512(p.fpu);
        k.pv = _mm512_loadu_si512(p.fpv);
        k.wu = _mm512_set1_epi32(p.fwu + eps_fixe - 1);
        k.wv = _mm512_set1_epi32(p.fwv + eps_fixe - 1);
        k.ru = _mm512_set1_epi32(p.fru);
        k.rv = _mm512_set1_epi32(p.frv);
        k.fraction = _mm512_set1_epi32(un_f - 1);
        k.eps = _mm512_set1_epi32(eps_fixe);
        k.loin = _mm512_set1_epi32(un_f - 2 * eps_fixe);
        k.pres = _mm512_set1_epi32(2 * eps_fixe - 1);
        k.seuil = _mm512_set1_epi32(eps_fixe - 2);
        k.un = _mm512_set1_epi32(1);
        k.imax = _mm512_set1_epi32(static_cast<int32_t>(2 * p.SH));
        k.jmax = _mm512_set1_epi32(static_cast<int32_t>(2 * p.SW));
        k.stride = _mm512_set1_epi32(static_cast<int32_t>(p.stride));
        k.blanc = blanc_v;
        k.opaque = opaque;
    }
    const __m512d echelle = _mm512_set1_pd(un_f), seizes = _mm512_set_pd(112, 96, 80, 64, 48, 32, 16, 0);
    // Per group of the row, the bases fixe_ligne reads.
    const size_t ng = static_cast<size_t>(W) / 16 + 16;
    std::vector<int32_t> groupes(5 * ng);
    int32_t *gfb = groupes.data(), *ggu = gfb + ng, *ggv = ggu + ng, *gib = ggv + ng, *gjb = gib + ng;
    const int32_t* const bases[5] = {gfb, ggu, ggv, gib, gjb};
    std::vector<uint16_t> doute_g(ng);

    auto borne = [&](double v) { return std::clamp(v, -2.0, W + 2.0); };
    for (long y = y0; y < y1; ++y) {
        Y = static_cast<int32_t>(y);
        out = pixels + size_t(y) * size_t(W);
        const double dy = static_cast<double>(y);
        const double clo = std::max(p.cl[0] + p.s[0] * dy, p.cl[1] + p.s[1] * dy);
        const double chi = std::min(p.ch[0] + p.s[0] * dy, p.ch[1] + p.s[1] * dy);
        const long c0 = std::clamp(static_cast<long>(std::ceil(borne(clo))), 0L, W);
        const long c1 = std::clamp(static_cast<long>(std::floor(borne(chi))) + 1, c0, W);
        const double ilo = std::max(p.il[0] + p.s[0] * dy, p.il[1] + p.s[1] * dy);
        const double ihi = std::min(p.ih[0] + p.s[0] * dy, p.ih[1] + p.s[1] * dy);
        long i0 = std::clamp(static_cast<long>(std::ceil(borne(ilo))), c0, c1);
        long i1 = std::clamp(static_cast<long>(std::floor(borne(ihi))) + 1, c0, c1);
        if (i0 >= i1)
            i0 = i1 = c1;
        std::fill(out, out + c0, blanc);
        std::fill(out + c1, out + W, blanc);
        const double bt_y = p.bt0 + p.btY * dy, hv_y = p.hv0 + p.hvY * dy;
        btRow = _mm512_set1_pd(bt_y);
        hvRow = _mm512_set1_pd(hv_y);

        // The two ends listed, then the inside.
        lister(c0, i0);
        lister(i1, c1);
        if (!fixe) {
            const __m512d seize = _mm512_set1_pd(16), huit = _mm512_set1_pd(8);
            __m512d X = _mm512_add_pd(_mm512_set1_pd(double(i0)), lanes);
            for (int32_t x = int32_t(i0); x < i1; x += 16, X = _mm512_add_pd(X, seize)) {
                const __mmask8 ma = masque(int32_t(i1) - x), mb = masque(int32_t(i1) - x - 8);
                __m256i ia, ib;
                __mmask8 la, lb;
                const __mmask8 da = dedans(X, ma, ia, la), db = dedans(_mm512_add_pd(X, huit), mb, ib, lb);
                poser(x, ma, ia, la, x + 8, mb, ib, lb);
                noter(x, da);
                noter(x + 8, db);
            }
            continue;
        }

        // The groups' bases, eight groups at a time in double.
        const int32_t G = int32_t((i1 - i0 + 15) / 16);
        for (int32_t g = 0; g < G; g += 8) {
            const __m512d X = _mm512_add_pd(_mm512_set1_pd(double(i0 + 16 * g)), seizes);
            const __m512d bt = _mm512_fmadd_pd(X, btX, btRow);
            const __m512d B0 = _mm512_roundscale_pd(bt, bas);
            const __m512d hu = _mm512_fmadd_pd(B0, huR, _mm512_fmadd_pd(X, huX, hu0));
            const __m512d H0 = _mm512_roundscale_pd(hu, bas);
            const __m512d hv = _mm512_fmadd_pd(B0, hvR, hvRow);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(gfb + g), _mm512_cvtpd_epi32(_mm512_mul_pd(_mm512_sub_pd(bt, B0), echelle)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(ggu + g), _mm512_cvtpd_epi32(_mm512_mul_pd(_mm512_sub_pd(hu, H0), echelle)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(ggv + g), _mm512_cvtpd_epi32(_mm512_mul_pd(_mm512_sub_pd(hv, H0), echelle)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(gib + g), _mm512_cvttpd_epi32(B0));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(gjb + g), _mm512_cvttpd_epi32(H0));
        }
        fixe_ligne(k, bases, doute_g.data(), p.src, out, int32_t(i0), int32_t(i1), Y, doutes);
    }
    vider(true);
}
#pragma GCC diagnostic pop

#endif

} // namespace

void rotation::preparer_inverse(noyau_rotation demande)
{
#if VORLAN_INVERSE
    if (!(demande == noyau_rotation::automatique || demande == noyau_rotation::inverse_double
          || demande == noyau_rotation::inverse_fixe)
        || !ce_processeur().inverse())
        return;
    const double S = S_, C = C_;
    // Close to the axes a chord's ends move fast with the roundings: the
    // forward sending turns those pictures (a quarter turn's work is small).
    constexpr double tau = 1.0 / 64;
    if (!(std::fabs(S) >= tau && std::fabs(C) >= tau) || SW_ <= 0 || SH_ <= 0 || SW_ > (1 << 15)
        || SH_ > (1 << 15))
        return;
    const double swp = static_cast<double>(SWp_), shp = static_cast<double>(SHp_);
    const double ku = 1 / C, kv = 1 / S;
    const double pu = C > 0 ? 2 : 0, pv = S > 0 ? 2 : 0;
    inverse& g = g_;
    g.huX = 2 * ku;
    g.hu0 = (pu - 0.5 - swp) * ku;
    g.huR = S * ku;
    g.wu = 2 * std::fabs(ku);
    g.hvY = 2 * kv;
    g.hv0 = (pv - 0.5 - shp) * kv;
    g.hvR = -C * kv;
    g.wv = 2 * std::fabs(kv);
    g.h = std::fabs(S) + std::fabs(C);
    g.acX = 2 * C;
    g.acY = 2 * S;
    g.ac0 = (0.5 - swp) * C + (0.5 - shp) * S;
    g.bcX = -2 * S;
    g.bcY = 2 * C;
    g.bc0 = -(0.5 - swp) * S + (0.5 - shp) * C;
    g.btX = g.bcX;
    g.btY = g.bcY;
    g.bt0 = g.bc0 + g.h;
    g.ok = true;
    noyau_ = noyau_rotation::inverse_double;
    if (demande == noyau_rotation::inverse_double)
        return;

    // The fixed-point tables, when every value the kernel holds stays below
    // 2^8 samples (see fixe_ligne): a chord's ends move by 2 C a pixel along
    // a row, and within a group they lie at most a chord's width and a row's
    // step from the first pixel's. That leaves out only the angles within
    // about 1.5 degrees (0.024 to 0.027 radian) of the axes, which the
    // double kernel turns.
    const double R = 2 + 30 * std::fabs(C) + 2 * std::max(g.wu, g.wv)
                     + 2 * std::max(std::fabs(g.huR), std::fabs(g.hvR));
    if (!(R < 256))
        return;
    auto en_fixe = [](double v) { return std::llround(std::ldexp(v, bits_fixe)); };
    auto mot = [](long long v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }; // modulo 2^32
    fixe& f = f_;
    for (int k = 0; k < 16; ++k) {
        // Lane k's top row is floor(fb + btX k) rows down: floor(btX k), one
        // more when fb + the fraction of btX k reaches one.
        const long long bt = en_fixe(g.btX * k);
        const long long fl = bt >> bits_fixe, fr = bt & ((1 << bits_fixe) - 1);
        f.fl[k] = static_cast<int32_t>(fl);
        f.sk[k] = static_cast<int32_t>((1 << bits_fixe) - 1 - fr);
        f.pu[k] = mot(en_fixe(g.huX * k + g.huR * double(fl)));
        f.pv[k] = mot(en_fixe(g.hvR * double(fl)));
    }
    f.wu = mot(en_fixe(g.wu));
    f.wv = mot(en_fixe(g.wv));
    f.ru = mot(en_fixe(g.huR));
    f.rv = mot(en_fixe(g.hvR));
    f.ok = true;
    noyau_ = noyau_rotation::inverse_fixe;
#else
    (void)demande;
#endif
}

QRgb rotation::couleur(long a, long b) const
{
    const long i = b + SH_, j = a + SW_;
    if ((i >> 1) >= SH_ || j >= 2 * SW_)
        return blanc;
    return reinterpret_cast<const QRgb*>(source_.constScanLine(static_cast<int>(i >> 1)))[j >> 1] | 0xff000000u;
}

// One pixel by the forward formula: the samples near its square, from the
// last in the forward order, the first that lands wins. A sample that lands
// lies within the forward formula's roundings (below 1e-9) of its row's
// chord, so the chord widened by marge holds every candidate.
QRgb rotation::pixel_exact(int32_t X, int32_t Y) const
{
    const inverse& g = g_;
    // floor and ceil of values far inside the range of long.
    auto plancher = [](double v) { const long i = static_cast<long>(v); return i - (v < static_cast<double>(i)); };
    auto plafond = [](double v) { const long i = static_cast<long>(v); return i + (v > static_cast<double>(i)); };
    const double bt = g.btX * X + (g.btY * Y + g.bt0);
    const long B = plancher(std::clamp(bt + marge, -SH_ - 8.0, SH_ + 8.0));
    const double bord = SW_ + 4.0;
    const double sw2 = static_cast<double>(SWp_), sh2 = static_cast<double>(SHp_);
    for (long r = std::min<long>(B + 1, SH_); r >= std::max<long>(B - 3, -SH_); --r) {
        const double hu = g.huX * X + g.hu0 + g.huR * r;
        const double hv = g.hvY * Y + g.hv0 + g.hvR * r;
        const double hi = std::clamp(std::min(hu, hv) + marge, -bord, bord);
        const double lo = std::clamp(std::max(hu - g.wu, hv - g.wv) - marge, -bord, bord);
        const long a1 = std::min<long>(plancher(hi), SW_);
        const long a0 = std::max<long>(plafond(lo), -SW_);
        // Whether sample (a, r) lands in the pixel, by the forward sending's
        // own operations.
        const size_t i = static_cast<size_t>(r + SH_);
        const double ti = ti_[i], ui = ui_[i];
        for (long a = a1; a >= a0; --a) {
            const size_t j = static_cast<size_t>(a + SW_);
            if (demi((jc_[j] - ti) + sw2) == X && demi((js_[j] + ui) + sh2) == Y)
                return couleur(a, r);
        }
    }
    return blanc;
}

// Rows [y0, y1) of the work image by the inverse way. Per row only the
// pixels whose square may meet the samples are worked out, those well
// inside by the fast kernel, those at the ends by the one that cuts.
void rotation::lignes_inverses(long y0, long y1)
{
#if VORLAN_INVERSE
    const inverse& g = g_;
    const double SW = SW_, SH = SH_;
    noyau_inverse p{};
    // In j = a + SW and i = b + SH.
    p.btX = g.btX;
    p.btY = g.btY;
    p.bt0 = g.bt0 + marge + SH;
    p.huX = g.huX;
    p.hu0 = g.hu0 - g.huR * SH + SW;
    p.huR = g.huR;
    p.wu = g.wu;
    p.hvY = g.hvY;
    p.hv0 = g.hv0 - g.hvR * SH + SW;
    p.hvR = g.hvR;
    p.wv = g.wv;
    // The square's centre (a, b) = (acX X + acY Y + ac0, bcX X + bcY Y + bc0)
    // within [L, U]: X between (L - ac0 - acY Y) / acX and the same with U.
    auto entre = [&](int k, double d, double dY, double d0, double marge_c, double marge_i, double demi) {
        double a = (-demi - marge_c - d0) / d, b = (demi + marge_c - d0) / d;
        double ai = (-demi - marge_i - d0) / d, bi = (demi + marge_i - d0) / d;
        if (d < 0) {
            std::swap(a, b);
            std::swap(ai, bi);
        }
        p.cl[k] = a;
        p.ch[k] = b;
        p.il[k] = ai;
        p.ih[k] = bi;
        p.s[k] = -dY / d;
    };
    const double m = 1 - 0.01 - g.h;
    entre(0, g.acX, g.acY, g.ac0, g.h + 0.5, m, SW);
    entre(1, g.bcX, g.bcY, g.bc0, g.h + 0.5, m, SH);
    p.SW = SW;
    p.SH = SH;
    p.stride = static_cast<double>(source_.bytesPerLine() / 4);
    p.src = reinterpret_cast<const QRgb*>(source_.constBits());
    if (f_.ok) {
        p.ffl = f_.fl;
        p.fsk = f_.sk;
        p.fpu = f_.pu;
        p.fpv = f_.pv;
        p.fwu = f_.wu;
        p.fwv = f_.wv;
        p.fru = f_.ru;
        p.frv = f_.rv;
    }
    std::vector<int32_t> doutes;
    doutes.reserve(1024);
    inverse_lignes(p, pixels_, SWp_, y0, y1, doutes);
    for (size_t k = 0; k < doutes.size(); k += 2)
        pixels_[size_t(doutes[k + 1]) * size_t(SWp_) + size_t(doutes[k])] = pixel_exact(doutes[k], doutes[k + 1]);
#else
    (void)y0;
    (void)y1;
#endif
}

void rotation::tout()
{
    if (!pixels_)
        return;
    if (g_.ok)
        lignes_inverses(0, SHp_);
    else
        avant(decalages_);
}

// Bands of rows of the work image when the inverse way is taken: each
// pixel is worked out on its own.
void rotation::bande(int b, int bandes)
{
    if (!pixels_ || bandes <= 0 || b < 0 || b >= bandes)
        return;
    if (g_.ok)
        lignes_inverses(SHp_ * b / bandes, SHp_ * (b + 1) / bandes);
    else
        bande_en_avant(b, bandes);
}

image_tournee tourner_image(const QImage& src, float Ws, float Hs, double theta, int fils,
                            noyau_rotation noyau)
{
    rotation r(src, Ws, Hs, theta, noyau);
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
    const point_pouces depart = coins(piece).ard;
    float x = static_cast<float>(depart.x * kx);
    float y = static_cast<float>(Hi - depart.y * ky);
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
    const coins_piece c = coins(piece);
    const double xs[4] = {c.ard.x, c.arg.x, c.avd.x, c.avg.x};
    const double ys[4] = {c.ard.y, c.arg.y, c.avd.y, c.avg.y};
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
