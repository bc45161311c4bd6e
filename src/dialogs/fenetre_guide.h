#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace vorlan {

// The referee's guide shown inside the program: its Markdown text with its
// pictures, links followed within the guide, whatever viewer the desktop has.
class fenetre_guide : public QDialog {
    Q_OBJECT
public:
    // The guide file `guide` (guide.md, its pictures beside it).
    explicit fenetre_guide(const QString& guide, QWidget* parent = nullptr);

    QTextBrowser* texte() const { return texte_; }

private:
    QTextBrowser* texte_ = nullptr;
};

} // namespace vorlan
