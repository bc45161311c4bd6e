#pragma once

#include "app/ligne_commande.h"
#include "files/resultat.h"

#include <QStringList>

namespace vorlan {

// The exports run from the command line without a window (--vues, --image):
// the game of the folder loaded as at start-up, shown at the start zoom or
// at `--zoom K` times it, and the files written as the window's commands
// write them. `ecrits` receives the paths written and `avertissements` what
// the loading had to tell (the window's messages). A reading of a piece
// file that stopped before its end fails with that message and writes
// nothing, unless --partiel was given.
resultat executer_lot(const options& o, QStringList& ecrits, QStringList& avertissements);

} // namespace vorlan
