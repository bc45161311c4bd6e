#include "app/guide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Where the build puts things; the default is that of a /usr install.
#ifndef VORLAN_DOC_RELATIF
#define VORLAN_DOC_RELATIF "../share/doc/vorlan"
#endif

namespace vorlan {

QString chercher_guide(const QString& dossier_programme)
{
    const QString nom = QStringLiteral("guide.md");
    const QString installe = QDir::cleanPath(QDir(dossier_programme).filePath(QStringLiteral(VORLAN_DOC_RELATIF "/guide.md")));
    if (QFileInfo(installe).isFile())
        return installe;
#if defined(VORLAN_DOSSIER_CONSTRUCTION) && defined(VORLAN_DOCS_SOURCE)
    // A program still in its build tree opens the guide of its source tree.
    const QString construction = QDir::cleanPath(QStringLiteral(VORLAN_DOSSIER_CONSTRUCTION));
    const QString ici = QDir::cleanPath(QDir(dossier_programme).absolutePath());
    const QString source = QDir(QStringLiteral(VORLAN_DOCS_SOURCE)).filePath(nom);
    if ((ici == construction || ici.startsWith(construction + QLatin1Char('/'))) && QFileInfo(source).isFile())
        return QDir::cleanPath(source);
#endif
    const QString ailleurs =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("doc/vorlan/") + nom);
    return ailleurs.isEmpty() ? QString() : QDir::cleanPath(ailleurs);
}

QString fichier_guide()
{
    return chercher_guide(QCoreApplication::applicationDirPath());
}

} // namespace vorlan
