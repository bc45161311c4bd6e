/*
 * Edits the orders of the turn as text, checks them against the game and plays them phase by
 * phase, with an undo and a report pane. The text goes through lire_ordres, and joueur_ plays the
 * result; both play buttons pass through preparer, which keeps the same joueur_ when the text is
 * corrected midway. The constructor reads no file: relire loads ordres.txt and enregistrer writes
 * it. A change of turn number, noticed through the journal, drops joueur_ and keeps the old text
 * in modele_. Buttons and status line are derived in mettre_a_jour from joueur_, texte_change_,
 * phases_jouees_ and modele_, so it has to run after a change to one of them.
 */
#include "dialogs/fenetre_ordres.h"

#include "dialogs/bouton.h"
#include "files/dossier_sur.h"
#include "files/fichier_texte.h"
#include "files/champs.h"
#include "journal/lire_journal.h"
#include "partie/partie.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace vorlan {

// The game is held by reference and used by nearly every method, so it must outlive the window.
fenetre_ordres::fenetre_ordres(partie& p, QWidget* parent) : QWidget(parent, Qt::Window), partie_(p)
{
    setObjectName(QStringLiteral("frmOrdres"));
    setWindowTitle(QStringLiteral("Ordres du tour"));
    resize(720, 560);

    texte_ = new QPlainTextEdit(this);
    texte_->setObjectName(QStringLiteral("txtOrdres"));
    texte_->setLineWrapMode(QPlainTextEdit::NoWrap);
    texte_->setPlaceholderText(QStringLiteral("phase 1\nBrutus : s s d\nLe Corbeau : 3 D x"));
    rapport_ = new QPlainTextEdit(this);
    rapport_->setObjectName(QStringLiteral("txtRapport"));
    rapport_->setReadOnly(true);
    rapport_->setLineWrapMode(QPlainTextEdit::NoWrap);
    etat_ = new QLabel(this);
    etat_->setObjectName(QStringLiteral("lblEtat"));

    verifier_ = bouton(this, "cmdVerifier", QStringLiteral("Vérifier"));
    jouer_phase_ = bouton(this, "cmdJouerPhase", QStringLiteral("Jouer la phase"));
    jouer_tout_ = bouton(this, "cmdJouerTout", QStringLiteral("Jouer tout"));
    annuler_ = bouton(this, "cmdAnnulerPhase", QStringLiteral("Annuler la phase"));
    enregistrer_ = bouton(this, "cmdEnregistrer", QStringLiteral("Enregistrer"));
    modele_bouton_ = bouton(this, "cmdReprendreOrdres", QStringLiteral("Reprendre les ordres du tour précédent"));

    auto* boutons = new QHBoxLayout;
    for (QPushButton* b : {verifier_, jouer_phase_, jouer_tout_, annuler_, enregistrer_, modele_bouton_})
        boutons->addWidget(b);
    boutons->addStretch();
    auto* partage = new QSplitter(Qt::Vertical, this);
    partage->addWidget(texte_);
    partage->addWidget(rapport_);
    partage->setStretchFactor(0, 3);
    partage->setStretchFactor(1, 2);
    auto* l = new QVBoxLayout(this);
    l->addWidget(partage, 1);
    l->addWidget(etat_);
    l->addLayout(boutons);

    connect(verifier_, &QPushButton::clicked, this, [this] { (void)verifier(); });
    connect(jouer_phase_, &QPushButton::clicked, this, &fenetre_ordres::jouer_phase);
    connect(jouer_tout_, &QPushButton::clicked, this, &fenetre_ordres::jouer_tout);
    connect(annuler_, &QPushButton::clicked, this, &fenetre_ordres::annuler_phase);
    connect(enregistrer_, &QPushButton::clicked, this, &fenetre_ordres::enregistrer);
    connect(modele_bouton_, &QPushButton::clicked, this, &fenetre_ordres::reprendre_modele);
    // A new turn (or one taken back) starts from an empty text.
    connect(&partie_, &partie::journal_ecrit, this, &fenetre_ordres::suivre_tour);
    // Without the current number here, the next journal line of the same turn could pass for a new
    // turn and suivre_tour would clear the text.
    tour_ = partie_.journal().tour();
    // A text corrected after play began goes on from the next phase: the
    // phases played stay played, and undoable.
    connect(texte_, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when the code itself replaces the text, not just on typing. With
        // no player there is nothing to correct, so the flag goes down.
        texte_change_ = joueur_ != nullptr;
        // The red marks belong to the text as last checked; the first edit after a check removes
        // them all, and later edits find fautives_ empty and skip this.
        if (!fautives_.empty()) {
            fautives_.clear();
            texte_->setExtraSelections({});
        }
        mettre_a_jour();
    });
    mettre_a_jour();
}

