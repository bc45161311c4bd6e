#include "dialogs/frmWait.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vorlan {

frmWait::frmWait(QWidget* parent)
    // A tool window stays out of the task bar; without title hints it has no
    // title-bar buttons.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWait"));
    setModal(false);
    // The board keeps the keyboard while the box shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(211, 89); // 3165 x 1335 twips

    QPalette fond = palette();
    fond.setColor(QPalette::Window, couleur_fond());
    setPalette(fond);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Veuillez patienter pendant le chargement de l'image"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    colorer();
    cmdInterrompre = new QPushButton(QStringLiteral("&Interrompre"), this);
    cmdInterrompre->setObjectName(QStringLiteral("cmdInterrompre"));
    cmdInterrompre->hide();
    connect(cmdInterrompre, &QPushButton::clicked, this, [this] {
        interrompu_ = true;
        cmdInterrompre->setEnabled(false);
    });
    auto* tout = new QVBoxLayout(this);
    tout->setContentsMargins(8, 8, 8, 8);
    tout->addWidget(Label1);
    tout->addWidget(cmdInterrompre, 0, Qt::AlignHCenter);
    centrer();
}

void frmWait::proposer_interruption(bool oui)
{
    interrompu_ = false;
    cmdInterrompre->setEnabled(true);
    cmdInterrompre->setVisible(oui);
    // The box takes clicks only while its button is there.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFixedSize(211, oui ? 89 + cmdInterrompre->sizeHint().height() + 6 : 89);
    centrer();
}

QString frmWait::texte() const
{
    return Label1->text();
}

void frmWait::colorer()
{
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, couleur_texte());
    Label1->setPalette(p);
}

void frmWait::centrer()
{
    QScreen* ecran = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    QRect zone = ecran->geometry();
    QRect cadre(QPoint(0, 0), size());
    cadre.moveCenter(zone.center());
    move(cadre.topLeft());
}

void frmWait::renommer(const QString& texte)
{
    Label1->setText(texte);
    colorer();
    centrer();
    show();
    raise();
    // The caller starts slow work next without returning to the event loop:
    // paint now so the text is visible during it.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vorlan
