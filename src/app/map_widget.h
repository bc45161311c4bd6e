#pragma once

#include "view/picture_box.h"

#include <QWidget>

namespace vorlan {

// The on-screen face of the board surface Map: paints only the exposed part
// of the surface and hands keys and mouse events to the main window.
class map_widget : public QWidget {
    Q_OBJECT
public:
    map_widget(picture_box& surface, QWidget* parent);

signals:
    void touche(QKeyEvent* event);
    void souris_bas(int button, int shift, float x, float y);
    void souris_deplacee(int button, int shift, float x, float y);
    // After each paint, once the surface is on screen (the start-up
    // benchmark's mark).
    void peint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    picture_box& surface_;
};

// Qt's buttons and modifiers as the tools' bit sets.
int bits_boutons(Qt::MouseButtons buttons);
int bits_touches(Qt::KeyboardModifiers modifiers);

} // namespace vorlan
