#pragma once

#include <QByteArray>
#include <QImage>

namespace vorlan {

// The common board picture, an 8-bit RGB or RGBA PNG without interlacing,
// decoded straight into RGB32 (libdeflate, then the row filters), the same
// pixels and resolution as Qt's reader followed by a conversion to RGB32
// give, in a fraction of the time. Any other PNG, one with chunks Qt would
// read into the image (colour space, text, transparency), one damaged or
// too big for a whole-buffer decoding gives false and leaves `image` alone:
// Qt's reader decodes it then.
bool decoder_png_direct(const QByteArray& octets, QImage& image);

// The largest decompressed PNG data decoder_png_direct holds at once, on
// top of the picture it makes.
inline constexpr qsizetype limite_png_direct = 64 * 1024 * 1024;

} // namespace vorlan
