#pragma once

#include "travaux/bilan.h"

#include <QString>

#include <functional>
#include <optional>

namespace vorlan {

class partie;
class plateau;

// The board as `vue` shows it at its zoom, written as "img.bmp" in the game's
// folder, and journaled.
bilan exporter_image(partie& p, plateau& vue);

// How the view files are written.
struct options_vues {
    double facteur = 1; // the view pictures at this many times their "x1" size
    // Each observer's name as his view is worked out (the window's caption).
    std::function<void(const QString&)> titre;
    // How far the views are (observers done, observers).
    std::function<void(int, int)> progres;
};

// "Save visible": the view file of every vehicle and beside each the picture
// of what its driver sees, as `vue` maps the board, then journaled. A factor
// that would make pictures past their pixel bound is refused first, naming
// the largest that fits. The caller redraws the board afterwards.
bilan ecrire_vues(partie& p, const plateau& vue, const options_vues& o = {});

// The turn shown in the view pictures' titles: the journal's, when the game
// keeps one (written by `p`, or left by an earlier run).
std::optional<int> tour_connu(const partie& p);

} // namespace vorlan
