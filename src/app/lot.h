#pragma once

#include "app/ligne_commande.h"
#include "travaux/bilan.h"

namespace vorlan {

// The batch modes of the command line (--vues, --image, --courrier,
// --ordres): each opens the game of the folder in a `partie` as the window
// does (taken up where it stopped, or at the start with --depart), runs the
// job the window's command runs, and returns what it did. The exports leave
// the journal alone; the orders and the sending write it, as the window
// does.
bilan executer_lot(const options& o);

// What a batch run prints: the files written or the report on standard
// output, warnings and failures on the error output. Returns the exit
// status.
int rendre_compte(const options& o, const bilan& b);

} // namespace vorlan
