#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace vorlan {

// The wait box: a small borderless note shown while slow work runs on the
// user-interface thread. The caller hides or deletes it when done.
class frmWait : public QDialog {
    Q_OBJECT
public:
    explicit frmWait(QWidget* parent = nullptr);

    // Sets the text, shows the box without blocking and paints it at once.
    void renommer(const QString& texte);

    QString texte() const;

    // With `oui`, the box shows the button "Interrompre" (cmdInterrompre)
    // and takes the clicks the slow work lets through; interrompu() then
    // tells whether it was pressed since.
    void proposer_interruption(bool oui);
    bool interrompu() const { return interrompu_; }
    void interrompre() { interrompu_ = true; }

    // A dark desktop-like background, and the text in its 24-bit complement.
    static QColor couleur_fond() { return QColor(30, 40, 60); }
    static QColor couleur_texte() { return QColor::fromRgb(~couleur_fond().rgb() & 0xFFFFFFu); }

private:
    void centrer();
    void colorer();

    QLabel* Label1 = nullptr;
    QPushButton* cmdInterrompre = nullptr;
    bool interrompu_ = false;
};

} // namespace vorlan
