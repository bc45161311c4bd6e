// The sight lines on boards, views and vehicles built from the input: every
// ordered pair is seen through the board's tables with the observer's free
// distances exactly as through couleur_fond behind a std::function, the
// plain reading that steps over nothing; and no dark pixel lies along a
// direction before its free distance.
#include "commun.h"

#include "export/visibles.h"
#include "view/fond.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The input, read a few bytes at a time; zeros once it runs out.
struct flux {
    const unsigned char* d;
    std::size_t n, i = 0;
    unsigned octet() { return i < n ? d[i++] : 0u; }
    unsigned mot() { return octet() | (octet() << 8); }
    double reel()
    {
        uint64_t b = 0;
        for (int k = 0; k < 8; ++k)
            b |= uint64_t(octet()) << (8 * k);
        double v;
        std::memcpy(&v, &b, sizeof v);
        return v;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace vorlan;
    flux f{data, size};
    jeu j;
    j.largeur_plateau = 48;
    j.hauteur_plateau = 32;
    const unsigned forme = f.octet();
    // The board picture: up to 48 x 32 pixels, its dark pixels from the
    // input's bits, or none at all.
    if (forme % 5 != 4) {
        const int w = 1 + int(f.octet() % 48), h = 1 + int(f.octet() % 32);
        QImage img(w, h, QImage::Format_RGB32);
        unsigned bits = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if ((x + y * w) % 8 == 0)
                    bits = f.octet();
                img.setPixel(x, y, (bits >> ((x + y * w) % 8)) & 1 ? qRgb(20, 20, 30) : qRgb(200, 210, 190));
            }
        j.Lefond = std::make_shared<const QImage>(img);
    }
    j.origine_x = ((forme >> 3) & 3) * 1.75 - 1.5;
    j.origine_y = ((forme >> 5) & 1) * -2.25;
    const QRgb fond = (forme >> 6) & 1 ? qRgb(10, 10, 10) : qRgb(58, 74, 90);
    // The view at "x1" or a little larger, in twips.
    const double k = (forme >> 7) & 1 ? 1.6 : 1.0;
    const repere e{12015 * k, 8010 * k, 48, 32};

    voitures v;
    const int n = 2 + int(f.octet() % 5);
    for (int i = 1; i <= n; ++i) {
        const unsigned o = f.octet();
        double x = int(f.mot()) / 65535.0 * 90 - 20, y = int(f.mot()) / 65535.0 * 64 - 16;
        // On one vertical or one horizontal with the one before.
        if (i > 1 && (o & 1))
            x = v.Item(i - 1).Posx();
        if (i > 1 && (o & 2))
            y = v.Item(i - 1).Posy();
        double angle = ((o >> 2) & 15) * M_PI / 12;
        if (o & 64) {
            const double r = f.reel();
            angle = std::isfinite(r) ? std::fmod(r, 8.0) : 0.5;
        }
        const double w = (f.octet() % 65) / 8.0, h = (f.octet() % 65) / 8.0;
        v.Add({.Posx = x, .Posy = y, .Angle = angle, .w = w, .h = h, .Notes = "V", .fichier = "v.bmp"});
    }

    const couleurs_plateau t(j, e, fond);
    const echantillonneur plain = [&](double x, double y) { return couleur_fond(j, e, fond, x, y); };
    for (int a = 1; a <= n; ++a) {
        double u, w;
        centre_vue(v.Item(a), e, u, w);
        const rayons_libres libres(t, u, w);
        for (int b = 1; b <= n; ++b)
            if (a != b)
                VERIFIER(voit(v.Item(a), cible_vue(v.Item(b)), e, t, &libres) == voit(v.Item(a), v.Item(b), e, plain));
        // A few directions, walked in steps of a twentieth of a pixel.
        for (int d = 0; d < 4; ++d) {
            const double theta = f.mot() / 65536.0 * 2 * M_PI;
            const double du = std::cos(theta), dv = std::sin(theta);
            const double libre = std::min(libres.libre(du, dv), 1200.0);
            for (double s = 0; s < libre; s += 0.05)
                VERIFIER(!t.pixel_sombre(int(std::floor(u + s * du)), int(std::floor(w + s * dv))));
        }
    }
    return 0;
}
