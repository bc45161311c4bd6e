#include "app/vue_plateau.h"

#include "app/map_widget.h"
#include "view/disposition.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace vorlan {

namespace {
constexpr int kBarThickness = 255; // twips, both scroll bars

int px(double twips)
{
    return static_cast<int>(vers_pixels(twips));
}
} // namespace

bool tape_un_caractere(const QKeyEvent* event)
{
    if (event->text().isEmpty())
        return false;
    const Qt::KeyboardModifiers m = event->modifiers();
    return !((m & Qt::AltModifier) && !(m & Qt::ControlModifier));
}

vue_plateau::vue_plateau(plateau& p, QWidget* parent) : QWidget(parent), plateau_(p)
{
    setObjectName(QStringLiteral("client"));
    Background = new QWidget(this);
    Background->setObjectName(QStringLiteral("Background"));
    Map = new map_widget(plateau_.Map, Background);
    HSmap = new QScrollBar(Qt::Horizontal, this);
    HSmap->setObjectName(QStringLiteral("HSmap"));
    VSmap = new QScrollBar(Qt::Vertical, this);
    VSmap->setObjectName(QStringLiteral("VSmap"));
    HSmap->hide();
    VSmap->hide();
    HSmap->installEventFilter(this);
    VSmap->installEventFilter(this);
    Map->installEventFilter(this);
    Background->installEventFilter(this);
    connect(Map, &map_widget::touche, this, &vue_plateau::touche);
    connect(HSmap, &QScrollBar::valueChanged, this, [this](int v) { defiler(HSmap, map_left_, v); });
    connect(VSmap, &QScrollBar::valueChanged, this, [this](int v) { defiler(VSmap, map_top_, v); });
}

bool vue_plateau::disposer()
{
    if (en_disposition_)
        return false;
    en_disposition_ = true;
    plateau& p = plateau_;
    // Map takes its size at the current zoom.
    const float W = static_cast<float>(p.zoom * p.largeur_carte);
    const float H = static_cast<float>(p.hauteur_carte * p.zoom);
    p.Map.set_size(W, H);
    Map->resize(p.Map.pixel_width(), p.Map.pixel_height());

    // The viewport and the scroll bars share the client area, unless it is empty.
    const double Wc = width() * twips_par_pixel;
    const double Hc = height() * twips_par_pixel;
    const disposition d = calculer_disposition(Wc, Hc, W, H, kBarThickness, kBarThickness);
    if (!d.vide) {
        Background->setGeometry(0, 0, px(d.background_width), px(d.background_height));
        // A bar shows its range along the viewport, or hides and the board
        // comes back to its edge.
        auto regler = [](QScrollBar* bar, const barre& b, float& decalage_map, QRect place) {
            if (!b.visible) {
                bar->hide();
                decalage_map = 0;
                return;
            }
            bar->setMaximum(b.max);
            bar->setPageStep(b.large_change);
            bar->setSingleStep(b.small_change);
            bar->setGeometry(place);
            bar->show();
        };
        const barre& hb = d.horizontale;
        const barre& vb = d.verticale;
        regler(HSmap, hb, map_left_, QRect(px(hb.left), px(hb.top), px(hb.length), px(kBarThickness)));
        regler(VSmap, vb, map_top_, QRect(px(vb.left), px(vb.top), px(kBarThickness), px(vb.length)));
        positions_des_barres();
        if (ancre_)
            placer_vue(ancre_->first, ancre_->second);
        placer_map();
    }
    ancre_.reset();
    en_disposition_ = false;
    return true;
}

void vue_plateau::placer_map()
{
    Map->move(px(map_left_), px(map_top_));
}

// The board's offset from what the bars show: a bar whose range changed
// keeps its value, and the board must follow it, or the view would show a
// part of the board the bars do not.
void vue_plateau::positions_des_barres()
{
    map_left_ = HSmap->isHidden() ? 0.f
                                  : static_cast<float>(decalage(course_h(), HSmap->value(), HSmap->maximum()));
    map_top_ = VSmap->isHidden() ? 0.f
                                 : static_cast<float>(decalage(course_v(), VSmap->value(), VSmap->maximum()));
}

// How far the board can scroll under the viewport, in twips, each way.
double vue_plateau::course_h() const
{
    return plateau_.W() - Background->width() * twips_par_pixel;
}

double vue_plateau::course_v() const
{
    return plateau_.H() - Background->height() * twips_par_pixel;
}

QSize vue_plateau::viewport() const
{
    return Background->size();
}

QPointF vue_plateau::point_map(QPointF vue) const
{
    return {vue.x() * twips_par_pixel - map_left_, vue.y() * twips_par_pixel - map_top_};
}

QRect vue_plateau::partie_visible() const
{
    return QRect(-Map->x(), -Map->y(), Background->width(), Background->height());
}

QRgb vue_plateau::couleur_fond() const
{
    return Background->palette().color(QPalette::Window).rgb();
}

void vue_plateau::curseur_croix(bool croix)
{
    if (croix)
        Map->setCursor(Qt::CrossCursor);
    else
        Map->unsetCursor();
}

