/*
 * Edits, in one dialog, the players of a game, the referee's mail preferences and the game's
 * deadline defaults. The constructor reads the three sources, builds the widgets and fills the
 * table through remplir() and ajouter(). The table itself holds the players while the window is
 * open: lignes() reads them back for both the checks and the saving. Nothing is written before
 * accept(), which first asks defaut() for a fault, then writes the players, the deadline defaults
 * if they changed, and the preferences last.
 */
#include "dialogs/fenetre_joueurs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace vorlan {

namespace {

// The order must match the header labels set in the constructor; the values are used directly as
// column indexes.
enum colonne { col_vehicule, col_joueur, col_adresse };

// Text of a cell without surrounding spaces; a cell without an item reads as empty.
QString texte(const QTableWidget* t, int ligne, int col)
{
    const QTableWidgetItem* i = t->item(ligne, col);
    return i ? i->text().trimmed() : QString();
}

} // namespace

// Faults met while reading do not stop the window from opening: they are shown once the layout is
// built, and the table is filled after them with what could be read.
fenetre_joueurs::fenetre_joueurs(const QString& dossier, const QStringList& vehicules, const QString& reglages,
                                 QWidget* parent)
    : QDialog(parent), dossier_(dossier), fichier_(fichier_joueurs(dossier)), reglages_(reglages),
      vehicules_(vehicules)
{
    setObjectName(QStringLiteral("fenetre_joueurs"));
    setWindowTitle(QStringLiteral("Joueurs"));

    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("joueurs"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Véhicule"), QStringLiteral("Joueur"), QStringLiteral("Adresse")});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Colouring a cell emits itemChanged again from inside verifier_adresse(). The nested call
    // sets the same colour and tip, which changes nothing and emits nothing, so the recursion
    // ends.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (i->column() == col_adresse)
            verifier_adresse(i->row());
    });

    auto* ajout = new QPushButton(QStringLiteral("&Ajouter un joueur"), this);
    ajout->setObjectName(QStringLiteral("ajouter"));
    // ajouter() returns the new row, so the cursor lands on its name cell, ready for typing.
    connect(ajout, &QPushButton::clicked, this, [this] { table_->setCurrentCell(ajouter(), col_joueur); });
    auto* retrait = new QPushButton(QStringLiteral("&Retirer"), this);
    retrait->setObjectName(QStringLiteral("retirer"));
    connect(retrait, &QPushButton::clicked, this, [this] {
        // The current row is -1 when no cell is current.
        if (table_->currentRow() >= 0)
            table_->removeRow(table_->currentRow());
    });
    auto* boutons_table = new QHBoxLayout;
    boutons_table->addWidget(ajout);
    boutons_table->addWidget(retrait);
    boutons_table->addStretch();

    // Kept until the end of the constructor, where its refus text is shown if there is one.
    const preferences_courrier p = lire_preferences(reglages_);
    auto* arbitre = new QGroupBox(QStringLiteral("L'arbitre"), this);
    nom_arbitre_ = new QLineEdit(p.arbitre.nom, arbitre);
    nom_arbitre_->setObjectName(QStringLiteral("nom_arbitre"));
    adresse_arbitre_ = new QLineEdit(p.arbitre.adresse, arbitre);
    adresse_arbitre_->setObjectName(QStringLiteral("adresse_arbitre"));
    commande_ = new QLineEdit(p.commande, arbitre);
    commande_->setObjectName(QStringLiteral("commande_envoi"));
    commande_->setToolTip(QStringLiteral("Chaque message est donné à cette commande sur son entrée standard ; "
                                         "les destinataires sont lus dans le message. Par défaut : %1")
                              .arg(commande_envoi_defaut()));
    auto* formulaire = new QFormLayout(arbitre);
    formulaire->addRow(QStringLiteral("&Nom :"), nom_arbitre_);
    formulaire->addRow(QStringLiteral("A&dresse :"), adresse_arbitre_);
    formulaire->addRow(QStringLiteral("&Commande d'envoi :"), commande_);
    boite_ = new QLineEdit(p.boite, arbitre);
    boite_->setObjectName(QStringLiteral("boite"));
    boite_->setToolTip(QStringLiteral("Le dossier Maildir (avec « new » et « cur ») où arrivent les réponses des "
                                      "joueurs, rempli par getmail, mbsync, fetchmail ou le serveur de courrier ; "
                                      "« Relever le courrier » y lit."));
    formulaire->addRow(QStringLiteral("&Boîte aux lettres (Maildir) :"), boite_);

    // The game's deadline defaults, which every turn's deadline uses.
    const resultat lus_echeances = lire_reglages_echeance(fichier_reglages_echeance(dossier_), echeances_lus_);
    auto* echeances = new QGroupBox(QStringLiteral("Échéances de la partie"), this);
    rappels_ = new QLineEdit(echeances);
    rappels_->setObjectName(QStringLiteral("rappels"));
    rappels_->setToolTip(QStringLiteral("Les heures avant l'échéance où un rappel part aux joueurs sans ordres "
                                        "valides, séparées par « ; » (« 24 ; 4 », « 1,5 ») ; vide : aucun rappel."));
    QStringList heures;
    // Minutes become hours with a French decimal comma: 90 gives « 1,5 » and 1440 gives « 24 ».
    // Six digits are enough to come back to the minute: 100 gives « 1,66667 », which times 60
    // rounds to 100.
    for (int m : echeances_lus_.rappels_minutes)
        heures << QLocale(QLocale::French).toString(m / 60.0, 'g', 6);
    rappels_->setText(heures.join(QStringLiteral(" ; ")));
    grace_ = new QSpinBox(echeances);
    grace_->setObjectName(QStringLiteral("grace"));
    // The range comes before the value, because a spin box clamps a value to its current range, 0
    // to 99 by default.
    grace_->setRange(0, minutes_echeance_max);
    grace_->setSuffix(QStringLiteral(" min"));
    grace_->setValue(echeances_lus_.grace_minutes);
    retard_ = new QComboBox(echeances);
    retard_->setObjectName(QStringLiteral("retard"));
    // Each entry carries its enum value as data; selection and reading back go through that data,
    // so the wording and the order of the entries can change freely.
    for (politique_retard p : {politique_retard::attendre, politique_retard::ordres_defaut,
                               politique_retard::apercu_arbitre})
        retard_->addItem(nom_politique(p), static_cast<int>(p));
    retard_->setCurrentIndex(retard_->findData(static_cast<int>(echeances_lus_.retard)));
    retard_->setToolTip(QStringLiteral("À l'échéance plus la grâce, pour chaque joueur sans ordres valides : "
                                       "« attendre » (rien avant votre décision), « ordres par défaut » (ceux "
                                       "d'« ordres_defaut.txt », et il est prévenu), « aperçu de l'arbitre » (vous "
                                       "voyez le tour joué avec eux avant de décider ; personne n'est prévenu)."));
    auto* form_echeances = new QFormLayout(echeances);
    form_echeances->addRow(QStringLiteral("R&appels (heures avant) :"), rappels_);
    form_echeances->addRow(QStringLiteral("&Grâce :"), grace_);
    form_echeances->addRow(QStringLiteral("Règle des &retards :"), retard_);

    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* note = new QLabel(QStringLiteral("Les joueurs sont enregistrés dans « joueurs.txt », dans le dossier de la partie."),
                            this);
    note->setWordWrap(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(table_);
    l->addLayout(boutons_table);
    l->addWidget(note);
    l->addWidget(arbitre);
    l->addWidget(echeances);
    l->addWidget(boutons);
    resize(640, 560);

    std::vector<joueur> lus;
    // A faulty file is shown as far as it reads, for the referee to mend.
    const resultat r = lire_joueurs(fichier_, lus, true);
    if (!r)
        QMessageBox::warning(this, QStringLiteral("Joueurs"), r.message);
    if (!p.refus.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Joueurs"), p.refus);
    if (!lus_echeances)
        QMessageBox::warning(this, QStringLiteral("Joueurs"),
                             lus_echeances.message + QStringLiteral(" Les échéances sont montrées par défaut."));
    // Done after itemChanged is connected, so a malformed address read from the file is coloured
    // at once.
    remplir(lus);
}

// Adds one row for each player. A player whose vehicle is empty gets the first free one, as
// ajouter() does for any empty name.
void fenetre_joueurs::remplir(const std::vector<joueur>& joueurs)
{
    for (const joueur& j : joueurs) {
        const int ligne = ajouter(QString::fromStdString(j.vehicule));
        table_->item(ligne, col_joueur)->setText(QString::fromStdString(j.nom));
        table_->item(ligne, col_adresse)->setText(QString::fromStdString(j.adresse));
    }
    // A game without players yet: one row for each vehicle, to fill in.
    if (joueurs.empty())
        for (const QString& v : vehicules_)
            ajouter(v);
}

// Appends a row and returns its index. With no vehicle given, it picks the first one that no row
// has yet: with A, B and C in the game and rows for A and C, it picks B. When all are taken, the
// box stays on its first entry, and defaut() reports the duplicate if both rows are filled in.
int fenetre_joueurs::ajouter(const QString& vehicule)
{
    QString choix = vehicule;
    if (choix.isEmpty()) {
        QStringList pris;
        for (int k = 0; k < table_->rowCount(); ++k)
            if (auto* c = qobject_cast<QComboBox*>(table_->cellWidget(k, col_vehicule)))
                pris << c->currentText();
        for (const QString& v : vehicules_)
            if (!pris.contains(v)) {
                choix = v;
                break;
            }
    }
    const int ligne = table_->rowCount();
    table_->insertRow(ligne);
    auto* c = new QComboBox(table_);
    // The number is the row at creation and is not updated when rows are removed, so the code
    // reaches the box through its cell, not its name.
    c->setObjectName(QStringLiteral("vehicule(%1)").arg(ligne));
    c->addItems(vehicules_);
    // A vehicle the file names that the game has not: kept, so that nothing
    // is lost by opening and closing the window.
    if (!choix.isEmpty() && !vehicules_.contains(choix))
        c->addItem(choix);
    // An empty choice matches no entry and leaves the box as it is, on its first entry.
    c->setCurrentText(choix);
    // The table takes ownership of the box and of the two items. The items are created now because
    // remplir() and verifier_adresse() use them without a null check.
    table_->setCellWidget(ligne, col_vehicule, c);
    table_->setItem(ligne, col_joueur, new QTableWidgetItem);
    table_->setItem(ligne, col_adresse, new QTableWidgetItem);
    return ligne;
}

// Marks an address as it is typed, without blocking anything; the refusal comes from defaut() on
// OK. The row must already have its address item.
void fenetre_joueurs::verifier_adresse(int ligne)
{
    QTableWidgetItem* i = table_->item(ligne, col_adresse);
    const QString a = i->text().trimmed();
    // An empty address is not marked, so a row still being filled in does not turn red.
    const bool bonne = a.isEmpty() || adresse_valide(a.toStdString());
    i->setForeground(bonne ? palette().text() : QBrush(Qt::red));
    i->setToolTip(bonne ? QString() : QStringLiteral("Cette adresse n'a pas la forme d'une adresse électronique."));
}

// The filled rows as players, each with its index in the table. The index is kept because skipped
// rows would otherwise shift the count: with rows 0 and 2 filled and row 1 blank, the result holds
// 0 and 2, and messages still point at the right line.
std::vector<std::pair<int, joueur>> fenetre_joueurs::lignes() const
{
    std::vector<std::pair<int, joueur>> r;
    for (int k = 0; k < table_->rowCount(); ++k) {
        const QString nom = texte(table_, k, col_joueur), adresse = texte(table_, k, col_adresse);
        // The vehicle does not count here: the rows prepared for a new game have one from the
        // start and must not become players until someone types in them.
        if (nom.isEmpty() && adresse.isEmpty())
            continue;
        const auto* c = qobject_cast<const QComboBox*>(table_->cellWidget(k, col_vehicule));
        r.push_back({k, {c ? c->currentText().toStdString() : std::string(), nom.toStdString(), adresse.toStdString()}});
    }
    return r;
}

// The same rows without their indexes, in table order, as they are written to the file.
std::vector<joueur> fenetre_joueurs::joueurs() const
{
    std::vector<joueur> r;
    for (auto& [k, j] : lignes())
        r.push_back(std::move(j));
    return r;
}

// Starts from the saved preferences, read again, and replaces only the fields the window edits.
preferences_courrier fenetre_joueurs::preferences() const
{
    // What the window does not show is kept as it was saved.
    preferences_courrier p = lire_preferences(reglages_);
    p.arbitre = {nom_arbitre_->text().trimmed(), adresse_arbitre_->text().trimmed()};
    p.boite = boite_->text().trimmed();
    const QString c = commande_->text().trimmed();
    // Emptying the field brings the default command back rather than saving an empty one.
    p.commande = c.isEmpty() ? commande_envoi_defaut() : c;
    return p;
}

// Turns the three deadline fields into settings, or fails with a message on the first reminder
// that is not a usable number of hours. defaut() uses it for the message and accept() for the
// value.
resultat_de<reglages_echeance> fenetre_joueurs::reglages_echeances() const
{
    reglages_echeance r;
    // Removes whatever reminders a default-made object holds, so that an empty field really means
    // none.
    r.rappels_minutes.clear();
    for (QString h : rappels_->text().split(QLatin1Char(';'))) {
        h = h.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        // Blank pieces are skipped, so « 24 ; ; 4 » or a final « ; » is accepted.
        if (h.isEmpty())
            continue;
        bool ok = false;
        const double v = h.toDouble(&ok);
        // Rounded to whole minutes: « 1,5 » gives 90, and « 0,005 » gives 0.3, so 0, which is
        // refused below. Unreadable text gives -1, outside the range too.
        const long m = ok ? std::lround(v * 60) : -1;
        if (!ok || m < 1 || m > minutes_echeance_max)
            return resultat_de<reglages_echeance>::echec(
                QStringLiteral("Rappels : « %1 » n'est pas un nombre d'heures de 1 minute à %2 heures avant "
                               "l'échéance.")
                    .arg(h.replace(QLatin1Char('.'), QLatin1Char(',')))
                    .arg(minutes_echeance_max / 60));
        r.rappels_minutes.push_back(static_cast<int>(m));
    }
    // Largest first, that is, the earliest reminder first. The sort must come before unique, which
    // drops only neighbouring duplicates: « 4 ; 24 ; 4 » gives 1440, 240, 240, then 1440, 240.
    std::sort(r.rappels_minutes.begin(), r.rappels_minutes.end(), std::greater<>());
    r.rappels_minutes.erase(std::unique(r.rappels_minutes.begin(), r.rappels_minutes.end()), r.rappels_minutes.end());
    r.grace_minutes = grace_->value();
    r.retard = static_cast<politique_retard>(retard_->currentData().toInt());
    return resultat_de<reglages_echeance>::succes(r);
}

// Returns the first fault found, or an empty string when everything can be saved. If given, ligne
// receives the table row at fault, or -1 when the fault is not in a row. Row faults are looked for
// before duplicate vehicles, so each player is judged alone before being compared with the others.
QString fenetre_joueurs::defaut(int* ligne) const
{
    if (ligne)
        *ligne = -1;
    for (const auto& [k, j] : lignes()) {
        const QString d = defaut_joueur(j);
        if (!d.isEmpty()) {
            if (ligne)
                *ligne = k;
            // Rows count from 0 in the table and from 1 in the messages.
            return QStringLiteral("Ligne %1 : %2.").arg(k + 1).arg(d);
        }
    }
    const preferences_courrier p = preferences();
    if (a_caractere_de_controle(p.arbitre.nom))
        return QStringLiteral("Le nom de l'arbitre contient un caractère de contrôle ou un saut de ligne.");
    std::map<std::string, int> vus;
    for (const auto& [k, j] : lignes()) {
        const auto [deja, nouveau] = vus.emplace(j.vehicule, k);
        if (!nouveau) {
            if (ligne)
                *ligne = k;
            return QStringLiteral("Ligne %1 : le véhicule « %2 » a déjà un joueur à la ligne %3.")
                .arg(k + 1)
                .arg(QString::fromStdString(j.vehicule))
                .arg(deja->second + 1);
        }
    }
    // The referee's address may be left empty; only one that is filled in is checked.
    if (!p.arbitre.adresse.isEmpty() && !adresse_valide(p.arbitre.adresse.toStdString()))
        return QStringLiteral("L'adresse de l'arbitre « %1 » n'a pas la forme d'une adresse électronique.")
            .arg(p.arbitre.adresse);
    QString programme;
    QStringList arguments;
    // The command is split only to learn whether it can be; the program and arguments are not used
    // here.
    const resultat c = decouper_commande(p.commande, programme, arguments);
    if (!c)
        return c.message;
    if (const resultat e = reglages_echeances(); !e)
        return e.message;
    return {};
}

// Checks everything, then saves. Any fault or failed write shows a message and returns without
// closing, so the entries stay in the window and OK can be pressed again. The dialog is accepted
// only after the last write.
void fenetre_joueurs::accept()
{
    int ligne = -1;
    const QString d = defaut(&ligne);
    if (!d.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Joueurs"), d);
        // Puts the cursor on the faulty row; faults outside the table leave it where it was.
        if (ligne >= 0)
            table_->setCurrentCell(ligne, col_joueur);
        return;
    }
    // A failure here stops the saving before the deadline defaults and the preferences are
    // touched.
    const resultat r = ecrire_joueurs(fichier_, joueurs());
    if (!r) {
        QMessageBox::warning(this, QStringLiteral("Joueurs"), r.message);
        return;
    }
    // Written only when changed: a game whose defaults were never touched
    // keeps no echeances.txt, and one that could not be read is kept until
    // the referee changes something.
    const reglages_echeance e = reglages_echeances().valeur;
    // Both sides are compared as the text they would be written as, against the settings kept
    // since the window opened.
    if (texte_reglages_echeance(e) != texte_reglages_echeance(echeances_lus_))
        if (const resultat w = ecrire_reglages_echeance(dossier_, e); !w) {
            QMessageBox::warning(this, QStringLiteral("Joueurs"), w.message);
            return;
        }
    ecrire_preferences(preferences(), reglages_);
    QDialog::accept();
}

} // namespace vorlan
