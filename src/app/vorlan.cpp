#include "app/vorlan.h"

#include "app/map_widget.h"
#include "dialogs/Encore.h"
#include "dialogs/alea.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmWait.h"
#include "dialogs/frmhelp.h"
#include "export/image_vue.h"
#include "export/visibles.h"
#include "files/config.h"
#include "files/nombre.h"
#include "files/pieces.h"
#include "manoeuvres/manoeuvres.h"
#include "tools/tirs_outil.h"
#include "view/dessin.h"
#include "view/disposition.h"
#include "view/export_bmp.h"
#include "view/fond.h"
#include "view/rendu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>

namespace vorlan {

namespace {
constexpr int kBarThickness = 255; // twips, both scroll bars

int px(double twips)
{
    return static_cast<int>(vers_pixels(twips));
}
} // namespace

Vorlan::Vorlan(QWidget* parent) : QMainWindow(parent), separateur_(separateur_systeme())
{
    setObjectName(QStringLiteral("Vorlan"));
    setWindowTitle(QStringLiteral("Vorlan"));

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    Background = new QWidget(client_);
    Background->setObjectName(QStringLiteral("Background"));
    Map = new map_widget(plateau_.Map, Background);
    HSmap = new QScrollBar(Qt::Horizontal, client_);
    HSmap->setObjectName(QStringLiteral("HSmap"));
    VSmap = new QScrollBar(Qt::Vertical, client_);
    VSmap->setObjectName(QStringLiteral("VSmap"));
    HSmap->hide();
    VSmap->hide();
    HSmap->installEventFilter(this);
    VSmap->installEventFilter(this);
    client_->installEventFilter(this);

    redessiner = new QTimer(this);
    redessiner->setObjectName(QStringLiteral("redessiner"));
    redessiner->setInterval(1500);
    connect(redessiner, &QTimer::timeout, this, [this] { rafraichir_plateau(); });

    plateau_.Map.set_on_change([this](const QRect& r) { Map->update(r); });
    plateau_.renommer = [this](const QString& t) { attente(t); };
    plateau_.fermer_attente = [this] { fin_attente(); };

    connect(Map, &map_widget::touche, this, [this](QKeyEvent* e) { on_key(e); });
    connect(Map, &map_widget::souris_bas, this, [this](int b, int s, float x, float y) {
        mouse_down(plateau_, souris_, *this, b, s, x, y);
    });
    connect(Map, &map_widget::souris_deplacee, this, [this](int b, int s, float x, float y) {
        mouse_move(plateau_, souris_, *this, b, s, x, y);
    });
    connect(HSmap, &QScrollBar::valueChanged, this, [this](int v) { on_scroll_h(v); });
    connect(VSmap, &QScrollBar::valueChanged, this, [this](int v) { on_scroll_v(v); });

    build_menus();
    // Initial outer size 12015 x 8400 twips.
    resize(801, 560);
}

Vorlan::~Vorlan() = default;

QAction* Vorlan::action(const QString& objectName) const
{
    auto it = actions_.find(objectName);
    return it == actions_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- start-up

resultat Vorlan::demarrer(const QString& ligne_commande, const QString& dossier)
{
    // The generator was seeded from the clock when it was made. The command
    // line names the vehicle file, then the scenery file after its first blank.
    QString texte = ligne_commande.isEmpty() ? QStringLiteral("cars.txt decors.txt") : ligne_commande;
    QString voitures, decors;
    const int blank = texte.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        // A single name: the vehicle file, with the default scenery.
        voitures = texte;
        decors = QStringLiteral("decors.txt");
    } else {
        voitures = texte.left(blank);
        decors = texte.mid(blank + 1);
    }
    map_left_ = map_top_ = 0;
    souris_.outil = outil_souris::selection;

    const resultat r = charger_jeu(dossier, voitures, decors, jeu_, nullptr, [this](const QString& t) {
        if (t.isEmpty())
            fin_attente();
        else
            attente(t);
    });
    if (!r)
        return r;
    plateau_.forget_pictures();
    // Map at its start size already, so that the pictures rendered now are
    // those the first rebuild needs (its renders then find them done).
    plateau_.mise_en_place(width());
    installer_pieces();

    // Names and shots start hidden.
    plateau_.ecrire_noms = false;
    plateau_.afficher_tirs = false;
    action(QStringLiteral("mnu_writename"))->setChecked(false);
    action(QStringLiteral("mnu_show_fire"))->setChecked(false);
    return resultat::succes();
}

// The selection menus rebuilt for the pieces now in the game, and every
// vehicle's picture rendered for the current zoom.
void Vorlan::installer_pieces()
{
    rebuild_select_menu(mnu_select_cars, QStringLiteral("mnu_select_car"), QStringLiteral("cars"),
                        jeu_.voitures, true);
    rebuild_select_menu(mnu_select_objs, QStringLiteral("mnu_select_obj"), QStringLiteral("obj"),
                        jeu_.decors, false);
    dessiner_voitures();
}

void Vorlan::dessiner_voitures()
{
    attente(QStringLiteral("Patientez le temps de redessiner les pions"));
    for (int i = 1; i <= jeu_.voitures.Count(); ++i)
        dessiner_voiture(plateau_, i);
    fin_attente();
}

void Vorlan::rebuild_select_menu(QMenu* menu, const QString& prefix, const QString& placeholder,
                                 const collection& pieces, bool cars)
{
    for (QAction* a : menu->actions()) {
        actions_.erase(a->objectName());
        menu->removeAction(a);
        a->deleteLater();
    }
    const int n = pieces.Count();
    if (n == 0) {
        // The placeholder entry stays, doing nothing.
        QAction* a = add_action(menu, prefix + QStringLiteral("(1)"), placeholder);
        a->setEnabled(false);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const QString caption = QString::fromStdString(pieces.Item(i).Notes());
        QAction* a = add_action(menu, QStringLiteral("%1(%2)").arg(prefix).arg(i), caption);
        // Names are shown as they are: "&" is not a mnemonic here.
        a->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(a, &QAction::triggered, this, [this, i, cars] {
            if (cars)
                jeu_.voiture_courante = i;
            else
                jeu_.objet_courant = i;
            rafraichir_plateau();
        });
    }
}

// ---------------------------------------------------------------- drawing

void Vorlan::rafraichir_plateau()
{
    vorlan::rafraichir_plateau(plateau_);
    redessiner->stop();
}

void Vorlan::activer_minuterie()
{
    redessiner->start();
}

void Vorlan::arreter_minuterie()
{
    redessiner->stop();
}

void Vorlan::set_caption(const QString& texte)
{
    setWindowTitle(texte);
}

bool Vorlan::question(const QString& prompt, const QString& titre)
{
    if (repondre)
        return repondre(prompt, titre);
    QMessageBox box(QMessageBox::Question, titre, prompt, QMessageBox::NoButton, this);
    QPushButton* oui = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box.setDefaultButton(oui);
    box.exec();
    return box.clickedButton() == oui;
}

void Vorlan::erreur(const QString& message)
{
    if (signaler) {
        signaler(message);
        return;
    }
    QMessageBox::warning(this, QStringLiteral("Vorlan"), message);
}

void Vorlan::attente(const QString& texte)
{
    if (!wait_)
        wait_ = new frmWait(this);
    wait_->renommer(texte);
}

void Vorlan::fin_attente()
{
    if (wait_)
        wait_->hide();
}

// ---------------------------------------------------------------- layout

void Vorlan::Resize()
{
    if (in_resize_)
        return;
    in_resize_ = true;
    plateau& p = plateau_;
    // Map takes its size at the current zoom.
    const float W = static_cast<float>(p.zoom * p.largeur_carte);
    const float H = static_cast<float>(p.hauteur_carte * p.zoom);
    p.Map.set_size(W, H);
    Map->resize(p.Map.pixel_width(), p.Map.pixel_height());

    // The viewport and the scroll bars share the client area, unless it is empty.
    const double Wc = client_->width() * twips_par_pixel;
    const double Hc = client_->height() * twips_par_pixel;
    const disposition d = calculer_disposition(Wc, Hc, W, H, kBarThickness, kBarThickness);
    if (!d.vide) {
        Background->setGeometry(0, 0, px(d.background_width), px(d.background_height));
        const barre& hb = d.horizontale;
        if (!hb.visible) {
            HSmap->hide();
            map_left_ = 0;
        } else {
            HSmap->setMaximum(hb.max);
            HSmap->setPageStep(hb.large_change);
            HSmap->setSingleStep(hb.small_change);
            HSmap->setGeometry(px(hb.left), px(hb.top), px(hb.length), px(kBarThickness));
            HSmap->show();
        }
        const barre& vb = d.verticale;
        if (!vb.visible) {
            VSmap->hide();
            map_top_ = 0;
        } else {
            VSmap->setMaximum(vb.max);
            VSmap->setPageStep(vb.large_change);
            VSmap->setSingleStep(vb.small_change);
            VSmap->setGeometry(px(vb.left), px(vb.top), px(kBarThickness), px(vb.length));
            VSmap->show();
        }
        apply_map_position();
    }
    in_resize_ = false;

    // A new zoom needs the persistent layer drawn again at the new size.
    reconstruire_si_zoom(p, [this] { relire_tirs(plateau_, *this); });
    rafraichir_plateau();
}

void Vorlan::apply_map_position()
{
    Map->move(px(map_left_), px(map_top_));
}

void Vorlan::on_scroll_h(int value)
{
    const double D = plateau_.W() - Background->width() * twips_par_pixel;
    map_left_ = static_cast<float>(decalage(D, value, HSmap->maximum()));
    apply_map_position();
    if (!in_resize_)
        rafraichir_plateau();
}

void Vorlan::on_scroll_v(int value)
{
    const double D = plateau_.H() - Background->height() * twips_par_pixel;
    map_top_ = static_cast<float>(decalage(D, value, VSmap->maximum()));
    apply_map_position();
    if (!in_resize_)
        rafraichir_plateau();
}

void Vorlan::centrer()
{
    if (!has_vehicle())
        return;
    const zepion& v = jeu_.voitures.Item(jeu_.voiture_courante);
    const plateau& p = plateau_;
    // A vehicle off the board gives a position outside the bar's range: the
    // bar keeps it within 0..Max.
    HSmap->setValue(static_cast<int>(nint(HSmap->maximum() * v.Posx() / jeu_.largeur_plateau)));
    VSmap->setValue(static_cast<int>(
        nint((jeu_.hauteur_plateau - v.Posy()) / jeu_.hauteur_plateau * VSmap->maximum())));
    map_left_ = static_cast<float>(
        decalage(p.W() - Background->width() * twips_par_pixel, HSmap->value(), HSmap->maximum()));
    map_top_ = static_cast<float>(
        decalage(p.H() - Background->height() * twips_par_pixel, VSmap->value(), VSmap->maximum()));
    apply_map_position();
    rafraichir_plateau();
}

void Vorlan::set_zoom(double z)
{
    plateau_.zoom = z;
    Resize();
}

// ---------------------------------------------------------------- commands

bool Vorlan::has_vehicle() const
{
    return jeu_.a_vehicule();
}

void Vorlan::jouer(const QString& commande, int index)
{
    if (!has_vehicle())
        return;
    const int i = jeu_.voiture_courante;
    zepion& v = jeu_.voitures.Item(i);
    const auto maj = executer(commande.toStdString(), index, v, jeu_.difficulte,
                              generateur_.tirage());
    if (!maj)
        return;
    if (*maj == maj_image::dessiner)
        dessiner_voiture(plateau_, i);
    else
        placer_voiture(plateau_, i);
    rafraichir_plateau();
}

void Vorlan::sauver_voitures()
{
    const resultat r = ecrire_voitures(jeu_.chemin(QStringLiteral("cars_cur.txt")), jeu_.voitures, separateur_);
    if (!r)
        erreur(r.message);
}

void Vorlan::sauver_decors()
{
    const resultat r = ecrire_decors(jeu_.chemin(QStringLiteral("decors.txt")), jeu_.decors, separateur_);
    if (!r)
        erreur(r.message);
}

void Vorlan::charger()
{
    // Read into a new list and replace the vehicles only on success, so that
    // a failed reload keeps the board as it was.
    voitures lues;
    const resultat r = lire_fichier_voitures(jeu_.chemin(QStringLiteral("cars_cur.txt")), lues);
    if (!r) {
        erreur(r.message + QStringLiteral(" Les véhicules restent tels quels."));
        rafraichir_plateau();
        return;
    }
    jeu_.voitures = std::move(lues);
    jeu_.voiture_courante = 1;
    rebuild_select_menu(mnu_select_cars, QStringLiteral("mnu_select_car"), QStringLiteral("cars"),
                        jeu_.voitures, true);
    dessiner_voitures();
    rafraichir_plateau();
}

void Vorlan::sauver_image()
{
    plateau& p = plateau_;
    p.Map.set_memoire(true);
    vorlan::rafraichir_plateau(p);
    attente(QStringLiteral("Patientez le temps de sauver l'image"));
    const resultat r = enregistrer_bmp(p.Map, jeu_.chemin(QStringLiteral("img.bmp")));
    fin_attente();
    p.Map.set_memoire(false);
    repeindre_fond_nu(p, QStringLiteral("Patientez le temps de redessiner l'image"));
    rafraichir_plateau();
    if (!r)
        erreur(r.message);
}

void Vorlan::imprimer()
{
    // The image of the client area: the viewport with the visible part of
    // the board and the scroll bars.
    const QPixmap image = client_->grab();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString pdf = qEnvironmentVariable("VORLAN_PRINT_TO");
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        erreur(QStringLiteral("Aucune imprimante n'est disponible : le plateau n'a pas été imprimé."));
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        erreur(QStringLiteral("L'impression a échoué : l'imprimante n'a pas pu être ouverte."));
        return;
    }
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    if (!painter.end())
        erreur(QStringLiteral("L'impression a échoué."));
}

