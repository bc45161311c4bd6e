// A 16-bit board picture read by bands gives the image reader's pixels,
// brought to RGB32 as the reader's image would be.
#include "game/chargement.h"
#include "game/png_bandes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <random>

namespace vorlan {
namespace {

// Random 16-bit channels, alpha among them (0, full and in between), so
// that every rounding and the laying of alpha are seen.
QImage au_hasard(QImage::Format format, int w, int h, unsigned graine)
{
    QImage img(w, h, format);
    std::mt19937 g(graine);
    std::uniform_int_distribution<int> u(0, 65535);
    for (int y = 0; y < h; ++y) {
        auto* l = reinterpret_cast<quint16*>(img.scanLine(y));
        const int n = format == QImage::Format_Grayscale16 ? w : w * 4;
        for (int x = 0; x < n; ++x)
            l[x] = quint16(u(g));
        if (format == QImage::Format_RGBX64)
            for (int x = 0; x < w; ++x)
                l[x * 4 + 3] = 65535;
        if (format == QImage::Format_RGBA64 && y == 0)
            for (int x = 0; x < w; x += 3)
                l[x * 4 + 3] = x % 2 ? 0 : 65535;
    }
    return img;
}

TEST(png_bandes, sixteen_bit_pictures_read_by_bands_give_the_reader_s_pixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Heights that are not a whole number of bands, one row, one column.
    const struct {
        QImage::Format format;
        int w, h;
    } cas[] = {{QImage::Format_RGBX64, 37, 150}, {QImage::Format_RGBA64, 53, 129}, {QImage::Format_Grayscale16, 64, 65},
               {QImage::Format_RGBX64, 1, 200},  {QImage::Format_RGBA64, 300, 1}};
    unsigned graine = 1;
    for (const auto& c : cas) {
        const QString f = dir.filePath(QStringLiteral("p%1.png").arg(graine));
        ASSERT_TRUE(au_hasard(c.format, c.w, c.h, graine++).save(f));
        QImageReader reader(f);
        ASSERT_EQ(reader.imageFormat(), c.format) << "the file is not the kind this test means";
        const QImage attendue = QImageReader(f).read().convertToFormat(QImage::Format_RGB32);
        QImage lue;
        ASSERT_TRUE(lire_png_16_par_bandes(f, reader.imageFormat(), lue)) << c.w << " x " << c.h;
        EXPECT_EQ(lue.format(), QImage::Format_RGB32);
        EXPECT_EQ(lue, attendue) << c.w << " x " << c.h;
        QImage chargee;
        ASSERT_TRUE(lire_image_plateau(f, chargee));
        EXPECT_EQ(chargee, attendue);
    }
}

TEST(png_bandes, other_pictures_are_left_to_the_reader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage huit(40, 30, QImage::Format_ARGB32);
    huit.fill(qRgba(10, 200, 30, 128));
    const QString png = dir.filePath("huit.png"), jpg = dir.filePath("seize.jpg");
    ASSERT_TRUE(huit.save(png));
    ASSERT_TRUE(au_hasard(QImage::Format_RGBX64, 20, 20, 7).save(jpg));
    QImage lue;
    EXPECT_FALSE(lire_png_16_par_bandes(png, QImageReader(png).imageFormat(), lue));
    EXPECT_TRUE(lue.isNull());
    // A format it does not lay rows for, and a file that is no PNG.
    EXPECT_FALSE(lire_png_16_par_bandes(png, QImage::Format_RGB32, lue));
    EXPECT_FALSE(lire_png_16_par_bandes(jpg, QImage::Format_RGBX64, lue));
    // The loader still reads them, as the reader does.
    ASSERT_TRUE(lire_image_plateau(png, lue));
    EXPECT_EQ(lue, huit.convertToFormat(QImage::Format_RGB32));
}

TEST(png_bandes, a_cut_file_is_left_to_the_reader_which_says_why)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString f = dir.filePath("coupe.png");
    ASSERT_TRUE(au_hasard(QImage::Format_RGBA64, 200, 200, 3).save(f));
    QFile fichier(f);
    ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
    ASSERT_TRUE(fichier.resize(fichier.size() / 2));
    fichier.close();
    QImage lue;
    EXPECT_FALSE(lire_png_16_par_bandes(f, QImage::Format_RGBA64, lue));
    EXPECT_TRUE(lue.isNull());
    QImage par_qt = QImageReader(f).read();
    QImage chargee;
    const resultat r = lire_image_plateau(f, chargee);
    // Whatever the reader makes of it, the loader says the same.
    EXPECT_EQ(bool(r), !par_qt.isNull());
    if (r) {
        EXPECT_EQ(chargee, par_qt.convertToFormat(QImage::Format_RGB32));
    }
}

} // namespace
} // namespace vorlan