fenetre_ordres::~fenetre_ordres() = default;

QString fenetre_ordres::fichier() const
{
    return partie_.le_jeu().chemin(QStringLiteral("ordres.txt"));
}

namespace {

// What the journal says of the orders of the turn in progress: the highest
// phase they ran in it (0: none), and when the turn's marker was written
// (0 for turn 1).
struct ordres_du_tour {
    int phases = 0;
    horodatage debut = 0;
};

// Works on the last turn of the journal, read afresh from disk. Moves set aside by a take-up do
// not count: moves of phases 1, 2 and 3 with the third set aside give 2.
ordres_du_tour lire_ordres_du_tour(const QString& dossier)
{
    ordres_du_tour o;
    const journal_lu lu = lire_journal(fichier_journal(dossier));
    if (lu.tours.empty())
        return o;
    const tour_journal& t = lu.tours.back();
    // The marker is the first event of its turn. With a single turn, or another kind of event in
    // first place, debut stays 0 and relire then skips its comparison of times.
    if (lu.tours.size() > 1 && lu.evenements[static_cast<std::size_t>(t.premier)].type == type_evenement::tour)
        o.debut = lu.evenements[static_cast<std::size_t>(t.premier)].quand;
    for (int k = t.premier; k < t.fin; ++k) {
        const evenement& e = lu.evenements[static_cast<std::size_t>(k)];
        if (const mouvement* m = e.mvt(); m && !e.ecarte)
            o.phases = std::max(o.phases, m->ordre.phase);
    }
    return o;
}

// A local time as the journal writes it.
horodatage horodatage_de(const QDateTime& d)
{
    const QDate j = d.date();
    const QTime h = d.time();
    return ((j.year() * 100LL + j.month()) * 100 + j.day()) * 1000000LL + h.hour() * 10000 + h.minute() * 100
           + h.second();
}

} // namespace

// Takes turn, phases played and text from disk. The journal is read first because its answer
// decides whether the saved text belongs to this turn or serves only as a model.
void fenetre_ordres::relire()
{
    tour_ = partie_.journal().tour();
    const ordres_du_tour o = lire_ordres_du_tour(partie_.le_jeu().dossier);
    phases_jouees_ = o.phases;
    // No saved orders: the text in the window stays, but phases_jouees_ is already up to date, so
    // the status line can still warn about replaying.
    if (!QFileInfo(fichier()).isFile()) {
        mettre_a_jour();
        return;
    }
    QString t;
    const resultat r = lire_fichier_ordres(fichier(), t);
    if (!r.message.isEmpty())
        ajouter_rapport(r.message); // a refusal, or a warning on the text read
    // A file that cannot be read leaves the text and the player as they were.
    if (!r)
        return;
    // Dropped before the text is replaced, or textChanged would take the loaded text for a
    // correction of the one being played.
    joueur_.reset();
    // Saved before this turn began and not played in it: last turn's.
    const QDateTime ecrit = QFileInfo(fichier()).lastModified();
    // A file saved at 13:50 for a turn begun at 14:00 becomes the model and the editor is emptied.
    // Had a phase of this turn already been played from orders, the same file would stay in the
    // editor, under the warning of mettre_a_jour.
    if (o.debut != 0 && o.phases == 0 && horodatage_de(ecrit) < o.debut) {
        modele_ = t;
        // toPlainText separates lines with a bare \n; with \r\n left in, the comparison in
        // mettre_a_jour would never find the model equal to the text.
        modele_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        texte_->clear();
    } else {
        texte_->setPlainText(t);
    }
    mettre_a_jour();
}

