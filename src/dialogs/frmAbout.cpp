/*
 * Builds a modal box of fixed texts and, from its second button, starts a desktop viewer. The
 * constructor fills the list of candidates and the default launcher. infos_systeme reads both at
 * each click, so a list or callback replaced after construction takes effect at once.
 */
#include "dialogs/frmAbout.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vorlan {

// Each arg() fills the lowest-numbered marker left, so the order of the calls matters: 1, 2 and 3
// give "Version 1.2.3".
QString frmAbout::version()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(VORLAN_VERSION_MAJOR)
        .arg(VORLAN_VERSION_MINOR)
        .arg(VORLAN_VERSION_PATCH);
}

// chemins and signaler stay empty here, which selects the PATH search and the message box in
// infos_systeme.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent),
      candidats{QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
                QStringLiteral("gnome-system-monitor"), QStringLiteral("xfce4-taskmanager")},
      lanceur([](const QString& programme) { return QProcess::startDetached(programme, {}); })
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("À propos de ") + titre());
    setModal(true);

    lblTitle = new QLabel(titre(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont grand = lblTitle->font();
    grand.setPointSizeF(grand.pointSizeF() * 1.8);
    grand.setBold(true);
    lblTitle->setFont(grand);

    lblVersion = new QLabel(version(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    lblDescription = new QLabel(
        QStringLiteral("Outil de l'arbitre pour les parties de combat de véhicules jouées par "
                       "courrier : plateau, manœuvres, tirs, dés et fichiers de vue de chaque "
                       "véhicule."),
        this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    cmdSysInfo = new QPushButton(QStringLiteral("&Infos système..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Dialog buttons are auto-default unless told otherwise: with the focus here, Enter would
    // start a viewer instead of pressing OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { infos_systeme(); });

    auto* textes = new QVBoxLayout;
    textes->addWidget(lblTitle);
    textes->addWidget(lblVersion);
    textes->addSpacing(8);
    textes->addWidget(lblDescription);
    textes->addStretch(1);

    auto* boutons = new QVBoxLayout;
    boutons->addWidget(cmdOK);
    boutons->addWidget(cmdSysInfo);
    boutons->addStretch(1);

    auto* tout = new QHBoxLayout(this);
    tout->addLayout(textes, 1);
    tout->addLayout(boutons);
    resize(420, 150);
}

bool frmAbout::infos_systeme()
{
    // A viewer that is found but fails to start does not end the search; the next name is tried.
    // An empty lanceur is tested first because calling it would throw.
    for (const QString& nom : candidats) {
        // Only a program actually found is started, and never through a shell.
        const QString programme = QStandardPaths::findExecutable(nom, chemins);
        if (!programme.isEmpty() && lanceur && lanceur(programme))
            return true;
    }
    if (signaler)
        signaler(message_indisponible());
    else {
        // exec() blocks until the user answers, so false is returned only after that.
        QMessageBox box(QMessageBox::NoIcon, titre(), message_indisponible(), QMessageBox::Ok, this);
        box.exec();
    }
    return false;
}

} // namespace vorlan
