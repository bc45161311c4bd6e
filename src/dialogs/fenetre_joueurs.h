#pragma once

#include "courrier/echeance.h"
#include "courrier/joueurs.h"
#include "courrier/preferences.h"

#include <QDialog>
#include <QStringList>

#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace vorlan {

// The "Joueurs" window: the game's players as a table (vehicle, player,
// address), the referee's name and address, the sending command and the
// Maildir the replies arrive in, the game's deadline defaults (reminder
// times, grace, late policy); OK checks every field and writes joueurs.txt,
// the preferences and, when they changed, echeances.txt.
class fenetre_joueurs : public QDialog {
    Q_OBJECT
public:
    // `vehicules`: the game's vehicle names, offered in the first column;
    // `reglages`: the settings file (empty: the user's own).
    fenetre_joueurs(const QString& dossier, const QStringList& vehicules, const QString& reglages = {},
                    QWidget* parent = nullptr);

    // The rows as they stand, rows left blank (no player, no address) out.
    std::vector<joueur> joueurs() const;
    preferences_courrier preferences() const;
    // The deadline defaults as the fields give them; fails with the reason
    // when the reminder times do not read.
    resultat_de<reglages_echeance> reglages_echeances() const;
    // Adds a row for `vehicule` (the first vehicle without a player when
    // empty); returns its row.
    int ajouter(const QString& vehicule = {});

    // The French reason the window cannot be saved as it stands, and the row
    // at fault (-1 for the referee's part); empty when it can.
    QString defaut(int* ligne = nullptr) const;

    void accept() override;

private:
    void remplir(const std::vector<joueur>& joueurs);
    // The rows not left blank, each with its row.
    std::vector<std::pair<int, joueur>> lignes() const;
    void verifier_adresse(int ligne);

    QString dossier_;
    QString fichier_;
    reglages_echeance echeances_lus_;
    QString reglages_;
    QStringList vehicules_;
    QTableWidget* table_ = nullptr;
    QLineEdit* nom_arbitre_ = nullptr;
    QLineEdit* adresse_arbitre_ = nullptr;
    QLineEdit* commande_ = nullptr;
    QLineEdit* boite_ = nullptr;
    QLineEdit* rappels_ = nullptr;
    QSpinBox* grace_ = nullptr;
    QComboBox* retard_ = nullptr;
};

} // namespace vorlan
