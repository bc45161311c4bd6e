/*
 * Lets the user reach a game folder from the chooser, the recent list or a demo copy, and closes
 * once one is accepted. The three ways meet in essayer, which asks the verifier given by the
 * caller: an empty reason records the folder and accepts the dialog, any other is shown and leaves
 * the window open. After a refusal the chooser and the recent list lead back to the chooser, while
 * the demo button only reports. The recent folders belong to the caller and are held by reference.
 */
#include "dialogs/accueil.h"

#include "dialogs/dossiers_recents.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlan {

namespace {

// The texts below hold no-break spaces inside the guillemets and before the
// colons (\u00a0), so that a line never starts with "»" or ":".

// The chooser opens where the referee was, or as near as still exists.
QString depart_existant(QString dossier)
{
    // A path that names a file climbs too, since only a folder stops the loop. With /jeux alone
    // existing, /jeux/a/b goes to /jeux/a, then to /jeux. An empty path comes back empty.
    while (!dossier.isEmpty() && !QFileInfo(dossier).isDir()) {
        const QString parent = QFileInfo(dossier).absolutePath();
        // A root is its own parent: without this test a root that cannot be reached would keep the
        // loop turning for ever.
        if (parent == dossier)
            break;
        dossier = parent;
    }
    return dossier;
}

} // namespace

// The starting folder is made absolute at once, so a later change of working directory does not
// move it. `recents` must outlive the window, and `verifier` must be callable, as essayer calls it
// without a test.
accueil::accueil(const QString& dossier, verificateur verifier, dossiers_recents& recents, QWidget* parent)
    : QDialog(parent),
      dossier_(QDir::cleanPath(QFileInfo(dossier).absoluteFilePath())),
      verifier_(std::move(verifier)),
      recents_(recents)
{
    setObjectName(QStringLiteral("frmAccueil"));
    setWindowTitle(QStringLiteral("Vorlan"));

    // Whatever replaces this must return an empty string for a cancel: it is how choisir_depuis
    // knows when to stop.
    choisir = [this](const QString& depart) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Ouvrir une partie : choisissez son dossier"),
                                                 depart, QFileDialog::ShowDirsOnly);
    };
    avertir = [this](const QString& texte) {
        QMessageBox::warning(this, QStringLiteral("Vorlan : pas de partie ici"), texte);
    };

    lblTitre = new QLabel(QStringLiteral("Aucune partie dans ce dossier"), this);
    lblTitre->setObjectName(QStringLiteral("lblTitre"));
    QFont grand = lblTitre->font();
    grand.setPointSizeF(grand.pointSizeF() * 1.4);
    grand.setBold(true);
    lblTitre->setFont(grand);

    lblMessage = new QLabel(QStringLiteral("Le dossier «\u00a0%1\u00a0» ne contient pas de partie\u00a0: il n'y a pas de "
                                           "fichier «\u00a0config.txt\u00a0».\nOuvrez le dossier d'une partie pour "
                                           "commencer.")
                                .arg(QDir::toNativeSeparators(dossier_)),
                            this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);

    lblRecents = new QLabel(QStringLiteral("&Parties récentes (double-clic pour ouvrir) :"), this);
    lblRecents->setObjectName(QStringLiteral("lblRecents"));
    lstRecents = new QListWidget(this);
    lstRecents->setObjectName(QStringLiteral("lstRecents"));
    // The filter takes Return and Enter before the list does, so those keys do not also open the
    // item through itemActivated.
    lstRecents->installEventFilter(this);
    lblRecents->setBuddy(lstRecents);
    connect(lstRecents, &QListWidget::itemActivated, this, &accueil::ouvrir_recent);

    lblRaison = new QLabel(this);
    lblRaison->setObjectName(QStringLiteral("lblRaison"));
    lblRaison->setWordWrap(true);
    lblRaison->setStyleSheet(QStringLiteral("color: #a01010;"));
    lblRaison->hide();

    btnOuvrir = new QPushButton(QStringLiteral("&Ouvrir une partie…"), this);
    btnOuvrir->setObjectName(QStringLiteral("btnOuvrir"));
    btnOuvrir->setDefault(true);
    connect(btnOuvrir, &QPushButton::clicked, this, &accueil::ouvrir);

    btnDemo = new QPushButton(QStringLiteral("Partie de &démonstration"), this);
    btnDemo->setObjectName(QStringLiteral("btnDemo"));
    // Buttons in a dialog are auto-default unless told otherwise, and would take Return over from
    // btnOuvrir on getting the focus.
    btnDemo->setAutoDefault(false);
    // Stays hidden until proposer_demo is given a function.
    btnDemo->hide();
    connect(btnDemo, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a missing one is turned into an ordinary
        // failure with its message.
        const resultat_de<QString> r =
            preparer_demo_ ? preparer_demo_()
                           : resultat_de<QString>::echec(QStringLiteral("Pas de partie de démonstration."));
        if (!r) {
            lblRaison->setText(r.message);
            lblRaison->show();
            avertir(r.message);
            return;
        }
        // A fresh demo passes the same check as any folder and, once accepted, joins the recent
        // ones. If refused, the window just stays open with the reason.
        essayer(r.valeur);
    });

    btnQuitter = new QPushButton(QStringLiteral("&Quitter"), this);
    btnQuitter->setObjectName(QStringLiteral("btnQuitter"));
    btnQuitter->setAutoDefault(false);
    connect(btnQuitter, &QPushButton::clicked, this, &QDialog::reject);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btnDemo);
    boutons->addStretch();
    boutons->addWidget(btnOuvrir);
    boutons->addWidget(btnQuitter);

    auto* l = new QVBoxLayout(this);
    l->addWidget(lblTitre);
    l->addWidget(lblMessage);
    l->addSpacing(8);
    l->addWidget(lblRecents);
    l->addWidget(lstRecents);
    l->addWidget(lblRaison);
    l->addLayout(boutons);

    // Needs the list and its label to exist, and must come before the resize, which depends on
    // whether the list was hidden.
    remplir_recents();
    // Without recent games the window is only as tall as its text.
    const int largeur = 560;
    // isHidden tells the list's own state; isVisible would be false here in both cases, the window
    // not being shown yet. The height is asked for a given width because the wrapped message grows
    // taller as the window narrows.
    resize(largeur, lstRecents->isHidden() ? l->totalHeightForWidth(largeur) : 360);
    btnOuvrir->setFocus();
}

