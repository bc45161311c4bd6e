#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>

class QPainter;

namespace vorlan {

class picture_box;

// Where a print puts the view on its page.
struct mise_en_page {
    double k = 0;   // device pixels per surface pixel
    QRect cible;    // the view on the page, device pixels
    QPoint origine; // the view's top-left pixel on the surface enlarged k times
};

// The largest enlargement of the pixel rectangle `vue` that fits `page`
// (device pixels) with its proportions kept, at the page's top-left corner.
mise_en_page placer_vue(const QRect& vue, const QRect& page);

// Prints the pixel rectangle `vue` of the surface through `painter`, on its
// viewport as placer_vue places it, replaying the surface at the device's own
// resolution in bands of at most `bande` pixels. Parts of `vue` outside the
// surface show `fond`. False when a band could not be made; `placement`, when
// given, receives the placement used.
bool imprimer_vue(const picture_box& surface, const QRect& vue, QRgb fond, QPainter& painter,
                  mise_en_page* placement = nullptr, qint64 bande = qint64(1) << 23);

} // namespace vorlan
