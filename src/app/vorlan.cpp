#include "app/vorlan.h"

#include "app/map_widget.h"
#include "app/vue_plateau.h"
#include "dialogs/Encore.h"
#include "dialogs/alea.h"
#include "dialogs/fenetre_journal.h"
#include "dialogs/fenetre_ordres.h"
#include "dialogs/dossiers_recents.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmWait.h"
#include "dialogs/frmhelp.h"
#include "export/image_vue.h"
#include "export/visibles.h"
#include "files/champs.h"
#include "files/nombre.h"
#include "journal/lire_journal.h"
#include "manoeuvres/touches.h"
#include "tools/tirs_outil.h"
#include "view/dessin.h"
#include "view/export_bmp.h"
#include "view/fond.h"
#include "view/impression.h"
#include "view/rendu.h"
#include "travaux/exports.h"
#include "travaux/echeances.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
#include <QTimer>
#include <QScreen>
#include <QSettings>
#include <QLabel>
#include <QIcon>
#include <QIconEngine>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vorlan {

namespace {

// Runs its function when the scope it stands in ends.
struct a_la_fin {
    std::function<void()> f;
    ~a_la_fin() { f(); }
};


// The settings file of the window's place: the user's own when `fichier` is empty.
std::unique_ptr<QSettings> reglages_place(const QString& fichier)
{
    return fichier.isEmpty() ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                           QStringLiteral("vorlan"), QStringLiteral("vorlan"))
                             : std::make_unique<QSettings>(fichier, QSettings::IniFormat);
}

} // namespace

namespace {

// The icon drawn from the SVG only when a size of it is first asked for: on
// most platforms nothing asks before the board shows (under X11 the window
// asks as it is created), and the drawing at seven sizes, made for the
// program and again for the window, was a good part of the start-up.
class icone_differee : public QIconEngine {
public:
    icone_differee() : svg_(std::make_shared<QSvgRenderer>(QStringLiteral(":/vorlan/vorlan.svg"))) {}

    QIconEngine* clone() const override { return new icone_differee(*this); }
    QString key() const override { return QStringLiteral("vorlan"); }
    bool isNull() override { return !svg_->isValid(); }
    void paint(QPainter* peintre, const QRect& r, QIcon::Mode mode, QIcon::State etat) override
    {
        dessinee().paint(peintre, r, Qt::AlignCenter, mode, etat);
    }
    QPixmap pixmap(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return dessinee().pixmap(taille, mode, etat);
    }
    QPixmap scaledPixmap(const QSize& taille, QIcon::Mode mode, QIcon::State etat, qreal echelle) override
    {
        return dessinee().pixmap(taille, echelle, mode, etat);
    }
    QSize actualSize(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return dessinee().actualSize(taille, mode, etat);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State etat) override
    {
        return dessinee().availableSizes(mode, etat);
    }

private:
    // The same pixmaps as always, drawn once.
    const QIcon& dessinee()
    {
        if (icone_)
            return *icone_;
        icone_.emplace();
        if (!svg_->isValid())
            return *icone_;
        for (int taille : {16, 24, 32, 48, 64, 128, 256}) {
            QPixmap p(taille, taille);
            p.fill(Qt::transparent);
            QPainter peintre(&p);
            svg_->render(&peintre);
            peintre.end();
            icone_->addPixmap(p);
        }
        return *icone_;
    }

    std::shared_ptr<QSvgRenderer> svg_;
    std::optional<QIcon> icone_;
};

} // namespace

QIcon icone_vorlan()
{
    // The application's, when main() made it: one drawing for every window.
    const QIcon programme = QApplication::windowIcon();
    if (!programme.isNull())
        return programme;
    return QIcon(new icone_differee);
}

