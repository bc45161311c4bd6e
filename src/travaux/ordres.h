#pragma once

#include "travaux/bilan.h"

#include <QString>

namespace vorlan {

class partie;

// The orders of the file `fichier` played on the game of `p` from where it
// stands, every line starting at difficulty 1, then the vehicles saved
// ("cars_cur.txt"). The output holds each contact
// (contact;PHASE;COMMANDE;VÉHICULE;TOUCHÉ) then each pose
// (pose;VÉHICULE;X;Y;CAP). A text with faults plays nothing: its faults,
// one a line, are the failure, and the status says `fautes`.
bilan jouer_fichier_ordres(partie& p, const QString& fichier);

} // namespace vorlan
