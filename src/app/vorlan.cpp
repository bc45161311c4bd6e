#include "app/vorlan.h"

#include "app/map_widget.h"
#include "dialogs/Encore.h"
#include "dialogs/alea.h"
#include "dialogs/fenetre_journal.h"
#include "dialogs/dossiers_recents.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmWait.h"
#include "dialogs/frmhelp.h"
#include "export/image_vue.h"
#include "export/visibles.h"
#include "files/config.h"
#include "files/nombre.h"
#include "files/pieces.h"
#include "journal/demarrage.h"
#include "journal/temoin_piece.h"
#include "manoeuvres/manoeuvres.h"
#include "tools/ligne_etat.h"
#include "tools/tirs_outil.h"
#include "view/dessin.h"
#include "view/disposition.h"
#include "view/export_bmp.h"
#include "view/fond.h"
#include "view/impression.h"
#include "view/rendu.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWheelEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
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

    suivre_journal_ = new QTimer(this);
    suivre_journal_->setObjectName(QStringLiteral("suivre_journal"));
    suivre_journal_->setSingleShot(true);
    suivre_journal_->setInterval(250);
    connect(suivre_journal_, &QTimer::timeout, this, [this] { actualiser_journal(); });
    lecteur_journal_ = new QThreadPool(this);
    lecteur_journal_->setMaxThreadCount(1);

    plateau_.Map.set_on_change([this](const QRect& r) { Map->update(r); });
    plateau_.renommer = [this](const QString& t) { attente(t); };
    plateau_.fermer_attente = [this] { fin_attente(); };

    connect(Map, &map_widget::touche, this, [this](QKeyEvent* e) { on_key(e); });
    connect(Map, &map_widget::souris_bas, this, [this](int b, int s, float x, float y) {
        const outil_souris avant = souris_.outil;
        mouse_down(plateau_, souris_, *this, b, s, x, y);
        if (souris_.outil != avant)
            invite_outil();
    });
    connect(Map, &map_widget::souris_deplacee, this, [this](int b, int s, float x, float y) {
        dernier_point_ = QPointF(x, y);
        // A past state on show is not to be moved.
        if (passe_ && (s == touche_shift || s == touche_ctrl) && b != 0) {
            refuser_dans_le_passe();
            return;
        }
        // What a drag or a pivot changes is journaled step by step.
        std::optional<temoin_piece> tv, to;
        const int iv = jeu_.voiture_courante, io = jeu_.objet_courant;
        if (jeu_.a_vehicule())
            tv.emplace(jeu_.voitures.Item(iv));
        if (jeu_.a_objet())
            to.emplace(jeu_.decors.Item(io));
        mouse_move(plateau_, souris_, *this, b, s, x, y);
        const geste g = (b & bouton_droit) ? geste::pivoter : geste::glisser;
        auto noter_pas = [&](const std::optional<temoin_piece>& t, genre_piece genre, int i, const zepion& p) {
            if (!t)
                return;
            const std::vector<position> empilees = t->empilees(p);
            if (t->pose_changee(p) || !empilees.empty())
                noter(journal_.pose(g, genre, i, p, empilees));
        };
        noter_pas(tv, genre_piece::voiture, iv, jeu_.voitures.Item(iv));
        noter_pas(to, genre_piece::decor, io, jeu_.decors.Item(io));
    });
    Map->installEventFilter(this);
    Background->installEventFilter(this);
    connect(HSmap, &QScrollBar::valueChanged, this, [this](int v) { on_scroll_h(v); });
    connect(VSmap, &QScrollBar::valueChanged, this, [this](int v) { on_scroll_v(v); });

    build_menus();
    // Initial outer size 12015 x 8400 twips.
    resize(801, 560);
}

Vorlan::~Vorlan()
{
    // A journal reading in flight posts its result to this window: it must
    // be over before the window goes.
    lecteur_journal_->waitForDone();
}

