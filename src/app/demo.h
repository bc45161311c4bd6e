#pragma once

#include "files/resultat.h"

#include <QString>

namespace vorlan {

// Copies the demo game `source` (a folder holding "config.txt") into
// `destination`, made if needed. Files of the same name are replaced, others
// left alone, so a referee's saves in the scratch copy survive a new copy.
// Copies are writable by their owner even when the source is read-only.
resultat copier_demo(const QString& source, const QString& destination);

// A fresh copy of the demo game in `destination`: what an earlier copy left
// there (saves, journal, exports) is removed first, so nothing of an earlier
// evening is offered. Only a folder that is absent, empty, named
// "vorlan-demo" or marked by an earlier copy is emptied; any other is left
// whole and refused.
resultat renouveler_demo(const QString& source, const QString& destination);

// The demo game shipped with the program, for a program in the folder
// `dossier_programme`: next to an installed program its share/vorlan/demo,
// from a build tree the source tree's examples/demo, otherwise the first
// vorlan/demo of the system's data folders. Empty when none holds a game.
QString chercher_demo(const QString& dossier_programme);

// chercher_demo for the running program.
QString dossier_demo();

// Where --demo puts its copy: $VORLAN_DEMO_DIR, otherwise
// ${XDG_CACHE_HOME:-$HOME/.cache}/vorlan-demo.
QString dossier_copie_demo();

// A fresh demo (renouveler_demo) in dossier_copie_demo(): on success the
// copy's folder; on failure the French reason.
resultat_de<QString> preparer_demo();

} // namespace vorlan
