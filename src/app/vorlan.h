#pragma once

#include "files/resultat.h"
#include "game/chargement.h"
#include "game/jeu.h"
#include "model/generateur.h"
#include "tools/outil.h"
#include "view/plateau.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <map>

class QAction;
class QMenu;
class QScrollBar;

namespace vorlan {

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

    // Lays out the view in the window, rebuilds the persistent layer when the
    // zoom changed, redraws. Runs on every resize of the window.
    void Resize();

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
    void set_zoom(double z);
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
    std::map<QString, QAction*> actions_;
};

} // namespace vorlan
