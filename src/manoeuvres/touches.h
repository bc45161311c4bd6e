#pragma once

#include <string>
#include <string_view>

namespace vorlan {

// What a typed character asks of the main window.
struct action_touche {
    enum class genre {
        minimiser,     // Escape: minimise the window
        difficulte,    // '1'..'6': set the difficulty to valeur
        commande,      // a manoeuvre: run commande (with index for a spin array)
        lignes_de_tir, // space: show the selected vehicle's firing-arc lines
        code,          // anything else: the caption shows the code
    };
    genre type = genre::code;
    int valeur = 0;            // the difficulty, or the character code
    std::string_view commande; // the menu item's objectName, for genre::commande
    int index = 0;             // 1 for the spin starts, 0 otherwise
    std::string legende;       // UTF-8 caption to show, empty when the caption stays
};

// The key map of the board: case-sensitive, one row per character code.
action_touche touche(int code);

// Arrow keys, which stand for letters when no Shift, Ctrl or Alt is held.
enum class fleche { gauche, haut, droite, bas };

// The character code an arrow key acts as: 'q', 's', 'd' or 'x'.
int code_fleche(fleche f);

} // namespace vorlan
