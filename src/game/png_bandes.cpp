#include "game/png_bandes.h"

#include <QFile>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace vorlan {

namespace {

constexpr int lignes_bande = 64;

void lire_octets(png_structp p, png_bytep octets, png_size_t n)
{
    auto* f = static_cast<QFile*>(png_get_io_ptr(p));
    if (f->read(reinterpret_cast<char*>(octets), qint64(n)) != qint64(n))
        png_error(p, "fin du fichier");
}

[[noreturn]] void erreur_png(png_structp p, png_const_charp) { png_longjmp(p, 1); }
void avertissement_png(png_structp, png_const_charp) {}

// What libpng must make of the file's rows for them to lie as the reader's
// image of `format` does; false when this reading does not take it.
bool regler(png_structp p, png_infop info, QImage::Format format)
{
    if (png_get_bit_depth(p, info) != 16 || png_get_interlace_type(p, info) != PNG_INTERLACE_NONE
        || png_get_valid(p, info, PNG_INFO_tRNS))
        return false;
    const int type = png_get_color_type(p, info);
    const bool gris = !(type & PNG_COLOR_MASK_COLOR), alpha = type & PNG_COLOR_MASK_ALPHA;
    if (type & PNG_COLOR_MASK_PALETTE)
        return false;
    if (format == QImage::Format_Grayscale16) {
        if (!gris || alpha)
            return false;
    } else if (format == QImage::Format_RGBA64 || format == QImage::Format_RGBX64) {
        if ((format == QImage::Format_RGBA64) != alpha)
            return false;
        if (gris)
            png_set_gray_to_rgb(p);
        if (!alpha)
            png_set_filler(p, 0xffff, PNG_FILLER_AFTER);
    } else {
        return false;
    }
    // The image's 16-bit channels are in the machine's order.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        png_set_swap(p);
    png_read_update_info(p, info);
    return true;
}

// The reading itself, where libpng may jump back: nothing here has a
// destructor to skip.
bool lire(png_structp p, png_infop info, QImage::Format format, unsigned char* bande, size_t par_ligne,
          QImage* image, bool* pris)
{
    if (setjmp(png_jmpbuf(p)))
        return false;
    png_read_info(p, info);
    *pris = regler(p, info, format) && png_get_rowbytes(p, info) == par_ligne
            && int(png_get_image_width(p, info)) == image->width()
            && int(png_get_image_height(p, info)) == image->height();
    if (!*pris)
        return false;
    const int w = image->width(), h = image->height();
    for (int y0 = 0; y0 < h; y0 += lignes_bande) {
        const int n = std::min(lignes_bande, h - y0);
        for (int y = 0; y < n; ++y)
            png_read_row(p, bande + size_t(y) * par_ligne, nullptr);
        const QImage lue(bande, w, n, qsizetype(par_ligne), format);
        const QImage b = lue.convertToFormat(QImage::Format_RGB32);
        if (b.isNull())
            return false;
        for (int y = 0; y < n; ++y)
            std::memcpy(image->scanLine(y0 + y), b.constScanLine(y), size_t(w) * 4);
    }
    png_read_end(p, nullptr);
    return true;
}

} // namespace

bool lire_png_16_par_bandes(const QString& fichier, QImage::Format format_lu, QImage& image)
{
    image = QImage();
    size_t par_pixel = 0;
    if (format_lu == QImage::Format_Grayscale16)
        par_pixel = 2;
    else if (format_lu == QImage::Format_RGBA64 || format_lu == QImage::Format_RGBX64)
        par_pixel = 8;
    else
        return false;
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The size from the header, before anything is allocated.
    unsigned char entete[24];
    if (f.read(reinterpret_cast<char*>(entete), 24) != 24 || png_sig_cmp(entete, 0, 8) != 0
        || std::memcmp(entete + 12, "IHDR", 4) != 0)
        return false;
    const auto grand = [&](int k) {
        return (quint32(entete[k]) << 24) | (quint32(entete[k + 1]) << 16) | (quint32(entete[k + 2]) << 8) | entete[k + 3];
    };
    const quint32 w = grand(16), h = grand(20);
    if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20)
        return false;
    if (!f.seek(0))
        return false;
    QImage sortie(int(w), int(h), QImage::Format_RGB32);
    if (sortie.isNull())
        return false;
    const size_t par_ligne = size_t(w) * par_pixel;
    std::vector<unsigned char> bande(par_ligne * lignes_bande);
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, erreur_png, avertissement_png);
    png_infop info = p ? png_create_info_struct(p) : nullptr;
    if (!info) {
        png_destroy_read_struct(&p, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(p, &f, lire_octets);
    // The reader's own bound on a picture's size stays the caller's.
    png_set_user_limits(p, w, h);
    bool pris = false;
    const bool lu = lire(p, info, format_lu, bande.data(), par_ligne, &sortie, &pris);
    png_destroy_read_struct(&p, &info, nullptr);
    if (!lu)
        return false;
    image = std::move(sortie);
    return true;
}

} // namespace vorlan
