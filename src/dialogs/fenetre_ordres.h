#pragma once

#include "partie/jeu_ordres.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vorlan {

class partie;

// The "Ordres du tour" window: the drivers' orders as a text the referee
// pastes, checked, then played phase by phase through the game in progress,
// with the report of each phase. Modeless.
class fenetre_ordres : public QWidget {
    Q_OBJECT
public:
    explicit fenetre_ordres(partie& p, QWidget* parent = nullptr);
    ~fenetre_ordres() override;

    // The orders file of the open game ("ordres.txt" in its folder).
    QString fichier() const;
    // Reads the orders file into the text, when there is one and it is of
    // this turn; an orders file from before the turn's "Nouveau tour", none
    // of whose orders ran in this turn, is only offered as a model.
    void relire();

    // The buttons' commands, also for tests.
    bool verifier();
    void jouer_phase();
    void jouer_tout();
    void annuler_phase();
    void enregistrer();
    // "Reprendre les ordres du tour précédent": the model as the text.
    void reprendre_modele();
    // The previous turn's orders, offered; empty when none.
    const QString& modele() const { return modele_; }

    QPlainTextEdit* texte() const { return texte_; }
    QPlainTextEdit* rapport() const { return rapport_; }
    // The lines marked faulty by the last check, 1-based.
    const std::vector<int>& lignes_fautives() const { return fautives_; }

private:
    bool preparer();
    void marquer(const std::vector<faute_ordres>& f);
    void ajouter_rapport(const QString& t);
    void mettre_a_jour();
    void suivre_tour();

    partie& partie_;
    QPlainTextEdit* texte_ = nullptr;
    QPlainTextEdit* rapport_ = nullptr;
    QLabel* etat_ = nullptr;
    QPushButton* verifier_ = nullptr;
    QPushButton* jouer_phase_ = nullptr;
    QPushButton* jouer_tout_ = nullptr;
    QPushButton* annuler_ = nullptr;
    QPushButton* enregistrer_ = nullptr;
    QPushButton* modele_bouton_ = nullptr;
    std::unique_ptr<joueur_ordres> joueur_;
    bool texte_change_ = false; // since the orders began to play
    std::vector<int> fautives_;
    int tour_ = 0;          // the turn the text is of
    QString modele_;        // the previous turn's orders
    int phases_jouees_ = 0; // the highest phase the orders ran in this turn, before this window played
};

} // namespace vorlan
