#pragma once

#include "view/picture_box.h"

#include <QString>

namespace vorlan {

// Writes the whole surface, both layers, as a 24-bit BMP of its pixel size,
// rendering it in bands so that a large surface is never held whole. Safe
// save: a failed write leaves the previous file as it was. On failure returns
// false with a French sentence naming the file and the reason.
bool enregistrer_bmp(const picture_box& surface, const QString& nom, QString* erreur);

} // namespace vorlan
