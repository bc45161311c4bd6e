#pragma once

#include "tools/outil.h"
#include "view/picture_box.h"
#include "view/plateau.h"

#include <QRgb>

namespace vorlan {

inline constexpr QRgb rouge_clair = 0xffff8080; // RGB(255, 128, 128)
inline constexpr QRgb bleu_clair = 0xff8080ff;  // RGB(128, 128, 255)

// The fan of radius r from (ox, oy) between the directions a and b (view
// radians): 300 lines, the i-th at a + (b - a) * i / 300, i = 1..300.
void dessiner_eventail(picture_box& im, double ox, double oy, double r, double a, double b,
                       QRgb couleur);

// One kept shot in view units: the aim line in light blue and the fan of
// half-opening S about it in light red (301 lines), then a refresh.
void dessiner_tir(picture_box& im, double x1, double y1, double x2, double y2, double S);

// Reads the shots file and draws every shot into Map's persistent layer,
// stopping at a shot whose origin and aim share the same view x.
void relire_tirs(plateau& p, hote_outils& hote);

// "afficher les tirs": inverts the mark; shows the kept shots, or rebuilds
// the bare board without them; then the full redraw.
void afficher_tirs(plateau& p, hote_outils& hote);

// "effacer le fichier de tir": empties the shots file; nothing is redrawn.
void effacer_tirs(hote_outils& hote);

// "mesurer une distance" and "ajouter tir": arm a tool, abandoning any other.
void armer_mesure(etat_souris& e);
void armer_tir(etat_souris& e);

// Tool steps of the mouse handlers, at the view point (x, y) twips.
void clic_visee(plateau& p, etat_souris& e, hote_outils& hote, double x, double y);
// Returns the answer to "veux tu faire un autre tir ?".
bool clic_arc(plateau& p, etat_souris& e, hote_outils& hote, double x, double y);
void trait_elastique(plateau& p, const etat_souris& e, hote_outils& hote, double x, double y);
void pas_mesure(plateau& p, const etat_souris& e, hote_outils& hote, double x, double y);

// A colour from three successive random draws, each component the nearest
// whole number to 255 times its draw.
QRgb couleur_aleatoire(hote_outils& hote);

// The names a fire line is journaled with: the shooter (vehicle `tireur`,
// empty when it names none) and the piece under the aimed point (X, Y)
// inches, a vehicle other than the shooter before a scenery piece (empty
// when none); a piece with no name is "véhicule 2", "décor 1".
QString nom_tireur(const jeu& j, int tireur);
QString nom_cible(const jeu& j, int tireur, double X, double Y);

// S brought into (-PI, PI], so the fan covers the narrow arc.
double normaliser_ouverture(double S);

} // namespace vorlan