// Runs at every journal_ecrit, hence also while phases are being played; the early return on an
// unchanged number is what keeps text, player and report in place during a turn.
void fenetre_ordres::suivre_tour()
{
    const int tour = partie_.journal().tour();
    if (tour == tour_)
        return;
    tour_ = tour;
    const QString t = texte_->toPlainText();
    // A blank text does not replace the model, so a turn without typed orders leaves the older one
    // available.
    if (!t.trimmed().isEmpty())
        modele_ = t;
    // Must come before clear(), whose textChanged would otherwise mark the old player's text as
    // corrected.
    joueur_.reset();
    phases_jouees_ = 0;
    texte_->clear();
    rapport_->clear();
    mettre_a_jour();
}

// Puts the model in place of whatever is typed and drops the player, so the next play starts a new
// one on this text.
void fenetre_ordres::reprendre_modele()
{
    if (modele_.isEmpty())
        return;
    texte_->setPlainText(modele_);
    joueur_.reset();
    mettre_a_jour();
}

void fenetre_ordres::ajouter_rapport(const QString& t)
{
    // A refusal of the game in progress says why in the title only: while
    // the board shows the past, nothing plays.
    rapport_->appendPlainText(t.isEmpty() ? QStringLiteral("Rien n'est joué : le plateau montre le passé, revenez au "
                                                           "présent pour jouer.")
                                          : t);
}

// Each faulty line in a light red, the whole width of the text.
void fenetre_ordres::marquer(const std::vector<faute_ordres>& fautes)
{
    QList<QTextEdit::ExtraSelection> marques;
    fautives_.clear();
    for (const faute_ordres& f : fautes) {
        if (std::find(fautives_.begin(), fautives_.end(), f.ligne) != fautives_.end())
            continue;
        fautives_.push_back(f.ligne);
        QTextEdit::ExtraSelection m;
        m.format.setBackground(QColor(255, 205, 205));
        m.format.setProperty(QTextFormat::FullWidthSelection, true);
        // Fault lines count from 1, text blocks from 0.
        m.cursor = QTextCursor(texte_->document()->findBlockByNumber(f.ligne - 1));
        m.cursor.clearSelection();
        marques << m;
    }
    texte_->setExtraSelections(marques);
}

// Checks without playing: joueur_ is left alone. The report is cleared first, so it holds this
// check only.
bool fenetre_ordres::verifier()
{
    const ordres o = lire_ordres(texte_->toPlainText(), partie_.le_jeu());
    marquer(o.fautes);
    rapport_->clear();
    if (o.bon()) {
        ajouter_rapport(QStringLiteral("Aucune faute : %1 phase%2 à jouer.")
                            .arg(o.phases.size())
                            .arg(o.phases.size() > 1 ? QStringLiteral("s") : QString()));
    } else {
        ajouter_rapport(QStringLiteral("%1 faute%2 : rien ne sera joué tant qu'il en reste.")
                            .arg(o.nombre_fautes)
                            .arg(o.nombre_fautes > 1 ? QStringLiteral("s") : QString()));
        for (const faute_ordres& f : o.fautes)
            ajouter_rapport(QStringLiteral("ligne %1, colonne %2 : %3").arg(f.ligne).arg(f.colonne).arg(f.message));
    }
    mettre_a_jour();
    return o.bon();
}

// Play starts from a clean check, each line at the difficulty in force now.
bool fenetre_ordres::preparer()
{
    // An unchanged text is not parsed again; the player goes on from where it stands.
    if (joueur_ && !texte_change_)
        return true;
    const ordres o = lire_ordres(texte_->toPlainText(), partie_.le_jeu());
    if (!o.bon()) {
        (void)verifier();
        // The existing player survives a faulty correction, so its phases can still be undone
        // while the text is being mended.
        return false;
    }
    marquer({});
    if (joueur_) {
        // Replacing the orders inside the player, rather than making a new one, is what keeps its
        // progress and its undo.
        joueur_->remplacer(o);
        texte_change_ = false;
        return true;
    }
    joueur_ = std::make_unique<joueur_ordres>(partie_, o, partie_.le_jeu().difficulte);
    return true;
}

