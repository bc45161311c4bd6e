#include "view/plateau.h"

#include <QPainter>

namespace vorlan {

plateau::plateau()
{
    // Element 0 of each picture array is the loader, never a piece.
    imgcars.resize(1);
    imgobjs.resize(1);
    Map.set_size(static_cast<float>(zoom * largeur_carte), static_cast<float>(hauteur_carte * zoom));
}

namespace {

// Opaque RGB32, any transparency laid over white so that an AND blit lets
// the board show through it.
QImage decode(const QString& fichier)
{
    QImage img;
    if (fichier.isEmpty() || !img.load(fichier) || img.isNull())
        return QImage();
    if (img.hasAlphaChannel()) {
        QImage out(img.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, img);
        return out;
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

const QImage& plateau::picture(const QString& fichier)
{
    auto it = pictures_.find(fichier);
    if (it == pictures_.end())
        it = pictures_.insert(fichier, decode(fichier));
    return it.value();
}

} // namespace vorlan
