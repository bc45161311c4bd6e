#pragma once

#include "files/tirs.h"
#include "partie/partie.h"
#include "view/plateau.h"

#include <QChar>
#include <QString>

namespace vorlan {

// What the mouse tools need from the main window.
class hote_outils {
public:
    virtual ~hote_outils() = default;
    // The full redraw; it also stops the redraw timer.
    virtual void rafraichir_plateau() = 0;
    virtual void activer_minuterie() = 0;  // enable `redessiner`
    virtual void arreter_minuterie() = 0;  // disable `redessiner`
    virtual void montrer_legende(const QString& texte) = 0;
    // A modal Yes/No box; true for Yes.
    virtual bool question(const QString& prompt, const QString& titre) = 0;
    // The next uniform random number in [0, 1).
    virtual double aleatoire() = 0;
    // A French error message for the user (a message box in the window).
    virtual void erreur(const QString& message) = 0;
    // The user's decimal separator.
    virtual QChar separateur() const = 0;
    // The shots file, normally "tirs.txt" in the working directory.
    virtual QString fichier_tirs() const { return QStringLiteral("tirs.txt"); }
    // A fire line was drawn to its arc: the shot in board inches, whether it
    // was kept in the shots file, whether another one follows, the name of
    // the vehicle that fired and that of the piece under the aimed point
    // (empty when none).
    virtual void tir_trace(const tir& /*t*/, bool /*garde*/, bool /*autre*/, const QString& /*tireur*/,
                           const QString& /*cible*/)
    {
    }
    // One step of a drag or a pivot of the selected piece of the game `j`
    // (see partie::pas_geste). A host with a game in progress runs it there,
    // which journals it; this one moves the piece alone.
    virtual void pas_geste(jeu& j, genre_piece genre, bool pivoter, double X, double Y, bool premier)
    {
        appliquer_pas(j, genre, pivoter, X, Y, premier);
    }
};

// Mouse buttons and keys as bit sets: buttons 1 left, 2 right, 4 middle;
// keys 1 Shift, 2 Ctrl, 4 Alt.
enum : int { bouton_gauche = 1, bouton_droit = 2, bouton_milieu = 4 };
enum : int { touche_shift = 1, touche_ctrl = 2, touche_alt = 4 };

// What a click on the board does next.
enum class outil_souris {
    selection,            // select the nearest vehicle
    tir_attend_origine,   // "ajouter tir": the next click sets the shot's origin
    tir_attend_visee,     // then its aim point
    tir_attend_arc,       // then the edge of its arc
    mesure_attend_depart, // "mesurer une distance": the next click sets the start
    mesure_en_cours,      // measuring from the start; the next click ends it
};

// The mouse tool state the main window keeps across events.
struct etat_souris {
    outil_souris outil = outil_souris::selection;
    bool deplacement_memorise = false;
    // A scenery piece's drag or pivot goes on: no press and no plain move
    // since its last step (the journal bounds its gestures there).
    bool geste_objet = false;
    int tireur = 0; // the vehicle the origin's click selected, 1-based; 0 for none
    int compteur_traces = 0;
    float point1_x = 0, point1_y = 0; // view units (twips)
    float point2_x = 0, point2_y = 0;
    double angle_secteur = 0;
};

// A button pressed and the pointer moved over the board; x, y in Map twips.
void mouse_down(plateau& p, etat_souris& e, hote_outils& hote, int button, int shift, float x,
                float y);
void mouse_move(plateau& p, etat_souris& e, hote_outils& hote, int button, int shift, float x,
                float y);

} // namespace vorlan