QAction* Vorlan::action(const QString& objectName) const
{
    auto it = actions_.find(objectName);
    return it == actions_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- start-up

resultat Vorlan::demarrer(const QString& ligne_commande, const QString& dossier)
{
    // The command line names the vehicle file, then the scenery file after
    // its first blank.
    QString texte = ligne_commande.isEmpty() ? QStringLiteral("cars.txt decors.txt") : ligne_commande;
    const int blank = texte.indexOf(QLatin1Char(' '));
    if (blank < 0) // a single name: the vehicle file, with the default scenery
        return ouvrir(dossier, texte, QStringLiteral("decors.txt"));
    return ouvrir(dossier, texte.left(blank), texte.mid(blank + 1));
}

resultat Vorlan::ouvrir(const QString& dossier, const QString& voitures, const QString& decors)
{
    // The generator was seeded from the clock when it was made.
    rapport_chargement rapport;
    const resultat r = charger_jeu(dossier, voitures, decors, jeu_, &rapport, [this](const QString& t) {
        if (t.isEmpty())
            fin_attente();
        else
            attente(t);
    });
    if (!r)
        return r;
    installer_partie(rapport);
    return resultat::succes();
}

void Vorlan::ouvrir(jeu lu, const rapport_chargement& rapport)
{
    jeu_ = std::move(lu);
    installer_partie(rapport);
}

// A game just read into jeu_: its journal, its view, its menus, and what the
// reading did not use.
void Vorlan::installer_partie(const rapport_chargement& rapport)
{
    map_left_ = map_top_ = 0;
    souris_.outil = outil_souris::selection;
    dernier_point_.reset();
    if (fenetre_journal_)
        fenetre_journal_->close();
    passe_.reset();
    // The journal of the folder: an offer to take up what it recorded past
    // the last save, then the start of this run.
    const demarrage_journal dj = demarrer_journal(
        journal_, jeu_.dossier, separateur_, jeu_.fichier_voitures, jeu_.fichier_decors, jeu_.voitures,
        jeu_.decors, [this](const QString& q) { return question(q, QStringLiteral("Journal")); });
    for (const QString& m : dj.messages)
        erreur(m);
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

    retenir_positions(true, true);
    for (const QString& m : messages_chargement(rapport))
        erreur(m);
}

namespace {
// x, y and heading of every piece, in order.
std::vector<double> poses(const collection& c)
{
    std::vector<double> v;
    for (const zepion& z : c) {
        v.push_back(z.Posx());
        v.push_back(z.Posy());
        v.push_back(z.Angle());
    }
    return v;
}
} // namespace

void Vorlan::retenir_positions(bool vehicules, bool decors)
{
    if (vehicules)
        voitures_retenues_ = poses(jeu_.voitures);
    if (decors)
        decors_retenus_ = poses(jeu_.decors);
}

bool Vorlan::positions_modifiees() const
{
    return poses(jeu_.voitures) != voitures_retenues_ || poses(jeu_.decors) != decors_retenus_;
}

void Vorlan::ouvrir_partie()
{
    if (positions_modifiees()) {
        if (question(QStringLiteral("Des véhicules ou des décors ont bougé depuis le dernier enregistrement. "
                                    "Les enregistrer avant d'ouvrir une autre partie ?"),
                     QStringLiteral("Enregistrer ?"))) {
            sauver_voitures();
            sauver_decors();
        }
    }
    const QString depart = jeu_.dossier.isEmpty() ? QDir::currentPath() : jeu_.dossier;
    const QString choisi = choisir_dossier
        ? choisir_dossier(depart)
        : QFileDialog::getExistingDirectory(this, QStringLiteral("Ouvrir une partie"), depart);
    if (choisi.isEmpty())
        return;
    if (!est_un_jeu(choisi)) {
        erreur(QStringLiteral("Le dossier « %1 » ne contient pas de partie : il n'y a pas de fichier config.txt.")
                   .arg(QDir::toNativeSeparators(choisi)));
        return;
    }
    const resultat r = ouvrir(choisi, QStringLiteral("cars.txt"), QStringLiteral("decors.txt"));
    if (!r) {
        erreur(r.message + QStringLiteral("\nLa partie ouverte reste affichée."));
        return;
    }
    dossiers_recents().ajouter(choisi);
    Resize();
}

namespace {
// "1 véhicule enregistré", "6 véhicules enregistrés".
QString compte(int n, const QString& nom, const QString& participe)
{
    const QString s = n > 1 ? QStringLiteral("s") : QString();
    return QStringLiteral("%1 %2%3 %4%3").arg(n).arg(nom, s, participe);
}
} // namespace

// A piece file that was not read whole: the vehicle reading stops at its
// first bad line, and a save would then write the survivors only, so the
// referee is told which line stopped it.
void Vorlan::avertir_lecture(const lecture_pieces& l, bool vehicules)
{
    if (!l.complete())
        erreur(message_lecture_pieces(l, vehicules));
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
    rendre_pieces(plateau_);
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
    QActionGroup*& groupe = cars ? groupe_voitures_ : groupe_decors_;
    delete groupe;
    groupe = new QActionGroup(this);
    groupe->setExclusive(true);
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
        a->setCheckable(true);
        groupe->addAction(a);
        connect(a, &QAction::triggered, this, [this, i, cars] {
            if (cars)
                jeu_.voiture_courante = i;
            else
                jeu_.objet_courant = i;
            rafraichir_plateau();
            if (cars)
                montrer_etat();
        });
    }
    cocher_selection();
}

