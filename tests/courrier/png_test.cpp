// The view pictures' PNG coding keeps every pixel: decoded again, each
// picture is the one given, whichever coding won.

#include "export/image_vue.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

using namespace vorlan;

namespace {

// Calls couleur with the column and row of each pixel, so a case below can fix its number of
// colours by a formula.
QImage faire(int w, int h, const std::function<QRgb(int, int)>& couleur)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, couleur(x, y));
    return img;
}

} // namespace

TEST(coder_png, the_decoded_picture_is_the_one_given)
{
    struct cas {
        const char* quoi;
        QImage image;
        bool indexee; // what the decoder should find
    };
    // The 256 entries of an 8-bit palette are tried from both sides: in the third picture x = 256
    // gives (0, 100, 5), which differs from (0, 0, 5) at x = 0 and so makes a 257th colour.
    const cas cases[] = {
        {"a few colours", faire(120, 80, [](int x, int y) { return (x / 10 + y / 10) % 2 ? qRgb(200, 180, 160) : qRgb(30, 30, 30); }), true},
        {"256 colours exactly", faire(256, 3, [](int x, int) { return qRgb(x, 255 - x, 9); }), true},
        {"257 colours", faire(257, 3, [](int x, int) { return qRgb(x % 256, x / 256 * 100, 5); }), false},
        {"a smooth gradient of many colours", faire(300, 200, [](int x, int y) { return qRgb(x % 256, y, (x * y) % 251); }), false},
        {"one pixel", faire(1, 1, [](int, int) { return qRgb(1, 2, 3); }), true},
    };
    for (const cas& c : cases) {
        const QByteArray octets = coder_png(c.image);
        ASSERT_FALSE(octets.isEmpty()) << c.quoi;
        const QImage lue = QImage::fromData(octets, "PNG");
        ASSERT_EQ(lue.size(), c.image.size()) << c.quoi;
        EXPECT_EQ(lue.format() == QImage::Format_Indexed8, c.indexee) << c.quoi;
        // QImage equality compares the format too, so a picture read back as indexed has to return
        // to RGB32 before it can equal its source.
        EXPECT_EQ(lue.convertToFormat(QImage::Format_RGB32), c.image) << c.quoi;
    }
}
