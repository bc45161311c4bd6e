#pragma once

#include "model/geometrie_piece.h"
#include "model/position.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorlan {

class jeu;

// A piece a moving vehicle touches.
struct piece_touchee {
    enum class genre { vehicule, decor, plateau };
    genre type = genre::vehicule;
    int index = 0; // 1-based in voitures or decors; 0 for the board
    bool operator==(const piece_touchee&) const = default;
};

// Contact distance: pieces this close or closer touch, inches.
inline constexpr double marge_contact = 0.001;
// The largest heading change between two rectangles of a swept rotation.
inline constexpr double pas_balayage = 0.5 * 3.14159265358979323846 / 180;

// The dark pixels of the board picture, each the rectangle of board it
// covers where the board view places the picture, with block summaries that
// let a query skip whole light regions.
class masque_sombre {
public:
    masque_sombre() = default;
    explicit masque_sombre(const jeu& j);

    bool vide() const { return niveaux_.empty(); }
    // Whether a dark pixel lies within `marge` inches of the polygon.
    bool touche(const polygone& p, double marge = marge_contact) const;

private:
    struct niveau {
        int largeur = 0, hauteur = 0, mots = 0; // blocks across, down, words per row
        std::vector<std::uint64_t> bits;
        bool sombre(int x, int y) const
        {
            return (bits[static_cast<size_t>(y) * mots + (x >> 6)] >> (x & 63)) & 1u;
        }
    };
    bool chercher(const polygone& p, double marge, int k, int bx, int by) const;

    std::vector<niveau> niveaux_; // 0: pixels; k: blocks of 2^k x 2^k pixels
    double gauche_ = 0, haut_ = 0; // board point of the picture's top-left corner
    double dx_ = 1, dy_ = 1;       // a pixel's size on the board
    double largeur_plateau_ = 0, hauteur_plateau_ = 0;
};

// The swept area of a rectangle w x h moving rigidly from `avant` to `apres`:
// the hulls of consecutive rectangles (clockwise, as rectangle_piece), one
// for a translation, one per step of at most pas_balayage for a rotation
// about the motion's fixed point.
std::vector<polygone> aire_balayee(const position& avant, const position& apres, double w, double h);

// The pieces vehicle `vehicule` (1-based) touches moving from `avant` to
// `apres`, every other piece standing where the game holds it: vehicles in
// index order, then scenery, then the board.
std::vector<piece_touchee> contacts(const jeu& j, const masque_sombre& m, int vehicule, const position& avant,
                                    const position& apres);

// How a touched piece is named in the texts: the vehicle's name, "le décor
// « Mur »", "un obstacle du plateau".
std::string nom_touche(const jeu& j, const piece_touchee& t);
// The name a vehicle has in the texts; "véhicule N" when it has none.
std::string nom_vehicule(const jeu& j, int vehicule);

// The caption of a vehicle's contacts: "Contact : Brutus touche Le Corbeau ;
// Brutus touche un obstacle du plateau"; empty for none.
std::string legende_contacts(const jeu& j, int vehicule, const std::vector<piece_touchee>& t);

} // namespace vorlan
