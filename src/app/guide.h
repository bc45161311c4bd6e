#pragma once

#include <QString>

namespace vorlan {

// The referee's guide (guide.md) for a program in `dossier_programme`: next
// to an installed program its share/doc/vorlan/guide.md, from a build tree
// the source tree's docs/guide.md, otherwise the first vorlan guide of the
// system's data folders. Empty when there is none.
QString chercher_guide(const QString& dossier_programme);

// chercher_guide for the running program.
QString fichier_guide();

} // namespace vorlan
