#include "dialogs/fenetre_guide.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vorlan {

fenetre_guide::fenetre_guide(const QString& guide, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmguide"));
    setWindowTitle(QStringLiteral("Guide de l'arbitre"));
    // Modeless, so the referee can read while playing.
    setModal(false);
    auto* couche = new QVBoxLayout(this);
    texte_ = new QTextBrowser(this);
    texte_->setObjectName(QStringLiteral("Text1"));
    // Links inside the guide (its sections, its pictures) stay here; links
    // out of it go to the desktop.
    texte_->setOpenLinks(true);
    texte_->setOpenExternalLinks(true);
    texte_->setSearchPaths({QFileInfo(guide).absolutePath()});
    // The suffix tells the browser the text is Markdown.
    texte_->setSource(QUrl::fromLocalFile(QFileInfo(guide).absoluteFilePath()), QTextDocument::MarkdownResource);
    couche->addWidget(texte_);
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    boutons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fermer"));
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::close);
    couche->addWidget(boutons);
    resize(820, 680);
}

} // namespace vorlan