// ---------------------------------------------------------------- drawing

void Vorlan::rafraichir_plateau()
{
    vorlan::rafraichir_plateau(plateau_);
    redessiner->stop();
    cocher_selection();
    curseur_outil();
}

// An armed tool shows a cross over the board.
void Vorlan::curseur_outil()
{
    if (souris_.outil == outil_souris::selection)
        Map->unsetCursor();
    else
        Map->setCursor(Qt::CrossCursor);
}

// One check mark in each selection menu, on the selected piece.
void Vorlan::cocher_selection()
{
    auto cocher = [](QMenu* menu, int courant) {
        const QList<QAction*> items = menu->actions();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->isCheckable())
                items[i]->setChecked(i + 1 == courant);
    };
    cocher(mnu_select_cars, jeu_.voiture_courante);
    cocher(mnu_select_objs, jeu_.objet_courant);
}

// The selected vehicle's status line, as the mouse shows it, measured to
// the pointer's last place over the board (or to the vehicle itself).
void Vorlan::montrer_etat()
{
    if (!has_vehicle())
        return;
    const zepion& v = jeu_.voitures.Item(jeu_.voiture_courante);
    double X = v.Posx(), Y = v.Posy();
    if (dernier_point_ && !plateau_.echelle().vide()) {
        const repere e = plateau_.echelle();
        X = e.x_plateau(dernier_point_->x());
        Y = e.y_plateau(dernier_point_->y());
    }
    set_caption(ligne_etat(jeu_, X, Y, separateur_));
}

namespace {
// What the referee is to do next with the armed tool.
QString invite(outil_souris o)
{
    switch (o) {
    case outil_souris::tir_attend_origine: return QStringLiteral("Tir : cliquez l'origine du tir");
    case outil_souris::tir_attend_visee: return QStringLiteral("Tir : cliquez le point visé");
    case outil_souris::tir_attend_arc: return QStringLiteral("Tir : cliquez le bord de l'arc de tir");
    case outil_souris::mesure_attend_depart: return QStringLiteral("Mesure : cliquez le premier point");
    case outil_souris::mesure_en_cours:
        return QStringLiteral("Mesure : déplacez la souris, cliquez pour finir");
    case outil_souris::selection: break;
    }
    return {};
}
} // namespace

void Vorlan::invite_outil()
{
    const QString texte = invite(souris_.outil);
    if (!texte.isEmpty())
        setWindowTitle(texte);
    curseur_outil();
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
    // While a tool waits for a click, its prompt stays in front of the
    // status line; the measure's own "D=" caption replaces it.
    const QString quoi = invite(souris_.outil);
    if (!quoi.isEmpty() && souris_.outil != outil_souris::mesure_en_cours && !texte.startsWith(quoi))
        setWindowTitle(quoi + QStringLiteral("  —  ") + texte);
    else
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
        positions_des_barres();
        if (ancre_)
            placer_vue(ancre_->first, ancre_->second);
        apply_map_position();
    }
    ancre_.reset();
    in_resize_ = false;

    // A new zoom needs the persistent layer drawn again at the new size.
    reconstruire_si_zoom(p, [this] { relire_tirs(plateau_, *this); });
    rafraichir_plateau();
}

