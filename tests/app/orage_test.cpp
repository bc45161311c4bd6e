// A seeded storm of keys, mouse clicks, drags and wheel turns, menu commands,
// scroll bar moves, window resizes and dice rolls on the real main window:
// after every event the window's state is sound, and at the end a save and a
// load give back every pose.
//
// Each run takes a new seed from the clock and prints it on its first line
// ("storm: 100000 events, seed 123 (VORLAN_GRAINE=123 replays it)"); the
// seed also drives the window's generator and the dice, so that
//   VORLAN_GRAINE=123 ctest -R orage --output-on-failure
// plays the same storm again. VORLAN_STORM_SEED, its former name, is still
// read; VORLAN_STORM_EVENTS sets the length of a run.
#include "fixture.h"
#include "app/vue_plateau.h"

#include "dialogs/alea.h"
#include "dialogs/fenetre_journal.h"
#include "dialogs/frmhelp.h"
#include "game/chargement.h"
#include "journal/lire_journal.h"
#include "journal/recuperation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <functional>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

constexpr int kAnneau = 32; // slots of a move history

// The game the window plays and its board view: the one place that knows
// the window's accessors.
jeu& jeu_de(Vorlan& w)
{
    return w.le_jeu();
}

plateau& vue_de(Vorlan& w)
{
    return w.le_plateau();
}

bool fini(double x)
{
    return std::isfinite(x);
}

std::string piece_fausse(zepion& z, const char* quoi, int i)
{
    const std::string nom = std::string(quoi) + "(" + std::to_string(i) + ")";
    for (double x : {z.Posx(), z.Posy(), z.Angle(), z.w(), z.h()})
        if (!fini(x))
            return nom + " has a pose or size that is not finite";
    const int n = z.has_history() ? z.r().Count() : 0;
    const int haut = std::min(kAnneau, n + 1);
    for (int k : {z.curseur_historique(), z.debut_historique(), z.fin_historique()})
        if (k < 1 || k > haut)
            return nom + " has a history index " + std::to_string(k) + " outside 1.."
                + std::to_string(haut);
    if (z.has_history())
        for (const position& p : z.r())
            if (!fini(p.x) || !fini(p.y) || !fini(p.a))
                return nom + " remembers a pose that is not finite";
    return {};
}

std::string barre_fausse(const QScrollBar* b)
{
    if (!b)
        return "a scroll bar is missing";
    if (b->minimum() > b->maximum() || b->value() < b->minimum() || b->value() > b->maximum())
        return b->objectName().toStdString() + " value " + std::to_string(b->value())
            + " outside " + std::to_string(b->minimum()) + ".." + std::to_string(b->maximum());
    return {};
}

// The window's widgets, as last listed: finding them costs more than the
// checks, so the storm keeps the list and renews it when widgets may have
// come.
struct widgets_vus {
    std::vector<QPointer<QWidget>> tous;
    QPointer<QScrollBar> hs, vs;
    QPointer<QWidget> map;
};

widgets_vus widgets_de(Vorlan& w)
{
    widgets_vus l;
    for (QWidget* c : w.findChildren<QWidget*>())
        l.tous.emplace_back(c);
    l.hs = w.findChild<QScrollBar*>(QStringLiteral("HSmap"));
    l.vs = w.findChild<QScrollBar*>(QStringLiteral("VSmap"));
    l.map = w.findChild<QWidget*>(QStringLiteral("Map"));
    return l;
}

