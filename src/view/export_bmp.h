#pragma once

#include "files/resultat.h"
#include "view/picture_box.h"

#include <QString>

namespace vorlan {

// Writes the whole surface, both layers, as a 24-bit BMP of its pixel size,
// rendering it in bands so that a large surface is never held whole. Safe
// save: a failed write leaves the previous file as it was. On failure, a
// French sentence naming the file and the reason.
resultat enregistrer_bmp(const picture_box& surface, const QString& nom);

} // namespace vorlan
