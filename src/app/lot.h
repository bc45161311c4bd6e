#pragma once

#include "app/ligne_commande.h"

#include <QStringList>

namespace vorlan {

// The exports run from the command line without a window (--vues, --image):
// the game of the folder loaded as at start-up, shown at the start zoom or
// at `--zoom K` times it, and the files written as the window's commands
// write them. Returns the exit status; `ecrits` receives the paths written
// and `erreur` the French message of a failure.
int executer_lot(const options& o, QStringList& ecrits, QString& erreur);

} // namespace vorlan
