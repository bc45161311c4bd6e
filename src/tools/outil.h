#pragma once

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
    virtual void set_caption(const QString& texte) = 0;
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
};

// Mouse buttons and keys as bit sets: buttons 1 left, 2 right, 4 middle;
// keys 1 Shift, 2 Ctrl, 4 Alt.
enum : int { bouton_gauche = 1, bouton_droit = 2, bouton_milieu = 4 };
enum : int { touche_shift = 1, touche_ctrl = 2, touche_alt = 4 };

// The mouse tool state the main window keeps across events.
struct etat_souris {
    int outil = 0; // 0 selection; 1-3 fire line; 4-5 measurement
    bool deplacement_memorise = false;
    int compteur_traces = 0;
    float point1_x = 0, point1_y = 0; // view units (twips)
    float point2_x = 0, point2_y = 0;
    double angle_secteur = 0;
};

// The board view's MouseDown and MouseMove handlers; x, y in Map twips.
void mouse_down(plateau& p, etat_souris& e, hote_outils& hote, int button, int shift, float x,
                float y);
void mouse_move(plateau& p, etat_souris& e, hote_outils& hote, int button, int shift, float x,
                float y);

} // namespace vorlan
