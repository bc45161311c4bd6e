#include "dialogs/fenetre_journal.h"

#include "dialogs/bouton.h"
#include "journal/phrases.h"
#include "partie/partie.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QCheckBox>
#include <QColor>
#include <QPushButton>
#include <QScrollBar>
#include <QThreadPool>
#include <QAbstractListModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorlan {

namespace {
const etat_pieces kAucun;
} // namespace

// The rows of one turn: one per event, and one per mouse gesture (told from
// where it started to where it ended), each told when the list first shows
// it, so that a turn of a hundred thousand events opens as fast as a short
// one.
class fenetre_journal::modele_phrases : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void montrer(const journal_lu* j, int tour, QChar separateur)
    {
        beginResetModel();
        journal_ = j;
        lignes_ = j ? j->evenements_montres(tour) : std::vector<int>();
        separateur_ = separateur;
        endResetModel();
    }

    int taille() const { return static_cast<int>(lignes_.size()); }
    // The event a row shows: the last step of a gesture.
    int evenement(int ligne) const { return lignes_[static_cast<std::size_t>(ligne)]; }
    // The row of an event shown, -1 when it is not among the rows.
    int ligne(int k) const
    {
        const auto i = std::lower_bound(lignes_.begin(), lignes_.end(), k);
        return i != lignes_.end() && *i == k ? static_cast<int>(i - lignes_.begin()) : -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !journal_ ? 0 : taille();
    }

    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!journal_ || !i.isValid() || i.row() >= taille())
            return {};
        const vorlan::evenement& e = journal_->evenements[static_cast<std::size_t>(evenement(i.row()))];
        // Events set aside by a take-up stay readable, greyed.
        if (role == Qt::ForegroundRole)
            return e.ecarte ? QVariant(QColor(Qt::gray)) : QVariant();
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        return phrase(*journal_, evenement(i.row()), separateur_);
    }

private:
    const journal_lu* journal_ = nullptr;
    std::vector<int> lignes_;
    QChar separateur_ = QLatin1Char(',');
};

fenetre_journal::fenetre_journal(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmJournal"));
    setWindowTitle(QStringLiteral("Journal"));
    resize(760, 480);

    cmbTour = new QComboBox(this);
    cmbTour->setObjectName(QStringLiteral("cmbTour"));
    auto* lblTour = new QLabel(QStringLiteral("&Tour :"), this);
    lblTour->setObjectName(QStringLiteral("lblTour"));
    lblTour->setBuddy(cmbTour);

    phrases_ = new modele_phrases(this);
    phrases_->setObjectName(QStringLiteral("phrases"));
    lstEvenements = new QListView(this);
    lstEvenements->setObjectName(QStringLiteral("lstEvenements"));
    lstEvenements->setModel(phrases_);
    lstEvenements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstEvenements->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text: the view then lays out a long turn
    // without measuring each row.
    lstEvenements->setUniformItemSizes(true);
    lstEvenements->setWordWrap(false);

    lblDommage = new QLabel(this);
    lblDommage->setObjectName(QStringLiteral("lblDommage"));
    lblDommage->setWordWrap(true);
    lblDommage->setStyleSheet(QStringLiteral("color: #a00000"));
    lblDommage->hide();
    lblEtat = new QLabel(this);
    lblEtat->setObjectName(QStringLiteral("lblEtat"));

    cmdDebutTour = bouton(this, "cmdDebutTour", QStringLiteral("|< Début du tour"));
    cmdPrecedent = bouton(this, "cmdPrecedent", QStringLiteral("< Précédent"));
    cmdLecture = bouton(this, "cmdLecture", QStringLiteral("Lecture"));
    cmdLecture->setCheckable(true);
    cmdSuivant = bouton(this, "cmdSuivant", QStringLiteral("Suivant >"));
    cmdFinTour = bouton(this, "cmdFinTour", QStringLiteral("Fin du tour >|"));
    cmdPresent = bouton(this, "cmdPresent", QStringLiteral("Revenir au présent"));
    cmdReprendre = bouton(this, "cmdReprendre", QStringLiteral("Reprendre à cet événement"));
    chkEcartes = new QCheckBox(QStringLiteral("Montrer les événements mis de côté"), this);
    chkEcartes->setObjectName(QStringLiteral("chkEcartes"));
    chkEcartes->setChecked(true);

    minLecture = new QTimer(this);
    minLecture->setObjectName(QStringLiteral("minLecture"));
    minLecture->setInterval(700);

    auto* haut = new QHBoxLayout;
    haut->addWidget(lblTour);
    haut->addWidget(cmbTour, 1);
    auto* boutons = new QHBoxLayout;
    for (QPushButton* b : {cmdDebutTour, cmdPrecedent, cmdLecture, cmdSuivant, cmdFinTour})
        boutons->addWidget(b);
    boutons->addStretch(1);
    boutons->addWidget(cmdReprendre);
    boutons->addWidget(cmdPresent);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(lblDommage);
    tout->addWidget(lstEvenements, 1);
    auto* etat = new QHBoxLayout;
    etat->addWidget(lblEtat, 1);
    etat->addWidget(chkEcartes);
    tout->addLayout(etat);
    tout->addLayout(boutons);

    connect(cmbTour, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int t) {
        if (!en_remplissage_)
            choisir_tour(t);
    });
    // A row chosen by a click or by the keys selects it. The view also moves
    // its current row by itself (onto the first row when it takes the focus
    // with none), without selecting it: that chooses nothing, or the board
    // would go back in time when the window is merely shown or focused.
    connect(lstEvenements->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& choisis) {
                if (en_remplissage_ || choisis.isEmpty() || tour() < 0)
                    return;
                choisir(phrases_->evenement(choisis.indexes().front().row()));
            });
    connect(cmdDebutTour, &QPushButton::clicked, this, [this] {
        if (tour() >= 0 && phrases_->taille() > 0)
            choisir(phrases_->evenement(0));
    });
    connect(cmdFinTour, &QPushButton::clicked, this, [this] {
        if (tour() >= 0 && phrases_->taille() > 0)
            choisir(phrases_->evenement(phrases_->taille() - 1));
    });
    connect(cmdPrecedent, &QPushButton::clicked, this, [this] { pas(-1); });
    connect(cmdSuivant, &QPushButton::clicked, this, [this] { pas(+1); });
    connect(cmdLecture, &QPushButton::toggled, this, [this](bool marche) { lecture(marche); });
    connect(cmdPresent, &QPushButton::clicked, this, [this] { present(); });
    connect(cmdReprendre, &QPushButton::clicked, this, &fenetre_journal::reprendre);
    connect(chkEcartes, &QCheckBox::toggled, this, [this] { cacher_ecartes(); });
    connect(minLecture, &QTimer::timeout, this, [this] {
        // A steady pace through the turn, a gesture being one step,
        // stopping at its last row.
        if (tour() < 0 || phrases_->taille() == 0 || choisi_ >= phrases_->evenement(phrases_->taille() - 1)) {
            cmdLecture->setChecked(false);
            return;
        }
        choisir(choisi_ < 0 ? phrases_->evenement(0) : curseur().suivant(choisi_));
    });
    mettre_a_jour();
}

