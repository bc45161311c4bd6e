/*
 * Shows the deadline of a turn in a dialog and lets it be changed, with every reading and every
 * action going through the callbacks in actions_. actualiser() calls lire, keeps the answer in
 * etat_, rewrites the labels, list and button visibility from it, and ends in verifier_saisie().
 * Each edit of the field also runs verifier_saisie(), which compares the text with etat_ and
 * enables or disables the button. fixer() relies on that button state, so etat_ must be renewed
 * before the text is judged. A deadline that was accepted leads back to actualiser().
 */
#include "dialogs/fenetre_echeance.h"

#include "courrier/echeance.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlan {

// Builds every widget first and fills them only in the closing actualiser(), which writes to
// nearly all of them. The window keeps its own copy of the callbacks; an empty one is tolerated
// wherever it is used.
fenetre_echeance::fenetre_echeance(actions a, QWidget* parent) : QDialog(parent), actions_(std::move(a))
{
    setObjectName(QStringLiteral("frmEcheance"));
    setWindowTitle(QStringLiteral("Échéance du tour"));
    titre_ = new QLabel(this);
    titre_->setObjectName(QStringLiteral("titre"));
    titre_->setWordWrap(true);
    regles_ = new QLabel(this);
    regles_->setObjectName(QStringLiteral("regles"));
    regles_->setWordWrap(true);
    rappel_ = new QLabel(this);
    rappel_->setObjectName(QStringLiteral("rappel"));
    rappel_->setWordWrap(true);
    etat_retard_ = new QLabel(this);
    etat_retard_->setObjectName(QStringLiteral("retard"));
    etat_retard_->setWordWrap(true);

    saisie_ = new QLineEdit(this);
    saisie_->setObjectName(QStringLiteral("echeance"));
    saisie_->setPlaceholderText(QStringLiteral("AAAA-MM-JJ HH:MM"));
    saisie_->setToolTip(QStringLiteral("L'heure du fuseau de l'arbitre, comme « vorlan --echeance » la lit."));
    raison_ = new QLabel(this);
    raison_->setObjectName(QStringLiteral("raison"));
    raison_->setWordWrap(true);
    fixer_ = new QPushButton(QStringLiteral("&Fixer l'échéance"), this);
    fixer_->setObjectName(QStringLiteral("fixer"));
    // No text is set before actualiser() runs at the end, so the first check finds raison_ and
    // fixer_ already built.
    connect(saisie_, &QLineEdit::textChanged, this, &fenetre_echeance::verifier_saisie);
    // Return sets it through the default button, once.
    fixer_->setDefault(true);
    connect(fixer_, &QPushButton::clicked, this, &fenetre_echeance::fixer);
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(new QLabel(QStringLiteral("&Nouvelle échéance :"), this));
    // Item 0 is the label added just above, so the cast holds; the buddy makes the label's
    // mnemonic put the cursor in the field.
    static_cast<QLabel*>(ligne->itemAt(0)->widget())->setBuddy(saisie_);
    ligne->addWidget(saisie_, 1);
    ligne->addWidget(fixer_);

    historique_ = new QListWidget(this);
    historique_->setObjectName(QStringLiteral("historique"));

    appliquer_ = new QPushButton(QStringLiteral("A&ppliquer la règle des retards"), this);
    appliquer_->setObjectName(QStringLiteral("appliquer"));
    appliquer_->setToolTip(QStringLiteral("Le courrier est relevé, puis la règle des retards appliquée aux joueurs "
                                          "sans ordres valides, comme « vorlan --relever --confirmer-retard »."));
    // The state is read again after the action, and the button goes away once lire no longer
    // reports panne.
    connect(appliquer_, &QPushButton::clicked, this, [this] {
        if (actions_.appliquer)
            actions_.appliquer();
        actualiser();
    });
    apercu_ = new QPushButton(QStringLiteral("&Aperçu dans « Ordres du tour… »"), this);
    apercu_->setObjectName(QStringLiteral("apercu"));
    apercu_->setToolTip(QStringLiteral("Les ordres valides reçus et les ordres par défaut des retardataires, à jouer "
                                       "et annuler phase par phase ; rien n'est envoyé."));
    connect(apercu_, &QPushButton::clicked, this, [this] {
        if (actions_.apercu)
            actions_.apercu();
    });
    auto* boutons_retard = new QHBoxLayout;
    boutons_retard->addWidget(appliquer_);
    boutons_retard->addWidget(apercu_);
    boutons_retard->addStretch();

    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box answers it with rejected, not accepted.
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addWidget(titre_);
    l->addWidget(regles_);
    l->addWidget(rappel_);
    l->addWidget(etat_retard_);
    l->addLayout(boutons_retard);
    l->addLayout(ligne);
    l->addWidget(raison_);
    l->addWidget(new QLabel(QStringLiteral("Échéances fixées pour ce tour :"), this));
    l->addWidget(historique_, 1);
    l->addWidget(boutons);
    resize(620, 440);
    actualiser();
}

