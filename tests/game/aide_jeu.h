#pragma once

// Helpers for the loader tests: raw bytes written to a file, the header of
// a huge picture.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cstdint>

namespace vorlan::test {

inline void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    ASSERT_EQ(f.write(octets), octets.size());
}

inline std::uint32_t crc32(const QByteArray& b)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (char o : b) {
        c ^= static_cast<std::uint8_t>(o);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline QByteArray morceau(const char* type, const QByteArray& donnees)
{
    QByteArray m(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(donnees.size()), m.data());
    const QByteArray corps = QByteArray(type) + donnees;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(corps), crc.data());
    return m + corps + crc;
}

// The header of a PNG picture of `cote` x `cote` pixels: what a reader sees
// before it decodes anything, a few bytes for a picture of gigabytes.
inline QByteArray png_geant(quint32 cote)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(cote, ihdr.data());
    qToBigEndian<quint32>(cote, ihdr.data() + 4);
    ihdr[8] = 8;  // bits per sample
    ihdr[9] = 2;  // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + morceau("IHDR", ihdr) + morceau("IDAT", QByteArray(16, '\0'))
        + morceau("IEND", {});
}

} // namespace vorlan::test