// Scrolls so that the Map point `point` (twips) shows at the viewport pixel
// `vue`, as near as the board's edges and the bars' steps allow; the bars
// and the board then agree.
void vue_plateau::placer_vue(QPointF point, QPointF vue)
{
    auto regler = [](QScrollBar* bar, double voulu, double D) {
        if (bar->isHidden() || D <= 0)
            return;
        const double v = -voulu * (bar->maximum() + 1.0) / D;
        const int valeur = static_cast<int>(std::clamp<long>(nint(v), 0, bar->maximum()));
        const QSignalBlocker bloque(bar);
        bar->setValue(valeur);
    };
    regler(HSmap, vue.x() * twips_par_pixel - point.x(), course_h());
    regler(VSmap, vue.y() * twips_par_pixel - point.y(), course_v());
    positions_des_barres();
}

void vue_plateau::defiler(QScrollBar* barre, float& decalage_map, int valeur)
{
    decalage_map = static_cast<float>(
        decalage(barre == HSmap ? course_h() : course_v(), valeur, barre->maximum()));
    placer_map();
    if (!en_disposition_)
        emit defilee();
}

void vue_plateau::centrer_sur(QPointF point)
{
    placer_vue(point, QPointF(Background->width() / 2.0, Background->height() / 2.0));
    placer_map();
}

int vue_plateau::epaisseur_barres()
{
    return kBarThickness;
}

double vue_plateau::zoom_ajuste() const
{
    // A bar shows once the board reaches the client area less the other
    // bar's thickness (calculer_disposition), and the pixel size is rounded:
    // a pixel of margin keeps both away.
    const double l = plateau_.largeur_carte, h = plateau_.hauteur_carte;
    const double Wc = (width() - 1) * twips_par_pixel - kBarThickness;
    const double Hc = (height() - 1) * twips_par_pixel - kBarThickness;
    if (!(l > 0 && h > 0) || !(Wc > 0 && Hc > 0))
        return plateau_.zoom;
    return std::min(Wc / l, Hc / h);
}

double vue_plateau::zoom_moins(double z)
{
    // Whole steps down to 2, halving below, so the board never vanishes.
    return z >= 2 ? z - 1 : z / 2;
}

double vue_plateau::zoom_plus(double z)
{
    return z >= 1 ? z + 1 : z * 2;
}

void vue_plateau::changer_zoom(double z, std::optional<QPointF> ancre)
{
    const QPointF vue = ancre.value_or(QPointF(Background->width() / 2.0, Background->height() / 2.0));
    // The board point under the anchor, as a fraction of Map, before the
    // new size changes it.
    const QPointF avant = point_map(vue);
    const double fx = plateau_.W() > 0 ? avant.x() / plateau_.W() : 0;
    const double fy = plateau_.H() > 0 ? avant.y() / plateau_.H() : 0;
    plateau_.zoom = z;
    const double W = z * plateau_.largeur_carte, H = plateau_.hauteur_carte * z;
    ancre_ = std::make_pair(QPointF(fx * W, fy * H), vue);
}

void vue_plateau::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit redimensionnee();
}

bool vue_plateau::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Map || watched == Background) && event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(event);
        const QPointF vue = watched == Map ? Map->mapTo(Background, w->position().toPoint()) : w->position();
        return roulette(w, vue);
    }
    if ((watched == HSmap || watched == VSmap) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Typed characters act as on the board; the bars keep their own
        // arrow and page keys.
        if (tape_un_caractere(key) || key->key() == Qt::Key_Escape) {
            emit touche(key);
            return true;
        }
        // The arrows step the bar by its single step (Qt's bars leave them
        // unused without a focus frame).
        auto* bar = static_cast<QScrollBar*>(watched);
        const bool horizontal = bar->orientation() == Qt::Horizontal;
        const int back = horizontal ? Qt::Key_Left : Qt::Key_Up;
        const int forth = horizontal ? Qt::Key_Right : Qt::Key_Down;
        if (key->key() == back || key->key() == forth) {
            bar->triggerAction(key->key() == back ? QAbstractSlider::SliderSingleStepSub
                                                  : QAbstractSlider::SliderSingleStepAdd);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The wheel scrolls the board, sideways with Shift; with Ctrl it asks for
// the menu's zoom steps about the point under the pointer.
bool vue_plateau::roulette(QWheelEvent* event, QPointF vue)
{
    const QPoint delta = event->angleDelta();
    const int crans = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    if (crans == 0)
        return true;
    if (event->modifiers() & Qt::ControlModifier) {
        double z = plateau_.zoom;
        for (int i = 0; i < std::abs(crans); ++i)
            z = crans > 0 ? zoom_plus(z) : zoom_moins(z);
        // The zoom menu's highest factor is the ceiling.
        z = std::min(z, 20 * plateau_.zoom_initial);
        if (z != plateau_.zoom)
            emit zoom_demande(z, vue);
        return true;
    }
    const bool travers = (event->modifiers() & Qt::ShiftModifier) || delta.y() == 0;
    QScrollBar* bar = travers ? HSmap : VSmap;
    if (!bar->isHidden())
        bar->setValue(bar->value() - crans * 3 * bar->singleStep());
    return true;
}

} // namespace vorlan
