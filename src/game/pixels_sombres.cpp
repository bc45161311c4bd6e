/*
 * Packs a picture's dark pixels into a bitmap, row by row; a null picture gives an empty one.
 */
#include "game/pixels_sombres.h"

namespace vorlan {

pixels_sombres lire_pixels_sombres(const QImage& source)
{
    pixels_sombres r;
    if (source.isNull())
        return r;
    // The loop below casts each scan line to QRgb, which needs 32-bit pixels.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32);
    const int iw = image.width(), ih = image.height();
    // Rounded up so a partly filled last word fits: 64 pixels take 1 word, 65 take 2.
    r.mots = (static_cast<std::size_t>(iw) + 63) / 64;
    r.bits.assign(r.mots * static_cast<std::size_t>(ih), 0);
    for (int y = 0; y < ih; ++y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint64_t* b = r.bits.data() + static_cast<std::size_t>(y) * r.mots;
        for (int x = 0; x < iw; ++x)
            if (couleur_sombre(l[x]))
                b[x >> 6] |= std::uint64_t{1} << (x & 63);
    }
    return r;
}

} // namespace vorlan