// Everything the storm checks after an event; empty when the state is sound.
std::string defaut(Vorlan& w, const widgets_vus& widgets)
{
    jeu& p = jeu_de(w);
    const plateau& v = vue_de(w);
    int i = 0;
    for (zepion& z : p.voitures)
        if (std::string d = piece_fausse(z, "vehicle", ++i); !d.empty())
            return d;
    i = 0;
    for (zepion& z : p.decors)
        if (std::string e = piece_fausse(z, "scenery", ++i); !e.empty())
            return e;
    if (p.voiture_courante < 0 || p.voiture_courante > p.voitures.Count())
        return "selected vehicle " + std::to_string(p.voiture_courante) + " of "
            + std::to_string(p.voitures.Count());
    if (p.objet_courant < 0 || p.objet_courant > p.decors.Count())
        return "selected scenery " + std::to_string(p.objet_courant) + " of "
            + std::to_string(p.decors.Count());
    // A zoom of 0 is a state of its own: "moins" at exactly 1, or long enough.
    if (!fini(v.zoom) || v.zoom < 0 || !fini(v.W()) || !fini(v.H()) || v.W() < 0 || v.H() < 0)
        return "zoom " + std::to_string(v.zoom) + " or board view size not finite or negative";
    if (!fini(w.vue().map_left()) || !fini(w.vue().map_top()))
        return "board view position not finite";
    // The board widget shows the whole surface: a widget clamped smaller
    // than the surface would hide part of the board and misplace clicks.
    const QSize surface(v.Map.pixel_width(), v.Map.pixel_height());
    if (surface.width() > QWIDGETSIZE_MAX || surface.height() > QWIDGETSIZE_MAX)
        return "the board surface is larger than a widget can be";
    if (widgets.map && widgets.map->size() != surface)
        return "Map is " + std::to_string(widgets.map->width()) + "x"
            + std::to_string(widgets.map->height()) + " pixels, its surface "
            + std::to_string(surface.width()) + "x" + std::to_string(surface.height());
    // The board shows the past exactly while the open journal window has an
    // event chosen.
    {
        const fenetre_journal* f = w.fenetre_du_journal();
        const bool choisi = f && f->isVisible() && f->evenement() >= 0;
        if (choisi != w.montre_le_passe())
            return std::string("the journal window ")
                + (!f ? "does not exist" : !f->isVisible() ? "is closed" : choisi ? "has an event chosen" : "has none")
                + " but the board " + (w.montre_le_passe() ? "shows the past" : "shows the present");
    }
    for (const QScrollBar* b : {widgets.hs.data(), widgets.vs.data()})
        if (std::string d = barre_fausse(b); !d.empty())
            return d;
    for (const QPointer<QWidget>& c : widgets.tous)
        if (c && (c->width() > QWIDGETSIZE_MAX || c->height() > QWIDGETSIZE_MAX))
            return c->objectName().toStdString() + " is larger than a widget can be";
    return {};
}

std::string defaut(Vorlan& w)
{
    return defaut(w, widgets_de(w));
}

// The storm's game: a board four times as wide and as high in inches as the
// usual one, with small cars, so that the pictures rendered at the largest zooms stay small. The
// board view has the same size in pixels at every zoom whatever the board.
QString petites_voitures()
{
    return QStringLiteral("40;64;1.570796326794895;0.5;1;Noire;noire.png;0;0;0;0\r\n"
                          "120;64;0;0.5;1;Blanche;blanche.png;1;2;3;4\r\n"
                          "96;100;-2;0.5;1;Encore;noire.png;0;0;0;0\r\n");
}

QString petits_decors()
{
    return QStringLiteral("96;32;0;2;1;Caisse;noire.png\r\n");
}

// Commands that write files, read them back (the journal and deadline
// windows read the whole journal, which grows with the storm), or export
// images: rarer.
const char* const commandes_lourdes[] = {
    "mnu_scenario_Save", "mnu_scenario_Load", "mnu_save_objects", "mnu_save_visible",
    "mnu_saveimage",     "mnu_show_fire",     "mnu_clear_tirs",   "mnu_journal",
    "mnu_ouvrir_partie", "mnu_echeance",
};

// Modal windows the hooks do not answer (the players window among them),
// the printer, quitting; and the two
// windows the storm opens and closes itself.
bool exclue(const QString& nom)
{
    return nom == QLatin1String("Quit") || nom == QLatin1String("mnu_print")
        || nom == QLatin1String("mnu_version") || nom == QLatin1String("mnu_help")
        || nom == QLatin1String("mnu_des") || nom == QLatin1String("mnu_help_rapide")
        || nom == QLatin1String("mnu_joueurs");
}

