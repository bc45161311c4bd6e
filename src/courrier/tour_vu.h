#pragma once

#include "export/ombre.h"
#include "export/visibles.h"
#include "files/resultat.h"
#include "game/jeu.h"
#include "game/repere.h"
#include "view/plateau.h"

#include <QHash>
#include <QImage>
#include <QRgb>
#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace vorlan {

struct journal_lu;

// One moment of the turn as it finally stands: its start, or right after a
// move that the history of undo and redo keeps (a mouse gesture is one
// moment, its last step's; a move redone is told by the event that made it).
struct instant_tour {
    int evenement = -1;              // the event that tells it, among the journal's; -1: the turn's start
    std::vector<int> contacts;       // the contacts its move made, as events
    jeu poses;                       // the game, every piece where it then stood
    std::vector<image_piece> rendus; // each vehicle rendered at its pose, 1..n
};

// The turn in progress, made once from the journal and the game: the board
// at "x1" (the view pictures' size), its moments with the poses and the
// pictures of every piece; what each driver saw of it is vue_pilote's.
struct tour_vu {
    int tour = 1;
    int indice = -1;   // the turn told, an index into the journal's turns; -1: none
    repere e;          // the board at "x1"
    int w = 0, h = 0;  // its pixels
    QRgb fond = 0;     // where the board picture does not reach
    QImage nu;         // the bare board
    std::vector<unsigned char> sombres;         // nu's dark pixels, for every shade
    std::unique_ptr<couleurs_plateau> couleurs; // the bare board as the sight lines read it
    QHash<QString, QImage> pictures;            // the pieces' pictures by file name
    std::vector<instant_tour> instants;         // the start, then each moment
    jeu fin;                                    // every piece where the journal's last event leaves it
    std::vector<image_piece> rendus_fin;        // each vehicle of `fin` rendered, 1..n
};

// The turn whose mail is made, as an index into journal.tours (-1 when the
// journal has no turn): the turn in progress, or the one just ended while
// nothing has moved in the turn in progress.
int indice_tour_courrier(const journal_lu& journal);
// Its number (1 without events).
int tour_courrier(const journal_lu& journal);

// Makes `t` for the turn of indice_tour_courrier(journal), the pieces' poses from
// its events and everything else from `j`; fails when the board cannot be
// drawn or the journal does not count the game's pieces.
resultat construire_tour(const jeu& j, const journal_lu& journal, tour_vu& t);

// What one driver saw at each moment of the turn, and the moments of his
// animation: those that changed what he saw.
struct vue_pilote {
    int vehicule = 0;                  // 1-based
    std::vector<std::vector<int>> vus; // by moment: the vehicles he sees (1-based, himself left out)
    std::vector<int> vus_fin;          // the same at the end of the turn
    // By moment and scenery piece: the moment he last saw it where it then
    // stood, -1 when he has not seen it yet or sees that it is gone.
    std::vector<std::vector<int>> decors_vus;
    decors decors_fin;                 // the scenery as he knows it after the last moment
    std::vector<QImage> bases;         // the board with the scenery he knows, once a layout
    std::vector<int> base;             // by moment: an index into `bases`
    std::vector<std::size_t> images;   // his frames: the start, then each moment that changed what he saw
};

// The sight of vehicle `vehicule` through the turn, by the view files' rule
// for the vehicles and the scenery alike.
vue_pilote voir_tour(const tour_vu& t, int vehicule);

// Where a piece's centre falls on the board at "x1", in pixels.
QPointF en_pixels(const tour_vu& t, const zepion& z);

// His sight over the bare board from where he last stood, kept from one
// frame to the next: it depends on that point alone, and he stands still
// in most of the turn's moments.
struct vue_gardee {
    QPointF ou{std::nan(""), std::nan("")};
    masque_vue vu;
};

// His shade at moment n: the board out of his driver's sight from his pose
// then, the pictures of the vehicles drawn (`dessines`) kept in light; his
// sight taken from `gardee` when he has not moved since it was worked out
// (and kept there otherwise).
masque_vue ombre_pilote(const tour_vu& t, size_t n, int vehicule, const std::vector<int>& dessines,
                        vue_gardee& gardee);

// The message of a journal that does not count the game's pieces.
QString message_pieces(std::size_t voitures, std::size_t decors, const jeu& j);

} // namespace vorlan
