#include "view/export_bmp.h"

#include "files/fichier_texte.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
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
    const uint64_t ligne = (uint64_t(w) * 3 + 3) & ~uint64_t(3); // rows padded to 4 bytes
    const uint64_t donnees = ligne * uint64_t(h);
    if (54 + donnees > 0xffffffffu)
        return echec(nom, QStringLiteral("l'image est trop grande pour ce format"));

    QSaveFile f(nom);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        return echec(nom, raison_ecriture(nom, errno, f));

    // BITMAPFILEHEADER and BITMAPINFOHEADER, 24 bits, bottom-up rows.
    std::vector<char> tete(54, 0);
    tete[0] = 'B';
    tete[1] = 'M';
    put32(tete, 2, uint32_t(54 + donnees));
    put32(tete, 10, 54);
    put32(tete, 14, 40);
    put32(tete, 18, uint32_t(w));
    put32(tete, 22, uint32_t(h));
    put16(tete, 26, 1);
    put16(tete, 28, 24);
    put32(tete, 34, uint32_t(donnees));
    put32(tete, 38, 3780); // 96 dots per inch
    put32(tete, 42, 3780);
    if (f.write(tete.data(), qint64(tete.size())) != qint64(tete.size()))
        return echec(nom, raison_ecriture(nom, errno, f));

    // The file starts with the bottom row: render bands from the bottom up.
    std::vector<char> rang(ligne, 0);
    QImage image(w, std::min(bande, h), QImage::Format_RGB32);
    for (int bas = h; bas > 0; bas -= bande) {
        const int haut = std::max(0, bas - bande);
        surface.render(image, QPoint(0, haut));
        for (int y = bas - 1; y >= haut; --y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(image.constScanLine(y - haut));
            char* d = rang.data();
            for (int x = 0; x < w; ++x) {
                *d++ = char(qBlue(s[x]));
                *d++ = char(qGreen(s[x]));
                *d++ = char(qRed(s[x]));
            }
            if (f.write(rang.data(), qint64(ligne)) != qint64(ligne))
                return echec(nom, raison_ecriture(nom, errno, f));
        }
    }
    // Qt 6.4's commit() can report success after a failed final flush (full
    // disk): flush first and check, so a cut-off file never replaces a good one.
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        f.cancelWriting();
        return echec(nom, raison_ecriture(nom, errno, f));
    }
    errno = 0;
    if (!f.commit())
        return echec(nom, raison_ecriture(nom, errno, f));
    return resultat::succes();
}

} // namespace vorlan
