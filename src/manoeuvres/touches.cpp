/*
 * Turns a key code into the action it stands for: a difficulty, a manoeuvre command, a window or
 * display action, or the bare code. Arrows are first mapped to letter codes, so they share the
 * letters' commands.
 */
#include "touches.h"

namespace vorlan {

namespace {
struct lettre {
    int code;
    std::string_view commande;
    int index;
};

// The letters are case-sensitive: 'S' (Caps Lock) is not 's'.
constexpr lettre kLettres[] = {
    {'s', "mnu_translate", 0},
    {'z', "mnu_translate0", 0},
    {'q', "mnu_tourneg", 0},
    {'d', "mnu_tourned", 0},
    {'w', "mnu_driftg", 0},
    {'c', "mnu_driftd", 0},
    {'x', "mnu_reculer", 0},
    {'D', "mnu_dec_vir_droit", 0},
    {'Q', "mnu_dec_vir_gauche", 0},
    {'W', "mnu_tonneau_gauche_start", 0},
    {'C', "mnu_tonneau_droit_start", 0},
    {'X', "mnu_tonneau_rnd", 0},
    {'E', "mnu_toupie_droit_suite", 1},
    {'A', "mnu_toupie_gauche_suite", 1},
    {'Z', "mnu_toupie_rnd", 0},
};
} // namespace

action_touche touche(int code)
{
    action_touche a;
    if (code == 27) {
        a.type = action_touche::genre::minimiser;
        return a;
    }
    // '4' gives 4; '7' is outside the range and ends as a plain code.
    if (code >= '1' && code <= '6') {
        a.type = action_touche::genre::difficulte;
        a.valeur = code - '0';
        a.legende = "difficulté = " + std::to_string(a.valeur);
        return a;
    }
    if (code == ' ') {
        a.type = action_touche::genre::lignes_de_tir;
        return a;
    }
    for (const lettre& l : kLettres) {
        if (l.code == code) {
            a.type = action_touche::genre::commande;
            a.commande = l.commande;
            a.index = l.index;
            return a;
        }
    }
    // Fallback for a code matched by nothing above: 'S' comes back as 83, with "83" as its legend.
    a.type = action_touche::genre::code;
    a.valeur = code;
    a.legende = std::to_string(code);
    return a;
}

int code_fleche(fleche f)
{
    // Passed to touche, 'q' gives mnu_tourneg, 's' mnu_translate, 'd' mnu_tourned and 'x'
    // mnu_reculer.
    switch (f) {
    case fleche::gauche: return 'q';
    case fleche::haut: return 's';
    case fleche::droite: return 'd';
    case fleche::bas: return 'x';
    }
    return 0;
}

} // namespace vorlan