class orage {
public:
    orage(Vorlan& w, std::uint64_t graine) : w_(w), alea_(graine), reponses_(graine ^ 0x5eed)
    {
        map_ = w.findChild<QWidget*>(QStringLiteral("Map"));
        hs_ = w.findChild<QScrollBar*>(QStringLiteral("HSmap"));
        vs_ = w.findChild<QScrollBar*>(QStringLiteral("VSmap"));
        // The random manoeuvres and the dice draw from the seed too, never
        // from the clock, so that a seed replays the whole run.
        w.le_generateur().seed(graine ^ 0xde5);
        w.repondre = [this](const QString&, const QString&) { return reponses_() % 2 == 0; };
        w.signaler = [](const QString&) {};
        // "Ouvrir une partie…": cancelled, or a folder that holds no game.
        w.choisir_dossier = [this](const QString&) {
            return reponses_() % 2 == 0 ? QString() : sans_partie_.path();
        };
        // A modal window no hook answers would stop the storm for good:
        // close it and report it as a fault instead.
        veilleur_.setInterval(500);
        QObject::connect(&veilleur_, &QTimer::timeout, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                modale_ = std::string(m->metaObject()->className()) + " \""
                    + m->windowTitle().toStdString() + "\"";
                m->close();
            }
        });
        veilleur_.start();
        for (QAction* a : w.findChildren<QAction*>()) {
            const QString nom = a->objectName();
            if (nom.isEmpty() || a->isSeparator() || a->menu() || exclue(nom))
                continue;
            bool lourde = false;
            for (const char* l : commandes_lourdes)
                lourde = lourde || nom == QLatin1String(l);
            if (nom.startsWith(QLatin1String("mnu_zoom")) || nom == QLatin1String("mnu_grille")
                || nom == QLatin1String("mnu_ghosts"))
                vues_.push_back(nom); // each rebuilds the view: rarer
            else if (!lourde)
                commandes_.push_back(nom);
        }
    }

    // One event; returns what it was, for the failure report.
    std::string un_evenement()
    {
        const int tirage = entre(0, 9999);
        nouveaux_ = tirage >= 9800 && tirage < 9950; // the dice and the help
        if (tirage < 3300)
            return touche();
        if (tirage < 6600)
            return souris();
        if (tirage < 8750)
            return commande();
        if (tirage < 8790)
            return declencher(vues_[entre(0, static_cast<int>(vues_.size()) - 1)]);
        if (tirage < 8820)
            return commande_lourde();
        if (tirage < 9400)
            return barre();
        if (tirage < 9450)
            return journal();
        if (tirage < 9800)
            return redimensionner();
        if (tirage < 9900)
            return des();
        if (tirage < 9950)
            return aide();
        if (tirage < 9985) {
            w_.showNormal();
            return "show normal";
        }
        if (tirage < 9990)
            return rafale();
        QCoreApplication::processEvents();
        return "process events";
    }

    // Whether the last event may have made widgets (a dialog, a menu).
    bool widgets_nouveaux() const { return nouveaux_; }

    // The modal window that was left open, if one was; empty otherwise.
    const std::string& modale_restee() const { return modale_; }

