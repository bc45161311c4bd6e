/*
 * Resolves a file name against the game folder, leaving absolute names unchanged.
 */
#include "game/jeu.h"

#include <QDir>

namespace vorlan {

QString jeu::chemin(const QString& nom) const
{
    if (dossier.isEmpty() || QDir::isAbsolutePath(nom))
        return nom;
    return QDir(dossier).filePath(nom);
}

} // namespace vorlan
