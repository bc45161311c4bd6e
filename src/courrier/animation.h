#pragma once

#include "courrier/tour_vu.h"

#include <QByteArray>
#include <QChar>
#include <QRgb>

#include <vector>

namespace vorlan {

class palette_gif;

// The marks the animation draws in colours of their own.
inline constexpr QRgb couleur_trace = qRgb(255, 120, 0); // his path
inline constexpr QRgb couleur_contour = qRgb(255, 0, 0); // his outline and the names

// The colours every animation keeps exactly, beside the board's: the title
// band, white, black, the ring, the trail, the outline, the background.
std::vector<QRgb> couleurs_fixes_animation(const tour_vu& t);

// His palette: chosen from what his frames show (the board with the
// scenery he knows, in light and in shade, himself and the vehicles he
// sees), so that no entry holds the colour of a vehicle he never sees.
palette_gif palette_pilote(const tour_vu& t, const vue_pilote& v);

// The turn as the driver of `v` saw it, as a looping GIF in his own
// palette: one frame for each of his moments (vue_pilote::images), the
// board shaded where he could not see from his pose then, his path so far,
// the vehicles he saw then and himself, a title band above. Empty when the
// encoder failed.
QByteArray animation_pilote(const tour_vu& t, const vue_pilote& v, const journal_lu& journal);

} // namespace vorlan
