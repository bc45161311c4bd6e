/*
 * Writes a surface to disk as an uncompressed BMP. The size is checked before anything is opened,
 * then a 54-byte header goes out, then the pixel rows from the bottom of the surface to the top,
 * one band rendered at a time. The header can come first because its size fields follow from the
 * width and height alone. Each failure returns at once through the same message builder, and the
 * new file counts as saved only after the final validation succeeds.
 */
#include "view/export_bmp.h"

#include "files/dossier_sur.h"
#include "files/fichier_texte.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vorlan {

namespace {

constexpr int bande = 256; // rows rendered at a time

void put16(std::vector<char>& b, size_t at, uint16_t v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}

// Least significant byte first, as BMP fields require: 54 is stored as the bytes 54, 0, 0, 0.
void put32(std::vector<char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

resultat echec(const QString& nom, const QString& pourquoi)
{
    return resultat::echec(
        QStringLiteral("Impossible d'enregistrer l'image dans le fichier « %1 » : %2.")
            .arg(QFileInfo(nom).absoluteFilePath(), pourquoi));
}

} // namespace

resultat enregistrer_bmp(const picture_box& surface, const QString& nom)
{
    const int w = surface.pixel_width(), h = surface.pixel_height();
    if (w <= 0 || h <= 0)
        return echec(nom, QStringLiteral("l'image est vide"));
    // For w = 5, 15 bytes of pixels become (15 + 3) & ~3 = 16.
    const uint64_t ligne = (uint64_t(w) * 3 + 3) & ~uint64_t(3); // rows padded to 4 bytes
    const uint64_t donnees = ligne * uint64_t(h);
    // The sum is made in 64 bits, so the casts to the header's 32-bit fields below lose nothing.
    if (54 + donnees > 0xffffffffu)
        return echec(nom, QStringLiteral("l'image est trop grande pour ce format"));

    // Through a temporary renamed over the file, never through a link
    // planted at its name.
    ecriture_sure f(QFileInfo(nom).path(), nom);
    if (!f.ok())
        return echec(nom, f.raison());

    // BITMAPFILEHEADER and BITMAPINFOHEADER, 24 bits, bottom-up rows.
    std::vector<char> tete(54, 0);
    tete[0] = 'B';
    tete[1] = 'M';
    put32(tete, 2, uint32_t(54 + donnees));
    put32(tete, 10, 54);
    put32(tete, 14, 40);
    put32(tete, 18, uint32_t(w));
    // A positive height is what declares the rows bottom-up.
    put32(tete, 22, uint32_t(h));
    put16(tete, 26, 1);
    put16(tete, 28, 24);
    put32(tete, 34, uint32_t(donnees));
    put32(tete, 38, 3780); // 96 dots per inch
    put32(tete, 42, 3780);
    if (!f.ecrire(tete.data(), qint64(tete.size())))
        return echec(nom, f.raison());

    // The file starts with the bottom row: render bands from the bottom up.
    std::vector<char> rang(ligne, 0);
    QImage image(w, std::min(bande, h), QImage::Format_RGB32);
    for (int bas = h; bas > 0; bas -= bande) {
        // With h = 300, the bands are rows 44 to 299, then 0 to 43; the second reads just the
        // first 44 rows of the image.
        const int haut = std::max(0, bas - bande);
        surface.render(image, QPoint(0, haut));
        for (int y = bas - 1; y >= haut; --y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(image.constScanLine(y - haut));
            // The padding bytes past 3 * w keep the zeros set at construction.
            char* d = rang.data();
            for (int x = 0; x < w; ++x) {
                *d++ = char(qBlue(s[x]));
                *d++ = char(qGreen(s[x]));
                *d++ = char(qRed(s[x]));
            }
            if (!f.ecrire(rang.data(), qint64(ligne)))
                return echec(nom, f.raison());
        }
    }
    const QString raison = f.valider();
    if (!raison.isEmpty())
        return echec(nom, raison);
    return resultat::succes();
}

} // namespace vorlan
