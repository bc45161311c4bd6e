#pragma once

#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"

#include <QChar>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QThreadPool;
class QTimer;

namespace vorlan {

class partie;

// The "Journal" window: the events of the chosen turn told in plain French,
// a mouse gesture as one of them, and buttons to step through them. Choosing
// an event asks for the board as it stood right after it; closing or
// "Revenir au présent" asks for the live positions again. Modeless.
class fenetre_journal : public QWidget {
    Q_OBJECT
public:
    explicit fenetre_journal(QWidget* parent = nullptr);
    ~fenetre_journal() override;

    // Follows a game in progress: shows its journal, reads it again as lines
    // are written, asks it for the board after the chosen event and for the
    // present again, and closes when another game is opened.
    void suivre(partie& p);
    // The journal of the followed game read now and shown.
    void lire_la_partie();

    // Shows a journal on its last turn, no event chosen.
    void montrer(std::shared_ptr<const journal_lu> journal, QChar separateur);
    const journal_lu* journal() const { return journal_.get(); }
    // The same journal read again with more lines: the turn on show stays,
    // or follows to the new last turn when the last one was on show, and the
    // list stays at its end when it was there. A chosen event or a replay
    // in progress keeps the journal as it was.
    void actualiser(std::shared_ptr<const journal_lu> journal);

    // The chosen event (an index into journal()->evenements, the last step
    // of a gesture), -1 for none.
    int evenement() const { return choisi_; }
    // The pieces right after the chosen event.
    const etat_pieces& etat();
    // The cursor walking the journal on show.
    curseur_replay& curseur();
    // The turn on show, an index into journal()->tours; -1 when none.
    int tour() const;

    // Chooses event k (its turn comes on show) and tells it, a step of a
    // gesture choosing the whole gesture; -1 is the present.
    void choisir(int k);
    void choisir_tour(int tour);
    void regler_cadence(int millisecondes);
    // "Reprendre à cet événement": the chosen event becomes the present of
    // the followed game, the later events set aside.
    void reprendre();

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
    void oublier_choix();
    void mettre_a_jour();
    void cacher_ecartes();
    void journal_ecrit();
    void relire();
    void relu(const QString& dossier, std::shared_ptr<const journal_lu> lu);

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
    QPushButton* cmdReprendre = nullptr;
    QCheckBox* chkEcartes = nullptr;
    QLabel* lblDommage = nullptr;
    QLabel* lblEtat = nullptr;
    QTimer* minLecture = nullptr;

    partie* partie_ = nullptr;
    // The open window follows the play: read again shortly after the last
    // line written, once for a burst of lines. The reading runs on a thread
    // of its own, so that a long journal never holds the board; one reading
    // at a time, and one more if lines came in meanwhile.
    QTimer* suivre_journal_ = nullptr;
    QThreadPool* lecteur_ = nullptr;
    bool lecture_en_cours_ = false;
    bool relire_ = false;
};

} // namespace vorlan
