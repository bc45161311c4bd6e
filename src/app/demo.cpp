#include "app/demo.h"

#include "files/dossier_sur.h"

#include "game/chargement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QCoreApplication>

// Where the build puts things; the defaults are those of a /usr install.
#ifndef VORLAN_DEMO_RELATIF
#define VORLAN_DEMO_RELATIF "../share/vorlan/demo"
#endif

namespace vorlan {

namespace {

// One file through QSaveFile: a failed copy leaves the old file whole. A
// file new to the folder (the copy after renouveler_demo emptied it) has no
// old one to keep: it is written straight, without the sync that QSaveFile
// makes at every file, a good part of the start-up of the demo.
QString copier_fichier(const QString& de, const QString& vers)
{
    QFile entree(de);
    if (!entree.open(QIODevice::ReadOnly))
        return entree.errorString();
    const QByteArray octets = entree.readAll();
    if (entree.error() != QFileDevice::NoError)
        return entree.errorString();
    if (!QFileInfo::exists(vers)) {
        QFile sortie(vers);
        // NewOnly: never through something planted there meanwhile.
        if (!sortie.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return sortie.errorString();
        if (sortie.write(octets) != octets.size() || !sortie.flush())
            return sortie.errorString();
        sortie.close();
        if (sortie.error() != QFileDevice::NoError)
            return sortie.errorString();
        return {};
    }
    QSaveFile sortie(vers);
    if (!sortie.open(QIODevice::WriteOnly))
        return sortie.errorString();
    if (sortie.write(octets) != octets.size() || !sortie.commit())
        return sortie.errorString();
    return {};
}

} // namespace

// Makes all its checks before it creates anything. It merges into an existing folder: files of the
// same name are replaced, others stay. The first failure stops it and leaves what was already
// copied.
resultat copier_demo(const QString& source, const QString& destination)
{
    if (source.isEmpty()) // what dossier_demo() gives when none is installed
        return resultat::echec(QStringLiteral("Partie de démonstration introuvable : elle n'est pas installée "
                                              "(dossier share/vorlan/demo)."));
    const QFileInfo s(source);
    if (!s.isDir())
        return resultat::echec(QStringLiteral("Partie de démonstration introuvable : le dossier « %1 » n'existe pas.").arg(source));
    if (!est_un_jeu(source))
        return resultat::echec(QStringLiteral("Le dossier « %1 » ne contient pas de partie de démonstration (pas de « config.txt »).")
                    .arg(source));
    // Both paths are made absolute and cleaned so that they can be compared as text:
    // "demo/../demo" and "demo" come out the same.
    const QString de = QDir::cleanPath(s.absoluteFilePath());
    const QString vers = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    if (de == vers)
        return resultat::echec(QStringLiteral("La copie de la partie de démonstration irait sur la partie elle-même (« %1 »).")
                    .arg(source));
    // The added slash keeps siblings apart: "/a/demo2" starts with "/a/demo" but is not inside it,
    // while "/a/demo/x" is. A copy inside the source would be walked by the iterator while it
    // grows.
    if (vers.startsWith(de + QLatin1Char('/')))
        return resultat::echec(QStringLiteral("La copie de la partie de démonstration irait à l'intérieur de la partie elle-même "
                               "(« %1 »).")
                    .arg(destination));
    if (QFileInfo(vers).exists() && !QFileInfo(vers).isDir())
        return resultat::echec(QStringLiteral("Impossible de copier la partie de démonstration : « %1 » existe et n'est pas un dossier.")
                    .arg(destination));
    if (!QDir().mkpath(vers))
        return resultat::echec(QStringLiteral("Impossible de créer le dossier « %1 » pour la partie de démonstration.").arg(destination));

    QDirIterator it(de, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QFileInfo f = it.fileInfo();
        // With de "/usr/share/vorlan/demo", the entry "/usr/share/vorlan/demo/a/b.txt" gives
        // "a/b.txt", which is then placed under vers.
        const QString relatif = QDir(de).relativeFilePath(chemin);
        const QString cible = QDir(vers).filePath(relatif);
        // Tested before isDir(), which is also true for a link to a folder.
        if (f.isSymLink())
            continue; // the shipped demo holds none; never follow one out of it
        // Folders are entries of their own, so empty ones are copied too. QSaveFile does not
        // create a missing parent folder.
        if (f.isDir()) {
            if (!QDir().mkpath(cible))
                return resultat::echec(QStringLiteral("Impossible de créer le dossier « %1 » pour la partie de démonstration.")
                            .arg(cible));
            continue;
        }
        const QString raison = copier_fichier(chemin, cible);
        if (!raison.isEmpty())
            return resultat::echec(QStringLiteral("Impossible de copier « %1 » vers « %2 » : %3").arg(chemin, cible, raison));
    }
    return resultat::succes();
}

namespace {

// Left in each copy, so that the next one knows the folder is its own to empty.
const QString marque_copie = QStringLiteral(".vorlan-demo");

} // namespace

resultat renouveler_demo(const QString& source, const QString& destination)
{
    // The source is checked before anything is removed: a missing demo must
    // not cost the referee his old copy.
    if (source.isEmpty() || !est_un_jeu(source))
        return copier_demo(source, destination);
    // Neither the source, nor a folder inside it or holding it, is emptied:
    // that would lose the demo itself. copier_demo refuses the first two.
    const QString de = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    const QString vers = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    if (de == vers || vers.startsWith(de + QLatin1Char('/')) || de.startsWith(vers + QLatin1Char('/')))
        return copier_demo(source, destination);
    const QFileInfo d(vers);
    if (d.isDir()) {
        QDir dossier(vers);
        const bool vide = dossier.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        const bool a_nous = d.fileName() == QStringLiteral("vorlan-demo") || QFileInfo::exists(dossier.filePath(marque_copie));
        if (!vide && a_nous) {
            // Removed without following a link, at the top (a planted link
            // to a folder of the user's) or anywhere below.
            if (const resultat r = supprimer_arbre(d.absolutePath(), vers); !r)
                return resultat::echec(QStringLiteral("Impossible de vider « %1 » pour une nouvelle copie de la partie de "
                                                      "démonstration : %2")
                                           .arg(destination, r.message));
        } else if (!vide && !a_nous) {
            return resultat::echec(QStringLiteral("Le dossier « %1 » n'est pas vide et ne vient pas d'une copie de la partie de "
                                                  "démonstration : Vorlan ne le vide pas. Choisissez un autre dossier "
                                                  "(VORLAN_DEMO_DIR).")
                                       .arg(destination));
        }
    }
    const resultat r = copier_demo(source, destination);
    if (!r)
        return r;
    QFile marque(QDir(destination).filePath(marque_copie));
    if (!marque.open(QIODevice::WriteOnly))
        return resultat::echec(QStringLiteral("Impossible d'écrire « %1 » : %2").arg(marque.fileName(), marque.errorString()));
    return resultat::succes();
}

QString chercher_demo(const QString& dossier_programme)
{
    const QDir programme(dossier_programme);
    // With the default, a program in "/usr/bin" gives "/usr/share/vorlan/demo".
    const QString installee = QDir::cleanPath(programme.filePath(QStringLiteral(VORLAN_DEMO_RELATIF)));
    if (est_un_jeu(installee))
        return installee;
#if defined(VORLAN_DOSSIER_CONSTRUCTION) && defined(VORLAN_DEMO_SOURCE)
    // A program still in its build tree runs the demo of its source tree.
    const QString construction = QDir::cleanPath(QStringLiteral(VORLAN_DOSSIER_CONSTRUCTION));
    const QString ici = QDir::cleanPath(programme.absolutePath());
    // Accepts the build folder itself or a folder below it.
    if ((ici == construction || ici.startsWith(construction + QLatin1Char('/'))) &&
        est_un_jeu(QStringLiteral(VORLAN_DEMO_SOURCE)))
        return QDir::cleanPath(QStringLiteral(VORLAN_DEMO_SOURCE));
#endif
    // The first data folder that holds the demo game, not merely its folder.
    for (const QString& d : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                      QStringLiteral("vorlan/demo"), QStandardPaths::LocateDirectory))
        if (est_un_jeu(d))
            return QDir::cleanPath(d);
    return {};
}

QString dossier_demo()
{
    // Needs a living QCoreApplication, which supplies the program's path.
    return chercher_demo(QCoreApplication::applicationDirPath());
}

// An empty variable counts as unset. The final "vorlan-demo" must stay the name that
// renouveler_demo recognises.
QString dossier_copie_demo()
{
    const QString choisi = qEnvironmentVariable("VORLAN_DEMO_DIR");
    if (!choisi.isEmpty())
        return choisi;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty())
        cache = QDir(QDir::homePath()).filePath(QStringLiteral(".cache"));
    return QDir(cache).filePath(QStringLiteral("vorlan-demo"));
}

resultat_de<QString> preparer_demo()
{
    const QString copie = dossier_copie_demo();
    const resultat r = renouveler_demo(dossier_demo(), copie);
    if (!r)
        return resultat_de<QString>::echec(r.message);
    return resultat_de<QString>::succes(copie);
}

} // namespace vorlan
