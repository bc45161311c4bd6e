#pragma once

#include "files/resultat.h"
#include "view/fond.h"
#include "view/plateau.h"

#include <functional>

namespace vorlan {

// The piece's picture scaled to its size on a view of the board through the
// mapper `e` and turned to its heading: the image, its size, its place
// centred on the piece, and what it came from. A large picture is turned
// over `fils` threads (0: every core), with the same result.
image_piece rendre_image(const QImage& picture, const zepion& piece, const repere& e, int fils = 1);

// Render vehicle i's picture for the current zoom and heading into
// imgcars(i), then place it (and the same for scenery object i; nothing when
// objet_courant is 0).
void dessiner_voiture(plateau& p, int i);
void placer_voiture(plateau& p, int i);
void dessiner_objet(plateau& p, int i);
void placer_objet(plateau& p, int i);

// The full redraw: wipes the transient marks, draws the outlines, renders
// the selected pieces, lays every piece picture with AND, writes the names,
// and marks the selected vehicle and the pieces in contact when
// marque_selection is set.
// (The window stops its redraw timer after it.)
void rafraichir_plateau(plateau& p);

// The selection mark: four corner brackets just outside the selected
// vehicle's picture, in the transient layer, so that it never covers the
// picture and is found at a glance at every zoom.
void marquer_selection(plateau& p);

// The contact marks: a red outline just outside each piece in contact, in
// the transient layer.
void marquer_contacts(plateau& p);

// Every vehicle's picture, then every object's (none when objet_courant is
// 0), rendered as dessiner_voiture and dessiner_objet would, over `fils`
// threads (0: every core), the same whatever the count.
void rendre_pieces(plateau& p, int fils = 0);

// Rebuilds the persistent layer: board picture, grid, every piece rendered
// (rendre_pieces), the ghosts when fantomes is set, then `tirs` (drawn with
// the memory on) when afficher_tirs is set.
void reconstruire(plateau& p, const std::function<void()>& tirs, int fils = 0);
// reconstruire when zoom differs from zoom_rendu; true when it rebuilt.
bool reconstruire_si_zoom(plateau& p, const std::function<void()>& tirs, int fils = 0);

// The ghosts menu command: unchecked, the persistent layer is rebuilt
// without them at once; checked, the next rebuild lays them. The caller
// redraws.
void basculer_fantomes(plateau& p, bool garder, const std::function<void()>& tirs);

// Rebuilds the persistent layer as the bare board: board picture, and the
// grid when its mark is set (no ghosts, no shots). Shows the wait box with
// `texte` when it is not empty.
void repeindre_fond_nu(plateau& p, const QString& texte);

// The grid menu command: grid drawn over the persistent layer when the mark
// is now on, bare board rebuilt when it is off; then the full redraw.
void basculer_grille(plateau& p);

// The board as the window shows it after start-up and a zoom of `facteur`
// times "x1" for a window `largeur_fenetre` pixels wide: Map sized, the
// persistent layer built, the full redraw done.
void vue_initiale(plateau& p, int largeur_fenetre, double facteur = 1);

// "save image to img.bmp": both layers, without the selection mark, written
// as a BMP to `nom`; then the persistent layer is rebuilt bare, as after the
// command. The wait box shows while it writes.
resultat exporter_bmp(plateau& p, const QString& nom);

// The space bar's firing-arc lines of the selected vehicle (transient).
void tracer_lignes_de_tir(plateau& p);

} // namespace vorlan
