#pragma once

#include <QImage>
#include <QString>

namespace vorlan {

// A board picture in 16 bits a channel decodes, through the image reader,
// to 8 bytes a pixel before it is brought to 4: 276 MB for a 7200 x 4800
// scan. This reads such a PNG (not interlaced, grey or colour, with or
// without alpha) by bands of rows into RGB32 directly, each band given the
// format the image reader would give it (`format_lu`, what
// QImageReader::imageFormat says) and converted by the image's own
// conversion, so that the pixels are the reader's, converted.
// False, `image` left null, when the file is not such a PNG or its reading
// fails anywhere: the caller then reads it the usual way, which tells why.
bool lire_png_16_par_bandes(const QString& fichier, QImage::Format format_lu, QImage& image);

} // namespace vorlan
