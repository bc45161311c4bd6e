/*
 * Shows a referee what each player sent for the turn and passes the valid orders on as one text.
 * Everything on screen comes from one snapshot, etat_, which is replaced only on a refresh. The
 * list holds a row for each player and then one for each foreign message, so a row number alone
 * finds its record and the order of rows must match the order of the vectors. Selecting a row
 * fills the detail pane. Taking in the mail ends with a refresh, while the merge reads the
 * snapshot as it stands.
 */
#include "dialogs/fenetre_ordres_recus.h"

#include <QBrush>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vorlan {

namespace {

QString quand(const QDateTime& d)
{
    // The French locale is named so that the month does not follow the system's language. Minutes
    // are padded to two digits and hours are not: 9:05 on 5 March gives "le 5 mars à 9 h 05".
    return QStringLiteral("le %1 à %2 h %3")
        .arg(QLocale(QLocale::French).toString(d.date(), QStringLiteral("d MMM")))
        .arg(d.time().hour())
        .arg(d.time().minute(), 2, 10, QLatin1Char('0'));
}

// The codes are compared exactly; an empty issue, like any code not listed here, falls through to
// "manquants".
QString etat_affiche(const ordres_recus_joueur& j)
{
    if (j.issue == QLatin1String("valide"))
        return QStringLiteral("valides");
    if (j.issue == QLatin1String("a_corriger"))
        return QStringLiteral("à corriger");
    if (j.issue == QLatin1String("refuse"))
        return QStringLiteral("refusés");
    return QStringLiteral("manquants");
}

// Green is for valid and red for an empty issue; every other code shares the amber that the rows
// of foreign messages also use.
QColor couleur(const ordres_recus_joueur& j)
{
    if (j.issue == QLatin1String("valide"))
        return QColor(0, 110, 0);
    if (j.issue.isEmpty())
        return QColor(170, 0, 0);
    return QColor(170, 90, 0);
}

} // namespace

// The widgets and connections must exist before the closing actualiser(), which fills the title
// and the list, sets the state of the button and, by selecting a row, has the detail pane written.
fenetre_ordres_recus::fenetre_ordres_recus(actions a, QWidget* parent) : QDialog(parent), actions_(std::move(a))
{
    setObjectName(QStringLiteral("frmOrdresRecus"));
    setWindowTitle(QStringLiteral("Ordres reçus"));
    titre_ = new QLabel(this);
    titre_->setObjectName(QStringLiteral("titre"));

    liste_ = new QTreeWidget(this);
    liste_->setObjectName(QStringLiteral("liste"));
    liste_->setRootIsDecorated(false);
    liste_->setHeaderLabels({QStringLiteral("Véhicule"), QStringLiteral("Joueur"), QStringLiteral("Ordres"),
                             QStringLiteral("Reçus")});
    liste_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    detail_ = new QPlainTextEdit(this);
    detail_->setObjectName(QStringLiteral("detail"));
    detail_->setReadOnly(true);
    detail_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* partage = new QSplitter(Qt::Vertical, this);
    partage->addWidget(liste_);
    partage->addWidget(detail_);

    repondre_ = new QCheckBox(QStringLiteral("Ré&pondre aux joueurs"), this);
    repondre_->setObjectName(QStringLiteral("repondre"));
    repondre_->setToolTip(QStringLiteral("Chaque message relevé reçoit sa réponse par la commande d'envoi : ses "
                                         "ordres acceptés, ou ses fautes à corriger."));
    relever_ = new QPushButton(QStringLiteral("&Relever le courrier"), this);
    relever_->setObjectName(QStringLiteral("relever"));
    prendre_ = new QPushButton(QStringLiteral("Prendre les ordres &valides"), this);
    prendre_->setObjectName(QStringLiteral("prendre"));
    prendre_->setToolTip(QStringLiteral("Met les ordres valides de chaque joueur, phase par phase, dans la fenêtre "
                                        "« Ordres du tour », où ils peuvent être corrigés avant d'être joués."));
    // The Close button has the reject role, so the box emits rejected when it is pressed.
    auto* fermer = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(fermer, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(relever_, &QPushButton::clicked, this, [this] { relever(); });
    connect(prendre_, &QPushButton::clicked, this, [this] { prendre_valides(); });
    // The current item is null when the list loses its selection, for instance when it is emptied;
    // -1 then stands for no row.
    connect(liste_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* i) { montrer(i ? liste_->indexOfTopLevelItem(i) : -1); });

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(repondre_);
    boutons->addWidget(relever_);
    boutons->addStretch();
    boutons->addWidget(prendre_);
    boutons->addWidget(fermer);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titre_);
    l->addWidget(partage, 1);
    l->addLayout(boutons);
    resize(640, 480);
    actualiser();
}

