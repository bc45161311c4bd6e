#pragma once

#include "game/jeu.h"
#include "journal/lire_journal.h"

#include <QString>

namespace vorlan::essai {

// A 48 x 32 inch game in `dossier` whose board picture is 48 x 32 pixels,
// white with a black wall at x = 23 to 25 inches from y = 6 to 26: Alpha
// (blue) and Bravo (green) stand left of the wall, Charlie (magenta) behind
// it. Its journal holds one turn: Alpha advances twice, Charlie (unseen by
// Alpha throughout) moves three times, Bravo once.
void ecrire_partie(const QString& dossier);
// Then a second turn: Alpha turns left (three mouse pivot steps), the crate
// of the scenery is dragged, Charlie moves once.
void jouer_second_tour(const QString& dossier);
// The game as loaded from the folder, and its journal.
jeu charger(const QString& dossier);
journal_lu journal(const QString& dossier);

inline constexpr QRgb bleu = 0xff0000ffu;
inline constexpr QRgb vert = 0xff00a000u;
inline constexpr QRgb magenta = 0xffff00ffu;

} // namespace vorlan::essai
