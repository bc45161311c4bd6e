#pragma once

#include "view/fond.h"
#include "view/plateau.h"

#include <functional>

namespace vorlan {

// Render vehicle i's picture for the current zoom and heading into
// imgcars(i), then place it (and the same for scenery object i; nothing when
// objet_courant is 0).
void dessiner_voiture(plateau& p, int i);
void placer_voiture(plateau& p, int i);
void dessiner_objet(plateau& p, int i);
void placer_objet(plateau& p, int i);

// The full redraw: wipes the transient marks, draws the outlines, renders
// the selected pieces, lays every piece picture with AND, writes the names,
// and marks the selected vehicle when marque_selection is set.
// (The window stops its redraw timer after it.)
void rafraichir_plateau(plateau& p);

// The selection mark: four corner brackets just outside the selected
// vehicle's picture, in the transient layer, so that it never covers the
// picture and is found at a glance at every zoom.
void marquer_selection(plateau& p);

// Rebuilds the persistent layer when zoom differs from zoom_rendu: board
// picture, grid, every piece rendered, the ghosts when fantomes is set, then
// `tirs` (drawn with the memory on) when afficher_tirs is set. Returns true
// when it rebuilt.
bool reconstruire_si_zoom(plateau& p, const std::function<void()>& tirs);

// Rebuilds the persistent layer as the bare board: board picture, and the
// grid when its mark is set (no ghosts, no shots). Shows the wait box with
// `texte` when it is not empty.
void repeindre_fond_nu(plateau& p, const QString& texte);

// The grid menu command: grid drawn over the persistent layer when the mark
// is now on, bare board rebuilt when it is off; then the full redraw.
void basculer_grille(plateau& p);

// The space bar's firing-arc lines of the selected vehicle (transient).
void tracer_lignes_de_tir(plateau& p);

} // namespace vorlan
