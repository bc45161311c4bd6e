#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace vorlan {

// The game folders opened lately, newest first, kept in the user's settings
// from one run to the next.
class dossiers_recents {
public:
    static constexpr int maximum = 8;

    // `fichier` names an INI file to keep them in (tests); empty: the user's
    // own settings of Vorlan.
    explicit dossiers_recents(const QString& fichier = {});
    ~dossiers_recents();

    QStringList liste() const;
    // Puts `dossier` first (once), dropping the oldest beyond `maximum`.
    void ajouter(const QString& dossier);
    void retirer(const QString& dossier);

private:
    void ecrire(const QStringList& dossiers);
    std::unique_ptr<QSettings> reglages_;
};

} // namespace vorlan
