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

    // The two texts of this version of the program.
    static QString historique();
    static QString reste_a_faire();
    // The same texts as a program numbered `numero` (of release
    // majeur.mineur) would show them: the releases up to it, newest first.
    static QString historique_jusqu_a(int majeur, int mineur, const QString& numero);
    static QString reste_a_faire_en(int majeur, int mineur, const QString& numero);

private:
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
};

} // namespace vorlan