void Vorlan::sauver_visibles()
{
    options_vue o;
    o.image = echelle_initiale(plateau_);
    const resultat_visibles r = vorlan::sauver_visibles(
        jeu_, plateau_.echelle(), plateau_.Map.background(), separateur_,
        [this](const QString& t) { set_caption(t); }, o);
    rafraichir_plateau();
    if (!r.ok())
        erreur(r.erreurs.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------- keys

namespace {
// The character code a typed key stands for: its Windows-1252 byte where it
// has one, its Unicode code point otherwise.
int code_caractere(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    static const ushort specials[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (specials[i] == u)
            return 0x80 + i;
    return u;
}
// A key that types a character. Alt+letter is a menu key, not a typed
// letter (unlike Ctrl+letter, which types a control code).
bool types_character(const QKeyEvent* event)
{
    if (event->text().isEmpty())
        return false;
    const Qt::KeyboardModifiers m = event->modifiers();
    return !((m & Qt::AltModifier) && !(m & Qt::ControlModifier));
}
} // namespace

void Vorlan::on_key(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    fleche f;
    bool arrow = true;
    switch (event->key()) {
    case Qt::Key_Left: f = fleche::gauche; break;
    case Qt::Key_Up: f = fleche::haut; break;
    case Qt::Key_Right: f = fleche::droite; break;
    case Qt::Key_Down: f = fleche::bas; break;
    default: arrow = false; break;
    }
    if (arrow) {
        if (held == Qt::NoModifier)
            KeyPress(code_fleche(f));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        KeyPress(27);
        return;
    }
    if (!types_character(event))
        return; // no character: Shift alone, F5, Home, Alt+letter...
    KeyPress(code_caractere(event->text().at(0)));
}

void Vorlan::keyPressEvent(QKeyEvent* event)
{
    on_key(event);
}

void Vorlan::KeyPress(int code)
{
    const action_touche a = touche(code);
    switch (a.type) {
    case action_touche::genre::minimiser:
        showMinimized();
        break;
    case action_touche::genre::difficulte:
        jeu_.difficulte = a.valeur;
        set_caption(QStringLiteral("difficulté = %1").arg(a.valeur));
        break;
    case action_touche::genre::commande:
        jouer(QString::fromLatin1(a.commande.data(), static_cast<int>(a.commande.size())), a.index);
        break;
    case action_touche::genre::lignes_de_tir:
        if (has_vehicle()) {
            tracer_lignes_de_tir(plateau_);
            activer_minuterie();
        }
        break;
    case action_touche::genre::code:
        set_caption(QString::number(code));
        break;
    }
}

bool Vorlan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        if (jeu_.largeur_plateau > 0 && isVisible())
            Resize();
        return false;
    }
    if ((watched == HSmap || watched == VSmap) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Typed characters act as on the board; the bars keep their own
        // arrow and page keys.
        if (types_character(key) && key->key() != Qt::Key_Escape) {
            KeyPress(code_caractere(key->text().at(0)));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            KeyPress(27);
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
    return QMainWindow::eventFilter(watched, event);
}

void Vorlan::closeEvent(QCloseEvent* event)
{
    frmhelp::fermer();
    QMainWindow::closeEvent(event);
}

} // namespace vorlan