void fenetre_ordres_recus::actualiser()
{
    // Read before clear() destroys the items. The position is kept, not the player, so the
    // selection can land on someone else if the rows have changed.
    const int avant = liste_->currentItem() ? liste_->indexOfTopLevelItem(liste_->currentItem()) : 0;
    // The snapshot is replaced before the rows are rebuilt, because montrer() looks rows up in it
    // as soon as the selection moves. Without a callback it is an empty one.
    etat_ = actions_.lire ? actions_.lire() : ordres_recus{};
    int recus = 0;
    liste_->clear();
    for (const ordres_recus_joueur& j : etat_.joueurs) {
        QString r;
        if (j.messages > 0) {
            // Counts players heard from, not messages: three messages from one player add one.
            ++recus;
            r = quand(j.arrivee);
            if (j.messages > 1)
                r += QStringLiteral(" (%1 messages)").arg(j.messages);
        }
        QString e = etat_affiche(j);
        // A later message that is faulty or refused does not hide earlier valid orders; their own
        // arrival time is shown, not that of the last message.
        if (j.issue != QLatin1String("valide") && !j.valides.empty())
            e += QStringLiteral(" (les valides %1 gardés)").arg(quand(j.arrivee_valides));
        auto* i = new QTreeWidgetItem(liste_, {j.vehicule, j.joueur, e, r});
        i->setForeground(2, QBrush(couleur(j)));
    }
    // After the players, what came from an address that is none of theirs:
    // the referee sees who tried, and nobody's orders change.
    for (const ordres_recus_etranger& x : etat_.etrangers) {
        auto* i = new QTreeWidgetItem(liste_, {QStringLiteral("—"), x.de, QStringLiteral("refusé (adresse inconnue)"),
                                               quand(x.arrivee)});
        i->setForeground(2, QBrush(QColor(170, 90, 0)));
        i->setToolTip(1, QStringLiteral("Cette adresse n'est celle d'aucun joueur de « joueurs.txt »."));
    }
    QString t = QStringLiteral("Tour %1 : ordres de %2 joueur%3 sur %4.")
                    .arg(etat_.tour)
                    .arg(recus)
                    .arg(recus > 1 ? QStringLiteral("s") : QString())
                    .arg(etat_.joueurs.size());
    if (const auto n = etat_.etrangers.size(); n > 0)
        t += n == 1 ? QStringLiteral(" 1 message refusé d'une adresse inconnue.")
                    : QStringLiteral(" %1 messages refusés d'adresses inconnues.").arg(n);
    if (!etat_.erreur.isEmpty())
        t += QLatin1Char(' ') + etat_.erreur;
    titre_->setText(t);
    // The button follows the merge itself, so it is enabled exactly when there is text to hand
    // over.
    prendre_->setEnabled(!ordres_valides().isEmpty());
    // Selecting a row fills the detail through the signal. The old position is clamped to the new
    // list: row 4 becomes row 2 when three rows remain. An empty list has no row to select, so the
    // detail is written directly.
    if (liste_->topLevelItemCount() > 0)
        liste_->setCurrentItem(liste_->topLevelItem(std::clamp(avant, 0, liste_->topLevelItemCount() - 1)));
    else
        montrer(-1);
}

void fenetre_ordres_recus::montrer_etranger(const ordres_recus_etranger& e)
{
    QString t = QStringLiteral("Message de « %1 », qui n'est l'adresse d'aucun joueur\n").arg(e.de);
    t += QStringLiteral("Reçu %1").arg(quand(e.arrivee));
    if (!e.vehicule.isEmpty())
        t += QStringLiteral(", sur le courrier de %1").arg(e.vehicule);
    t += QStringLiteral(" : refusé, il ne compte pour aucun joueur.\n");
    if (!e.raison.isEmpty()) {
        t += QStringLiteral("\nRefusé :\n");
        // The reasons arrive as one string joined by " ; ", and each becomes a line of its own.
        for (const QString& f : e.raison.split(QStringLiteral(" ; ")))
            t += QStringLiteral("  - %1\n").arg(f);
    }
    if (!e.archive.isEmpty())
        t += QStringLiteral("\nArchivé dans « %1 ».\n").arg(e.archive);
    detail_->setPlainText(t);
}