// Redraws the whole window from one fresh reading. It can be called at any time: the list is
// rebuilt from nothing, and text already in the field is left alone.
void fenetre_echeance::actualiser()
{
    // Without a lire callback the window shows the defaults: turn 0 and no deadline.
    etat_ = actions_.lire ? actions_.lire() : echeance_affichee{};
    const echeance_affichee& e = etat_;
    // Guards each use of historique.back(), which needs at least one entry; the standing deadline
    // is the last one.
    const bool a_une = !e.historique.empty();
    titre_->setText(!a_une    ? QStringLiteral("Tour %1 : aucune échéance n'est fixée.").arg(e.tour)
                    : e.passee ? QStringLiteral("Tour %1 : l'échéance du %2 est passée.")
                                     .arg(e.tour)
                                     .arg(texte_date_echeance(e.historique.back().first))
                               : QStringLiteral("Tour %1 : les ordres sont attendus avant le %2.")
                                     .arg(e.tour)
                                     .arg(texte_date_echeance(e.historique.back().first)));
    regles_->setText(e.regles);
    // An invalid date means no reminder is left. That is said only while a deadline is still to
    // come; otherwise the label is emptied.
    if (e.prochain_rappel.isValid())
        rappel_->setText(e.destinataires.isEmpty()
                             ? QStringLiteral("Prochain rappel le %1 : personne, tous les joueurs ont des ordres "
                                              "valides.")
                                   .arg(texte_date_echeance(e.prochain_rappel))
                             : QStringLiteral("Prochain rappel le %1, à %2.")
                                   .arg(texte_date_echeance(e.prochain_rappel), e.destinataires.join(QStringLiteral(", "))));
    else
        rappel_->setText(a_une && !e.passee ? QStringLiteral("Plus aucun rappel avant l'échéance.") : QString());
    // One message at most, by priority: what was already applied hides the outage notice, and that
    // hides the list of players without orders.
    QString retard;
    if (!e.applique.isEmpty())
        retard = e.applique;
    else if (e.panne)
        retard = QStringLiteral("L'échéance est passée sans que le courrier soit relevé : aucune règle de retard "
                                "n'est appliquée avant que vous le disiez.");
    else if (a_une && !e.sans_ordres.isEmpty())
        retard = QStringLiteral("Sans ordres valides : %1.").arg(e.sans_ordres.join(QStringLiteral(", ")));
    etat_retard_->setText(retard);
    appliquer_->setVisible(e.panne);
    apercu_->setVisible(e.apercu);
    historique_->clear();
    // The pair is the deadline, then the moment it was set; without a valid moment the deadline
    // stands alone.
    for (const auto& [quand, fixee] : e.historique)
        historique_->addItem(fixee.isValid() ? QStringLiteral("%1 (fixée le %2)")
                                                   .arg(texte_date_echeance(quand), texte_date_echeance(fixee))
                                             : texte_date_echeance(quand));
    // Only an empty field is filled, so a refresh never overwrites what the referee is typing.
    if (saisie_->text().isEmpty()) {
        // The standing deadline, or, when there is none to come, a week from
        // now at noon, to edit.
        const QDateTime depart = a_une && !e.passee ? e.historique.back().first
                                                    : QDateTime(QDate::currentDate().addDays(7), QTime(12, 0));
        // Must stay the same format as in verifier_saisie(), or the standing deadline put here
        // would not be recognised as unchanged.
        saisie_->setText(depart.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }
    // Called even when the text did not change, since textChanged is then silent while etat_ may
    // be new.
    verifier_saisie();
}

// Judges the text in the field and sets both the reason shown and the button. The button is
// enabled only for a text that passes and differs from the standing deadline; without a verifier
// callback any text passes.
void fenetre_echeance::verifier_saisie()
{
    const resultat r = actions_.verifier ? actions_.verifier(saisie_->text()) : resultat::succes();
    // The standing deadline typed again changes nothing: no second record.
    const bool la_meme = r.ok && !etat_.historique.empty()
                         && saisie_->text().trimmed()
                                == etat_.historique.back().first.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    raison_->setText(r ? (la_meme ? QStringLiteral("C'est l'échéance du tour.") : QString()) : r.message);
    fixer_->setEnabled(r.ok && !la_meme);
}

// Returns true only when the callback accepted the text. A disabled button also stops direct
// calls, so a refused or unchanged text never reaches the callback. On refusal the text stays in
// the field to be corrected, with the reason beside it.
bool fenetre_echeance::fixer()
{
    if (!actions_.fixer || !fixer_->isEnabled())
        return false;
    const resultat r = actions_.fixer(saisie_->text());
    if (!r) {
        raison_->setText(r.message);
        return false;
    }
    // Once lire returns the new deadline, the text left in the field equals it and the button
    // turns off, so a second press records nothing.
    actualiser();
    return true;
}

} // namespace vorlan
