#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace vorlan {

// The quick help: a modeless list of the keyboard and mouse commands.
class frmhelp : public QDialog {
    Q_OBJECT
public:
    explicit frmhelp(QWidget* parent = nullptr);

    // Shows the one quick-help window, loading it if it is not loaded.
    static frmhelp* ouvrir(QWidget* parent = nullptr);
    // Unloads the quick help if it is open (the main window closing).
    static void fermer();
    // The open quick help, or nullptr.
    static frmhelp* instance();

    // The help, one entry per line, without line ends.
    static QStringList lignes();
    // The text box's content as loaded: every line followed by CR LF.
    const QString& texte() const { return texte_; }

private:
    QString texte_;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace vorlan
