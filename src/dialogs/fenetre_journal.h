#pragma once

#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"

#include <QChar>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QTimer;

namespace vorlan {

// The "Journal" window: the events of the chosen turn told in plain French,
// and buttons to step through them. Choosing an event asks for the board as
// it stood right after it; closing or "Revenir au présent" asks for the live
// positions again. Modeless.
class fenetre_journal : public QWidget {
    Q_OBJECT
public:
    explicit fenetre_journal(QWidget* parent = nullptr);
    ~fenetre_journal() override;

    // Shows a journal on its last turn, no event chosen.
    void montrer(std::shared_ptr<const journal_lu> journal, QChar separateur);
    const journal_lu* journal() const { return journal_.get(); }
    // The same journal read again with more lines: the turn on show stays,
    // or follows to the new last turn when the last one was on show, and the
    // list stays at its end when it was there. A chosen event or a replay
    // in progress keeps the journal as it was.
    void actualiser(std::shared_ptr<const journal_lu> journal);

    // The chosen event (an index into journal()->evenements), -1 for none.
    int evenement() const { return choisi_; }
    // The pieces right after the chosen event.
    const etat_pieces& etat();
    // The cursor walking the journal on show.
    curseur_replay& curseur();
    // The turn on show, an index into journal()->tours; -1 when none.
    int tour() const;

    // Chooses event k (its turn comes on show) and tells it; -1 is the present.
    void choisir(int k);
    void choisir_tour(int tour);
    void set_cadence(int millisecondes);

signals:
    void evenement_choisi(int k);
    void retour_au_present();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void charger(std::shared_ptr<const journal_lu> journal, QChar separateur);
    void remplir_tour(int tour);
    void pas(int sens);
    void lecture(bool marche);
    void present();
    void mettre_a_jour();

    std::shared_ptr<const journal_lu> journal_;
    std::unique_ptr<curseur_replay> curseur_;
    QChar separateur_ = QLatin1Char(',');
    int choisi_ = -1;
    int tour_affiche_ = -1;
    bool en_remplissage_ = false;

    QComboBox* cmbTour = nullptr;
    QListView* lstEvenements = nullptr;
    class modele_phrases;
    modele_phrases* phrases_ = nullptr;
    QPushButton* cmdDebutTour = nullptr;
    QPushButton* cmdPrecedent = nullptr;
    QPushButton* cmdSuivant = nullptr;
    QPushButton* cmdFinTour = nullptr;
    QPushButton* cmdLecture = nullptr;
    QPushButton* cmdPresent = nullptr;
    QLabel* lblDommage = nullptr;
    QLabel* lblEtat = nullptr;
    QTimer* minLecture = nullptr;
};

} // namespace vorlan