void Vorlan::apply_map_position()
{
    Map->move(px(map_left_), px(map_top_));
}

// The board's offset from what the bars show: a bar whose range changed
// keeps its value, and the board must follow it, or the view would show a
// part of the board the bars do not.
void Vorlan::positions_des_barres()
{
    map_left_ = HSmap->isHidden() ? 0.f
                                  : static_cast<float>(decalage(course_h(), HSmap->value(), HSmap->maximum()));
    map_top_ = VSmap->isHidden() ? 0.f
                                 : static_cast<float>(decalage(course_v(), VSmap->value(), VSmap->maximum()));
}

// How far the board can scroll under the viewport, in twips, each way.
double Vorlan::course_h() const
{
    return plateau_.W() - Background->width() * twips_par_pixel;
}

double Vorlan::course_v() const
{
    return plateau_.H() - Background->height() * twips_par_pixel;
}

QSize Vorlan::viewport() const
{
    return Background->size();
}

QPointF Vorlan::point_map(QPointF vue) const
{
    return {vue.x() * twips_par_pixel - map_left_, vue.y() * twips_par_pixel - map_top_};
}

// Scrolls so that the Map point `point` (twips) shows at the viewport pixel
// `vue`, as near as the board's edges and the bars' steps allow; the bars
// and the board then agree.
void Vorlan::placer_vue(QPointF point, QPointF vue)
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

void Vorlan::on_scroll_h(int value)
{
    map_left_ = static_cast<float>(decalage(course_h(), value, HSmap->maximum()));
    apply_map_position();
    if (!in_resize_)
        rafraichir_plateau();
}

void Vorlan::on_scroll_v(int value)
{
    map_top_ = static_cast<float>(decalage(course_v(), value, VSmap->maximum()));
    apply_map_position();
    if (!in_resize_)
        rafraichir_plateau();
}

void Vorlan::centrer()
{
    if (!has_vehicle())
        return;
    const zepion& v = jeu_.voitures.Item(jeu_.voiture_courante);
    const repere e = plateau_.echelle();
    // A vehicle near an edge (or off the board) goes as near the centre as
    // the bars allow.
    placer_vue(QPointF(e.x_vue(v.Posx()), e.y_vue(v.Posy())),
               QPointF(Background->width() / 2.0, Background->height() / 2.0));
    apply_map_position();
    rafraichir_plateau();
}

double Vorlan::zoom_moins(double z)
{
    // Whole steps down to 2, halving below, so the board never vanishes.
    return z >= 2 ? z - 1 : z / 2;
}

double Vorlan::zoom_plus(double z)
{
    return z >= 1 ? z + 1 : z * 2;
}

void Vorlan::set_zoom(double z, std::optional<QPointF> ancre)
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
    Resize();
}

// ---------------------------------------------------------------- commands

namespace {
// The menu caption of a manoeuvre, for the journal.
QString legende_commande(const QString& commande, int index)
{
    const std::string nom = commande.toStdString();
    for (const auto* liste : {&commandes_predefinies(), &commandes_hazard(), &commandes_basiques()})
        for (const commande_menu& c : *liste)
            if (!c.separateur && c.nom == nom && c.index == index)
                return QString::fromUtf8(c.caption.data(), static_cast<qsizetype>(c.caption.size()));
    return commande;
}
} // namespace

// A journal failure is told once, at the first one; play goes on.
void Vorlan::noter(const resultat& r)
{
    if (!r.message.isEmpty())
        erreur(r.message);
    journal_ecrit();
}

void Vorlan::journal_ecrit()
{
    if (fenetre_journal_ && fenetre_journal_->isVisible() && !passe_)
        suivre_journal_->start();
}

