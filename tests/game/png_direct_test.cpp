// The board's PNG decoded straight gives what Qt's reader gives, or leaves
// the picture to it.
#include "game/chargement.h"
#include "game/png_direct.h"

#include <gtest/gtest.h>

#include <libdeflate.h>

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vorlan {
namespace {

// PNG stores its integers most significant byte first, so the shift runs from 24 down to 0: 45455
// (0xB18F) is appended as 00 00 B1 8F.
void mot(QByteArray& o, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        o.append(static_cast<char>((v >> s) & 0xff));
}

void bloc(QByteArray& png, const char* type, const QByteArray& donnees)
{
    mot(png, static_cast<std::uint32_t>(donnees.size()));
    // The CRC covers the type and the data but not the length, so these two are joined first and
    // the length is written apart.
    QByteArray t(type, 4);
    t += donnees;
    png += t;
    mot(png, libdeflate_crc32(0, t.constData(), static_cast<size_t>(t.size())));
}

// The tests fill this by position, so a new field belongs at the end, with a default.
struct cas_png {
    const char* nom;
    int couleur = 2;             // 2: RGB, 6: RGBA
    int filtre = -1;             // every row's filter, or -1 for one drawn per row
    int entrelace = 0;
    std::vector<std::string> blocs; // extra chunks before the data ("pHYs", "gAMA", "tRNS", "PLTE")
    bool direct = true;          // decoded straight, or left to Qt
};

// A PNG whose filtered rows are drawn at random: any bytes are a valid
// filtered row, so that every filter meets every kind of neighbour.
QByteArray fabriquer(const cas_png& c, int largeur, int hauteur, std::mt19937& g)
{
    // A row is one filter byte and then the samples: 37 RGB pixels take 1 + 37 * 3 = 112 bytes.
    const int canaux = c.couleur == 2 ? 3 : 4;
    QByteArray brut;
    for (int y = 0; y < hauteur; ++y) {
        brut.append(static_cast<char>(c.filtre >= 0 ? c.filtre : int(g() % 5)));
        for (int x = 0; x < largeur * canaux; ++x)
            brut.append(static_cast<char>(g() & 0xff));
    }
    libdeflate_compressor* z = libdeflate_alloc_compressor(6);
    QByteArray compresse(static_cast<qsizetype>(libdeflate_zlib_compress_bound(z, static_cast<size_t>(brut.size()))), 0);
    // The bound given by the library makes the buffer large enough; the call returns the real
    // size, and the spare tail is cut off.
    compresse.resize(static_cast<qsizetype>(libdeflate_zlib_compress(z, brut.constData(), static_cast<size_t>(brut.size()),
                                                                     compresse.data(), static_cast<size_t>(compresse.size()))));
    libdeflate_free_compressor(z);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    mot(ihdr, static_cast<std::uint32_t>(largeur));
    mot(ihdr, static_cast<std::uint32_t>(hauteur));
    // Depth 8, colour type, compression 0, filter method 0, interlace. With interlace 1 the rows
    // are still laid in plain order, so only the header announces it.
    ihdr.append(char(8)).append(char(c.couleur)).append(char(0)).append(char(0)).append(char(c.entrelace));
    bloc(png, "IHDR", ihdr);
    for (const std::string& b : c.blocs) {
        QByteArray d;
        if (b == "pHYs") {
            // The two axes differ, so exchanging them would show in the resolution checks.
            mot(d, 5906);
            mot(d, 3937);
            d.append(char(1));
        } else if (b == "gAMA") {
            mot(d, 45455);
        } else if (b == "tRNS") {
            d = QByteArray(6, 0);
        } else if (b == "PLTE") {
            d = QByteArray(6, char(0x40));
        } else if (b == "tEXt") {
            // The length is explicit because the zero byte between keyword and text would end a C
            // string: 5 + 1 + 7 = 13.
            d = QByteArray("Title\0Plateau", 13);
        }
        bloc(png, b.c_str(), d);
    }
    // Two data chunks, as writers cut them.
    bloc(png, "IDAT", compresse.left(compresse.size() / 2));
    // One zlib stream spans both chunks, so neither half inflates alone; an odd size leaves the
    // extra byte here.
    bloc(png, "IDAT", compresse.mid(compresse.size() / 2));
    bloc(png, "IEND", {});
    return png;
}

QImage par_qt(const QByteArray& png)
{
    QBuffer b;
    // The buffer is left closed: QImageReader opens its device itself.
    b.setData(png);
    QImageReader r(&b, "png");
    return r.read().convertToFormat(QImage::Format_RGB32);
}

TEST(png_direct, every_filter_and_colour_gives_qt_s_pixels_and_resolution_or_is_left_to_qt)
{
    const std::vector<cas_png> cas = {
        {"rgb sans filtre", 2, 0},
        {"rgb sub", 2, 1},
        {"rgb up", 2, 2},
        {"rgb average", 2, 3},
        {"rgb paeth", 2, 4},
        {"rgb filtres meles", 2, -1},
        {"rgba filtres meles", 6, -1},
        {"rgba paeth", 6, 4},
        {"rgb avec resolution", 2, -1, 0, {"pHYs"}},
        {"entrelace", 2, -1, 1, {}, false},
        {"gamma", 2, -1, 0, {"gAMA"}, false},
        {"couleur transparente", 2, -1, 0, {"tRNS"}, false},
        {"palette suggeree", 2, -1, 0, {"PLTE"}, false},
        {"texte", 2, -1, 0, {"tEXt"}, false},
    };
    // One generator serves all cases in turn, so adding or moving a case changes the bytes of
    // those after it.
    std::mt19937 g(33);
    for (const cas_png& c : cas) {
        SCOPED_TRACE(c.nom);
        // Widths that end a row mid-word and on one.
        for (const auto& [l, h] : {std::pair{37, 23}, std::pair{64, 9}, std::pair{1, 5}}) {
            const QByteArray png = fabriquer(c, l, h, g);
            // Starting from a filled picture shows that a refusal leaves the caller's image
            // untouched, which a null one could not tell from a reset.
            QImage lue(2, 2, QImage::Format_RGB32);
            lue.fill(Qt::red);
            const QImage avant = lue;
            ASSERT_EQ(decoder_png_direct(png, lue), c.direct);
            if (!c.direct) {
                EXPECT_EQ(lue, avant) << "left as it was";
                continue;
            }
            const QImage attendue = par_qt(png);
            ASSERT_FALSE(attendue.isNull());
            ASSERT_EQ(lue.format(), QImage::Format_RGB32);
            ASSERT_EQ(lue.size(), attendue.size());
            EXPECT_EQ(lue, attendue);
            // QImage's equality does not look at the resolution, hence these separate checks.
            EXPECT_EQ(lue.dotsPerMeterX(), attendue.dotsPerMeterX());
            EXPECT_EQ(lue.dotsPerMeterY(), attendue.dotsPerMeterY());
        }
    }
}

TEST(png_direct, a_damaged_file_is_left_to_qt)
{
    std::mt19937 g(7);
    const QByteArray bon = fabriquer({"rgb", 2, -1}, 20, 10, g);
    QImage lue;
    // The whole file must decode first, so that the refusals below come from the damage alone.
    ASSERT_TRUE(decoder_png_direct(bon, lue));
    QByteArray crc = bon;
    // The signature (8) and IHDR (25) put this chunk at byte 33; after its 4 length bytes, byte 40
    // is the type's last letter. The stored CRC no longer matches.
    crc[40] = static_cast<char>(crc[40] ^ 1); // inside the first data chunk
    // An empty IEND takes 12 bytes: length, type and CRC.
    const QByteArray sans_fin = bon.left(bon.size() - 12);
    // In turn: a wrong CRC, no end chunk, a cut within IHDR's CRC, half a signature, nothing at
    // all.
    for (const QByteArray& abime : {crc, sans_fin, bon.left(30), QByteArray("\x89PNG", 4), QByteArray()}) {
        QImage l;
        EXPECT_FALSE(decoder_png_direct(abime, l));
        EXPECT_TRUE(l.isNull());
    }
}

TEST(png_direct, the_board_read_by_the_loader_is_qt_s_picture)
{
    QTemporaryDir dir;
    QImage board(301, 203, QImage::Format_RGB32);
    std::mt19937 g(5);
    // Flat bands alternate with noisy ones: on row 0, x = 3 gives 21 and the flat colour, x = 4
    // gives 28 and a random red.
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, (x * 7 + y) % 50 < 25 ? qRgb(200, 190, 150) : qRgb(int(g() % 256), 90, 30));
    const QString f = QDir(dir.path()).filePath("board.png");
    ASSERT_TRUE(board.save(f));
    QImage lue;
    ASSERT_TRUE(lire_image_plateau(f, lue));
    QImageReader r(f);
    EXPECT_EQ(lue, r.read().convertToFormat(QImage::Format_RGB32));
    // PNG is lossless and the board opaque, so the loader must also return the very pixels that
    // were saved.
    EXPECT_EQ(lue, board);
}

} // namespace
} // namespace vorlan
