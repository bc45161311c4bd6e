/*
 * Decodes a PNG held in memory in one forward walk over its chunks, checking each one's bounds and
 * CRC before its content is used. The header fixes the size and channel count, and the IDAT pieces
 * are joined into one buffer that libdeflate inflates whole. The row filters are then undone
 * inside that inflated buffer, row by row from the top, while the pixels are packed into a new
 * image. The caller's image is assigned in the last step, so an earlier false has not touched it.
 */
#include "game/png_direct.h"

#include "game/png_lignes.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace vorlan {

namespace {

bool type_est(const unsigned char* p, const char* type)
{
    return std::memcmp(p, type, 4) == 0;
}

// Overwrites `brut` as it goes: each row is undone in place and then serves as the row above for
// the next. Rows lie `octets + 1` bytes apart, the extra one being the filter byte: at 10 RGB
// pixels a row takes 31 bytes and row 2 starts at byte 62.
template <int N>
bool decoder_lignes(unsigned char* brut, int largeur, int hauteur, QImage& image)
{
    const std::size_t octets = std::size_t(largeur) * N;
    const std::vector<unsigned char> zeros(octets, 0);
    const unsigned char* precedente = zeros.data();
    for (int y = 0; y < hauteur; ++y) {
        unsigned char* ligne = brut + std::size_t(y) * (octets + 1);
        if (!defiltrer<N>(ligne[0], ligne + 1, ligne + 1, precedente, octets))
            return false;
        const unsigned char* s = ligne + 1;
        // RGB32 as Qt gives it: an opaque pixel, or an RGBA one's colour
        // with its alpha dropped.
        auto* d = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < largeur; ++x, s += N)
            d[x] = 0xff000000u | (QRgb(s[0]) << 16) | (QRgb(s[1]) << 8) | s[2];
        precedente = ligne + 1;
    }
    return true;
}

// Lets the unique_ptr release the decompressor on every way out of the decoding.
struct liberer_decompresseur {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

bool decoder_png_direct(const QByteArray& octets, QImage& image)
{
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    const auto* p = reinterpret_cast<const unsigned char*>(octets.constData());
    const std::size_t taille = static_cast<std::size_t>(octets.size());
    if (taille < 8 || std::memcmp(p, signature, 8) != 0)
        return false;

    int largeur = 0, hauteur = 0, canaux = 0;
    int dpm_x = 0, dpm_y = 0;
    std::vector<unsigned char> compresse;
    bool entete = false, donnees_finies = false, fin = false, resolution = false;
    std::size_t pos = 8;
    while (!fin) {
        // 12 bytes are the length, type and CRC of an empty chunk. `pos` never passes `taille`,
        // since the next test bounds each advance, so this unsigned subtraction cannot wrap.
        if (taille - pos < 12)
            return false;
        const std::uint32_t longueur = grand_boutiste(p + pos);
        if (longueur > 0x7fffffffu || taille - pos - 12 < longueur)
            return false;
        const unsigned char* type = p + pos + 4;
        // The CRC covers the type and the data but not the length field, hence the 4 added.
        const unsigned char* donnees = type + 4;
        // A damaged chunk is left to Qt's reader, which tells it as it does.
        if (libdeflate_crc32(0, type, longueur + 4) != grand_boutiste(donnees + longueur))
            return false;
        // The header must come first; a second one falls through to the last branch and is
        // refused.
        if (!entete) {
            if (!type_est(type, "IHDR") || longueur != 13)
                return false;
            const std::uint32_t l = grand_boutiste(donnees), h = grand_boutiste(donnees + 4);
            const int profondeur = donnees[8], couleur = donnees[9];
            if (l == 0 || h == 0 || l > 0x7fffffffu || h > 0x7fffffffu || profondeur != 8
                || (couleur != 2 && couleur != 6) || donnees[10] != 0 || donnees[11] != 0 || donnees[12] != 0)
                return false;
            largeur = static_cast<int>(l);
            hauteur = static_cast<int>(h);
            canaux = couleur == 2 ? 3 : 4;
            entete = true;
        } else if (type_est(type, "IDAT")) {
            // Data chunks must follow one another, and their sum is bounded before it is copied.
            if (donnees_finies || compresse.size() + longueur > std::size_t(limite_png_direct))
                return false;
            compresse.insert(compresse.end(), donnees, donnees + longueur);
        } else {
            if (!compresse.empty())
                donnees_finies = true;
            if (type_est(type, "IEND")) {
                fin = true;
            } else if (type_est(type, "pHYs") && longueur == 9 && compresse.empty() && !resolution) {
                // Qt's reader keeps a resolution given per metre, as libpng
                // reads it before the data, and sets it as it comes.
                resolution = true;
                // With another unit the chunk is accepted but both values stay 0.
                if (donnees[8] == 1) {
                    dpm_x = static_cast<int>(grand_boutiste(donnees));
                    dpm_y = static_cast<int>(grand_boutiste(donnees + 4));
                }
            } else if (!type_est(type, "tIME")) {
                // Anything Qt's reader may put in the image, or may refuse.
                return false;
            }
        }
        pos += 12 + longueur;
    }
    if (compresse.empty())
        return false;
    // One filter byte is added per row. In 64 bits the product cannot overflow, even at the
    // largest sizes the header test lets through. A 7200 x 4800 RGB picture needs 21601 * 4800 =
    // 103,684,800 bytes, above the 67,108,864 allowed, and is refused before any allocation.
    const std::uint64_t ligne = std::uint64_t(largeur) * std::uint64_t(canaux) + 1;
    const std::uint64_t brut_octets = ligne * std::uint64_t(hauteur);
    if (brut_octets > std::uint64_t(limite_png_direct))
        return false;

    std::unique_ptr<libdeflate_decompressor, liberer_decompresseur> d(libdeflate_alloc_decompressor());
    if (!d)
        return false;
    std::vector<unsigned char> brut(static_cast<std::size_t>(brut_octets));
    std::size_t lus = 0;
    // A stream that ends early still succeeds when `lus` is asked for, so the count must be
    // compared; one that is too long fails for lack of room.
    if (libdeflate_zlib_decompress(d.get(), compresse.data(), compresse.size(), brut.data(), brut.size(), &lus)
            != LIBDEFLATE_SUCCESS
        || lus != brut.size())
        return false;

    QImage sortie(largeur, hauteur, QImage::Format_RGB32);
    if (sortie.isNull())
        return false;
    const bool ok = canaux == 3 ? decoder_lignes<3>(brut.data(), largeur, hauteur, sortie)
                                : decoder_lignes<4>(brut.data(), largeur, hauteur, sortie);
    if (!ok)
        return false;
    // Without a resolution in the file, the new image keeps QImage's default one.
    if (dpm_x != 0 || dpm_y != 0) {
        sortie.setDotsPerMeterX(dpm_x);
        sortie.setDotsPerMeterY(dpm_y);
    }
    image = std::move(sortie);
    return true;
}

} // namespace vorlan
