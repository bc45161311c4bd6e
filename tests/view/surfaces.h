#pragma once
// Small surfaces and pictures shared by the board-surface tests.
#include "view/picture_box.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <string>

namespace vorlan::test {

// A w x h piece picture in colour a with a band of b on its first third and
// a diagonal, saved as `nom` in `dossier`; its path.
inline std::string enregistrer_piece(const QString& dossier, const QString& nom, QRgb a, QRgb b, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(a));
    QPainter g(&img);
    g.fillRect(0, 0, w, h / 3, QColor::fromRgb(b));
    g.drawLine(0, 0, w - 1, h - 1);
    g.end();
    const QString f = dossier + QStringLiteral("/") + nom;
    img.save(f);
    return f.toStdString();
}

inline constexpr QRgb fond_test = 0xff3a4a5a;

// A surface of w x h pixels, memory on, cleared.
inline void make(picture_box& s, int w, int h)
{
    s.set_size(w * 15.0f, h * 15.0f);
    s.set_memoire(true);
    s.cls();
}

// A board picture with a colour gradient each way and a pattern in blue.
inline std::shared_ptr<const QImage> board(int w = 48, int h = 32)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13) & 0xff));
    return std::make_shared<const QImage>(img);
}

// A piece picture: a black front half and a brown rear, on white.
inline QImage piece(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(2, 2, w - 4, h / 2, QColor(0, 0, 0));
    p.fillRect(3, h / 2 + 2, w - 6, h / 2 - 4, QColor(200, 120, 40));
    return img;
}

} // namespace vorlan::test
