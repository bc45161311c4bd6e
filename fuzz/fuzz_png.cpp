// The board's PNG decoded straight on any bytes (each chunk's CRC made right
// first, so that the changes reach the decoder): either it leaves the
// picture to Qt's reader, or Qt's reader decodes the same bytes to the same
// pixels and resolution.
#include "commun.h"

#include "game/png_direct.h"

#include <libdeflate.h>

#include <QBuffer>
#include <QImageReader>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto* p = reinterpret_cast<unsigned char*>(octets.data());
    for (std::size_t pos = 8; pos + 12 <= size;) {
        const std::uint32_t n = (std::uint32_t(p[pos]) << 24) | (std::uint32_t(p[pos + 1]) << 16)
            | (std::uint32_t(p[pos + 2]) << 8) | p[pos + 3];
        if (n > size - pos - 12)
            break;
        const std::uint32_t crc = libdeflate_crc32(0, p + pos + 4, n + 4);
        for (int k = 0; k < 4; ++k)
            p[pos + 8 + n + k] = static_cast<unsigned char>(crc >> (24 - 8 * k));
        pos += 12 + n;
    }
    QImage lue;
    if (!vorlan::decoder_png_direct(octets, lue)) {
        VERIFIER(lue.isNull());
        return 0;
    }
    QBuffer b(&octets);
    QImageReader r(&b, "png");
    const QImage qt = r.read().convertToFormat(QImage::Format_RGB32);
    VERIFIER(!qt.isNull());
    VERIFIER(lue.format() == QImage::Format_RGB32);
    VERIFIER(lue == qt);
    VERIFIER(lue.dotsPerMeterX() == qt.dotsPerMeterX() && lue.dotsPerMeterY() == qt.dotsPerMeterY());
    return 0;
}
