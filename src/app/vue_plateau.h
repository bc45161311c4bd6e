#pragma once

#include "view/plateau.h"

#include <QPointF>
#include <QRect>
#include <QWidget>

#include <optional>
#include <utility>

class QKeyEvent;
class QScrollBar;
class QWheelEvent;

namespace vorlan {

class map_widget;

// The board viewport: `Background` showing part of `Map`, the scroll bars
// `HSmap` and `VSmap`, the zoom's anchor, the wheel and the bars' keys.
class vue_plateau : public QWidget {
    Q_OBJECT
public:
    vue_plateau(plateau& p, QWidget* parent = nullptr);

    map_widget* carte() const { return Map; }

    // Map at its size for the current zoom, laid out with the bars in this
    // widget, the anchor of the last zoom change kept in place. False when
    // called again from inside a layout, which then does nothing.
    bool disposer();
    // A new zoom for the next layout. The board point under `ancre`
    // (viewport pixels; its centre when not given) stays where it is, as far
    // as the board's edges allow.
    void changer_zoom(double z, std::optional<QPointF> ancre = std::nullopt);
    // The largest zoom at which the whole board shows with no bar.
    double zoom_ajuste() const;
    // The bars' thickness, twips.
    static int epaisseur_barres();
    // The zoom menu's "moins" and "plus" steps from zoom z.
    static double zoom_moins(double z);
    static double zoom_plus(double z);
    // The board's offset under the viewport forgotten, for a new game; the
    // next layout takes it from the bars again.
    void oublier_decalage() { map_left_ = map_top_ = 0; }
    // Scrolls so that the Map point `point` (twips) is in the middle of the
    // viewport, as near as the bars allow.
    void centrer_sur(QPointF point);

    // The viewport: its size in pixels, the Map point (twips) at its pixel
    // `vue`, the part of Map it shows (pixels) and its colour around Map.
    QSize viewport() const;
    QPointF point_map(QPointF vue) const;
    QRect partie_visible() const;
    QRgb couleur_fond() const;
    float map_left() const { return map_left_; }
    float map_top() const { return map_top_; }
    // A cross over the board while a tool is armed.
    void curseur_croix(bool croix);

signals:
    // A key typed on the board, or a character typed on a bar.
    void touche(QKeyEvent* event);
    // The bars moved the board under the viewport.
    void defilee();
    // Ctrl and the wheel ask for zoom z about the viewport pixel `ancre`.
    void zoom_demande(double z, QPointF ancre);
    void redimensionnee();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placer_map();
    void placer_vue(QPointF point_map, QPointF vue);
    void positions_des_barres();
    double course_h() const;
    double course_v() const;
    void defiler(QScrollBar* barre, float& decalage_map, int valeur);
    bool roulette(QWheelEvent* event, QPointF vue);

    plateau& plateau_;
    QWidget* Background = nullptr;
    map_widget* Map = nullptr;
    QScrollBar* HSmap = nullptr;
    QScrollBar* VSmap = nullptr;
    float map_left_ = 0;
    float map_top_ = 0;
    bool en_disposition_ = false;
    std::optional<std::pair<QPointF, QPointF>> ancre_; // Map point, viewport pixel
};

// A key that types a character. Alt+letter is a menu key, not a typed
// letter (unlike Ctrl+letter, which types a control code).
bool tape_un_caractere(const QKeyEvent* event);

} // namespace vorlan
