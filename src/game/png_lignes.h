#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vorlan {

// The pieces of a PNG both board decoders read the same way.

// A 4-byte big-endian number: a chunk's length, its CRC, a size.
inline std::uint32_t grand_boutiste(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// One row's filter undone: `s` its filtered bytes (after the filter byte),
// `d` where the row goes (`s` itself to undo it in place), `precedente` the
// row above already undone (zeros above the first), `N` bytes a pixel.
// Each byte depends on the one a pixel to its left, so the loop goes byte
// by byte within a pixel's bytes. False for an unknown filter.
template <int N>
bool defiltrer(unsigned char filtre, const unsigned char* s, unsigned char* d, const unsigned char* precedente,
               std::size_t octets)
{
    switch (filtre) {
    case 0:
        if (d != s)
            std::memcpy(d, s, octets);
        return true;
    case 1:
        for (std::size_t x = 0; x < N && x < octets; ++x)
            d[x] = s[x];
        for (std::size_t x = N; x < octets; ++x)
            d[x] = static_cast<unsigned char>(s[x] + d[x - N]);
        return true;
    case 2:
        for (std::size_t x = 0; x < octets; ++x)
            d[x] = static_cast<unsigned char>(s[x] + precedente[x]);
        return true;
    case 3:
        for (std::size_t x = 0; x < N && x < octets; ++x)
            d[x] = static_cast<unsigned char>(s[x] + (precedente[x] >> 1));
        for (std::size_t x = N; x < octets; ++x)
            d[x] = static_cast<unsigned char>(s[x] + ((d[x - N] + precedente[x]) >> 1));
        return true;
    case 4:
        for (std::size_t x = 0; x < N && x < octets; ++x)
            d[x] = static_cast<unsigned char>(s[x] + precedente[x]);
        for (std::size_t x = N; x < octets; ++x) {
            const int a = d[x - N], b = precedente[x], c = precedente[x - N];
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int p = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            d[x] = static_cast<unsigned char>(s[x] + p);
        }
        return true;
    default:
        return false;
    }
}

// The same for a pixel of 2, 4, 6 or 8 bytes, known when the file is read;
// false for another size.
inline bool defiltrer(unsigned char filtre, const unsigned char* s, unsigned char* d, const unsigned char* precedente,
                      std::size_t octets, std::size_t par_pixel)
{
    switch (par_pixel) {
    case 2: return defiltrer<2>(filtre, s, d, precedente, octets);
    case 4: return defiltrer<4>(filtre, s, d, precedente, octets);
    case 6: return defiltrer<6>(filtre, s, d, precedente, octets);
    case 8: return defiltrer<8>(filtre, s, d, precedente, octets);
    default: return false;
    }
}

} // namespace vorlan
