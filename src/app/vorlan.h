#pragma once

#include "travaux/bilan.h"

#include "dialogs/fenetre_echeance.h"
#include "dialogs/fenetre_ordres_recus.h"
#include "files/resultat.h"
#include "game/chargement.h"
#include "game/jeu.h"
#include "model/generateur.h"
#include "partie/partie.h"
#include "tools/outil.h"
#include "view/plateau.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QIcon;
class QActionGroup;
class QLabel;
class QMenu;

namespace vorlan {

struct etat_courrier;
class fenetre_journal;
class fenetre_ordres;
class frmWait;
class map_widget;
class vue_plateau;

// The main window: shows the game in progress and its board view, and turns
// menus, keys and mouse events into the game's commands.
class Vorlan : public QMainWindow, public hote_outils {
    Q_OBJECT
public:
    explicit Vorlan(QWidget* parent = nullptr);
    ~Vorlan() override;

    // Start-up from the command line's text (the vehicle file, then the
    // scenery file after the first blank): config.txt, the board picture,
    // the pieces, in `dossier` (empty for the working folder). On failure,
    // the French message naming the file and the problem.
    resultat demarrer(const QString& ligne_commande, const QString& dossier = {});
    // The same with the two file names apart (a name may hold blanks).
    // Without `proposer_sauvegarde` (a vehicle file named on the command
    // line) the saved vehicles are not offered for taking up.
    resultat ouvrir(const QString& dossier, const QString& fichier_voitures,
                    const QString& fichier_decors, bool proposer_sauvegarde = true);
    // A game already read (with what its reading met), taken as it is.
    void ouvrir(jeu lu, const rapport_chargement& rapport);
    // A game being read on a thread (start-up: the window was built
    // meanwhile), taken once read; on failure, the reading's message.
    resultat ouvrir(lecture_en_fond& lecture, bool proposer_sauvegarde = true);

    // Lays out the view in the window, rebuilds the persistent layer when the
    // zoom changed, redraws. Runs on every resize of the window.
    void Resize();

    // A new zoom. The board point under `ancre` (viewport pixels; its centre
    // when not given) stays where it is, as far as the board's edges allow.
    void regler_zoom(double z, std::optional<QPointF> ancre = std::nullopt);

    // hote_outils
    void rafraichir_plateau() override;
    void activer_minuterie() override;
    void arreter_minuterie() override;
    void montrer_legende(const QString& texte) override;
    bool question(const QString& prompt, const QString& titre) override;
    // A question with its answers named and its default (the hook
    // `repondre`, when set, answers it as a Yes/No one).
    bool choisir(const vorlan::question& q);
    double aleatoire() override { return generateur_(); }
    void erreur(const QString& message) override;
    QChar separateur() const override { return partie_.separateur(); }
    QString fichier_tirs() const override { return partie_.le_jeu().chemin(QStringLiteral("tirs.txt")); }
    void tir_trace(const tir& t, bool garde, bool autre, const QString& tireur, const QString& cible) override;
    void pas_geste(jeu& j, genre_piece genre, bool pivoter, double X, double Y, bool premier) override;

    // The turn journal's window; the board shows the state right after the
    // event chosen in it.
    void ouvrir_journal();
    fenetre_journal* fenetre_du_journal() const { return fenetre_journal_; }
    // The drivers' orders window, on the open game's "ordres.txt".
    void ouvrir_ordres();
    fenetre_ordres* fenetre_des_ordres() const { return fenetre_ordres_; }
    // The players' replies of the turn, and the valid orders taken from them.
    void ouvrir_ordres_recus();
    fenetre_ordres_recus* fenetre_des_ordres_recus() const { return fenetre_ordres_recus_; }
    // "Échéance du tour…": the turn's deadline, its reminders and late
    // players.
    void ouvrir_echeance();
    fenetre_echeance* fenetre_de_l_echeance() const { return fenetre_echeance_; }
    // At a game's opening: after an outage over the deadline, whether the
    // late policy applies ("Attendre" by default); under "aperçu de
    // l'arbitre", the preview offered.
    void verifier_echeance_ouverture();
    // The preview's orders put into "Ordres du tour…", nothing sent.
    void charger_apercu();
    // The mail read and the late policy applied, as --relever
    // --confirmer-retard does, its outcome shown.
    void appliquer_regle_retards();
    bool montre_le_passe() const { return partie_.montre_le_passe(); }

    // The state, for tests and scripts.
    vorlan::partie& partie() { return partie_; }
    jeu& le_jeu() { return partie_.le_jeu(); }
    plateau& le_plateau() { return plateau_; }
    etat_souris& souris() { return souris_; }
    generateur& le_generateur() { return generateur_; }
    QAction* action(const QString& objectName) const;
    vue_plateau& vue() { return *vue_; }
    const QString& fichier_voitures() const { return partie_.le_jeu().fichier_voitures; }
    const QString& fichier_decors() const { return partie_.le_jeu().fichier_decors; }
    void regler_separateur(QChar c) { partie_.regler_separateur(c); }
    // True when a piece stands elsewhere than in the files last read or saved.
    bool positions_modifiees() const { return partie_.positions_modifiees(); }
    // The settings file of the players window and the mail (tests set one;
    // empty: the user's own).
    QString reglages;

