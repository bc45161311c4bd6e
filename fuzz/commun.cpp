#include "commun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vorlan::fuzz {

namespace {

// TMPDIR when set (the campaign script points it at a scratch folder it
// removes), else in memory when the system offers it: a safe save syncs the
// disk, which would otherwise cost more than the reading under test.
QString modele_dossier()
{
    if (!qEnvironmentVariableIsEmpty("TMPDIR"))
        return QDir::temp().filePath(QStringLiteral("vorlan-fuzz-XXXXXX"));
    const QDir memoire(QStringLiteral("/dev/shm"));
    if (memoire.exists() && QFileInfo(memoire.path()).isWritable())
        return memoire.filePath(QStringLiteral("vorlan-fuzz-XXXXXX"));
    return QDir::temp().filePath(QStringLiteral("vorlan-fuzz-XXXXXX"));
}

} // namespace

QString chemin_temporaire(const QString& nom)
{
    static QTemporaryDir dossier(modele_dossier());
    VERIFIER(dossier.isValid());
    return dossier.filePath(nom);
}

QByteArray lire_tout(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace vorlan::fuzz
