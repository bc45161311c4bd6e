#include "export/ombre.h"

#include "game/pixels_sombres.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vorlan {

int masque_vue::ombres() const
{
    return static_cast<int>(std::count(vu.begin(), vu.end(), 0));
}

QRgb ombrer(QRgb c)
{
    return qRgb(qRed(c) * 2 / 5, qGreen(c) * 2 / 5, qBlue(c) * 2 / 5 + 32);
}

void masque_vue::ombrer(QImage& image) const
{
    // The bounds read once: a call a pixel cost more than the shading.
    const int h = std::min(hauteur, image.height()), w = std::min(largeur, image.width());
    for (int y = 0; y < h; ++y) {
        QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(y));
        const unsigned char* v = vu.data() + size_t(y) * size_t(largeur);
        for (int x = 0; x < w; ++x)
            if (!v[x])
                d[x] = vorlan::ombrer(d[x]);
    }
}

void masque_vue::eclairer(const QImage& image, long x0, long y0)
{
    const int h = image.height(), w = image.width();
    for (int y = 0; y < h; ++y) {
        const long ty = y0 + y;
        if (ty < 0 || ty >= hauteur)
            continue;
        const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const long tx = x0 + x;
            if (tx >= 0 && tx < largeur && (src[x] & 0xffffffu) != 0xffffffu)
                vu[size_t(ty) * size_t(largeur) + size_t(tx)] = 1;
        }
    }
}

namespace {

// One ray cast from the observer's pixel to each pixel of the view's edge,
// each stepping one pixel at a time along its major axis, the other axis
// rounded. Rays to every edge pixel leave no pixel of an open view unvisited:
// at any distance along the major axis the rays of one side of the view are
// less than a pixel apart on the minor axis. Each pixel's colour is read
// once, the first time a ray crosses it.
// `Sombre` tells whether pixel (x, y), at index k, is dark.
template <class Sombre>
struct lancer {
    int w, h;
    int x0, y0;
    const Sombre& sombre;
    masque_vue& m;

    size_t at(int x, int y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    }

    // False when the pixel stops the ray.
    bool passer(int x, int y)
    {
        const size_t k = at(x, y);
        m.vu[k] = 1;
        return !sombre(x, y, k);
    }

    // Steps along the major axis from (M0, N0) by sm for n steps; the minor
    // coordinate is N0 + floor((2 i dn + n) / 2n), kept as a running
    // quotient and remainder (|2 dn| <= 2n, so one correction a step).
    template <bool x_majeur>
    void marcher(int M0, int N0, int sm, int64_t n, int64_t dn)
    {
        const int64_t den = 2 * n;
        int64_t r = n;
        int q = 0;
        for (int64_t i = 1; i <= n; ++i) {
            r += 2 * dn;
            if (r >= den) {
                r -= den;
                ++q;
            } else if (r < 0) {
                r += den;
                --q;
            }
            const int m = M0 + sm * static_cast<int>(i), k = N0 + q;
            if (!(x_majeur ? passer(m, k) : passer(k, m)))
                return;
        }
    }

    void rayon(int ex, int ey)
    {
        const int64_t dx = ex - x0, dy = ey - y0;
        const int64_t adx = std::abs(dx), ady = std::abs(dy);
        if (adx >= ady)
            marcher<true>(x0, y0, dx > 0 ? 1 : -1, adx, dy);
        else
            marcher<false>(y0, x0, dy > 0 ? 1 : -1, ady, dx);
    }
};

int pixel_de(double v, int n)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(std::floor(v), 0.0, static_cast<double>(n - 1)));
}

// Each pixel's colour read once, the first time a ray crosses it.
struct sombre_par_couleur {
    const echantillonneur& couleur;
    mutable std::vector<unsigned char> etat; // 0 not read, 1 clear, 2 dark
    bool operator()(int x, int y, size_t k) const
    {
        if (etat[k] == 0)
            etat[k] = couleur_sombre(couleur((x + 0.5) * 15.0, (y + 0.5) * 15.0)) ? 2 : 1;
        return etat[k] == 2;
    }
};

struct sombre_donne {
    const std::vector<unsigned char>& sombres;
    bool operator()(int, int, size_t k) const { return sombres[k] != 0; }
};

template <class Sombre>
masque_vue ombre_avec(int largeur, int hauteur, double ox, double oy, const Sombre& sombre)
{
    masque_vue m;
    m.largeur = largeur;
    m.hauteur = hauteur;
    const size_t n = static_cast<size_t>(largeur) * static_cast<size_t>(hauteur);
    m.vu.assign(n, 0);
    lancer<Sombre> l{largeur, hauteur, pixel_de(ox, largeur), pixel_de(oy, hauteur), sombre, m};
    // The observer's own pixel is always in sight and never read, as a
    // sight line's first sample lies beyond it.
    m.vu[l.at(l.x0, l.y0)] = 1;
    for (int x = 0; x < largeur; ++x) {
        l.rayon(x, 0);
        l.rayon(x, hauteur - 1);
    }
    for (int y = 1; y + 1 < hauteur; ++y) {
        l.rayon(0, y);
        l.rayon(largeur - 1, y);
    }
    return m;
}

} // namespace

masque_vue calculer_ombre(int largeur, int hauteur, double ox, double oy,
                          const echantillonneur& couleur)
{
    if (largeur <= 0 || hauteur <= 0)
        return {};
    const sombre_par_couleur s{couleur, std::vector<unsigned char>(size_t(largeur) * size_t(hauteur), 0)};
    return ombre_avec(largeur, hauteur, ox, oy, s);
}

std::vector<unsigned char> pixels_sombres_vue(const QImage& nu)
{
    std::vector<unsigned char> s(static_cast<size_t>(std::max(0, nu.width())) * size_t(std::max(0, nu.height())));
    for (int y = 0; y < nu.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(nu.constScanLine(y));
        for (int x = 0; x < nu.width(); ++x)
            s[size_t(y) * size_t(nu.width()) + size_t(x)] = couleur_sombre(p[x]) ? 1 : 0;
    }
    return s;
}

masque_vue calculer_ombre(int largeur, int hauteur, double ox, double oy,
                          const std::vector<unsigned char>& sombres)
{
    if (largeur <= 0 || hauteur <= 0 || sombres.size() != size_t(largeur) * size_t(hauteur))
        return {};
    return ombre_avec(largeur, hauteur, ox, oy, sombre_donne{sombres});
}

} // namespace vorlan
