#pragma once

#include "files/resultat.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vorlan {

class dossiers_recents;

// The welcome window shown when the program starts where there is no game:
// it says so, and lets the referee open a game folder (chosen, or one of the
// recent ones) or quit. exec() returns Accepted with a game folder in
// dossier(), or Rejected for "Quitter", Escape or the close box.
class accueil : public QDialog {
    Q_OBJECT
public:
    // Empty when `dossier` holds a game, otherwise the French reason why not.
    using verificateur = std::function<QString(const QString& dossier)>;

    accueil(const QString& dossier, verificateur verifier, dossiers_recents& recents, QWidget* parent = nullptr);

    // The game folder chosen, once accepted.
    QString dossier() const { return choisi_; }

    // Offers "Partie de démonstration": `preparer` gives the folder of a
    // fresh demo copy, or fails with the French reason.
    void proposer_demo(std::function<resultat_de<QString>()> preparer);

    // The name typed on the command line names nothing (a folder typed
    // wrong, taken for a vehicle file): the window says so, naming it as
    // typed, instead of blaming the working folder.
    void dire_introuvable(const QString& tape);

    // The folder chooser: the folder picked from `depart`, empty when
    // cancelled. Tests replace it.
    std::function<QString(const QString& depart)> choisir;
    // Tells the referee why a folder cannot be opened. Tests replace it.
    std::function<void(const QString& texte)> avertir;

public slots:
    // "Ouvrir une partie…": the chooser until a game is picked or it is
    // cancelled.
    void ouvrir();
    // Opens one of the recent folders.
    void ouvrir_recent(QListWidgetItem* item);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    // Accepts `dossier` if it holds a game; otherwise says why and returns false.
    bool essayer(const QString& dossier);
    // The chooser, from `dossier` or its nearest existing parent.
    void choisir_depuis(const QString& dossier);
    void remplir_recents();

    QString dossier_;
    verificateur verifier_;
    dossiers_recents& recents_;
    std::function<resultat_de<QString>()> preparer_demo_;
    QString choisi_;

    QLabel* lblTitre = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblRecents = nullptr;
    QListWidget* lstRecents = nullptr;
    QLabel* lblRaison = nullptr;
    QPushButton* btnOuvrir = nullptr;
    QPushButton* btnDemo = nullptr;
    QPushButton* btnQuitter = nullptr;
};

} // namespace vorlan
