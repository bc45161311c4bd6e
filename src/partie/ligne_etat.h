#pragma once

#include "files/nombre.h"
#include "game/jeu.h"

#include <QChar>
#include <QString>

namespace vorlan {

// The range modifier shown for a distance d: "+4" under 1 inch, else
// -floor(d / 4) as a whole number.
QString modificateur_portee(double d);

// The window title while the pointer moves over the board: the selected
// vehicle's name and pose, its distance to the board point (X, Y) inches
// with the range modifier, and the difficulty. Empty with no vehicle.
QString ligne_etat(const jeu& j, double X, double Y, QChar sep);

} // namespace vorlan
