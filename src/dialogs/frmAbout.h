#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace vorlan {

// The about box: title, version, a short description, and a button that
// starts the desktop's system-information viewer. Modal.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    static QString titre() { return QStringLiteral("Vorlan"); }
    // "Version " major "." minor "." revision.
    static QString version();

    // The "&Infos système..." command: starts the first viewer of candidats
    // found that starts; otherwise shows the French message. Returns whether
    // one started.
    bool infos_systeme();

    // Viewers tried in order, by program name.
    QStringList candidats;
    // Folders searched for them; empty means the PATH.
    QStringList chemins;
    // Starts a program, detached, without a shell (tests replace it).
    std::function<bool(const QString& programme)> lanceur;
    // Shows the message when no viewer starts (tests replace it).
    std::function<void(const QString& message)> signaler;

    static QString message_indisponible()
    {
        return QStringLiteral("Les informations système ne sont pas disponibles actuellement");
    }

private:
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};

} // namespace vorlan
