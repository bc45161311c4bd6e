/*
 * Turns mouse presses and moves over the board into selections, shots, measurements and drags. The
 * state kept between events is etat_souris: a plain click advances its tool from one stage to the
 * next, and a move acts according to the held key, the button and that stage. Drag steps go
 * through the host, which changes the piece, and a red outline is then drawn on the map. Outlines
 * pile up until the host redraws the whole board, so a counter decides when to ask for it.
 */
#include "tools/outil.h"

#include "model/geometrie_piece.h"
#include "partie/ligne_etat.h"
#include "tools/tirs_outil.h"
#include "view/dessin.h"

namespace vorlan {

namespace {

constexpr QRgb rouge = 0xffff0000;

// The view point in board inches, with the view's size at this event.
point_pouces vers_plateau(const plateau& p, double x, double y)
{
    const repere e = p.echelle();
    return {e.x_plateau(x), e.y_plateau(y)};
}

void pas_voiture(plateau& p, etat_souris& e, hote_outils& hote, bool pivoter, point_pouces t)
{
    // Read before the flag is set, so only the first step of a gesture is `premier`. A press
    // leaves this flag alone, unlike geste_objet; mouse_move clears it on a move that is neither a
    // Shift nor a Ctrl one.
    const bool premier = !e.deplacement_memorise;
    e.deplacement_memorise = true;
    hote.activer_minuterie();
    hote.pas_geste(p.j, genre_piece::voiture, pivoter, t.x, t.y, premier);
    ++e.compteur_traces;
    // Drawn after the host's step, so that the outline shows the pose just reached.
    draw(p.j.voitures.Item(p.j.voiture_courante), p.Map, p.j.largeur_plateau,
         p.j.hauteur_plateau, rouge);
}

void pas_objet(plateau& p, etat_souris& e, hote_outils& hote, bool tourner, point_pouces t)
{
    const bool premier = !e.geste_objet;
    e.geste_objet = true;
    hote.activer_minuterie();
    hote.pas_geste(p.j, genre_piece::decor, tourner, t.x, t.y, premier);
    ++e.compteur_traces;
    draw(p.j.decors.Item(p.j.objet_courant), p.Map, p.j.largeur_plateau,
         p.j.hauteur_plateau, rouge);
}

} // namespace

void mouse_down(plateau& p, etat_souris& e, hote_outils& hote, int button, int shift, float x,
                float y)
{
    const int avant = p.j.voiture_courante;
    // A press, a key held or not, starts a new gesture of a scenery piece.
    if (button != 0)
        e.geste_objet = false;
    // Presses with a key held stop here: they belong to drags, and must neither change the
    // selection nor advance the armed tool.
    if (button == 0 || shift != 0)
        return;
    if (p.W() <= 0 || p.H() <= 0)
        return; // a view of no size shows nothing to click on

    const point_pouces t = vers_plateau(p, x, y);
    // The selection comes before the tool's own step, so a click made for a shot or a measurement
    // also selects the nearest vehicle.
    const int choisie = p.j.voitures.nearest(t.x, t.y);
    if (choisie != 0) { // no vehicle: nothing to select
        p.j.voiture_courante = choisie;
        if (choisie != avant)
            hote.rafraichir_plateau();
    }

    switch (e.outil) {
    case outil_souris::tir_attend_origine:
        // The shooter is the vehicle this click selects; the later clicks
        // select whatever lies nearest the aim and the arc.
        e.tireur = p.j.a_vehicule() ? p.j.voiture_courante : 0;
        e.point1_x = x;
        e.point1_y = y;
        e.outil = outil_souris::tir_attend_visee;
        break;
    case outil_souris::tir_attend_visee:
        clic_visee(p, e, hote, x, y);
        e.outil = outil_souris::tir_attend_arc;
        break;
    case outil_souris::tir_attend_arc:
        // True from clic_arc arms the next shot at once; false goes back to plain selection.
        e.outil = clic_arc(p, e, hote, x, y) ? outil_souris::tir_attend_origine : outil_souris::selection;
        break;
    case outil_souris::mesure_attend_depart:
        e.point1_x = x;
        e.point1_y = y;
        e.outil = outil_souris::mesure_en_cours;
        break;
    case outil_souris::mesure_en_cours:
        hote.rafraichir_plateau();
        hote.arreter_minuterie();
        e.outil = outil_souris::selection;
        break;
    case outil_souris::selection:
        break;
    }
}

void mouse_move(plateau& p, etat_souris& e, hote_outils& hote, int button, int shift, float x,
                float y)
{
    if (p.W() <= 0 || p.H() <= 0)
        return;
    const point_pouces t = vers_plateau(p, x, y);

    // The status line is withheld while a measurement runs.
    if (e.outil != outil_souris::mesure_en_cours && p.j.a_vehicule())
        hote.montrer_legende(ligne_etat(p.j, t.x, t.y, hote.separateur()));

    // The keys are compared whole, not as bits: Shift with Ctrl is 3, matches neither branch and
    // ends the drag. Likewise both buttons together make no step.
    if (shift == touche_shift) {
        if (p.j.a_vehicule() && (button == bouton_gauche || button == bouton_droit))
            pas_voiture(p, e, hote, button == bouton_droit, t);
    } else if (shift == touche_ctrl) {
        if (p.j.a_objet() && (button == bouton_gauche || button == bouton_droit))
            pas_objet(p, e, hote, button == bouton_droit, t);
    } else {
        // Any other move ends a drag.
        e.deplacement_memorise = false;
        e.geste_objet = false;
        // The leftover outlines are wiped before the elastic line or the measure is drawn, since a
        // redraw afterwards would erase it.
        if (e.compteur_traces > 0) {
            hote.rafraichir_plateau();
            e.compteur_traces = 0;
        }
        if (e.outil == outil_souris::tir_attend_visee || e.outil == outil_souris::tir_attend_arc)
            trait_elastique(p, e, hote, x, y);
        else if (e.outil == outil_souris::mesure_en_cours)
            pas_mesure(p, e, hote, x, y);
    }

    // In a long drag the eleventh outline brings the count to 11, which redraws the board and
    // starts again from 0.
    if (e.compteur_traces > 10) {
        hote.rafraichir_plateau();
        e.compteur_traces = 0;
    }
}

} // namespace vorlan