void fenetre_ordres::jouer_phase()
{
    if (!preparer())
        return;
    rapport_phase r;
    const resultat e = joueur_->jouer_phase(r);
    if (!e)
        ajouter_rapport(e.message);
    else
        ajouter_rapport(texte_rapport(partie_.le_jeu(), r, partie_.separateur()));
    mettre_a_jour();
}

// Stops at the first refusal and reports it; the phases played before it are not taken back.
void fenetre_ordres::jouer_tout()
{
    if (!preparer())
        return;
    while (!joueur_->fini()) {
        rapport_phase r;
        const resultat e = joueur_->jouer_phase(r);
        if (!e) {
            ajouter_rapport(e.message);
            break;
        }
        ajouter_rapport(texte_rapport(partie_.le_jeu(), r, partie_.separateur()));
    }
    mettre_a_jour();
}

void fenetre_ordres::annuler_phase()
{
    if (!joueur_ || !joueur_->phase_annulable())
        return;
    // Read before the undo, which may change the answer; the message needs the phase just undone.
    const int n = joueur_->phase_annulable();
    const resultat e = joueur_->annuler_phase();
    ajouter_rapport(e ? QStringLiteral("Phase %1 annulée : ses véhicules sont revenus où ils étaient avant elle.").arg(n)
                      : e.message);
    mettre_a_jour();
}

// Saves the text as typed, without checking it, so unfinished or faulty orders can be kept.
void fenetre_ordres::enregistrer()
{
    if (const resultat permis = partie_.ecriture_permise(QStringLiteral("l'enregistrement des ordres")); !permis) {
        ajouter_rapport(permis.message);
        return;
    }
    // Through the link-safe writer, the previous file kept as ordres.txt.bak.
    QString t = texte_->toPlainText();
    // Down to \n first, then up to \r\n: a \r\n already there would otherwise end up as \r\r\n.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\n', QStringLiteral("\r\n"));
    // A game without a folder of its own falls back on the one the file's path leads to.
    const QString dossier = partie_.le_jeu().dossier.isEmpty() ? QFileInfo(fichier()).absolutePath()
                                                                : partie_.le_jeu().dossier;
    const resultat r = ecrire_octets_dans(dossier, fichier(), vers_cp1252(t.toStdString()), copie::garder);
    ajouter_rapport(r ? QStringLiteral("Ordres enregistrés dans %1").arg(QFileInfo(fichier()).fileName())
                      : r.message);
}

void fenetre_ordres::mettre_a_jour()
{
    // A text corrected after the last phase counts as unfinished, which leaves the play buttons
    // enabled so that preparer can hand the correction to the player.
    const bool fini = joueur_ && joueur_->fini() && !texte_change_;
    jouer_phase_->setEnabled(!fini);
    jouer_tout_->setEnabled(!fini);
    annuler_->setEnabled(joueur_ && joueur_->phase_annulable() > 0);
    modele_bouton_->setEnabled(!modele_.isEmpty() && texte_->toPlainText() != modele_);
    // Order matters: the warning about orders already played comes before the hints for an empty
    // or unplayed text. It shows only while there is no player, and it does not disable the play
    // buttons.
    if (!joueur_ && phases_jouees_ > 0)
        etat_->setText(QStringLiteral("Des ordres ont déjà été joués à ce tour, jusqu'à la phase %1 : les jouer encore "
                                      "les jouerait deux fois.")
                           .arg(phases_jouees_));
    else if (!joueur_ && texte_->toPlainText().trimmed().isEmpty() && !modele_.isEmpty())
        etat_->setText(QStringLiteral("Tour %1 : aucun ordre encore. Les ordres du tour précédent peuvent servir de "
                                      "modèle.")
                           .arg(tour_));
    else if (!joueur_)
        etat_->setText(QStringLiteral("Rien n'est encore joué."));
    else if (fini)
        etat_->setText(QStringLiteral("Toutes les phases sont jouées."));
    else
        etat_->setText(QStringLiteral("Prochaine phase : %1").arg(joueur_->phase_suivante()));
}

} // namespace vorlan
