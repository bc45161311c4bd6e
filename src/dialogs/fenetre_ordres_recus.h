#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace vorlan {

// What the window shows of one player: his last message of the turn and his
// last valid orders.
struct ordres_recus_joueur {
    QString joueur, vehicule;
    int indice_vehicule = 0; // 1-based in the game; the merge follows it
    int messages = 0;
    QString issue; // valide, a_corriger, refuse; empty: nothing came
    QDateTime arrivee;
    QString raison;
    QStringList texte; // the lines read in his last message
    std::vector<std::pair<int, QString>> valides; // (phase, "Brutus : z d")
    QDateTime arrivee_valides;
};

// A message refused because it came from an address that is no player's:
// shown to the referee, counted for nobody.
struct ordres_recus_etranger {
    QString de, vehicule; // the sender's address; the vehicle of the thread it came on
    QDateTime arrivee;
    QString raison;
    QString archive;
};

struct ordres_recus {
    int tour = 0;
    std::vector<ordres_recus_joueur> joueurs;
    std::vector<ordres_recus_etranger> etrangers; // listed after the players
    QString erreur;
};

// The "Ordres reçus" window: each player of the game with the orders his
// replies brought this turn (when, valid or to correct) or none; it takes
// the mail in and hands the valid orders, merged by phase, to the orders
// window. What it reads and does comes as callbacks from the main window.
class fenetre_ordres_recus : public QDialog {
    Q_OBJECT
public:
    struct actions {
        std::function<ordres_recus()> lire;
        std::function<void(bool repondre)> relever;
        std::function<void(const QString& ordres)> prendre;
    };
    explicit fenetre_ordres_recus(actions a, QWidget* parent = nullptr);

    // Reads what was received again and shows it.
    void actualiser();
    // The buttons' commands, also for tests.
    void relever();
    void prendre_valides();
    // Every valid order, merged by phase in the vehicles' order, as the
    // orders window writes them; empty when there is none.
    QString ordres_valides() const;

    const ordres_recus& etat() const { return etat_; }
    QTreeWidget* liste() const { return liste_; }
    QPlainTextEdit* detail() const { return detail_; }

private:
    void montrer(int ligne);
    void montrer_etranger(const ordres_recus_etranger& e);

    actions actions_;
    ordres_recus etat_;
    QLabel* titre_ = nullptr;
    QTreeWidget* liste_ = nullptr;
    QPlainTextEdit* detail_ = nullptr;
    QCheckBox* repondre_ = nullptr;
    QPushButton* relever_ = nullptr;
    QPushButton* prendre_ = nullptr;
};

} // namespace vorlan
