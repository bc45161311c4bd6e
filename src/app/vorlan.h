#pragma once

#include "files/resultat.h"
#include "game/chargement.h"
#include "game/jeu.h"
#include "journal/journal_ecrivain.h"
#include "model/generateur.h"
#include "tools/outil.h"
#include "view/plateau.h"

#include <QMainWindow>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QScrollBar;

namespace vorlan {

struct journal_lu;

class fenetre_journal;
class frmWait;
class map_widget;

// The main window: owns the game and its board view, lays out the view, and
// turns menus, keys and mouse events into commands.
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
    resultat ouvrir(const QString& dossier, const QString& fichier_voitures,
                    const QString& fichier_decors);
    // A game already read (with what its reading met), taken as it is.
    void ouvrir(jeu lu, const rapport_chargement& rapport);

    // Lays out the view in the window, rebuilds the persistent layer when the
    // zoom changed, redraws. Runs on every resize of the window.
    void Resize();

    // A new zoom. The board point under `ancre` (viewport pixels; its centre
    // when not given) stays where it is, as far as the board's edges allow.
    void set_zoom(double z, std::optional<QPointF> ancre = std::nullopt);
    // The zoom menu's "moins" and "plus" steps from zoom z.
    static double zoom_moins(double z);
    static double zoom_plus(double z);
    // The viewport: its size in pixels, and the Map point (twips) at its
    // pixel `vue`.
    QSize viewport() const;
    QPointF point_map(QPointF vue) const;

    // hote_outils
    void rafraichir_plateau() override;
    void activer_minuterie() override;
    void arreter_minuterie() override;
    void set_caption(const QString& texte) override;
    bool question(const QString& prompt, const QString& titre) override;
    double aleatoire() override { return generateur_(); }
    void erreur(const QString& message) override;
    QChar separateur() const override { return separateur_; }
    QString fichier_tirs() const override { return jeu_.chemin(QStringLiteral("tirs.txt")); }
    void tir_trace(const tir& t, bool garde, bool autre) override;

    // The turn journal of the game, and its replay.
    journal_ecrivain& journal() { return journal_; }
    void nouveau_tour();
    void ouvrir_journal();
    fenetre_journal* fenetre_du_journal() const { return fenetre_journal_; }
    // The board shows the state right after event k of the journal window;
    // montrer_present() brings back the live positions exactly.
    void montrer_evenement(int k);
    void montrer_present();
    bool montre_le_passe() const { return passe_.has_value(); }

    // The state, for tests and scripts.
    jeu& partie() { return jeu_; }
    plateau& board() { return plateau_; }
    etat_souris& souris() { return souris_; }
    generateur& rng() { return generateur_; }
    QAction* action(const QString& objectName) const;
    float map_left() const { return map_left_; }
    float map_top() const { return map_top_; }
    const QString& fichier_voitures() const { return jeu_.fichier_voitures; }
    const QString& fichier_decors() const { return jeu_.fichier_decors; }
    void set_separateur(QChar c) { separateur_ = c; }
    // True when a piece stands elsewhere than in the files last read or saved.
    bool positions_modifiees() const;
    // "Ouvrir une partie…": another game folder, after offering to save.
    void ouvrir_partie();
    // The folder chooser of "Ouvrir une partie…" (tests replace it).
    std::function<QString(const QString& depart)> choisir_dossier;

    // Message boxes are replaced by this hook when set (tests).
    std::function<bool(const QString& prompt, const QString& titre)> repondre;
    std::function<void(const QString&)> signaler;

    // A typed character's code, as the board receives it from the keyboard.
    void KeyPress(int code);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menus();
    QAction* add_action(QMenu* menu, const QString& name, const QString& caption,
                        const QKeySequence& shortcut = {});
    void installer_pieces();
    void dessiner_voitures();
    void rebuild_select_menu(QMenu* menu, const QString& prefix, const QString& placeholder,
                             const collection& pieces, bool cars);
    void jouer(const QString& commande, int index);
    void on_key(QKeyEvent* event);
    void on_scroll_h(int value);
    void on_scroll_v(int value);
    void apply_map_position();
    void centrer();
    void sauver_voitures();
    void sauver_decors();
    void charger();
    void sauver_image();
    void imprimer();
    void sauver_visibles();
    bool has_vehicle() const;
    void attente(const QString& texte);
    void fin_attente();
    void placer_vue(QPointF point_map, QPointF vue);
    void positions_des_barres();
    double course_h() const;
    double course_v() const;
    void montrer_etat();
    void invite_outil();
    void curseur_outil();
    void cocher_selection();
    bool roulette(QWheelEvent* event, QPointF vue);
    void installer_partie(const rapport_chargement& rapport);
    void avertir_lecture(const lecture_pieces& l, bool vehicules);
    void retenir_positions(bool vehicules, bool decors);
    void noter(const resultat& r);
    void des_lances(int n, const QString& ligne);
    bool refuser_dans_le_passe();
    void redessiner_pieces();

    jeu jeu_;
    plateau plateau_{jeu_};
    etat_souris souris_;
    generateur generateur_;
    QChar separateur_;

    QWidget* client_ = nullptr;
    QWidget* Background = nullptr;
    map_widget* Map = nullptr;
    QScrollBar* HSmap = nullptr;
    QScrollBar* VSmap = nullptr;
    QTimer* redessiner = nullptr;
    frmWait* wait_ = nullptr;
    float map_left_ = 0;
    float map_top_ = 0;
    bool in_resize_ = false;

    QMenu* mnu_select_cars = nullptr;
    QMenu* mnu_select_objs = nullptr;
    QActionGroup* groupe_voitures_ = nullptr;
    QActionGroup* groupe_decors_ = nullptr;
    // The pointer's last place over the board (Map twips), for the status
    // line shown after a command.
    std::optional<QPointF> dernier_point_;
    std::optional<std::pair<QPointF, QPointF>> ancre_; // Map point, viewport pixel
    journal_ecrivain journal_;
    fenetre_journal* fenetre_journal_ = nullptr;
    // The open "Journal" window follows the play: read again shortly after
    // the last line written, once for a burst of lines.
    // The reading runs on a thread of its own, so that a long journal never
    // holds the window; one reading at a time, and one more if lines came
    // in meanwhile.
    QTimer* suivre_journal_ = nullptr;
    QThreadPool* lecteur_journal_ = nullptr;
    bool lecture_en_cours_ = false;
    bool relire_journal_ = false;
    void journal_ecrit();
    void actualiser_journal();
    void journal_relu(const QString& dossier, std::shared_ptr<const journal_lu> lu);
    // While the board shows a past state: the live poses, to come back to.
    std::optional<std::vector<double>> passe_;
    // The poses as last read or saved, vehicles and scenery apart.
    std::vector<double> voitures_retenues_;
    std::vector<double> decors_retenus_;
    std::map<QString, QAction*> actions_;
};

} // namespace vorlan
