#pragma once

#include "travaux/bilan.h"

#include "files/resultat.h"

#include <QString>

#include <functional>

namespace vorlan {

class partie;

// The orders of the file `fichier` played on the game of `p` from where it
// stands, every line starting at difficulty 1, then the vehicles saved
// ("cars_cur.txt"). The output holds each contact
// (contact;PHASE;COMMANDE;VÉHICULE;TOUCHÉ) then each pose
// (pose;VÉHICULE;X;Y;CAP). A text with faults plays nothing: its faults,
// one a line, are the failure, and the status says `fautes`.
// `avant_sauvegarde`, when given, may refuse the save (the command line's
// check that cars_cur.txt never goes back to older poses); the vehicles are
// then left unsaved and the failure says why.
bilan jouer_fichier_ordres(partie& p, const QString& fichier,
                           const std::function<resultat()>& avant_sauvegarde = {});

} // namespace vorlan