    // "Ouvrir une partie…": another game folder, after offering to save.
    void ouvrir_partie();
    // The folder chooser of "Ouvrir une partie…" (tests replace it).
    std::function<QString(const QString& depart)> choisir_dossier;

    // Message boxes are replaced by this hook when set (tests).
    std::function<bool(const QString& prompt, const QString& titre)> repondre;
    std::function<void(const QString&)> signaler;

    // A typed character's code, as the board receives it from the keyboard.
    void KeyPress(int code);

    // An opening's wait box shows only once the opening has run this long,
    // so that a quick one paints nothing before the board (tests set it).
    std::chrono::milliseconds delai_attente_ouverture{500};

    // The window's size and place as the settings `fichier` (the user's own
    // when empty) keep them, restored now and kept at the close.
    void retenir_la_place(const QString& fichier = {});
    // Tall enough to show the whole board at x1, as far as the screen allows.
    void agrandir_pour_le_plateau();
    // The largest zoom at which the whole board fits the viewport.
    double zoom_ajuste() const;
    // The text at the right of the menu bar: "demo · tour 3 · x2".
    QString texte_coin() const;
    // The turn whose deadline the corner tells (tour_echeance), kept while
    // it is the journal's turn.
    int tour_du_coin() const;
    // The print job's name: "Vorlan — demo — tour 3".
    QString nom_impression() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void construire_menus();
    QAction* ajouter_action(QMenu* menu, const QString& name, const QString& caption,
                            const QKeySequence& shortcut = {});
    void installer_pieces();
    void dessiner_voitures();
    void remplir_menu_selection(QMenu* menu, const QString& prefix, const QString& placeholder,
                                const collection& pieces, bool cars);
    void ecouter_partie();
    void installer_vue();
    void poses_changees(const changement& c);
    void avertir(const resultat& r);
    // True, with the reason shown, when the game is held by another window
    // and `quoi` would write into its folder.
    bool refuser_ecriture(const QString& quoi);
    // What a job did: its caption in the title, its failures in a box.
    void montrer_bilan(const bilan& b);
    void traduire_touche(QKeyEvent* event);
    void centrer();
    void sauver_voitures();
    void sauver_decors();
    void sauver_image();
    void imprimer();
    void sauver_visibles();
    void attente(const QString& texte);
    void fin_attente();
    // An opening, and the first layout after it, count for the wait box.
    void debut_ouverture();
    void fin_ouverture();
    QElapsedTimer ouverture_;
    bool dans_ouverture_ = false;
    bool resize_d_ouverture_ = false;
    void invite_outil();
    void curseur_outil();
    void cocher_selection();
    void des_lances(int n, const QString& ligne);
    // The players' mail: the players window, the turn's mail prepared, sent.
    void ouvrir_joueurs();
    void preparer_courrier();
    void envoyer_courrier();
    // "Finir le tour": prepare, show what will go, send, start the next turn.
    void finir_tour();
    QString ce_qui_part(const etat_courrier& e) const;
    // While the mail is being sent: the mail commands wait, a close is put
    // off (it interrupts the sending).
    bool envoi_en_cours_ = false;

    void redessiner_pieces();
    void actualiser_coin();
    void cocher_zoom();
    QString nom_partie() const;

    generateur generateur_;
    vorlan::partie partie_{generateur_};
    plateau plateau_{partie_.le_jeu()};
    etat_souris souris_;

    vue_plateau* vue_ = nullptr;
    map_widget* Map = nullptr;
    QTimer* redessiner = nullptr;
    frmWait* wait_ = nullptr;

    QMenu* mnu_select_cars = nullptr;
    QMenu* mnu_select_objs = nullptr;
    QActionGroup* groupe_voitures_ = nullptr;
    QActionGroup* groupe_decors_ = nullptr;
    fenetre_journal* fenetre_journal_ = nullptr;
    fenetre_ordres* fenetre_ordres_ = nullptr;
    QPointer<fenetre_ordres_recus> fenetre_ordres_recus_;
    QPointer<fenetre_echeance> fenetre_echeance_;
    mutable int tour_coin_ = 0; // tour_du_coin's last answer; 0: to be read
    // The contact marks of the board follow what the game found.
    void montrer_contacts();
    std::map<QString, QAction*> actions_;
    QLabel* coin_ = nullptr;
    QActionGroup* groupe_zoom_ = nullptr;
    bool zoom_ajuste_ = false;   // the zoom came from "Ajuster à la fenêtre"
    int largeur_x1_ = 0;         // the window's width that x1 fills, fixed at the first game
    bool partie_montree_ = false; // a game was on show before this one
    QString fichier_place_;
    bool retenir_place_ = false;
};

// The program's icon, drawn from its own SVG at the sizes desktops ask for.
QIcon icone_vorlan();

} // namespace vorlan
