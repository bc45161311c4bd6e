#include "view/impression.h"

#include "view/picture_box.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorlan {

mise_en_page placer_vue(const QRect& vue, const QRect& page)
{
    mise_en_page m;
    if (vue.isEmpty() || page.isEmpty())
        return m;
    m.k = std::min(double(page.width()) / vue.width(), double(page.height()) / vue.height());
    // The product is the page's side, or a hair under it: never over.
    auto side = [&](int n, int most) {
        return std::clamp(static_cast<int>(std::floor(n * m.k + 1e-7)), 1, most);
    };
    m.cible = QRect(page.topLeft(), QSize(side(vue.width(), page.width()), side(vue.height(), page.height())));
    m.origine = QPoint(static_cast<int>(std::floor(vue.left() * m.k)),
                       static_cast<int>(std::floor(vue.top() * m.k)));
    return m;
}

bool imprimer_vue(const picture_box& surface, const QRect& vue, QRgb fond, QPainter& painter,
                  mise_en_page* placement, qint64 bande)
{
    const mise_en_page m = placer_vue(vue, painter.viewport());
    if (placement)
        *placement = m;
    if (m.cible.isEmpty())
        return true;
    // Device pixels one for one, whatever the painter was set to.
    painter.save();
    painter.resetTransform();
    painter.setWindow(painter.viewport());
    // A printer's PDF would otherwise keep the picture as a lossy JPEG,
    // which blurs the thin lines again.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const int w = m.cible.width();
    const int rows = static_cast<int>(std::clamp<qint64>(bande / w, 1, m.cible.height()));
    bool ok = true;
    for (int y = 0; y < m.cible.height() && ok; y += rows) {
        QImage part(w, std::min(rows, m.cible.height() - y), QImage::Format_RGB32);
        if (part.isNull()) {
            ok = false;
            break;
        }
        part.fill(fond);
        surface.render(part, m.origine + QPoint(0, y), m.k);
        painter.drawImage(m.cible.topLeft() + QPoint(0, y), part);
    }
    painter.restore();
    return ok;
}

} // namespace vorlan
