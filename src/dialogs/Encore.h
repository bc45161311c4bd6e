#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace vorlan {

// The versions window: the program's change history and its list of
// wished features. Modal.
class Encore : public QDialog {
    Q_OBJECT
public:
    explicit Encore(QWidget* parent = nullptr);

    // The two texts as shipped.
    static QString historique();
    static QString reste_a_faire();

private:
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
};

} // namespace vorlan