void accueil::proposer_demo(std::function<resultat_de<QString>()> preparer)
{
    preparer_demo_ = std::move(preparer);
    // An empty function withdraws the offer and hides the button again.
    btnDemo->setVisible(static_cast<bool>(preparer_demo_));
}

void accueil::remplir_recents()
{
    lstRecents->clear();
    for (const QString& d : recents_.liste()) {
        auto* item = new QListWidgetItem(QDir::toNativeSeparators(d), lstRecents);
        // The path as recorded, for ouvrir_recent: the visible text has the system's separators
        // and is not read back.
        item->setData(Qt::UserRole, d);
        item->setToolTip(d);
        // Still listed, since a removable disk may come back, but greyed.
        if (!QFileInfo(d).isDir()) {
            // Only the colour changes. The item can still be opened; if the verifier refuses it,
            // the chooser starts from its nearest existing parent.
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
            item->setToolTip(QStringLiteral("%1 (ce dossier n'existe plus)").arg(d));
        }
    }
    const bool vide = lstRecents->count() == 0;
    lblRecents->setHidden(vide);
    lstRecents->setHidden(vide);
    // Gives Return a current item as soon as the list has the focus.
    if (!vide)
        lstRecents->setCurrentRow(0);
}

void accueil::ouvrir()
{
    choisir_depuis(dossier_);
}

// Ends in two ways only: a cancel, which leaves the window open, or a folder accepted by essayer,
// which closes it.
void accueil::choisir_depuis(const QString& dossier)
{
    QString depart = depart_existant(dossier);
    for (;;) {
        const QString d = choisir(depart);
        // The cancel is tested first, so an empty path never reaches the verifier. A refusal has
        // already been told by essayer when the chooser opens again, near the folder just refused.
        if (d.isEmpty() || essayer(d))
            return;
        depart = depart_existant(d);
    }
}

void accueil::ouvrir_recent(QListWidgetItem* item)
{
    // The key filter passes the current item, which is null when the list has none.
    if (!item)
        return;
    const QString d = item->data(Qt::UserRole).toString();
    if (!essayer(d))
        choisir_depuis(d);
}

// Changes the two texts only: the chooser still starts from the folder given to the constructor.
// Both names go in with one call, so a "%2" typed by the user is shown as typed.
void accueil::dire_introuvable(const QString& tape)
{
    lblTitre->setText(QStringLiteral("Partie introuvable"));
    lblMessage->setText(QStringLiteral("«\u00a0%1\u00a0» n'existe pas\u00a0: ce n'est ni un dossier ni un fichier "
                                       "(cherché depuis «\u00a0%2\u00a0»).\nOuvrez le dossier d'une partie pour "
                                       "commencer.")
                            .arg(tape, QDir::toNativeSeparators(QDir::currentPath())));
}

// A refused folder changes neither the recent list nor dossier().
bool accueil::essayer(const QString& dossier)
{
    const QString raison = verifier_(dossier);
    if (raison.isEmpty()) {
        recents_.ajouter(dossier);
        // Set before accept(), so that dossier() is already filled for whoever is told that the
        // window closed.
        choisi_ = QDir::cleanPath(QFileInfo(dossier).absoluteFilePath());
        accept();
        return true;
    }
    const QString texte = QStringLiteral("Impossible d'ouvrir une partie dans le dossier «\u00a0%1\u00a0»\u00a0:\n%2\n\n"
                                         "Choisissez un autre dossier.")
                              .arg(QDir::toNativeSeparators(dossier), raison);
    // Written before the warning, which by default blocks until dismissed; the reason then remains
    // in the window until another refusal replaces it.
    lblRaison->setText(QStringLiteral("«\u00a0%1\u00a0»\u00a0: %2").arg(QDir::toNativeSeparators(dossier), raison));
    lblRaison->show();
    avertir(texte);
    return false;
}

bool accueil::eventFilter(QObject* objet, QEvent* evenement)
{
    // Return in the list opens the recent game itself; left alone, the key
    // would also reach the dialog and press the default button.
    if (objet == lstRecents && evenement->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        // Key_Return is the main key, Key_Enter the one on the numeric pad.
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            ouvrir_recent(lstRecents->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}

} // namespace vorlan