private:
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(alea_); }

    Qt::KeyboardModifiers modificateurs()
    {
        Qt::KeyboardModifiers m;
        const int t = entre(0, 15);
        if (t >= 8)
            return m; // half the time none
        if (t & 1)
            m |= Qt::ShiftModifier;
        if (t & 2)
            m |= Qt::ControlModifier;
        if (t & 4)
            m |= Qt::AltModifier;
        return m;
    }

    QWidget* cible_touche()
    {
        const int t = entre(0, 19);
        if (t == 0)
            return hs_;
        if (t == 1)
            return vs_;
        if (t == 2)
            return &w_;
        return map_;
    }

    std::string touche()
    {
        static const char lettres[] = "szqdwcxDQWCXEAZ123456 ";
        QWidget* cible = cible_touche();
        const Qt::KeyboardModifiers m = modificateurs();
        const int t = entre(0, 99);
        if (t < 60) {
            const char c = lettres[entre(0, sizeof lettres - 2)];
            QTest::keyClick(cible, c, m);
            return std::string("key '") + c + "' mods " + std::to_string(m.toInt());
        }
        if (t < 75) {
            static const Qt::Key fleches[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
            const Qt::Key k = fleches[entre(0, 3)];
            QTest::keyClick(cible, k, m);
            return "arrow " + std::to_string(k) + " mods " + std::to_string(m.toInt());
        }
        if (t < 90) {
            // Other characters, accented ones and the euro sign included.
            static const char16_t autres[] = {u'a', u'b', u'e', u'0', u'9', u'&', u';', u'é',
                                              u'É', u'€', u'ç', u'\t', u'\r', u'~', u'µ'};
            const char16_t c = autres[entre(0, std::size(autres) - 1)];
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, m, QString(QChar(c)));
            QApplication::sendEvent(cible, &e);
            return "char " + std::to_string(c) + " mods " + std::to_string(m.toInt());
        }
        // The zoom keys rebuild the view and Escape minimises the window:
        // rarely.
        static const Qt::Key speciales[] = {Qt::Key_Backspace, Qt::Key_Home, Qt::Key_PageDown,
                                            Qt::Key_Tab, Qt::Key_Shift, Qt::Key_Control,
                                            Qt::Key_F5, Qt::Key_Return,
                                            Qt::Key_F11, Qt::Key_F12, Qt::Key_Escape};
        const int r = entre(0, 199);
        const int n = r == 0 ? 10 : r < 10 ? 9 : 7;
        const Qt::Key k = speciales[entre(0, n)];
        QTest::keyClick(cible, k, m);
        return "key " + std::to_string(k) + " mods " + std::to_string(m.toInt());
    }

    Qt::MouseButton bouton()
    {
        static const Qt::MouseButton b[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton,
                                            Qt::BackButton, Qt::NoButton};
        return b[entre(0, 4)];
    }

    QPointF point()
    {
        // Mostly on the board view, sometimes just off its edges.
        const int w = std::max(1, map_->width()), h = std::max(1, map_->height());
        return QPointF(entre(-20, w + 20) + entre(0, 3) / 4.0, entre(-20, h + 20) + entre(0, 3) / 4.0);
    }

    void envoyer(QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons tenus,
                 Qt::KeyboardModifiers m, QPointF pos)
    {
        QMouseEvent e(type, pos, map_->mapToGlobal(pos), b, tenus, m);
        QApplication::sendEvent(map_, &e);
    }

    std::string souris()
    {
        const QPointF pos = point();
        const std::string ou = " at " + std::to_string(pos.x()) + "," + std::to_string(pos.y());
        if (tenus_ != Qt::NoButton) {
            // A drag in progress: moves, until a release ends it.
            if (entre(0, 9) == 0) {
                envoyer(QEvent::MouseButtonRelease, bouton_drag_, Qt::NoButton, mods_drag_, pos);
                tenus_ = Qt::NoButton;
                return "release" + ou;
            }
            envoyer(QEvent::MouseMove, Qt::NoButton, tenus_, mods_drag_, pos);
            return "drag move buttons " + std::to_string(tenus_.toInt()) + " mods "
                + std::to_string(mods_drag_.toInt()) + ou;
        }
        const Qt::MouseButton b = bouton();
        const Qt::KeyboardModifiers m = modificateurs();
        const int t = entre(0, 15);
        if (t == 15)
            return roulette(m, pos);
        if (t < 5) {
            envoyer(QEvent::MouseButtonPress, b, b, m, pos);
            if (entre(0, 1)) {
                envoyer(QEvent::MouseButtonRelease, b, Qt::NoButton, m, pos);
                return "click " + std::to_string(b) + " mods " + std::to_string(m.toInt()) + ou;
            }
            tenus_ = b;
            bouton_drag_ = b;
            mods_drag_ = m;
            return "press " + std::to_string(b) + " mods " + std::to_string(m.toInt()) + ou;
        }
        if (t < 6) {
            envoyer(QEvent::MouseButtonDblClick, b, b, m, pos);
            return "double click " + std::to_string(b) + ou;
        }
        // A move with buttons held but no press seen: a drag begun elsewhere.
        const Qt::MouseButtons tenus = entre(0, 2) ? Qt::MouseButtons() : Qt::MouseButtons(b);
        envoyer(QEvent::MouseMove, Qt::NoButton, tenus, m, pos);
        return "move buttons " + std::to_string(tenus.toInt()) + " mods " + std::to_string(m.toInt()) + ou;
    }

    // The wheel, in notches of 120 and in the smaller steps of touch pads,
    // on the board or around it. A fast spin of 1100 notches takes the zoom
    // down to 0 with Ctrl, in one redraw; 800 leave it tiny.
    std::string roulette(Qt::KeyboardModifiers m, QPointF pos)
    {
        const int r = entre(0, 99);
        static const int pas[] = {120, -120, 240, -360, 15, -30, 0, 1200, -1200};
        const int d = r == 0 ? -132000
            : r == 1         ? -96000
            : r == 2         ? 132000
                             : pas[entre(0, std::size(pas) - 1)];
        const QPoint angle = entre(0, 3) ? QPoint(0, d) : QPoint(d, 0);
        QWidget* cible = entre(0, 4) ? map_ : map_->parentWidget();
        QWheelEvent e(pos, cible->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, m,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(cible, &e);
        return "wheel " + std::to_string(angle.x()) + "," + std::to_string(angle.y()) + " mods "
            + std::to_string(m.toInt()) + (cible == map_ ? " on Map" : " on Background");
    }

    std::string declencher(const QString& nom)
    {
        if (QAction* a = w_.action(nom); a && a->isEnabled())
            a->trigger();
        return "menu " + nom.toStdString();
    }

    // The "Journal" window, when it is open: an event chosen (the board then
    // shows the past, and the storm's moves are refused), the present, a
    // turn, one of its buttons, or the window closed.
    std::string journal()
    {
        fenetre_journal* f = w_.fenetre_du_journal();
        // Opening reads the whole journal, which the storm keeps growing:
        // one time in four.
        if (!f || !f->isVisible() || !f->journal())
            return entre(0, 3) == 0 ? declencher(QStringLiteral("mnu_journal")) : std::string("journal: left closed");
        const int n = static_cast<int>(f->journal()->evenements.size());
        const int tours = static_cast<int>(f->journal()->tours.size());
        // The past mostly comes back to the present at the next such event,
        // so that most of the storm still plays on the live board.
        if (w_.montre_le_passe() && entre(0, 3) != 0) {
            f->choisir(-1);
            return "journal: present";
        }
        switch (entre(0, 9)) {
        case 0:
        case 1:
        case 2: {
            const int k = entre(-1, n - 1);
            f->choisir(k);
            return "journal: event " + std::to_string(k);
        }
        case 3:
        case 4:
            f->choisir(-1);
            return "journal: present";
        case 5:
        case 6: {
            const int t = entre(0, std::max(0, tours - 1));
            f->choisir_tour(t);
            return "journal: turn " + std::to_string(t);
        }
        case 7:
        case 8: {
            const QList<QPushButton*> boutons = f->findChildren<QPushButton*>();
            if (boutons.isEmpty())
                return "journal: no button";
            QPushButton* b = boutons[entre(0, static_cast<int>(boutons.size()) - 1)];
            b->click();
            return "journal: button " + b->text().toStdString();
        }
        default:
            f->close();
            return "journal: closed";
        }
    }

    std::string commande()
    {
        return declencher(commandes_[entre(0, static_cast<int>(commandes_.size()) - 1)]);
    }

    std::string commande_lourde()
    {
        const int k = entre(0, static_cast<int>(std::size(commandes_lourdes)) - 1);
        const QString nom = QString::fromLatin1(commandes_lourdes[k]);
        // The image export writes the whole board view: at the largest
        // zooms a few hundred megabytes, too slow for a storm.
        const plateau& v = vue_de(w_);
        if (nom == QLatin1String("mnu_saveimage") && v.zoom > v.zoom_initial)
            return "skipped image export at zoom " + std::to_string(v.zoom);
        return declencher(nom);
    }

    // A key held down: one command many times over.
    std::string rafale()
    {
        static const char* const repetees[] = {"mnu_zoom_moins", "mnu_zoom_plus", "mnu_translate",
                                               "mnu_tourned", "mnu_reculer", "mnu_undo",
                                               "mnu_redo"};
        const QString nom = QString::fromLatin1(repetees[entre(0, std::size(repetees) - 1)]);
        // Zooming in makes every later render larger: shorter bursts.
        const int fois = nom == QLatin1String("mnu_zoom_plus") ? entre(2, 20) : entre(2, 60);
        QAction* a = w_.action(nom);
        for (int k = 0; k < fois && a; ++k)
            a->trigger();
        return "burst of " + std::to_string(fois) + " " + nom.toStdString();
    }

    std::string barre()
    {
        QScrollBar* b = entre(0, 1) ? hs_ : vs_;
        const int t = entre(0, 3);
        if (t == 0) {
            const int v = entre(-50, std::max(0, b->maximum()) + 50);
            b->setValue(v);
            return b->objectName().toStdString() + " set " + std::to_string(v);
        }
        static const QAbstractSlider::SliderAction actions[] = {
            QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
            QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
            QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum};
        const auto a = actions[entre(0, 5)];
        b->triggerAction(a);
        return b->objectName().toStdString() + " action " + std::to_string(a);
    }

    std::string redimensionner()
    {
        int w, h;
        switch (entre(0, 3)) {
        case 0: w = entre(1, 8); h = entre(1, 8); break;       // a few pixels
        case 1: w = entre(1, 2000); h = entre(1, 8); break;    // a thin strip
        case 2: w = entre(1, 8); h = entre(1, 1500); break;
        default: w = entre(100, 1600); h = entre(80, 1200); break;
        }
        w_.resize(w, h);
        return "resize " + std::to_string(w) + "x" + std::to_string(h);
    }

    std::string des()
    {
        if (alea* a = alea::instance()) {
            if (entre(0, 2) == 0) {
                a->lancer(entre(1, 20));
                return "dice rolled";
            }
            a->close();
            return "dice closed";
        }
        w_.action(QStringLiteral("mnu_des"))->trigger();
        if (alea* a = alea::instance()) {
            generateur& g = w_.le_generateur();
            a->set_tirage([] {}, [&g] { return g(); }); // no reseed from the clock
        }
        return "dice opened";
    }

    std::string aide()
    {
        if (frmhelp::instance()) {
            frmhelp::fermer();
            return "help closed";
        }
        w_.action(QStringLiteral("mnu_help_rapide"))->trigger();
        return "help opened";
    }

    Vorlan& w_;
    std::mt19937_64 alea_;
    std::mt19937_64 reponses_;
    QWidget* map_ = nullptr;
    QScrollBar* hs_ = nullptr;
    QScrollBar* vs_ = nullptr;
    std::vector<QString> commandes_;
    std::vector<QString> vues_;
    bool nouveaux_ = false;
    QTemporaryDir sans_partie_;
    QTimer veilleur_;
    std::string modale_;
    Qt::MouseButtons tenus_ = Qt::NoButton;
    Qt::MouseButton bouton_drag_ = Qt::NoButton;
    Qt::KeyboardModifiers mods_drag_;
};

