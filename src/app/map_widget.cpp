#include "app/map_widget.h"

#include "tools/outil.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace vorlan {

map_widget::map_widget(picture_box& surface, QWidget* parent) : QWidget(parent), surface_(surface)
{
    setObjectName(QStringLiteral("Map"));
    // Qt then skips clearing the background, so paintEvent has to cover every exposed pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive with no button held too, which lets the window's caption follow the pointer.
    setMouseTracking(true);
}

void map_widget::paintEvent(QPaintEvent* event)
{
    // Replay the surface's layers over the exposed rectangles only, so that
    // the cost follows the viewport and not the board at the current zoom.
    QPainter painter(this);
    // Device pixels per pixel: the screen's ratio, or that of an image the
    // widget is rendered into. Anything but a plain scale paints as at 1.
    const QTransform t = painter.deviceTransform();
    const double k = t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0 ? t.m11() : 1;
    for (const QRect& r : event->region()) {
        if (k == 1) {
            QImage part(r.size(), QImage::Format_RGB32);
            part.fill(surface_.background());
            surface_.render(part, r.topLeft());
            painter.drawImage(r.topLeft(), part);
            continue;
        }
        // A denser screen: the surface replayed at its pixels, so that lines
        // and names stay fine instead of being enlarged.
        const QRect d(QPoint(int(std::floor(r.left() * k)), int(std::floor(r.top() * k))),
                      QPoint(int(std::ceil((r.right() + 1) * k)) - 1,
                             int(std::ceil((r.bottom() + 1) * k)) - 1));
        QImage part(d.size(), QImage::Format_RGB32);
        part.fill(surface_.background());
        surface_.render(part, d.topLeft(), k);
        part.setDevicePixelRatio(k);
        painter.drawImage(QPointF(d.topLeft()) / k, part);
    }
    painter.end();
    emit peint();
}

void map_widget::keyPressEvent(QKeyEvent* event)
{
    emit touche(event);
}

int bits_boutons(Qt::MouseButtons buttons)
{
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= bouton_gauche;
    if (buttons & Qt::RightButton)
        b |= bouton_droit;
    if (buttons & Qt::MiddleButton)
        b |= bouton_milieu;
    return b;
}

// Bits combine: Shift with Ctrl gives a value equal to neither touche_shift nor touche_ctrl, so a
// receiver's exact comparison fails.
int bits_touches(Qt::KeyboardModifiers modifiers)
{
    int s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= touche_shift;
    if (modifiers & Qt::ControlModifier)
        s |= touche_ctrl;
    if (modifiers & Qt::AltModifier)
        s |= touche_alt;
    return s;
}

void map_widget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPointF p = event->position();
    emit souris_bas(bits_boutons(event->button()), bits_touches(event->modifiers()),
                    static_cast<float>(p.x() * twips_par_pixel), static_cast<float>(p.y() * twips_par_pixel));
}

void map_widget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // A move has no causing button, so the buttons still held are sent, 0 when there are none.
    emit souris_deplacee(bits_boutons(event->buttons()), bits_touches(event->modifiers()),
                         static_cast<float>(p.x() * twips_par_pixel), static_cast<float>(p.y() * twips_par_pixel));
}

} // namespace vorlan
