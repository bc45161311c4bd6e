#pragma once

#include "travaux/bilan.h"

#include <QString>

namespace vorlan {

class partie;

// How the command line opens a game for one job.
struct ouverture_lot {
    QString dossier; // empty: the working folder
    QString fichier_voitures = QStringLiteral("cars.txt");
    QString fichier_decors = QStringLiteral("decors.txt");
    bool depart = false;           // the start positions, not the game taken up
    bool voitures_nommees = false; // the referee named the vehicle file: no save offered instead
    bool partiel = false;          // a piece file read in part is still played, and may be saved over
    bool ecrire_journal = true;    // false for the exports, which change nothing of the game
};

// Opens the game of a folder into `p` as the window does, the take-up
// question answered by `depart`: the positions the window's "Reprendre"
// gives (the save newer than the start file, then the journal's moves past
// the last save), or the start ones. What the opening tells goes into the
// warnings. A piece file whose reading stopped before its end fails, writing
// nothing, unless `partiel`.
bilan ouvrir_en_lot(partie& p, const ouverture_lot& o);

// Empty when nobody else holds the game of `dossier`; otherwise the French
// refusal of a job that would change it while a window holds it (`quoi`:
// "le courrier n'a pas été envoyé.").
QString partie_tenue(const QString& dossier, const QString& quoi);

} // namespace vorlan
