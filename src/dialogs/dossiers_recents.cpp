/*
 * Keeps the recent folders as one string list in an INI settings store. Reading goes through
 * liste(), which filters what is stored. Adding and removing start from that filtered list, change
 * it and write it back whole through ecrire(), which syncs at once.
 */
#include "dialogs/dossiers_recents.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vorlan {

namespace {

const QString cle = QStringLiteral("parties/recentes");

// One spelling per folder, so that "a/b/" and "a/./b" are the same entry.
QString normaliser(const QString& dossier)
{
    return QDir::cleanPath(QFileInfo(dossier).absoluteFilePath());
}

} // namespace

dossiers_recents::dossiers_recents(const QString& fichier)
    : reglages_(fichier.isEmpty()
                    ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                  QStringLiteral("vorlan"), QStringLiteral("vorlan"))
                    : std::make_unique<QSettings>(fichier, QSettings::IniFormat))
{
}

dossiers_recents::~dossiers_recents() = default;

QStringList dossiers_recents::liste() const
{
    // A hand-edited or damaged settings file may hold anything: keep only
    // distinct, non-empty names, at most `maximum`.
    QStringList propre;
    for (const QString& d : reglages_->value(cle).toStringList()) {
        if (d.trimmed().isEmpty() || propre.contains(d))
            continue;
        propre << d;
        if (propre.size() == maximum)
            break;
    }
    return propre;
}

void dossiers_recents::ajouter(const QString& dossier)
{
    if (dossier.trimmed().isEmpty())
        return;
    const QString d = normaliser(dossier);
    QStringList l = liste();
    // Removing before prepending moves a folder already listed to the front: with a, b, c stored,
    // adding c gives c, a, b.
    l.removeAll(d);
    l.prepend(d);
    while (l.size() > maximum)
        l.removeLast();
    ecrire(l);
}

void dossiers_recents::retirer(const QString& dossier)
{
    QStringList l = liste();
    // Both spellings are removed: an entry edited by hand as "a/b/" matches the text as given, not
    // its normalised form.
    l.removeAll(dossier);
    l.removeAll(normaliser(dossier));
    ecrire(l);
}

void dossiers_recents::ecrire(const QStringList& dossiers)
{
    reglages_->setValue(cle, dossiers);
    reglages_->sync();
}

} // namespace vorlan