// The offscreen platform says, for every dialog raised, that it cannot
// raise it: thousands of lines that hide the report.
QtMessageHandler message_precedent = nullptr;

void filtrer_messages(QtMsgType type, const QMessageLogContext& contexte, const QString& texte)
{
    if (texte.startsWith(QLatin1String("This plugin does not support")))
        return;
    message_precedent(type, contexte, texte);
}

// The seed of VORLAN_GRAINE (or VORLAN_STORM_SEED), otherwise one from the
// clock.
std::uint64_t graine()
{
    for (const char* nom : {"VORLAN_GRAINE", "VORLAN_STORM_SEED"}) {
        bool ok = false;
        const qulonglong g = qEnvironmentVariable(nom).toULongLong(&ok);
        if (ok)
            return g;
    }
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// Printed before the run, so that even a crash leaves the seed behind.
void dire_graine(const char* quoi, int n, std::uint64_t g)
{
    std::printf("%s: %d events, seed %llu (VORLAN_GRAINE=%llu replays it)\n", quoi, n,
                static_cast<unsigned long long>(g), static_cast<unsigned long long>(g));
    std::fflush(stdout);
}

int nombre_evenements(int sinon = 100000)
{
    bool ok = false;
    const int n = qEnvironmentVariable("VORLAN_STORM_EVENTS").toInt(&ok);
    return ok && n > 0 ? n : sinon;
}

struct pose {
    double x, y, a, w, h;
};

std::vector<pose> poses(const collection& c)
{
    std::vector<pose> v;
    for (const zepion& z : c)
        v.push_back({z.Posx(), z.Posy(), z.Angle(), z.w(), z.h()});
    return v;
}

// Fifteen significant digits, as the files keep them.
bool proche(double a, double b)
{
    return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
}

// The offscreen platform's lines filtered while it lives.
struct messages_filtres {
    messages_filtres() { message_precedent = qInstallMessageHandler(filtrer_messages); }
    ~messages_filtres() { qInstallMessageHandler(message_precedent); }
};

// The storm's board, four times the usual one in inches.
void plateau_d_orage(const jeu_test& game)
{
    game.write(QStringLiteral("config.txt"), "192;128;0;0;board.png\r\n");
}

// Plays `n` events of the storm on `w`, running `entre_deux` before each,
// and checks the window after each; the fault with the last events, or empty.
std::string jouer(Vorlan& w, orage& o, int n, const std::function<void()>& entre_deux, int& dans_le_passe)
{
    // The last events, for the report of a failure.
    std::vector<std::string> derniers(12);
    widgets_vus widgets = widgets_de(w);
    for (int k = 0; k < n; ++k) {
        std::string d;
        try {
            if (entre_deux)
                entre_deux();
            derniers[k % derniers.size()] = o.un_evenement();
            // Queued work (layout, repaint, deferred deletes) runs in
            // batches: painting after every event would cost more than the
            // storm. New widgets come from the dialogs.
            if (k % 256 == 255 || o.widgets_nouveaux()) {
                if (k % 256 == 255)
                    QCoreApplication::processEvents();
                widgets = widgets_de(w);
            }
            d = defaut(w, widgets);
            dans_le_passe += w.montre_le_passe();
            if (d.empty() && !o.modale_restee().empty())
                d = "a modal window no hook answers was left open: " + o.modale_restee();
        } catch (const std::exception& e) {
            derniers[k % derniers.size()] = "(the event that threw)";
            d = std::string("exception: ") + e.what();
        }
        if (!d.empty()) {
            std::string recents;
            for (std::size_t j = derniers.size(); j > 0; --j)
                if (k + 1 >= static_cast<int>(j))
                    recents += "\n  " + derniers[(k + 1 - j) % derniers.size()];
            return "after event " + std::to_string(k) + ": " + d + "\nlast events:" + recents;
        }
    }
    return {};
}

} // namespace

