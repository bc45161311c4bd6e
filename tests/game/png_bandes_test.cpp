// A 16-bit board picture read by bands gives the image reader's pixels,
// brought to RGB32 as the reader's image would be.
#include "game/chargement.h"
#include "game/png_bandes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QBuffer>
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

// The standard's CRC-32 of a chunk's type and data.
quint32 crc_png(const QByteArray& octets)
{
    quint32 c = 0xffffffffu;
    for (char o : octets) {
        c ^= quint8(o);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

QByteArray chunk(const QByteArray& type, const QByteArray& donnees)
{
    QByteArray c;
    const auto mot = [&c](quint32 v) {
        for (int k = 24; k >= 0; k -= 8)
            c += char((v >> k) & 0xff);
    };
    mot(quint32(donnees.size()));
    c += type + donnees;
    mot(crc_png(type + donnees));
    return c;
}

// The file's chunks written again: its data cut into chunks of `pas`
// bytes, `apres` after them (before the end), `avant` before them.
QByteArray recoupe(const QByteArray& png, int pas, const QByteArray& avant = {}, const QByteArray& apres = {})
{
    QByteArray entete, donnees;
    int k = 8;
    while (k + 8 <= png.size()) {
        const auto n = int((quint8(png[k]) << 24) | (quint8(png[k + 1]) << 16) | (quint8(png[k + 2]) << 8) | quint8(png[k + 3]));
        const QByteArray type = png.mid(k + 4, 4);
        if (type == "IDAT")
            donnees += png.mid(k + 8, n);
        else if (type != "IEND")
            entete += png.mid(k, n + 12);
        k += n + 12;
    }
    QByteArray r = png.left(8) + entete + avant;
    for (int i = 0; i < donnees.size(); i += pas)
        r += chunk("IDAT", donnees.mid(i, pas));
    return r + apres + chunk("IEND", {});
}

TEST(png_bandes, the_data_cut_anywhere_reads_the_same_and_odd_chunks_go_to_the_reader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray png;
    {
        QBuffer b(&png);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        ASSERT_TRUE(au_hasard(QImage::Format_RGBA64, 70, 90, 11).save(&b, "png"));
    }
    const QImage attendue = QImage::fromData(png).convertToFormat(QImage::Format_RGB32);
    const struct {
        QByteArray fichier;
        bool par_bandes;
    } cas[] = {
        {recoupe(png, 7), true},    // the stream's check alone in the last chunks
        {recoupe(png, 1), true},
        {recoupe(png, 100000), true},
        {recoupe(png, 500, chunk("tEXt", "Comment\0essai"), chunk("tIME", QByteArray(7, '\1'))), true},
        {recoupe(png, 500, chunk("tRNS", QByteArray(8, '\0'))), false},  // a transparent colour
        {recoupe(png, 500, chunk("PLTE", QByteArray(6, '\0'))), false},  // a suggested palette
        {recoupe(png, 500, {}, chunk("IDAT", {})), false},                // data after the data
    };
    int k = 0;
    for (const auto& c : cas) {
        const QString f = dir.filePath(QStringLiteral("r%1.png").arg(k++));
        QFile sortie(f);
        ASSERT_TRUE(sortie.open(QIODevice::WriteOnly));
        ASSERT_EQ(sortie.write(c.fichier), c.fichier.size());
        sortie.close();
        QImage lue;
        EXPECT_EQ(lire_png_16_par_bandes(f, QImage::Format_RGBA64, lue), c.par_bandes) << "case " << k;
        if (c.par_bandes) {
            EXPECT_EQ(lue, attendue) << "case " << k;
        }
        // The loader gives whatever the reader gives.
        const QImage par_qt = QImageReader(f).read();
        QImage chargee;
        const resultat r = lire_image_plateau(f, chargee);
        ASSERT_EQ(bool(r), !par_qt.isNull()) << "case " << k;
        if (r) {
            EXPECT_EQ(chargee, par_qt.convertToFormat(QImage::Format_RGB32)) << "case " << k;
        }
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
