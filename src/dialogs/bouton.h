#pragma once

#include <QPushButton>
#include <QString>

namespace vorlan {

// A push button of a tool window, found by its name, that Return in the
// window's text never presses.
inline QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setAutoDefault(false);
    return b;
}

} // namespace vorlan