fenetre_journal::~fenetre_journal()
{
    // A reading in flight posts its result to this window: it must be over
    // before the window goes.
    if (lecteur_)
        lecteur_->waitForDone();
}

void fenetre_journal::suivre(partie& p)
{
    partie_ = &p;
    suivre_journal_ = new QTimer(this);
    suivre_journal_->setObjectName(QStringLiteral("suivre_journal"));
    suivre_journal_->setSingleShot(true);
    suivre_journal_->setInterval(250);
    connect(suivre_journal_, &QTimer::timeout, this, &fenetre_journal::relire);
    lecteur_ = new QThreadPool(this);
    lecteur_->setMaxThreadCount(1);
    connect(&p, &partie::journal_ecrit, this, &fenetre_journal::journal_ecrit);
    // Back in the present, the lines written meanwhile are shown.
    connect(&p, &partie::passe_montre, this, [this](bool passe) {
        if (!passe)
            journal_ecrit();
    });
    connect(&p, &partie::partie_ouverte, this, &QWidget::close);
    connect(this, &fenetre_journal::evenement_choisi, this, [this](int k) {
        if (k < 0)
            partie_->montrer_present();
        else
            (void)partie_->montrer_evenement(*journal_, curseur(), k);
    });
    connect(this, &fenetre_journal::retour_au_present, this, [this] { partie_->montrer_present(); });
}

void fenetre_journal::lire_la_partie()
{
    if (!partie_)
        return;
    montrer(std::make_shared<const journal_lu>(lire_journal(fichier_journal(partie_->le_jeu().dossier))),
            partie_->separateur());
}

void fenetre_journal::journal_ecrit()
{
    if (isVisible() && !partie_->montre_le_passe())
        suivre_journal_->start();
}

// The window shows the new lines; while the board shows the past, the
// journal stays as it was read until the present comes back.
void fenetre_journal::relire()
{
    if (!isVisible() || partie_->montre_le_passe())
        return;
    if (lecture_en_cours_) {
        relire_ = true;
        return;
    }
    lecture_en_cours_ = true;
    const QString dossier = partie_->le_jeu().dossier;
    lecteur_->start([this, dossier] {
        auto lu = std::make_shared<const journal_lu>(lire_journal(fichier_journal(dossier)));
        QMetaObject::invokeMethod(this, [this, dossier, lu] { relu(dossier, lu); }, Qt::QueuedConnection);
    });
}