// The window shows the new lines; while it shows the past, the journal
// stays as it was read until the present comes back.
void Vorlan::actualiser_journal()
{
    if (!fenetre_journal_ || !fenetre_journal_->isVisible() || passe_)
        return;
    if (lecture_en_cours_) {
        relire_journal_ = true;
        return;
    }
    lecture_en_cours_ = true;
    const QString dossier = jeu_.dossier;
    lecteur_journal_->start([this, dossier] {
        auto lu = std::make_shared<const journal_lu>(lire_journal(fichier_journal(dossier)));
        QMetaObject::invokeMethod(this, [this, dossier, lu] { journal_relu(dossier, lu); }, Qt::QueuedConnection);
    });
}

void Vorlan::journal_relu(const QString& dossier, std::shared_ptr<const journal_lu> lu)
{
    lecture_en_cours_ = false;
    // The game may have changed meanwhile, or the past come on show.
    if (fenetre_journal_ && fenetre_journal_->isVisible() && !passe_ && dossier == jeu_.dossier)
        fenetre_journal_->actualiser(std::move(lu));
    if (relire_journal_) {
        relire_journal_ = false;
        suivre_journal_->start();
    }
}

bool Vorlan::refuser_dans_le_passe()
{
    if (!passe_)
        return false;
    setWindowTitle(QStringLiteral("Le plateau montre le passé : revenez au présent pour jouer"));
    return true;
}

void Vorlan::des_lances(int n, const QString& ligne)
{
    noter(journal_.des(n, ligne));
}

void Vorlan::tir_trace(const tir& t, bool garde, bool autre)
{
    noter(journal_.tir(t, garde, autre));
}

void Vorlan::nouveau_tour()
{
    noter(journal_.nouveau_tour());
    set_caption(QStringLiteral("Tour %1").arg(journal_.tour()));
}

void Vorlan::ouvrir_journal()
{
    if (!fenetre_journal_) {
        fenetre_journal_ = new fenetre_journal(this);
        fenetre_journal_->setWindowFlag(Qt::Window);
        connect(fenetre_journal_, &fenetre_journal::evenement_choisi, this,
                [this](int k) { montrer_evenement(k); });
        connect(fenetre_journal_, &fenetre_journal::retour_au_present, this, [this] { montrer_present(); });
    }
    // Already open, it follows the play by itself and may show the past:
    // brought to the front as it is.
    if (fenetre_journal_->isVisible()) {
        fenetre_journal_->raise();
        fenetre_journal_->activateWindow();
        return;
    }
    fenetre_journal_->montrer(std::make_shared<const journal_lu>(lire_journal(fichier_journal(jeu_.dossier))),
                              separateur_);
    fenetre_journal_->show();
    fenetre_journal_->raise();
}

namespace {
// Every vehicle's pose, then every scenery piece's.
std::vector<double> toutes_les_poses(const jeu& j)
{
    std::vector<double> v = poses(j.voitures);
    const std::vector<double> d = poses(j.decors);
    v.insert(v.end(), d.begin(), d.end());
    return v;
}

void remettre_les_poses(jeu& j, const std::vector<double>& v)
{
    size_t k = 0;
    for (collection* c : {static_cast<collection*>(&j.voitures), static_cast<collection*>(&j.decors)})
        for (zepion& z : *c) {
            if (k + 3 > v.size())
                return;
            z.set_Posx(v[k]);
            z.set_Posy(v[k + 1]);
            z.set_Angle(v[k + 2]);
            k += 3;
        }
}
} // namespace

void Vorlan::redessiner_pieces()
{
    for (int i = 1; i <= jeu_.voitures.Count(); ++i)
        dessiner_voiture(plateau_, i);
    for (int i = 1; i <= jeu_.decors.Count(); ++i)
        dessiner_objet(plateau_, i);
    rafraichir_plateau();
}