void fenetre_ordres_recus::montrer(int ligne)
{
    const int joueurs = static_cast<int>(etat_.joueurs.size());
    // Foreign messages follow the players: with 3 players and 2 such messages, row 4 is
    // etrangers[1].
    if (ligne >= joueurs && ligne - joueurs < static_cast<int>(etat_.etrangers.size())) {
        montrer_etranger(etat_.etrangers[size_t(ligne - joueurs)]);
        return;
    }
    if (ligne < 0 || ligne >= joueurs) {
        detail_->setPlainText(etat_.joueurs.empty() ? QStringLiteral("Aucun joueur n'est inscrit (fenêtre « Joueurs… »).")
                                                    : QString());
        return;
    }
    const ordres_recus_joueur& j = etat_.joueurs[size_t(ligne)];
    // Both names are substituted in a single call, so a "%2" inside a vehicle's name stays plain
    // text.
    QString t = QStringLiteral("%1 — %2\n").arg(j.vehicule, j.joueur);
    if (j.messages == 0) {
        t += QStringLiteral("\nAucun ordre reçu pour le tour %1.\n").arg(etat_.tour);
    } else {
        t += QStringLiteral("Dernier message reçu %1 : ordres %2.\n").arg(quand(j.arrivee), etat_affiche(j));
        if (!j.raison.isEmpty()) {
            t += QStringLiteral("\n%1 :\n").arg(j.issue == QLatin1String("refuse") ? QStringLiteral("Refusé")
                                                                                    : QStringLiteral("Fautes"));
            for (const QString& f : j.raison.split(QStringLiteral(" ; ")))
                t += QStringLiteral("  - %1\n").arg(f);
        }
        t += QStringLiteral("\nOrdres lus dans le message :\n");
        t += j.texte.isEmpty() ? QStringLiteral("  (aucun)\n") : QStringLiteral("  ") + j.texte.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    }
    if (!j.valides.empty()) {
        t += QStringLiteral("\nOrdres valides retenus (reçus %1) :\n").arg(quand(j.arrivee_valides));
        // A heading is written only when the phase differs from the previous order's, so orders of
        // one phase share a heading as long as they are adjacent. Starting from 0 gives phase 1
        // its heading.
        int phase = 0;
        for (const auto& [n, l] : j.valides) {
            if (n != phase)
                t += QStringLiteral("phase %1\n").arg(phase = n);
            t += QStringLiteral("  %1\n").arg(l);
        }
    }
    detail_->setPlainText(t);
}

void fenetre_ordres_recus::relever()
{
    if (actions_.relever)
        actions_.relever(repondre_->isChecked());
    // Refreshes even when no callback is set, and shows what the callback has brought by the time
    // it returns.
    actualiser();
}

QString fenetre_ordres_recus::ordres_valides() const
{
    std::vector<const ordres_recus_joueur*> joueurs;
    int phase_max = 0;
    // Players without valid orders or without a 1-based vehicle number are left out, and do not
    // raise the highest phase either. The pointers kept refer into etat_, which stays unchanged
    // during this call.
    for (const ordres_recus_joueur& j : etat_.joueurs)
        if (!j.valides.empty() && j.indice_vehicule > 0) {
            joueurs.push_back(&j);
            for (const auto& v : j.valides)
                phase_max = std::max(phase_max, v.first);
        }
    if (joueurs.empty())
        return {};
    // The sort is stable, so entries with the same vehicle number keep their order in the
    // snapshot.
    std::stable_sort(joueurs.begin(), joueurs.end(),
                     [](const auto* a, const auto* b) { return a->indice_vehicule < b->indice_vehicule; });
    QString t = QStringLiteral("# Tour %1, ordres reçus par courrier\n").arg(etat_.tour);
    // Every phase up to the highest gets its heading, even with no orders. If vehicle 1 has z in
    // phase 1 and vehicle 2 has x in phase 1 and y in phase 3, the text reads phase 1, z, x, phase
    // 2, phase 3, y.
    for (int n = 1; n <= phase_max; ++n) {
        t += QStringLiteral("phase %1\n").arg(n);
        for (const ordres_recus_joueur* j : joueurs)
            for (const auto& [k, l] : j->valides)
                if (k == n)
                    t += l + QLatin1Char('\n');
    }
    return t;
}

void fenetre_ordres_recus::prendre_valides()
{
    const QString t = ordres_valides();
    // The test also covers direct calls, which the disabled button does not stop: an empty text is
    // never handed over.
    if (!t.isEmpty() && actions_.prendre)
        actions_.prendre(t);
}

} // namespace vorlan
