// The main window's menu bar, built from the system's own names and captions.
#include "app/vorlan.h"

#include "app/guide.h"
#include "dialogs/Encore.h"
#include "dialogs/alea.h"
#include "dialogs/frmAbout.h"
#include "dialogs/fenetre_guide.h"
#include "dialogs/frmhelp.h"
#include "manoeuvres/manoeuvres.h"
#include "tools/tirs_outil.h"
#include "app/vue_plateau.h"
#include "view/rendu.h"

#include <QActionGroup>
#include <QMenuBar>

#include <functional>

namespace vorlan {

// Creates a named command in the given menu, or directly on the menu bar when menu is null. The
// caller connects the returned action. The name is also its key in actions_, so it must be unique:
// a second action with the same name would take the first one's place there.
QAction* Vorlan::ajouter_action(QMenu* menu, const QString& name, const QString& caption,
                            const QKeySequence& shortcut)
{
    QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    a->setObjectName(name);
    // An empty sequence leaves the action without a shortcut. Two enabled actions sharing one in
    // the same window are ambiguous to Qt, which then triggers neither.
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // The board keeps the shortcut wherever the focus is in the window.
        a->setShortcutContext(Qt::WindowShortcut);
    }
    actions_[name] = a;
    return a;
}

namespace {
// Separators get an object name but no entry in actions_, so they can't be looked up there.
QAction* separator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// Passes the length explicitly because a string_view need not end with a null character.
QString u8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

// Builds the whole bar in display order and connects each command as it goes. It must run once,
// since a second call would append another set of menus. The handlers read plateau_ and partie_
// when triggered, so they act on the state of that moment.
void Vorlan::construire_menus()
{
    QMenuBar* bar = menuBar();

    // &File
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File_Menu"));
    connect(ajouter_action(file, QStringLiteral("mnu_scenario_Load"), QStringLiteral("&Load")),
            &QAction::triggered, this, [this] { avertir(partie_.charger()); });
    connect(ajouter_action(file, QStringLiteral("mnu_scenario_Save"), QStringLiteral("&Save")),
            &QAction::triggered, this, [this] { sauver_voitures(); });
    separator(file, "mnu_sep001");
    connect(ajouter_action(file, QStringLiteral("mnu_save_objects"), QStringLiteral("Save Objects")),
            &QAction::triggered, this, [this] { sauver_decors(); });
    connect(ajouter_action(file, QStringLiteral("mnu_save_visible"), QStringLiteral("Save visible")),
            &QAction::triggered, this, [this] { sauver_visibles(); });
    separator(file, "mnu_sep002");
    connect(ajouter_action(file, QStringLiteral("mnu_print"), QStringLiteral("&Print")),
            &QAction::triggered, this, [this] { imprimer(); });
    connect(ajouter_action(file, QStringLiteral("mnu_saveimage"), QStringLiteral("save &image to img.bmp")),
            &QAction::triggered, this, [this] { sauver_image(); });
    separator(file, "mnu_sep003");
    connect(ajouter_action(file, QStringLiteral("mnu_ouvrir_partie"), QStringLiteral("Ouvrir une partie…"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)),
            &QAction::triggered, this, [this] { ouvrir_partie(); });
    separator(file, "mnu_sep_courrier");
    connect(ajouter_action(file, QStringLiteral("mnu_joueurs"), QStringLiteral("Joueurs…")), &QAction::triggered,
            this, [this] { ouvrir_joueurs(); });
    connect(ajouter_action(file, QStringLiteral("mnu_preparer_courrier"), QStringLiteral("Préparer le courrier du tour")),
            &QAction::triggered, this, [this] { preparer_courrier(); });
    connect(ajouter_action(file, QStringLiteral("mnu_envoyer_courrier"), QStringLiteral("Envoyer le courrier du tour")),
            &QAction::triggered, this, [this] { envoyer_courrier(); });
    connect(ajouter_action(file, QStringLiteral("mnu_finir_tour"), QStringLiteral("Finir le tour")), &QAction::triggered,
            this, [this] { finir_tour(); });
    connect(ajouter_action(file, QStringLiteral("mnu_echeance"), QStringLiteral("Échéance du tour…")),
            &QAction::triggered, this, [this] { ouvrir_echeance(); });
    // Goes through close() instead of ending the application directly, so the window's close event
    // can still refuse.
    connect(ajouter_action(file, QStringLiteral("Quit"), QStringLiteral("&Quit")), &QAction::triggered,
            this, [this] { close(); });

    // &Zoom
    QMenu* zoom = bar->addMenu(QStringLiteral("&Zoom"));
    zoom->setObjectName(QStringLiteral("mnu_zoom"));
    // Both steps work on the current zoom itself, not on multiples of zoom_initial. Going down, 3
    // gives 2, then 1, then 0.5; going up, 0.5 gives 1, then 2.
    connect(ajouter_action(zoom, QStringLiteral("mnu_zoom_moins"), QStringLiteral("moins"), QKeySequence(Qt::Key_F12)),
            &QAction::triggered, this, [this] { regler_zoom(vue_plateau::zoom_moins(plateau_.zoom)); });
    connect(ajouter_action(zoom, QStringLiteral("mnu_zoom_plus"), QStringLiteral("plus"), QKeySequence(Qt::Key_F11)),
            &QAction::triggered, this, [this] { regler_zoom(vue_plateau::zoom_plus(plateau_.zoom)); });
    // The factors carry a mark on the one in use (set by the layout).
    groupe_zoom_ = new QActionGroup(this);
    // Optional exclusivity allows no factor to be marked, which is needed when the steps or the
    // wheel reach a zoom that matches none of them. The group must exist before facteur is first
    // called.
    groupe_zoom_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The zoom is passed as a function so that it is computed at the click: zoom_initial and the
    // window's size are read then, not when the menu is built. ajuste tells the entry that fits
    // the board to the window from the fixed factors.
    auto facteur = [this, zoom](const QString& nom, const QString& texte, std::function<double()> z, bool ajuste) {
        QAction* a = ajouter_action(zoom, nom, texte);
        a->setCheckable(true);
        groupe_zoom_->addAction(a);
        // z and ajuste are captured by copy because facteur's parameters are gone when the handler
        // runs. Qt has already toggled the clicked entry by then, so cocher_zoom comes last, once
        // the zoom and zoom_ajuste_ are settled.
        connect(a, &QAction::triggered, this, [this, z, ajuste] {
            regler_zoom(z());
            zoom_ajuste_ = ajuste;
            cocher_zoom();
        });
    };
    // Factors are relative to zoom_initial: with 1.5, "x1/2" asks for 0.75 and "x10" for 15.
    facteur(QStringLiteral("mnu_zoom1x(2)"), QStringLiteral("x1/2"), [this] { return plateau_.zoom_initial / 2; }, false);
    // The wheel in vue_plateau::roulette stops at 20 times zoom_initial, the highest factor here;
    // a higher entry would need that ceiling raised too.
    for (int k : {1, 2, 3, 4, 5, 10, 20})
        facteur(QStringLiteral("mnu_zoomx(%1)").arg(k), QStringLiteral("x%1").arg(k),
                [this, k] { return k * plateau_.zoom_initial; }, false);

    separator(zoom, "mnu_sep011");
    connect(ajouter_action(zoom, QStringLiteral("mnu_car_center"),
                       QStringLiteral("&Centrer sur véhicule séléctionné")),
            &QAction::triggered, this, [this] { centrer(); });
    QAction* names = ajouter_action(zoom, QStringLiteral("mnu_writename"),
                                QStringLiteral("&Ecrire les noms des véhicules"));
    names->setCheckable(true);
    // Qt passes the state after the click, so it can be stored as it is.
    connect(names, &QAction::triggered, this, [this](bool on) {
        plateau_.ecrire_noms = on;
        rafraichir_plateau();
    });
    QAction* ghosts = ajouter_action(zoom, QStringLiteral("mnu_ghosts"),
                                 QStringLiteral("&Garder le fantôme des véhicules"));
    ghosts->setCheckable(true);
    // Sets only the mark. The handler listens to triggered, which setChecked does not emit, so the
    // board's own starting state has to agree with it.
    ghosts->setChecked(true);
    connect(ghosts, &QAction::triggered, this, [this](bool on) {
        basculer_fantomes(plateau_, on, [this] { relire_tirs(plateau_, *this); });
        rafraichir_plateau();
    });
    QAction* grid = ajouter_action(zoom, QStringLiteral("mnu_grille"), QStringLiteral("Visualiser la grille"));
    grid->setCheckable(true);
    grid->setChecked(true);
    connect(grid, &QAction::triggered, this, [this](bool on) {
        // basculer_grille only inverts, so it is called only when the mark and the board differ.
        // If the grid is already drawn and the mark turns on, nothing is inverted and the two
        // agree again.
        if (on != plateau_.grille)
            basculer_grille(plateau_); // turns the mark over and draws or wipes the grid
        // Runs whether or not the grid changed.
        arreter_minuterie();
    });
    // After the system's own items: the zoom that shows the whole board.
    facteur(QStringLiteral("mnu_zoom_ajuste"), QStringLiteral("Ajuster à la fenêtre"), [this] { return zoom_ajuste(); },
            true);

    // &Select car
    mnu_select_cars = bar->addMenu(QStringLiteral("&Select car"));
    mnu_select_cars->setObjectName(QStringLiteral("mnu_select_cars"));
    // A disabled entry, connected to nothing here, that keeps the menu from being empty.
    ajouter_action(mnu_select_cars, QStringLiteral("mnu_select_car(1)"), QStringLiteral("cars"))->setEnabled(false);

    // &move
    QMenu* move = bar->addMenu(QStringLiteral("&move"));
    move->setObjectName(QStringLiteral("move_car"));
    connect(ajouter_action(move, QStringLiteral("mnu_undo"), QStringLiteral("&undo"),
                       QKeySequence(Qt::ALT | Qt::Key_Backspace)),
            &QAction::triggered, this, [this] { avertir(partie_.annuler()); });
    connect(ajouter_action(move, QStringLiteral("mnu_redo"), QStringLiteral("&redo")), &QAction::triggered,
            this, [this] { avertir(partie_.refaire()); });
    // The items are held by reference, so the command tables are read in place and not copied.
    struct sub {
        const char* name;
        const char* caption;
        const std::vector<commande_menu>& items;
    };
    const sub subs[] = {
        {"mnu_predef", "&Predefinis", commandes_predefinies()},
        {"mnu_hazard", "Hazards de check", commandes_hazard()},
        {"mnu_basique", "&Basiques", commandes_basiques()},
    };
    for (const sub& s : subs) {
        QMenu* m = move->addMenu(QString::fromUtf8(s.caption));
        m->setObjectName(QString::fromLatin1(s.name));
        // A submenu's entry in its parent is a separate QAction that does not take over the menu's
        // name, so both are named.
        m->menuAction()->setObjectName(QString::fromLatin1(s.name));
        for (const commande_menu& c : s.items) {
            if (c.separateur) {
                // separator wants a null-terminated string, which the table's view does not
                // promise. The temporary lasts until the call ends, and the name has been copied
                // by then.
                separator(m, std::string(c.nom).c_str());
                continue;
            }
            // An index above zero becomes part of the object name, as in "nom(3)"; at zero the
            // bare name is used. This keeps commands that share a name apart in actions_.
            const QString name = c.index > 0 ? QStringLiteral("%1(%2)").arg(u8(c.nom)).arg(c.index) : u8(c.nom);
            // An empty shortcut text gives an empty key sequence, which ajouter_action leaves
            // unset.
            QAction* a = ajouter_action(m, name, u8(c.caption), QKeySequence(u8(c.raccourci)));
            // The game gets the bare name and the index separately, not the composed object name.
            // Both are copied into the handler, which runs long after the loop.
            const QString command = u8(c.nom);
            const int index = c.index;
            connect(a, &QAction::triggered, this, [this, command, index] { avertir(partie_.jouer(command, index)); });
        }
    }

    // The turn journal, after the system's own items.
    connect(ajouter_action(move, QStringLiteral("mnu_nouveau_tour"), QStringLiteral("Nouveau tour"),
                       QKeySequence(Qt::CTRL | Qt::Key_T)),
            &QAction::triggered, this, [this] { avertir(partie_.nouveau_tour()); });
    connect(ajouter_action(move, QStringLiteral("mnu_annuler_tour"), QStringLiteral("Annuler le nouveau tour")),
            &QAction::triggered, this, [this] { avertir(partie_.annuler_nouveau_tour()); });
    connect(ajouter_action(move, QStringLiteral("mnu_journal"), QStringLiteral("Journal"),
                       QKeySequence(Qt::CTRL | Qt::Key_J)),
            &QAction::triggered, this, [this] { ouvrir_journal(); });

    // The drivers' orders, and the contacts found after every move.
    connect(ajouter_action(move, QStringLiteral("mnu_ordres"), QStringLiteral("Ordres du tour…")), &QAction::triggered,
            this, [this] { ouvrir_ordres(); });
    connect(ajouter_action(move, QStringLiteral("mnu_ordres_recus"), QStringLiteral("Ordres reçus…")),
            &QAction::triggered, this, [this] { ouvrir_ordres_recus(); });
    QAction* contacts = ajouter_action(move, QStringLiteral("mnu_contacts"), QStringLiteral("Signaler les contacts"));
    contacts->setCheckable(true);
    // Set before the connection below, so that taking over the game's current setting does not
    // send it back and redraw the board.
    contacts->setChecked(partie_.signale_contacts());
    // toggled, unlike triggered, also fires when code changes the mark, so the game follows the
    // mark in both cases.
    connect(contacts, &QAction::toggled, this, [this](bool oui) {
        partie_.signaler_contacts(oui);
        rafraichir_plateau();
    });

    // Select décor
    mnu_select_objs = bar->addMenu(QStringLiteral("Select décor"));
    mnu_select_objs->setObjectName(QStringLiteral("mnu_select_objs"));
    ajouter_action(mnu_select_objs, QStringLiteral("mnu_select_obj(1)"), QStringLiteral("obj"))->setEnabled(false);

    // Tirs
    QMenu* tirs = bar->addMenu(QStringLiteral("Tirs"));
    tirs->setObjectName(QStringLiteral("mnu_tirs"));
    QAction* show = ajouter_action(tirs, QStringLiteral("mnu_show_fire"), QStringLiteral("afficher les tirs"));
    show->setCheckable(true);
    connect(show, &QAction::triggered, this, [this, show] {
        afficher_tirs(plateau_, *this);
        // Qt has already turned the mark over at the click, so it is set again from what
        // afficher_tirs left in plateau_. This emits no triggered signal and can't call the
        // handler again.
        show->setChecked(plateau_.afficher_tirs);
    });
    connect(ajouter_action(tirs, QStringLiteral("mnu_clear_tirs"), QStringLiteral("effacer le fichier de tir")),
            &QAction::triggered, this, [this] {
                // The shots are erased only after a yes.
                if (question(QStringLiteral("Effacer tous les tirs gardés dans tirs.txt ? "
                                            "L'ancien fichier reste dans tirs.txt.bak."),
                             QStringLiteral("Effacer les tirs ?")))
                    effacer_tirs(*this);
            });
    connect(ajouter_action(tirs, QStringLiteral("mnu_mesure"), QStringLiteral("mesurer une distance")),
            &QAction::triggered, this, [this] {
                // The command measures nothing itself: it arms the tool in souris_ and then calls
                // for its prompt. Adding a shot works the same way.
                armer_mesure(souris_);
                invite_outil();
            });
    connect(ajouter_action(tirs, QStringLiteral("mnu_ajoute_tir"), QStringLiteral("ajouter tir")),
            &QAction::triggered, this, [this] {
                armer_tir(souris_);
                invite_outil();
            });

    // tirer les dès: a command on the menu bar itself.
    connect(ajouter_action(nullptr, QStringLiteral("mnu_des"), QStringLiteral("tirer les dès")),
            &QAction::triggered, this, [this] {
                alea* a = alea::ouvrir(generateur_, this);
                // ouvrir may hand back a window that is already connected. Without
                // UniqueConnection each throw would then reach des_lances once per opening. Qt can
                // only check this for a member function, so a lambda would not do here.
                connect(a, &alea::lance, this, &Vorlan::des_lances, Qt::UniqueConnection);
            });

    // Help
    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnu_help0"));
    connect(ajouter_action(help, QStringLiteral("mnu_help_rapide"), QStringLiteral("Aide rapide")),
            &QAction::triggered, this, [this] { frmhelp::ouvrir(this); });
    connect(ajouter_action(help, QStringLiteral("mnu_version"),
                       QStringLiteral("Versions : ce qui va être fait, ce qui est fait")),
            &QAction::triggered, this, [this] {
                // Lives on the stack: exec blocks until the dialog is closed, and it is destroyed
                // on return. The About box does the same.
                Encore versions(this);
                versions.exec();
            });
    connect(ajouter_action(help, QStringLiteral("mnu_help"), QStringLiteral("About")), &QAction::triggered,
            this, [this] {
                frmAbout about(this);
                about.exec();
            });
    // The referee's guide, in a window of its own that reads its Markdown
    // and pictures (a desktop may have no viewer for Markdown); one window,
    // brought forward when asked again.
    connect(ajouter_action(help, QStringLiteral("mnu_guide"), QStringLiteral("Guide de l'arbitre")),
            &QAction::triggered, this, [this] {
                const QString guide = fichier_guide();
                // Tested before the search for an open window, so a missing guide gives the error
                // even if one is already showing.
                if (guide.isEmpty()) {
                    erreur(QStringLiteral("Le guide de l'arbitre est introuvable : il n'est pas installé "
                                          "(share/doc/vorlan/guide.md)."));
                    return;
                }
                // The search goes by object name, and that name is not set here: fenetre_guide has
                // to carry "frmguide" itself, or each request would build another window.
                auto* f = findChild<fenetre_guide*>(QStringLiteral("frmguide"));
                if (!f) {
                    f = new fenetre_guide(guide, this);
                    // With a parent, a plain widget would be drawn inside the main window; this
                    // flag makes it a separate one. It is set before show because changing it
                    // hides a visible widget.
                    f->setWindowFlag(Qt::Window);
                }
                f->show();
                f->raise();
                f->activateWindow();
            });

    // Gives each top-level menu's action the name of its menu, as the loop above did for the
    // submenus. It comes last because the menus must have their names by then.
    for (QMenu* m : {file, zoom, mnu_select_cars, move, mnu_select_objs, tirs, help})
        m->menuAction()->setObjectName(m->objectName());
}

} // namespace vorlan