TEST(orage, window_stays_sound_under_a_random_storm)
{
    const std::uint64_t g = graine();
    const int n = nombre_evenements();
    dire_graine("storm", n, g);
    SCOPED_TRACE("VORLAN_GRAINE=" + std::to_string(g));

    const messages_filtres filtre;
    jeu_test game(petites_voitures(), petits_decors());
    plateau_d_orage(game);
    auto w = game.start();
    ASSERT_TRUE(w);
    ASSERT_EQ(defaut(*w), "");
    orage o(*w, g);

    int dans_le_passe = 0; // events played while the board showed the past
    const std::string d = jouer(*w, o, n, {}, dans_le_passe);
    ASSERT_EQ(d, "");
    std::printf("storm: %d events played while the board showed a past state\n", dans_le_passe);
    if (fenetre_journal* f = w->fenetre_du_journal())
        f->close(); // back to the present
    ASSERT_FALSE(w->montre_le_passe());
    if (alea* a = alea::instance())
        a->close();
    frmhelp::fermer();
    QCoreApplication::processEvents();
    ASSERT_EQ(defaut(*w), "");

    // A save then a load gives back every pose.
    jeu& p = jeu_de(*w);
    const std::vector<pose> avant = poses(p.voitures);
    w->action(QStringLiteral("mnu_scenario_Save"))->trigger();
    w->action(QStringLiteral("mnu_scenario_Load"))->trigger();
    const std::vector<pose> apres = poses(p.voitures);
    ASSERT_EQ(apres.size(), avant.size());
    for (std::size_t i = 0; i < avant.size(); ++i) {
        SCOPED_TRACE("vehicle " + std::to_string(i + 1));
        EXPECT_TRUE(proche(apres[i].x, avant[i].x)) << apres[i].x << " vs " << avant[i].x;
        EXPECT_TRUE(proche(apres[i].y, avant[i].y)) << apres[i].y << " vs " << avant[i].y;
        EXPECT_TRUE(proche(apres[i].a, avant[i].a)) << apres[i].a << " vs " << avant[i].a;
        EXPECT_TRUE(proche(apres[i].w, avant[i].w));
        EXPECT_TRUE(proche(apres[i].h, avant[i].h));
    }
    EXPECT_EQ(defaut(*w), "");
}

