#pragma once

#include "app/ligne_commande.h"
#include "files/resultat.h"

#include <QStringList>

namespace vorlan {

// The exports run from the command line without a window (--vues, --image,
// --courrier):
// the game of the folder loaded as at start-up, shown at the start zoom or
// at `--zoom K` times it, and the files written as the window's commands
// write them. `ecrits` receives the paths written and `avertissements` what
// the loading had to tell (the window's messages). A reading of a piece
// file that stopped before its end fails with that message and writes
// nothing, unless --partiel was given.
resultat executer_lot(const options& o, QStringList& ecrits, QStringList& avertissements);

// --ordres: the orders file played on the game of the folder from the
// positions the window's "Reprendre" gives (the start ones with --depart),
// "cars_cur.txt" saved and the journal written. `sortie` gets the
// contact and pose lines, `erreurs` the faults or the failure. Returns 0
// when played, 2 when the text has faults, 1 when the game or the file
// cannot be read.
int executer_ordres(const options& o, QString& sortie, QString& erreurs);

} // namespace vorlan