void Vorlan::montrer_evenement(int k)
{
    if (!fenetre_journal_ || k < 0) {
        montrer_present();
        return;
    }
    const journal_lu* lu = fenetre_journal_->journal();
    if (!passe_)
        passe_ = toutes_les_poses(jeu_);
    if (!poser(fenetre_journal_->etat(), jeu_.voitures, jeu_.decors)) {
        remettre_les_poses(jeu_, *passe_);
        setWindowTitle(QStringLiteral("Cet événement concerne d'autres pièces que celles de la partie ouverte"));
        redessiner_pieces();
        return;
    }
    redessiner_pieces();
    const int t = lu->tour_de(k);
    if (t >= 0) {
        const tour_journal& tr = lu->tours[static_cast<size_t>(t)];
        setWindowTitle(QStringLiteral("Tour %1, événement %2 sur %3")
                           .arg(tr.numero)
                           .arg(k - tr.premier + 1)
                           .arg(tr.fin - tr.premier));
    }
}

void Vorlan::montrer_present()
{
    if (!passe_)
        return;
    remettre_les_poses(jeu_, *passe_);
    passe_.reset();
    redessiner_pieces();
    setWindowTitle(QStringLiteral("Retour au présent"));
    journal_ecrit();
}

bool Vorlan::has_vehicle() const
{
    return jeu_.a_vehicule();
}

void Vorlan::jouer(const QString& commande, int index)
{
    if (!has_vehicle())
        return;
    if (refuser_dans_le_passe())
        return;
    const int i = jeu_.voiture_courante;
    zepion& v = jeu_.voitures.Item(i);
    const temoin_piece avant(v);
    const auto maj = executer(commande.toStdString(), index, v, jeu_.difficulte,
                              generateur_.tirage());
    if (!maj)
        return;
    const QString nom = index > 0 ? QStringLiteral("%1(%2)").arg(commande).arg(index) : commande;
    noter(journal_.manoeuvre(i, v, nom.toStdString(), legende_commande(commande, index), jeu_.difficulte,
                             avant.empilees(v)));
    if (*maj == maj_image::dessiner)
        dessiner_voiture(plateau_, i);
    else
        placer_voiture(plateau_, i);
    rafraichir_plateau();
    montrer_etat();
}

void Vorlan::sauver_voitures()
{
    if (refuser_dans_le_passe())
        return;
    const QString nom = QStringLiteral("cars_cur.txt");
    const resultat r = ecrire_voitures(jeu_.chemin(nom), jeu_.voitures, separateur_);
    noter(journal_.sauvegarde(quoi_sauve::voitures, nom, r.ok));
    if (!r) {
        erreur(r.message);
        return;
    }
    retenir_positions(true, false);
    set_caption(compte(jeu_.voitures.Count(), QStringLiteral("véhicule"), QStringLiteral("enregistré"))
                + QStringLiteral(" dans ") + nom);
}

void Vorlan::sauver_decors()
{
    if (refuser_dans_le_passe())
        return;
    const QString nom = QStringLiteral("decors.txt");
    const resultat r = ecrire_decors(jeu_.chemin(nom), jeu_.decors, separateur_);
    noter(journal_.sauvegarde(quoi_sauve::decors, nom, r.ok));
    if (!r) {
        erreur(r.message);
        return;
    }
    retenir_positions(false, true);
    set_caption(compte(jeu_.decors.Count(), QStringLiteral("décor"), QStringLiteral("enregistré"))
                + QStringLiteral(" dans ") + nom);
}

void Vorlan::charger()
{
    // Without a saved game the reader falls back to the start positions,
    // which would throw away every move: ask first.
    if (refuser_dans_le_passe())
        return;
    const QString courant = jeu_.chemin(QStringLiteral("cars_cur.txt"));
    if (!QFileInfo(courant).isFile()
        && !question(QStringLiteral("Il n'y a pas de partie enregistrée (cars_cur.txt). Recharger les positions "
                                    "de départ de cars.txt ? Tous les déplacements seront perdus."),
                     QStringLiteral("Recharger le départ ?")))
        return;
    // Read into a new list and replace the vehicles only on success, so that
    // a failed reload keeps the board as it was.
    voitures lues;
    lecture_pieces lecture;
    const resultat r = lire_fichier_voitures(courant, lues, &lecture);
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
    retenir_positions(true, false);
    noter(journal_.chargement(QFileInfo(lecture.fichier).fileName(), jeu_.voitures, jeu_.decors));
    avertir_lecture(lecture, true);
}