namespace {

std::vector<double> toutes_poses(const jeu& j)
{
    std::vector<double> v;
    for (const collection* c : {static_cast<const collection*>(&j.voitures), static_cast<const collection*>(&j.decors)})
        for (const zepion& z : *c)
            v.insert(v.end(), {z.Posx(), z.Posy(), z.Angle()});
    return v;
}

} // namespace

// The storm with a journal whose writes fail at random moments (a disk that
// fills and frees): play goes on, and once writing works again the journal
// takes up exactly the poses the board shows.
TEST(orage, the_journal_takes_up_the_live_poses_when_writes_fail_at_random)
{
    const std::uint64_t g = graine();
    const int n = nombre_evenements(20000);
    dire_graine("storm with write failures", n, g);
    SCOPED_TRACE("VORLAN_GRAINE=" + std::to_string(g));

    const messages_filtres filtre;
    jeu_test game(petites_voitures(), petits_decors());
    plateau_d_orage(game);
    auto w = game.start();
    ASSERT_TRUE(w);
    bool plein = false;
    int refusees = 0;
    // The writer's own hook for the system's write: a full disk refuses.
    w->partie().journal().set_ecriture([&](int fd, const char* p, std::size_t t) -> ssize_t {
        if (plein) {
            ++refusees;
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, p, t);
    });
    orage o(*w, g);
    // The disk fills and frees now and then, for runs of a few events.
    std::mt19937_64 disque(g ^ 0xd15c);
    int pannes = 0;
    auto basculer = [&] {
        if (std::uniform_int_distribution<int>(0, 99)(disque) == 0) {
            plein = !plein;
            pannes += plein;
        }
    };
    int dans_le_passe = 0;
    const std::string d = jouer(*w, o, n, basculer, dans_le_passe);
    ASSERT_EQ(d, "");
    std::printf("storm with write failures: %d outages, %d writes refused\n", pannes, refusees);
    EXPECT_GT(refusees, 0);

    if (fenetre_journal* f = w->fenetre_du_journal())
        f->close(); // back to the present
    if (alea* a = alea::instance())
        a->close();
    frmhelp::fermer();
    ASSERT_FALSE(w->montre_le_passe());
    // Space again: the next line takes the waiting ones out with it.
    plein = false;
    w->action(QStringLiteral("mnu_nouveau_tour"))->trigger();
    QCoreApplication::processEvents();

    // What a start after a kill would take up, on the pieces read afresh.
    jeu relu;
    ASSERT_TRUE(charger_jeu(game.path(QString()), QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), relu));
    const journal_lu lu = lire_journal(fichier_journal(game.path(QString())));
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages.front().message().toStdString();
    ASSERT_TRUE(appliquer(lu, relu.voitures, relu.decors));
    const std::vector<double> vivantes = toutes_poses(w->le_jeu()), reprises = toutes_poses(relu);
    ASSERT_EQ(reprises.size(), vivantes.size());
    for (std::size_t k = 0; k < vivantes.size(); ++k)
        EXPECT_TRUE(proche(reprises[k], vivantes[k])) << k << ": " << reprises[k] << " vs " << vivantes[k];
}