void fenetre_journal::relu(const QString& dossier, std::shared_ptr<const journal_lu> lu)
{
    lecture_en_cours_ = false;
    // The game may have changed meanwhile, or the past come on show.
    if (isVisible() && !partie_->montre_le_passe() && dossier == partie_->le_jeu().dossier)
        actualiser(std::move(lu));
    if (relire_) {
        relire_ = false;
        suivre_journal_->start();
    }
}

void fenetre_journal::montrer(std::shared_ptr<const journal_lu> journal, QChar separateur)
{
    charger(std::move(journal), separateur);
    remplir_tour(cmbTour->count() - 1);
}

// The journal taken, its damage and its turns listed; no turn filled yet.
void fenetre_journal::charger(std::shared_ptr<const journal_lu> journal, QChar separateur)
{
    minLecture->stop();
    journal_ = std::move(journal);
    curseur_.reset();
    separateur_ = separateur;
    choisi_ = -1;
    tour_affiche_ = -1;

    QStringList dommages;
    if (journal_) {
        if (!journal_->erreur.isEmpty())
            dommages << journal_->erreur;
        for (const dommage& d : journal_->dommages)
            dommages << d.message();
    }
    lblDommage->setText(dommages.join(QLatin1Char('\n')));
    lblDommage->setVisible(!dommages.isEmpty());

    en_remplissage_ = true;
    cmbTour->clear();
    if (journal_) {
        QStringList tours;
        tours.reserve(static_cast<qsizetype>(journal_->tours.size()));
        for (const tour_journal& t : journal_->tours) {
            // Counted as the list shows them: a gesture is one event.
            int n = 0;
            for (int k = t.premier; k < t.fin; ++k)
                n += journal_->montre(k) ? 1 : 0;
            tours << QStringLiteral("Tour %1 (%2 événement%3)").arg(t.numero).arg(n).arg(n > 1 ? QStringLiteral("s") : QString());
        }
        cmbTour->addItems(tours);
    }
    en_remplissage_ = false;
}

void fenetre_journal::actualiser(std::shared_ptr<const journal_lu> journal)
{
    if (choisi_ >= 0 || minLecture->isActive())
        return;
    const int avant = tour();
    const bool dernier = avant < 0 || avant == cmbTour->count() - 1;
    const QScrollBar* barre = lstEvenements->verticalScrollBar();
    const bool au_bout = barre->value() == barre->maximum();
    const int position = barre->value();
    charger(std::move(journal), separateur_);
    remplir_tour(!dernier && avant < cmbTour->count() ? avant : cmbTour->count() - 1);
    if (au_bout && tour() == cmbTour->count() - 1)
        lstEvenements->scrollToBottom();
    else
        lstEvenements->verticalScrollBar()->setValue(position);
}

int fenetre_journal::tour() const
{
    return journal_ && tour_affiche_ >= 0 && tour_affiche_ < static_cast<int>(journal_->tours.size())
               ? tour_affiche_
               : -1;
}

void fenetre_journal::remplir_tour(int t)
{
    en_remplissage_ = true;
    tour_affiche_ = t;
    if (tour() < 0) {
        phrases_->montrer(nullptr, 0, separateur_);
    } else {
        phrases_->montrer(journal_.get(), t, separateur_);
        cmbTour->setCurrentIndex(t);
    }
    cacher_ecartes();
    en_remplissage_ = false;
    mettre_a_jour();
}

// The rows of the events set aside, shown or hidden as the box says.
void fenetre_journal::cacher_ecartes()
{
    const int n = phrases_->rowCount();
    for (int r = 0; r < n; ++r) {
        const bool ecarte = journal_->evenements[static_cast<std::size_t>(phrases_->evenement(r))].ecarte;
        lstEvenements->setRowHidden(r, ecarte && !chkEcartes->isChecked());
    }
}

void fenetre_journal::reprendre()
{
    if (!partie_ || !journal_ || choisi_ < 0)
        return;
    const int k = choisi_;
    const std::shared_ptr<const journal_lu> lu = journal_;
    const resultat r = partie_->reprendre_evenement(*lu, k);
    if (!r.ok) {
        if (!r.message.isEmpty())
            lblEtat->setText(r.message);
        return;
    }
    if (partie_->montre_le_passe())
        return; // not taken up (the referee said no): the past stays on show
    // The present again, at the event taken up: the journal read anew shows
    // the take-up and, greyed, the events it set aside.
    oublier_choix();
    lire_la_partie();
}