Vorlan::Vorlan(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Vorlan"));
    setWindowTitle(QStringLiteral("Vorlan"));

    vue_ = new vue_plateau(plateau_, this);
    setCentralWidget(vue_);
    Map = vue_->carte();

    redessiner = new QTimer(this);
    redessiner->setObjectName(QStringLiteral("redessiner"));
    redessiner->setInterval(1500);
    connect(redessiner, &QTimer::timeout, this, [this] { rafraichir_plateau(); });

    plateau_.Map.set_on_change([this](const QRect& r) { Map->update(r); });
    plateau_.renommer = [this](const QString& t) { attente(t); };
    plateau_.fermer_attente = [this] { fin_attente(); };

    connect(vue_, &vue_plateau::touche, this, [this](QKeyEvent* e) { traduire_touche(e); });
    connect(vue_, &vue_plateau::defilee, this, [this] { rafraichir_plateau(); });
    connect(vue_, &vue_plateau::zoom_demande, this, [this](double z, QPointF ancre) { regler_zoom(z, ancre); });
    connect(vue_, &vue_plateau::redimensionnee, this, [this] {
        if (!(partie_.le_jeu().largeur_plateau > 0 && isVisible()))
            return;
        // "Ajuster à la fenêtre" goes on fitting the board as the window
        // changes size, as its mark says.
        if (zoom_ajuste_)
            vue_->changer_zoom(zoom_ajuste());
        Resize();
    });
    connect(Map, &map_widget::souris_bas, this, [this](int b, int s, float x, float y) {
        const outil_souris avant = souris_.outil;
        const int choisie = partie_.le_jeu().voiture_courante;
        mouse_down(plateau_, souris_, *this, b, s, x, y);
        if (souris_.outil != avant) {
            invite_outil();
        } else if (partie_.le_jeu().voiture_courante != choisie && !plateau_.echelle().vide()) {
            // A click that selects shows the new vehicle's line at once,
            // not at the next move of the pointer.
            const repere e = plateau_.echelle();
            partie_.pointeur(e.x_plateau(x), e.y_plateau(y));
            montrer_legende(partie_.etat());
        }
    });
    connect(Map, &map_widget::souris_deplacee, this, [this](int b, int s, float x, float y) {
        if (!plateau_.echelle().vide()) {
            const repere e = plateau_.echelle();
            partie_.pointeur(e.x_plateau(x), e.y_plateau(y));
        }
        // A past state on show is not to be moved.
        if ((s == touche_shift || s == touche_ctrl) && b != 0 && partie_.refuse_dans_le_passe())
            return;
        mouse_move(plateau_, souris_, *this, b, s, x, y);
    });
    construire_menus();
    ecouter_partie();
    // The game's folder, its turn and the zoom, at the right of the menus.
    coin_ = new QLabel(this);
    coin_->setObjectName(QStringLiteral("coin"));
    coin_->setContentsMargins(8, 0, 8, 0);
    menuBar()->setCornerWidget(coin_, Qt::TopRightCorner);
    // The time left to the deadline counts down in the corner.
    auto* minute = new QTimer(this);
    connect(minute, &QTimer::timeout, this, [this] {
        tour_coin_ = 0; // a take-up may have set the turn's moves aside
        actualiser_coin();
    });
    minute->start(60'000);
    setWindowIcon(icone_vorlan());
    // Initial outer size 12015 x 8400 twips.
    resize(801, 560);
}

Vorlan::~Vorlan()
{
    // The Journal window follows the game, which goes before the window's
    // children do.
    delete fenetre_journal_;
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

resultat Vorlan::ouvrir(const QString& dossier, const QString& voitures, const QString& decors,
                        bool proposer_sauvegarde)
{
    debut_ouverture();
    const a_la_fin fin{[this] { fin_ouverture(); }};
    // The generator was seeded from the clock when it was made.
    return partie_.ouvrir(dossier, voitures, decors, proposer_sauvegarde);
}

void Vorlan::ouvrir(jeu lu, const rapport_chargement& rapport)
{
    debut_ouverture();
    const a_la_fin fin{[this] { fin_ouverture(); }};
    partie_.installer(std::move(lu), rapport);
}

resultat Vorlan::ouvrir(lecture_en_fond& lecture, bool proposer_sauvegarde)
{
    debut_ouverture();
    const a_la_fin fin{[this] { fin_ouverture(); }};
    // The menus and the corner need the fonts before the board shows: the
    // system's font list is read now, while the board picture decodes.
    (void)coin_->fontMetrics().height();
    jeu lu;
    rapport_chargement rapport;
    const resultat r = lecture.attendre(lu, rapport, [this](const QString& t) {
        if (t.isEmpty())
            fin_attente();
        else
            attente(t);
    });
    if (!r)
        return r;
    partie_.installer(std::move(lu), rapport, proposer_sauvegarde);
    return resultat::succes();
}

// An opening's steps, and the first layout after it, run on this thread
// without the event loop, before the board paints: a wait box asked for
// meanwhile waits for the delay.
void Vorlan::debut_ouverture()
{
    dans_ouverture_ = true;
    ouverture_.start();
}

void Vorlan::fin_ouverture()
{
    dans_ouverture_ = false;
    resize_d_ouverture_ = true;
}

// The window follows the game in progress.
void Vorlan::ecouter_partie()
{
    partie_.demander = [this](const QString& q, const QString& t) { return question(q, t); };
    partie_.demander_choix = [this](const vorlan::question& q) { return choisir(q); };
    connect(&partie_, &partie::poses_changees, this, &Vorlan::poses_changees);
    connect(&partie_, &partie::selection_changee, this, [this] { rafraichir_plateau(); });
    connect(&partie_, &partie::legende, this, &Vorlan::montrer_legende);
    connect(&partie_, &partie::titre, this, &QWidget::setWindowTitle);
    connect(&partie_, &partie::avertissement, this, &Vorlan::erreur);
    connect(&partie_, &partie::attente, this, [this](const QString& t) {
        if (t.isEmpty())
            fin_attente();
        else
            attente(t);
    });
    connect(&partie_, &partie::partie_ouverte, this, &Vorlan::installer_vue);
    connect(&partie_, &partie::journal_ecrit, this, &Vorlan::actualiser_coin); // a new turn
    connect(&partie_, &partie::contacts_changes, this, &Vorlan::montrer_contacts);
    connect(&partie_, &partie::contacts_marques, this, [this] { rafraichir_plateau(); });
}

// A failed command's French message, when it has one to tell.
void Vorlan::avertir(const resultat& r)
{
    if (!r && !r.message.isEmpty())
        erreur(r.message);
}

bool Vorlan::refuser_ecriture(const QString& quoi)
{
    const resultat r = partie_.ecriture_permise(quoi);
    if (r)
        return false;
    erreur(r.message);
    return true;
}

void Vorlan::montrer_bilan(const bilan& b)
{
    if (!b.legende.isEmpty())
        montrer_legende(b.legende);
    if (!b.avertissements.isEmpty())
        erreur(b.avertissements.join(QLatin1Char('\n')));
    if (b.ok())
        return;
    // A job that failed without a sentence of its own (a sending that did
    // not go to everyone) is told in the box by what its caption sums up,
    // one line each.
    QStringList lignes = b.echecs;
    if (!b.details.isEmpty())
        lignes << b.legende.section(QStringLiteral(" ; "), 0, 0) + QStringLiteral(" :") << b.details;
    else if (lignes.isEmpty())
        lignes << b.legende;
    if (!lignes.join(QString()).isEmpty())
        erreur(lignes.join(QLatin1Char('\n')));
}

// A new game in progress: its view and its menus.
void Vorlan::installer_vue()
{
    tour_coin_ = 0;
    vue_->oublier_decalage();
    souris_.outil = outil_souris::selection;
    // The orders of another game name other vehicles.
    if (fenetre_ordres_) {
        fenetre_ordres_->close();
        fenetre_ordres_->deleteLater();
        fenetre_ordres_ = nullptr;
    }
    if (fenetre_ordres_recus_)
        fenetre_ordres_recus_->close();
    plateau_.forget_pictures();
    // Map at its start size already, so that the pictures rendered now are
    // those the first rebuild needs (its renders then find them done). x1
    // is the board as wide as the window was at the first game opened: a
    // game opened later in a window since made wider keeps the same x1,
    // which the corner and the zoom menu name.
    if (largeur_x1_ <= 0)
        largeur_x1_ = width();
    plateau_.mise_en_place(largeur_x1_);
    installer_pieces();

    // Names and shots start hidden.
    plateau_.ecrire_noms = false;
    plateau_.afficher_tirs = false;
    action(QStringLiteral("mnu_writename"))->setChecked(false);
    action(QStringLiteral("mnu_show_fire"))->setChecked(false);

    // Another game opened: the old game's line must not stay in the caption.
    if (partie_montree_)
        setWindowTitle(partie_.etat().isEmpty() ? QStringLiteral("Vorlan") : partie_.etat());
    partie_montree_ = true;
    zoom_ajuste_ = false;
    actualiser_coin();
    if (fenetre_echeance_)
        fenetre_echeance_->close();
    // Asked once the window shows the game, not in the middle of its opening.
    QTimer::singleShot(0, this, &Vorlan::verifier_echeance_ouverture);
}

void Vorlan::poses_changees(const changement& c)
{
    switch (c.quoi) {
    case changement::genre::place:
    case changement::genre::image:
        if (c.piece == genre_piece::voiture)
            (c.quoi == changement::genre::image ? dessiner_voiture : placer_voiture)(plateau_, c.index);
        else
            (c.quoi == changement::genre::image ? dessiner_objet : placer_objet)(plateau_, c.index);
        rafraichir_plateau();
        break;
    case changement::genre::historique:
        Resize();
        break;
    case changement::genre::geste:
        break; // the tool draws the step's outline and times the redraw
    case changement::genre::toutes:
        redessiner_pieces();
        break;
    case changement::genre::rechargees:
        remplir_menu_selection(mnu_select_cars, QStringLiteral("mnu_select_car"), QStringLiteral("cars"),
                               partie_.le_jeu().voitures, true);
        dessiner_voitures();
        rafraichir_plateau();
        break;
    }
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
    const jeu& j = partie_.le_jeu();
    const QString depart = j.dossier.isEmpty() ? QDir::currentPath() : j.dossier;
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

// The selection menus rebuilt for the pieces now in the game, and every
// vehicle's picture rendered for the current zoom.
void Vorlan::installer_pieces()
{
    const jeu& j = partie_.le_jeu();
    remplir_menu_selection(mnu_select_cars, QStringLiteral("mnu_select_car"), QStringLiteral("cars"),
                           j.voitures, true);
    remplir_menu_selection(mnu_select_objs, QStringLiteral("mnu_select_obj"), QStringLiteral("obj"),
                           j.decors, false);
    dessiner_voitures();
}

void Vorlan::dessiner_voitures()
{
    attente(QStringLiteral("Patientez le temps de redessiner les pions"));
    rendre_pieces(plateau_);
    fin_attente();
}

void Vorlan::remplir_menu_selection(QMenu* menu, const QString& prefix, const QString& placeholder,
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
        QAction* a = ajouter_action(menu, prefix + QStringLiteral("(1)"), placeholder);
        a->setEnabled(false);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const QString caption = QString::fromStdString(pieces.Item(i).Notes());
        QAction* a = ajouter_action(menu, QStringLiteral("%1(%2)").arg(prefix).arg(i), caption);
        // Names are shown as they are: "&" is not a mnemonic here.
        a->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setCheckable(true);
        groupe->addAction(a);
        connect(a, &QAction::triggered, this, [this, i, cars] {
            avertir(cars ? partie_.choisir_voiture(i) : partie_.choisir_decor(i));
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
    vue_->curseur_croix(souris_.outil != outil_souris::selection);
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
    cocher(mnu_select_cars, partie_.le_jeu().voiture_courante);
    cocher(mnu_select_objs, partie_.le_jeu().objet_courant);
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

void Vorlan::montrer_legende(const QString& legende)
{
    // The game's own captions end with the journal's waiting lines already;
    // the tools' and the exports' get them here.
    const QString note = partie_.attente_journal();
    const QString texte = note.isEmpty() || legende.endsWith(note) ? legende : legende + QStringLiteral("  —  ") + note;
    // While a tool waits for a click, its prompt stays in front of the
    // status line; the measure's own "D=" caption replaces it.
    const QString quoi = invite(souris_.outil);
    if (!quoi.isEmpty() && souris_.outil != outil_souris::mesure_en_cours && !texte.startsWith(quoi))
        setWindowTitle(quoi + QStringLiteral("  —  ") + texte);
    else
        setWindowTitle(texte);
}

namespace {

// A box shown during an opening: the referee's time is not the opening's,
// which is counted again from the answer.
class reprise_ouverture {
public:
    reprise_ouverture(bool ouvrant, std::function<void()> reprendre)
        : ouvrant_(ouvrant), reprendre_(std::move(reprendre))
    {
    }
    ~reprise_ouverture()
    {
        if (ouvrant_)
            reprendre_();
    }

private:
    bool ouvrant_;
    std::function<void()> reprendre_;
};

} // namespace

bool Vorlan::question(const QString& prompt, const QString& titre)
{
    if (repondre)
        return repondre(prompt, titre);
    const reprise_ouverture reprise(dans_ouverture_, [this] { ouverture_.start(); });
    QMessageBox box(QMessageBox::Question, titre, prompt, QMessageBox::NoButton, this);
    QPushButton* oui = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box.setDefaultButton(oui);
    box.exec();
    return box.clickedButton() == oui;
}

bool Vorlan::choisir(const vorlan::question& q)
{
    if (repondre)
        return repondre(q.texte, q.titre);
    const reprise_ouverture reprise(dans_ouverture_, [this] { ouverture_.start(); });
    QMessageBox box(QMessageBox::Question, q.titre, q.texte, QMessageBox::NoButton, this);
    QPushButton* oui = box.addButton(q.oui, QMessageBox::YesRole);
    QPushButton* non = box.addButton(q.non, QMessageBox::NoRole);
    box.setDefaultButton(q.oui_par_defaut ? oui : non);
    box.setEscapeButton(non);
    box.exec();
    return box.clickedButton() == oui;
}

void Vorlan::erreur(const QString& message)
{
    if (signaler) {
        signaler(message);
        return;
    }
    const reprise_ouverture reprise(dans_ouverture_, [this] { ouverture_.start(); });
    QMessageBox::warning(this, QStringLiteral("Vorlan"), message);
}

void Vorlan::attente(const QString& texte)
{
    // During an opening the box waits for the delay: a quick opening shows
    // the board and nothing before it. Once shown it follows every step.
    if (dans_ouverture_ && !(wait_ && wait_->isVisible())
        && ouverture_.elapsed() < delai_attente_ouverture.count())
        return;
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
    if (!vue_->disposer())
        return;
    // The first layout after an opening is still the opening, for the wait box.
    const bool ouvrant = std::exchange(resize_d_ouverture_, false);
    if (ouvrant)
        dans_ouverture_ = true;
    const a_la_fin fin{[this, ouvrant] {
        if (ouvrant)
            dans_ouverture_ = false;
    }};
    // A new zoom needs the persistent layer drawn again at the new size.
    reconstruire_si_zoom(plateau_, [this] { relire_tirs(plateau_, *this); });
    rafraichir_plateau();
    cocher_zoom();
    actualiser_coin();
}

QString Vorlan::nom_partie() const
{
    const QString d = partie_.le_jeu().dossier;
    return QFileInfo(d.isEmpty() ? QDir::currentPath() : d).fileName();
}

// The corner follows every journal line: the journal is read again only
// while the turn whose mail the players answer is not the journal's own (a
// turn just begun, where nothing has moved), and never for a game that has
// no deadline.
int Vorlan::tour_du_coin() const
{
    const int t = partie_.journal().tour();
    if (tour_coin_ == t || !QFile::exists(registre_echeances(partie_.le_jeu().dossier).fichier()))
        return t;
    tour_coin_ = tour_echeance(partie_.le_jeu().dossier);
    return tour_coin_;
}

QString Vorlan::texte_coin() const
{
    const double f = plateau_.zoom_initial > 0 ? plateau_.zoom / plateau_.zoom_initial : 1;
    QString zoom;
    if (std::abs(f - 0.5) < 1e-9)
        zoom = QStringLiteral("x1/2");
    else if (std::abs(f - std::round(f)) < 1e-9)
        zoom = QStringLiteral("x%1").arg(std::lround(f));
    else
        zoom = QStringLiteral("x") + QString::number(f, 'f', 2).replace(QLatin1Char('.'), partie_.separateur());
    // A game another window holds says so where the turn is read.
    const QString nom = partie_.lecture_seule() ? nom_partie() + QStringLiteral(" (lecture seule)") : nom_partie();
    // With a deadline: how many players have valid orders, and the time left,
    // for the orders the players' mail answers (those of the turn that ended,
    // in a turn just begun where nothing has moved).
    const QString echeance = resume_echeance(partie_.le_jeu().dossier, tour_du_coin());
    if (!echeance.isEmpty())
        return QStringLiteral("%1 · tour %2 · %3 · %4").arg(nom).arg(partie_.journal().tour()).arg(echeance, zoom);
    return QStringLiteral("%1 · tour %2 · %3").arg(nom).arg(partie_.journal().tour()).arg(zoom);
}

QString Vorlan::nom_impression() const
{
    return QStringLiteral("Vorlan — %1 — tour %2").arg(nom_partie()).arg(partie_.journal().tour());
}

void Vorlan::actualiser_coin()
{
    const QString t = texte_coin();
    if (coin_->text() == t)
        return;
    coin_->setText(t);
    // The menu bar sizes its corner only when it lays itself out: set again,
    // the corner takes the new text's width.
    coin_->adjustSize();
    menuBar()->setCornerWidget(coin_, Qt::TopRightCorner);
}

// The zoom menu's mark on the factor in use: a menu item's own factor, or
// "Ajuster à la fenêtre" when that chose it.
void Vorlan::cocher_zoom()
{
    QAction* choisie = zoom_ajuste_ ? action(QStringLiteral("mnu_zoom_ajuste")) : nullptr;
    const double f = plateau_.zoom_initial > 0 ? plateau_.zoom / plateau_.zoom_initial : 0;
    if (!choisie) {
        if (std::abs(f - 0.5) < 1e-9)
            choisie = action(QStringLiteral("mnu_zoom1x(2)"));
        for (int k : {1, 2, 3, 4, 5, 10, 20})
            if (std::abs(f - k) < 1e-9)
                choisie = action(QStringLiteral("mnu_zoomx(%1)").arg(k));
    }
    for (QAction* a : groupe_zoom_->actions())
        a->setChecked(a == choisie);
}

double Vorlan::zoom_ajuste() const
{
    return vue_->zoom_ajuste();
}

void Vorlan::retenir_la_place(const QString& fichier)
{
    fichier_place_ = fichier;
    retenir_place_ = true;
    const QByteArray place = reglages_place(fichier)->value(QStringLiteral("fenetre/place")).toByteArray();
    if (!place.isEmpty())
        restoreGeometry(place);
}

void Vorlan::agrandir_pour_le_plateau()
{
    const jeu& j = partie_.le_jeu();
    if (!(j.largeur_plateau > 0 && j.hauteur_plateau > 0))
        return;
    // x1 makes the board as wide as the client area, so the horizontal bar
    // shows: the height is the menu bar's, the board's at that width, the
    // bar's and a pixel. Before the first show the layout is not done: the
    // window's width and the menu bar's own height are what it will use.
    const int client = static_cast<int>(std::ceil(width() * j.hauteur_plateau / j.largeur_plateau))
        + static_cast<int>(std::ceil(vue_plateau::epaisseur_barres() / twips_par_pixel)) + 1;
    const int voulu = menuBar()->sizeHint().height() + client;
    const QScreen* ecran = screen();
    const int maximum = ecran ? ecran->availableGeometry().height() - (frameGeometry().height() - height()) : voulu;
    if (height() < voulu)
        resize(width(), std::min(voulu, maximum));
}

void Vorlan::centrer()
{
    const jeu& j = partie_.le_jeu();
    if (!j.a_vehicule())
        return;
    const zepion& v = j.voitures.Item(j.voiture_courante);
    const repere e = plateau_.echelle();
    // A vehicle near an edge (or off the board) goes as near the centre as
    // the bars allow.
    vue_->centrer_sur(QPointF(e.x_vue(v.Posx()), e.y_vue(v.Posy())));
    rafraichir_plateau();
}

void Vorlan::regler_zoom(double z, std::optional<QPointF> ancre)
{
    zoom_ajuste_ = false;
    vue_->changer_zoom(z, ancre);
    Resize();
}

// ---------------------------------------------------------------- commands

void Vorlan::des_lances(int n, const QString& ligne)
{
    partie_.noter_des(n, ligne);
}

void Vorlan::tir_trace(const tir& t, bool garde, bool autre, const QString& tireur, const QString& cible)
{
    partie_.noter_tir(t, garde, autre, tireur, cible);
}

void Vorlan::pas_geste(jeu&, genre_piece genre, bool pivoter, double X, double Y, bool premier)
{
    avertir(partie_.pas_geste(genre, pivoter, X, Y, premier));
}

void Vorlan::ouvrir_journal()
{
    if (!fenetre_journal_) {
        fenetre_journal_ = new fenetre_journal(this);
        fenetre_journal_->setWindowFlag(Qt::Window);
        fenetre_journal_->suivre(partie_);
    }
    // Already open, it follows the play by itself and may show the past:
    // brought to the front as it is.
    if (fenetre_journal_->isVisible()) {
        fenetre_journal_->raise();
        fenetre_journal_->activateWindow();
        return;
    }
    fenetre_journal_->lire_la_partie();
    fenetre_journal_->show();
    fenetre_journal_->raise();
}

void Vorlan::ouvrir_ordres()
{
    if (!fenetre_ordres_) {
        fenetre_ordres_ = new fenetre_ordres(partie_, this);
        fenetre_ordres_->relire();
    }
    fenetre_ordres_->show();
    fenetre_ordres_->raise();
    fenetre_ordres_->activateWindow();
}

// The marks are drawn by the next redraw, which the move that found them
// asks for (a drag's redraw is timed by its tool).
void Vorlan::montrer_contacts()
{
    plateau_.contacts_voitures.clear();
    plateau_.contacts_decors.clear();
    for (const auto& [v, t] : partie_.marques_contacts()) {
        plateau_.contacts_voitures.push_back(v);
        if (t.type == piece_touchee::genre::vehicule)
            plateau_.contacts_voitures.push_back(t.index);
        else if (t.type == piece_touchee::genre::decor)
            plateau_.contacts_decors.push_back(t.index);
    }
}

void Vorlan::redessiner_pieces()
{
    for (int i = 1; i <= partie_.le_jeu().voitures.Count(); ++i)
        dessiner_voiture(plateau_, i);
    for (int i = 1; i <= partie_.le_jeu().decors.Count(); ++i)
        dessiner_objet(plateau_, i);
    rafraichir_plateau();
}

void Vorlan::sauver_voitures()
{
    avertir(partie_.sauver_voitures());
}

void Vorlan::sauver_decors()
{
    avertir(partie_.sauver_decors());
}

void Vorlan::sauver_image()
{
    const bilan b = exporter_image(partie_, plateau_);
    rafraichir_plateau();
    montrer_bilan(b);
}

void Vorlan::imprimer()
{
    // The viewport: the visible part of the board, replayed at the printer's
    // own resolution rather than enlarged from the screen.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(nom_impression());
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
    // Printed without the selection and contact marks.
    plateau_.marque_selection = false;
    vorlan::rafraichir_plateau(plateau_);
    const bool ok = imprimer_vue(plateau_.Map, vue_->partie_visible(), vue_->couleur_fond(),
                                 painter);
    plateau_.marque_selection = true;
    rafraichir_plateau();
    if (!painter.end() || !ok) {
        erreur(QStringLiteral("L'impression a échoué."));
        return;
    }
    montrer_legende(QStringLiteral("Impression envoyée à ") + (destination.isEmpty() ? QStringLiteral("l'imprimante") : destination));
}

void Vorlan::sauver_visibles()
{
    if (refuser_ecriture(QStringLiteral("l'écriture des fichiers de vue")))
        return;
    options_vues o;
    o.titre = [this](const QString& t) { montrer_legende(t); };
    const bilan b = ecrire_vues(partie_, plateau_, o);
    rafraichir_plateau();
    montrer_bilan(b);
}

// ---------------------------------------------------------------- keys

namespace {
// The character code a typed key stands for: its Windows-1252 byte where it
// has one, its Unicode code point otherwise.
int code_caractere(QChar c)
{
    const int octet = octet_windows_1252(c.unicode());
    return octet >= 0 ? octet : c.unicode();
}
} // namespace

void Vorlan::traduire_touche(QKeyEvent* event)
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
    if (!tape_un_caractere(event))
        return; // no character: Shift alone, F5, Home, Alt+letter...
    KeyPress(code_caractere(event->text().at(0)));
}

void Vorlan::keyPressEvent(QKeyEvent* event)
{
    traduire_touche(event);
}

void Vorlan::KeyPress(int code)
{
    switch (partie_.touche(code)) {
    case reste_touche::minimiser:
        // Escape first gives up an armed tool; with none, it minimises.
        if (souris_.outil != outil_souris::selection) {
            souris_.outil = outil_souris::selection;
            rafraichir_plateau();
            setWindowTitle(QStringLiteral("Outil abandonné"));
        } else {
            showMinimized();
        }
        break;
    case reste_touche::lignes_de_tir:
        tracer_lignes_de_tir(plateau_);
        activer_minuterie();
        break;
    case reste_touche::rien:
        break;
    }
}

void Vorlan::closeEvent(QCloseEvent* event)
{
    // The sending in progress is stopped first; the window closes after.
    if (envoi_en_cours_) {
        if (wait_)
            wait_->interrompre();
        event->ignore();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (retenir_place_) {
        reglages_place(fichier_place_)->setValue(QStringLiteral("fenetre/place"), saveGeometry());
    }
    partie_.fermer();
    frmhelp::fermer();
    QMainWindow::closeEvent(event);
}

} // namespace vorlan
