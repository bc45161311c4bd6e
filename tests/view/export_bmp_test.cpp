/*
 * Saves drawn surfaces with enregistrer_bmp and reads the files back, both as raw bytes and
 * through Qt's own BMP reader. The success test checks header fields, row padding and pixels
 * against a grab of the same surface. The failure tests cover an empty surface, a missing folder
 * and a read-only folder, and expect a message naming the file and any earlier file left as it
 * was. The folders are temporary ones, removed when the test ends.
 */
#include "view/export_bmp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <unistd.h>

using namespace vorlan;

namespace {

// Reduces the resultat to a flag and a message; err is overwritten on success too.
bool test_bmp(const picture_box& s, const QString& path, QString& err)
{
    const resultat r = enregistrer_bmp(s, path);
    err = r.message;
    return r.ok;
}


// Draws a picture and crossing lines with set_memoire on, then a piece and a text with it off, so
// the saved file has to hold both kinds of content. Positions are in twips, 15 to the pixel.
void scene(picture_box& s, int w, int h)
{
    s.set_size(w * 15.0f, h * 15.0f);
    s.set_memoire(true);
    s.cls();
    QImage board(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            board.setPixel(x, y, qRgb(x * 6, y * 11, (x * y) & 0xff));
    // Starting 40 twips to the left and 25 down makes the picture overlap the surface's edges, so
    // clipping is exercised as well.
    s.paint_picture(std::make_shared<const QImage>(board), -40, 25, w * 15.0 * 1.1, h * 15.0);
    for (int k = 0; k < 20; ++k)
        s.line(0, k * 15.0 * h / 20, w * 15.0, h * 15.0 - k * 15.0 * h / 40, qRgb(255, k * 12, 0),
               k % 2 ? pen_mode::invert : pen_mode::copy);
    s.set_memoire(false);
    QImage piece(13, 40, QImage::Format_RGB32);
    piece.fill(qRgb(0x80, 0xff, 0x40));
    s.paint_and(piece, w * 7.0, h * 7.0);
    s.print_text("Nom", 30, h * 15.0 - 300, qRgb(255, 0, 0));
}

// A file that cannot be opened reads as empty, so callers compare with known content or a known
// size.
QByteArray lire(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, since 24
// places could overflow a signed int. The caller must have checked the length.
uint32_t u32(const QByteArray& b, int at)
{
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

} // namespace

TEST(enregistrer_bmp, file_equals_the_whole_surface)
{
    QTemporaryDir dir;
    // Several bands, and widths needing 0 to 3 bytes of row padding.
    const QSize sizes[] = {{301, 600}, {4, 3}, {5, 257}, {6, 1}, {7, 512}, {1, 1}};
    for (QSize sz : sizes) {
        SCOPED_TRACE(QString("%1x%2").arg(sz.width()).arg(sz.height()).toStdString());
        picture_box s;
        scene(s, sz.width(), sz.height());
        // The name is reused for each size, so every save after the first replaces an existing
        // file.
        const QString path = dir.filePath("img.bmp");
        QString err;
        ASSERT_TRUE(test_bmp(s, path, err)) << err.toStdString();
        const QByteArray b = lire(path);
        // Rows are padded to a multiple of 4 bytes: 301 pixels take 903 bytes, stored as 904, so
        // 301x600 gives 54 + 904 * 600 = 542454 bytes.
        const int row = (sz.width() * 3 + 3) / 4 * 4;
        ASSERT_EQ(b.size(), 54 + row * sz.height());
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        EXPECT_EQ(u32(b, 2), uint32_t(b.size()));
        EXPECT_EQ(u32(b, 10), 54u);
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 18), uint32_t(sz.width()));
        EXPECT_EQ(u32(b, 22), uint32_t(sz.height())); // positive: bottom-up
        EXPECT_EQ(uint8_t(b[28]), 24);
        QImage back;
        ASSERT_TRUE(back.load(path, "BMP"));
        // Both sides are brought to RGB32 so that the comparison is about pixels and not about
        // storage format.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), s.grab(QRect(QPoint(0, 0), sz)));
    }
}

TEST(enregistrer_bmp, empty_surface_is_refused_and_the_old_file_kept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("img.bmp");
    {
        // The inner scope closes the file, so its content is on disk before the save is tried.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous");
    }
    picture_box s;
    s.set_size(0, 900);
    QString err;
    EXPECT_FALSE(test_bmp(s, path, err));
    EXPECT_TRUE(err.contains("img.bmp")) << err.toStdString();
    EXPECT_TRUE(err.contains("vide")) << err.toStdString();
    EXPECT_EQ(lire(path), QByteArray("previous"));
}

TEST(enregistrer_bmp, missing_folder_fails_with_a_french_message)
{
    QTemporaryDir dir;
    picture_box s;
    scene(s, 20, 10);
    const QString path = dir.filePath("absent/img.bmp");
    QString err;
    EXPECT_FALSE(test_bmp(s, path, err));
    EXPECT_TRUE(err.startsWith("Impossible d'enregistrer l'image")) << err.toStdString();
    EXPECT_TRUE(err.contains(path)) << err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(enregistrer_bmp, read_only_folder_fails_and_keeps_the_previous_file)
{
    // Root may write into the folder whatever its mode, so the save would not fail as expected.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the super-user";
    QTemporaryDir dir;
    const QString path = dir.filePath("img.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous");
    }
    // Only the folder loses write permission; img.bmp stays writable by its owner. The expected
    // failure therefore depends on the save needing a new entry in the folder instead of writing
    // into the old file in place.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    picture_box s;
    scene(s, 20, 10);
    QString err;
    EXPECT_FALSE(test_bmp(s, path, err));
    EXPECT_TRUE(err.contains(path)) << err.toStdString();
    // Write permission has to come back before QTemporaryDir removes the folder's content. The
    // checks above are EXPECTs, so a failure there still reaches this line.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(lire(path), QByteArray("previous"));
}
