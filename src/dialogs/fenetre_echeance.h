#pragma once

#include "files/resultat.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorlan {

// What the window shows of the turn's deadline.
struct echeance_affichee {
    int tour = 0;
    // Every deadline set for the turn, with when it was set; the last stands.
    std::vector<std::pair<QDateTime, QDateTime>> historique;
    QString regles;          // "grâce 1 h, règle « attendre »", or why echeances.txt is not read
    QDateTime limite;        // the deadline plus grace; invalid without a deadline
    QDateTime prochain_rappel;
    QStringList destinataires; // who would get it
    QStringList sans_ordres;   // the players without valid orders
    bool passee = false;       // the standing deadline is past
    bool panne = false;        // passed with no reading of the mail near it, not confirmed
    bool apercu = false;       // "aperçu de l'arbitre" applied
    QString applique;          // what was done at the deadline, empty when nothing
};

// The "Échéance du tour" window: the deadline of the turn set (checked as
// --echeance checks it), the next reminder and who will get it, the history
// of the turn's deadlines; after an outage, the late policy applied when the
// referee says; under "aperçu de l'arbitre", the turn's orders with the late
// vehicles' default ones handed to the orders window. What it reads and does
// comes as callbacks from the main window.
class fenetre_echeance : public QDialog {
    Q_OBJECT
public:
    struct actions {
        std::function<echeance_affichee()> lire;
        // Why the text cannot be the deadline now; succeeds when it can.
        std::function<resultat(const QString& texte)> verifier;
        std::function<resultat(const QString& texte)> fixer;
        std::function<void()> appliquer; // the late policy after an outage
        std::function<void()> apercu;    // the preview's orders into "Ordres du tour…"
    };
    explicit fenetre_echeance(actions a, QWidget* parent = nullptr);

    void actualiser();
    // The buttons' commands, also for tests.
    bool fixer();

    const echeance_affichee& etat() const { return etat_; }
    QLineEdit* saisie() const { return saisie_; }
    QLabel* raison() const { return raison_; }
    QLabel* rappel() const { return rappel_; }
    QListWidget* historique() const { return historique_; }

private:
    void verifier_saisie();

    actions actions_;
    echeance_affichee etat_;
    QLabel* titre_ = nullptr;
    QLabel* regles_ = nullptr;
    QLabel* rappel_ = nullptr;
    QLabel* etat_retard_ = nullptr;
    QLineEdit* saisie_ = nullptr;
    QLabel* raison_ = nullptr;
    QPushButton* fixer_ = nullptr;
    QPushButton* appliquer_ = nullptr;
    QPushButton* apercu_ = nullptr;
    QListWidget* historique_ = nullptr;
};

} // namespace vorlan
