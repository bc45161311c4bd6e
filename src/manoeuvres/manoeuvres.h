#pragma once

#include "manoeuvres/touches.h"
#include "model/zepion.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vorlan {

// How a vehicle's picture must be refreshed after a command: moved as it is
// (placer) or rendered again at its new heading (dessiner).
enum class maj_image { placer, dessiner };

// One item of a manoeuvre submenu, in menu order.
struct commande_menu {
    std::string_view nom;       // objectName; for a numbered family of items, without "(index)"
    std::string_view caption;   // UTF-8; "-" for a separator
    std::string_view raccourci; // shortcut as Qt reads it ("Ctrl+S"), or empty
    int index = 0;              // 1..4 in the spin arrays, 0 otherwise
    bool separateur = false;
};

const std::vector<commande_menu>& commandes_predefinies();
const std::vector<commande_menu>& commandes_hazard();
const std::vector<commande_menu>& commandes_basiques();

// What a random manoeuvre drew: the side it went to and, for the random
// spin, the corner it turned about.
struct tirage_manoeuvre {
    enum class coin { aucun, arriere_gauche, arriere_droit, avant_gauche, avant_droit };
    bool droite = false;
    coin coin_pivot = coin::aucun;
};

// Runs the manoeuvre command named by its menu item's objectName on v: the
// pose records, then the steps. index is the phase of the spin arrays (1..4;
// "mnu_toupie_droit_suite(2)" is also accepted) and is ignored elsewhere.
// tirage gives uniform draws in [0, 1) to the random commands; the random
// spin writes difficulte; a random command says what it drew in `tire`
// (left empty by the others). Returns the picture refresh the command needs,
// or nullopt, with v untouched, for a name or phase it does not know.
std::optional<maj_image> executer(std::string_view commande, int index, zepion& v, int& difficulte,
                                  const std::function<double()>& tirage,
                                  std::optional<tirage_manoeuvre>* tire = nullptr);

} // namespace vorlan
