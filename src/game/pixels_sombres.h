#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlan {

// A dark colour of the board picture, as the view files and the contacts
// read it: red, green and blue add up to less than 90.
inline bool couleur_sombre(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c) < 90;
}

// The dark pixels of a picture, one bit each: row y is the `mots` 64-bit
// words from bits[y * mots], pixel x is bit x % 64 of word x / 64.
struct pixels_sombres {
    std::size_t mots = 0;
    std::vector<std::uint64_t> bits;
};

// Reads the picture as QImage::pixel reads it: 32-bit pixels as they are,
// any other format through its conversion to ARGB32.
pixels_sombres lire_pixels_sombres(const QImage& image);

} // namespace vorlan