void fenetre_journal::choisir_tour(int t)
{
    if (!journal_ || t < 0 || t >= static_cast<int>(journal_->tours.size()) || t == tour_affiche_)
        return;
    remplir_tour(t);
    // A chosen event belongs to the turn on show: another turn chosen, the
    // board goes to that turn's first event.
    if (choisi_ >= 0)
        choisir(journal_->tours[static_cast<std::size_t>(t)].premier);
}

void fenetre_journal::choisir(int k)
{
    if (!journal_ || journal_->evenements.empty() || k < 0) {
        present();
        return;
    }
    // A step of a gesture is shown as its whole gesture: the board after it.
    k = journal_->fin_geste(std::min(k, static_cast<int>(journal_->evenements.size()) - 1));
    const int t = journal_->tour_de(k);
    if (t != tour_affiche_)
        remplir_tour(t);
    const bool nouveau = k != choisi_;
    choisi_ = k;
    en_remplissage_ = true;
    const QModelIndex i = phrases_->index(phrases_->ligne(k));
    lstEvenements->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    lstEvenements->scrollTo(i);
    en_remplissage_ = false;
    mettre_a_jour();
    if (nouveau)
        emit evenement_choisi(k);
}

curseur_replay& fenetre_journal::curseur()
{
    if (!curseur_)
        curseur_ = std::make_unique<curseur_replay>(*journal_);
    return *curseur_;
}

const etat_pieces& fenetre_journal::etat()
{
    if (!journal_ || choisi_ < 0)
        return kAucun;
    if (!curseur_)
        curseur_ = std::make_unique<curseur_replay>(*journal_);
    return curseur_->aller(choisi_);
}

void fenetre_journal::pas(int sens)
{
    if (!journal_ || journal_->evenements.empty())
        return;
    int k = choisi_;
    if (k < 0) {
        // From the present: the turn on show, from its end going back, from
        // its start going forward.
        if (tour() < 0 || phrases_->taille() == 0)
            return;
        k = phrases_->evenement(sens < 0 ? phrases_->taille() - 1 : 0);
    } else if (sens > 0) {
        k = curseur().suivant(k);
    } else if (const int avant = curseur().precedent(k); avant >= 0) {
        k = avant; // before the first event there is none: it stays chosen
    }
    choisir(k);
}

void fenetre_journal::lecture(bool marche)
{
    if (!marche) {
        minLecture->stop();
        cmdLecture->setText(QStringLiteral("Lecture"));
        return;
    }
    const int t = tour();
    if (t < 0) {
        cmdLecture->setChecked(false);
        return;
    }
    // From the turn's start when nothing of it is chosen or its end is.
    if (phrases_->taille() == 0) {
        cmdLecture->setChecked(false);
        return;
    }
    const int premier = phrases_->evenement(0);
    if (choisi_ < premier || choisi_ >= phrases_->evenement(phrases_->taille() - 1))
        choisir(premier);
    cmdLecture->setText(QStringLiteral("Pause"));
    minLecture->start();
}

// No event chosen any more, no replay running.
void fenetre_journal::oublier_choix()
{
    cmdLecture->setChecked(false);
    minLecture->stop();
    choisi_ = -1;
    en_remplissage_ = true;
    lstEvenements->selectionModel()->clear();
    en_remplissage_ = false;
}

void fenetre_journal::present()
{
    oublier_choix();
    mettre_a_jour();
    emit retour_au_present();
}

void fenetre_journal::regler_cadence(int millisecondes)
{
    minLecture->setInterval(millisecondes);
}

void fenetre_journal::mettre_a_jour()
{
    const bool evenements = journal_ && !journal_->evenements.empty();
    for (QPushButton* b : {cmdDebutTour, cmdPrecedent, cmdSuivant, cmdFinTour, cmdLecture})
        b->setEnabled(evenements);
    cmbTour->setEnabled(evenements);
    if (!evenements) {
        cmdReprendre->setEnabled(false);
        lblEtat->setText(journal_ && journal_->existe ? QStringLiteral("Le journal ne contient aucun événement.")
                                                      : QStringLiteral("Aucun journal dans ce dossier."));
        return;
    }
    cmdReprendre->setEnabled(evenements && choisi_ >= 0
                             && !journal_->evenements[static_cast<std::size_t>(choisi_)].ecarte);
    if (choisi_ < 0) {
        lblEtat->setText(QStringLiteral("Le plateau montre les positions actuelles."));
        return;
    }
    const tour_journal& t = journal_->tours[static_cast<std::size_t>(journal_->tour_de(choisi_))];
    lblEtat->setText(QStringLiteral("Le plateau montre le tour %1 juste après l'événement %2 sur %3.")
                         .arg(t.numero)
                         .arg(phrases_->ligne(choisi_) + 1)
                         .arg(phrases_->taille()));
}

void fenetre_journal::closeEvent(QCloseEvent* event)
{
    present();
    QWidget::closeEvent(event);
}

} // namespace vorlan