void Vorlan::sauver_image()
{
    plateau& p = plateau_;
    const resultat r = exporter_bmp(p, jeu_.chemin(QStringLiteral("img.bmp")));
    noter(journal_.image(QStringLiteral("img.bmp"), r.ok));
    rafraichir_plateau();
    if (!r) {
        erreur(r.message);
        return;
    }
    set_caption(QStringLiteral("img.bmp écrit (%1 × %2)").arg(p.Map.pixel_width()).arg(p.Map.pixel_height()));
}

void Vorlan::imprimer()
{
    // The viewport: the visible part of the board, replayed at the printer's
    // own resolution rather than enlarged from the screen.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString pdf = qEnvironmentVariable("VORLAN_PRINT_TO");
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        erreur(QStringLiteral("Aucune imprimante n'est disponible : le plateau n'a pas été imprimé."));
        return;
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The printer chosen in the dialog.
    const QString destination = pdf.isEmpty() ? printer.printerName() : QStringLiteral("PDF");
    QPainter painter;
    if (!painter.begin(&printer)) {
        erreur(QStringLiteral("L'impression a échoué : l'imprimante n'a pas pu être ouverte."));
        return;
    }
    // Printed without the selection mark.
    plateau_.marque_selection = false;
    vorlan::rafraichir_plateau(plateau_);
    const QRect vue(-Map->x(), -Map->y(), Background->width(), Background->height());
    const bool ok = imprimer_vue(plateau_.Map, vue, Background->palette().color(QPalette::Window).rgb(),
                                 painter);
    plateau_.marque_selection = true;
    rafraichir_plateau();
    if (!painter.end() || !ok) {
        erreur(QStringLiteral("L'impression a échoué."));
        return;
    }
    set_caption(QStringLiteral("Impression envoyée à ") + (destination.isEmpty() ? QStringLiteral("l'imprimante") : destination));
}

void Vorlan::sauver_visibles()
{
    options_vue o;
    o.image = echelle_initiale(plateau_);
    if (journal_.ouvert())
        o.tour = journal_.tour();
    const resultat_visibles r = vorlan::sauver_visibles(
        jeu_, plateau_.echelle(), plateau_.Map.background(), separateur_,
        [this](const QString& t) { set_caption(t); }, o);
    noter(journal_.vues(static_cast<int>(r.fichiers.size()), r.ok()));
    rafraichir_plateau();
    if (!r.ok()) {
        erreur(r.erreurs.join(QLatin1Char('\n')));
        return;
    }
    const int n = static_cast<int>(r.fichiers.size());
    set_caption((n > 1 ? QStringLiteral("%1 fichiers de vue écrits (vl_*.txt)")
                       : QStringLiteral("%1 fichier de vue écrit (vl_*.txt)")).arg(n));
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
        // Escape first gives up an armed tool; with none, it minimises.
        if (souris_.outil != outil_souris::selection) {
            souris_.outil = outil_souris::selection;
            rafraichir_plateau();
            setWindowTitle(QStringLiteral("Outil abandonné"));
        } else {
            showMinimized();
        }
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
    if ((watched == Map || watched == Background) && event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(event);
        const QPointF vue = watched == Map ? Map->mapTo(Background, w->position().toPoint()) : w->position();
        return roulette(w, vue);
    }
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

// The wheel scrolls the board, sideways with Shift; with Ctrl it zooms by
// the menu's steps, keeping the point under the pointer in place.
bool Vorlan::roulette(QWheelEvent* event, QPointF vue)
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
            set_zoom(z, vue);
        return true;
    }
    const bool travers = (event->modifiers() & Qt::ShiftModifier) || delta.y() == 0;
    QScrollBar* bar = travers ? HSmap : VSmap;
    if (!bar->isHidden())
        bar->setValue(bar->value() - crans * 3 * bar->singleStep());
    return true;
}

void Vorlan::closeEvent(QCloseEvent* event)
{
    journal_.fermer();
    frmhelp::fermer();
    QMainWindow::closeEvent(event);
}

} // namespace vorlan
