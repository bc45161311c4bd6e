/*
 * Carries out a vehicle's manoeuvres, named by menu item, as short sequences of moves, slides and
 * turns on a zepion. executer finds the name in kCommandes, wraps the vehicle, difficulty and draw
 * source in a contexte and calls the row's function, which records the pose before moving
 * anything. Each step follows the heading left by the one before, so the order of steps around a
 * turn decides where the vehicle ends. Random commands leave their draw in the contexte for
 * executer to hand back. The menu lists at the end must use names from the table.
 */
#include "manoeuvres.h"

#include "model/pi.h"
#include "model/point_de_rotation.h"

#include <charconv>

namespace vorlan {

namespace {

// Angles are in radians: these are 90°, 15° and 30°.
constexpr double kQuart = PI / 2;
constexpr double kQuinze = PI / 12;
constexpr double kTrente = PI / 6;

// A draw is low when floor(2 r) is 0.
bool bas(double r) { return r < 0.5; }

// One run of a command, built by executer. The references reach the caller's own vehicle and
// difficulty, so what a command writes there outlives the run.
struct contexte {
    zepion& v;
    int& difficulte;
    const std::function<double()>& tirage;
    int phase;
    std::optional<tirage_manoeuvre> tire; // what a random command drew
};

// A side drawn, kept for the caller to tell.
bool cote_tire(contexte& c, bool droite)
{
    // The caller has already decided the side, because the commands read a draw differently: 0.3
    // sends the random roll left but the random fishtail right. The corner stays aucun unless the
    // random spin fills it in.
    c.tire = tirage_manoeuvre{droite, tirage_manoeuvre::coin::aucun};
    return droite;
}

// Shared by mnu_translate and mnu_translate01, which the menus offer as separate items.
void avancer_1(zepion& v)
{
    v.memo_position();
    v.avance(1);
}

// A bend: forward by the vehicle's length puts the rear corner on the former
// front corner, the turn pivots about it, then on to make 1 inch in all.
void virage(zepion& v, int difficulte, bool droite)
{
    // 15° per point of difficulty, so 3 gives 45°. No pose is recorded here: the caller must call
    // memo_position first.
    const double theta = difficulte * PI / 12;
    v.avance(v.h());
    if (droite)
        v.tourne_droite(theta);
    else
        v.tourne_gauche(theta);
    // Follows the new heading. A length of 0.75 gives 0.75 before the turn and 0.25 after it;
    // above 1 the value is negative and the vehicle backs up.
    v.avance(1 - v.h());
}

// Sideways drift in inches: 0.25 for difficulties 1 and 2, 0.5 from 3 up. The command gives the
// sign.
double derive(int difficulte) { return difficulte >= 3 ? 0.5 : 0.25; }

void debut_tonneau(zepion& v, bool droite)
{
    v.memo_position();
    v.avance(1);
    if (droite)
        v.tourne_droite(kQuart);
    else
        v.tourne_gauche(kQuart);
    // The vehicle now lies across its former path, so backing up shifts it to the side opposite
    // the turn: with a width of 1, a right roll moves it 1 inch to the left of its old heading.
    v.avance(-(v.w() / 2 + 0.5));
}

// A quarter turn about the pivot chosen by the difficulty, then a 1-inch
// slide that keeps the vehicle going where it went before the spin.
void toupie(zepion& v, int difficulte, bool droite, int phase)
{
    // Recorded before the shift to the pivot, which is only a working position and must not enter
    // the history.
    v.memo_position();
    const pivot p = point_de_rotation(difficulte, v.w(), v.h());
    if (!p.centre) {
        v.avance(p.a);
        v.decale(p.b);
    }
    // A right turn lowers the angle. The way back below uses the new heading, and that is what
    // leaves the pivot in place.
    v.set_Angle(v.Angle() + (droite ? -kQuart : kQuart));
    if (!p.centre) {
        v.avance(-p.a);
        v.decale(-p.b);
    }
    // Relies on the phases being run in order, a quarter turn each. In a right spin the former
    // direction of travel lies to the vehicle's left after phase 1, behind it after 2, to its
    // right after 3 and ahead after 4.
    switch (phase) {
    case 1: v.decale(droite ? -1 : 1); break;
    case 2: v.avance(-1); break;
    case 3: v.decale(droite ? 1 : -1); break;
    case 4: v.avance(1); break;
    }
}

// Turns about a front corner: the left one for a right fishtail, the right
// one for a left fishtail.
void fishtail(zepion& v, double angle, bool droite)
{
    v.memo_position();
    // decale counts positive to the right. With w 1 and h 2, a right fishtail goes 0.5 left and 1
    // forward, turns, then goes 0.5 right and 1 back along the new heading, so the left front
    // corner does not move.
    const double cote = droite ? -1 : 1;
    v.decale(cote * v.w() / 2);
    v.avance(v.h() / 2);
    v.set_Angle(v.Angle() + (droite ? -angle : angle));
    v.decale(-cote * v.w() / 2);
    v.avance(-v.h() / 2);
}

using action = void (*)(contexte&);

// A row of the table. The functions are captureless lambdas: they keep nothing between runs and
// get everything through the contexte.
struct commande {
    std::string_view nom;
    // Must be dessiner wherever the heading changes; placer only suits steps that leave it as it
    // was.
    maj_image maj;
    action faire;
    bool tableau = false; // one of a numbered family of items: the index is the spin phase
};

// Every command records the pose once before its steps, except where a
// delegate does it (and the random starts, which record twice).
const commande kCommandes[] = {
    {"mnu_translate", maj_image::placer, [](contexte& c) { avancer_1(c.v); }},
    {"mnu_translate01", maj_image::placer, [](contexte& c) { avancer_1(c.v); }},
    {"mnu_translate0", maj_image::placer,
     [](contexte& c) {
         c.v.memo_position();
         // Dividing by 4.0 keeps the fraction: difficulty 3 gives 0.75 inch, where an integer
         // division would give 0.
         c.v.avance(c.difficulte / 4.0);
     }},
    {"mnu_reculer", maj_image::placer,
     [](contexte& c) {
         c.v.memo_position();
         c.v.avance(-0.5);
     }},
    {"mnu_d1", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         c.v.tourne_droite(kQuinze);
     }},
    {"mnu_dx1", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         // Reverses the sign of the mnu_d1 turn rather than calling tourne_gauche, which is the
         // separate command mnu_g1.
         c.v.tourne_droite(-kQuinze);
     }},
    {"mnu_g1", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         c.v.tourne_gauche(kQuinze);
     }},
    {"mnu_gx1", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         c.v.tourne_gauche(-kQuinze);
     }},
    {"mnu_decg4", maj_image::placer,
     [](contexte& c) {
         c.v.memo_position();
         c.v.decale(-0.25);
     }},
    {"mnu_decd4", maj_image::placer,
     [](contexte& c) {
         c.v.memo_position();
         c.v.decale(0.25);
     }},
    {"mnu_driftd", maj_image::placer,
     [](contexte& c) {
         c.v.memo_position();
         c.v.decale(derive(c.difficulte));
         c.v.avance(1);
     }},
    {"mnu_driftg", maj_image::placer,
     [](contexte& c) {
         c.v.memo_position();
         c.v.decale(-derive(c.difficulte));
         c.v.avance(1);
     }},
    {"mnu_tourned", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         virage(c.v, c.difficulte, true);
     }},
    {"mnu_tourneg", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         virage(c.v, c.difficulte, false);
     }},
    // Loss of grip: first a quarter inch towards the outside of the bend.
    {"mnu_dec_vir_droit", maj_image::dessiner,
     [](contexte& c) {
         // Recorded before the slide, and virage records nothing, so slide and bend make a single
         // history entry.
         c.v.memo_position();
         c.v.decale(-0.25);
         virage(c.v, c.difficulte, true);
     }},
    {"mnu_dec_vir_gauche", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         c.v.decale(0.25);
         virage(c.v, c.difficulte, false);
     }},
    {"mnu_tonneau_droit_start", maj_image::dessiner, [](contexte& c) { debut_tonneau(c.v, true); }},
    {"mnu_tonneau_gauche_start", maj_image::dessiner, [](contexte& c) { debut_tonneau(c.v, false); }},
    {"mnu_tonneau_rnd", maj_image::dessiner,
     [](contexte& c) {
         // debut_tonneau records the same pose again before it moves, so the history gets two
         // equal entries.
         c.v.memo_position();
         debut_tonneau(c.v, cote_tire(c, !bas(c.tirage())));
     }},
    {"mnu_tonneau_suite_droite", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         // Slides left for a right roll: after the quarter turn of debut_tonneau the vehicle faces
         // right of its travel, which therefore lies on its left.
         c.v.decale(-1);
     }},
    {"mnu_tonneau_suite_gauche", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         c.v.decale(1);
     }},
    {"mnu_toupie_droit_suite", maj_image::dessiner,
     [](contexte& c) { toupie(c.v, c.difficulte, true, c.phase); }, true},
    {"mnu_toupie_gauche_suite", maj_image::dessiner,
     [](contexte& c) { toupie(c.v, c.difficulte, false, c.phase); }, true},
    // The pivot is drawn among the four corners (2, 3, 5, 6), never the
    // centre; the new difficulty stays for the later phases.
    {"mnu_toupie_rnd", maj_image::dessiner,
     [](contexte& c) {
         c.v.memo_position();
         // The order of the three draws matters to a scripted source: side of the pivot, end of
         // the vehicle, then direction of the spin.
         const int cote = bas(c.tirage()) ? 0 : 1;
         const int bout = bas(c.tirage()) ? 0 : 1;
         // Draws of 0.7 and 0.2 give cote 1 and bout 0, hence 3, the rear right corner. The value
         // goes into the caller's difficulty.
         c.difficulte = cote + 3 * bout + 2;
         const bool droite = cote_tire(c, !bas(c.tirage()));
         using coin = tirage_manoeuvre::coin;
         // cote_tire must have run first, since it fills the optional dereferenced here. The
         // corners must agree with the numbering above.
         c.tire->coin_pivot = bout == 0 ? (cote == 0 ? coin::arriere_gauche : coin::arriere_droit)
                                   : (cote == 0 ? coin::avant_gauche : coin::avant_droit);
         // The later phases are separate commands, which find the same pivot again through the
         // difficulty just written.
         toupie(c.v, c.difficulte, droite, 1);
     }},
    {"mnu_fish_min_droite", maj_image::dessiner, [](contexte& c) { fishtail(c.v, kQuinze, true); }},
    {"mnu_fish_min_gauche", maj_image::dessiner, [](contexte& c) { fishtail(c.v, kQuinze, false); }},
    {"mnu_fish_min_rnd", maj_image::dessiner,
     [](contexte& c) { fishtail(c.v, kQuinze, cote_tire(c, bas(c.tirage()))); }},
    {"mnu_fish_maj_droite", maj_image::dessiner, [](contexte& c) { fishtail(c.v, kTrente, true); }},
    {"mnu_fish_maj_gauche", maj_image::dessiner, [](contexte& c) { fishtail(c.v, kTrente, false); }},
    {"mnu_fish_maj_rnd", maj_image::dessiner,
     [](contexte& c) { fishtail(c.v, kTrente, cote_tire(c, bas(c.tirage()))); }},
};

// Splits "name(3)" into "name" and 3; any other text is left whole.
bool separer_index(std::string_view texte, std::string_view& nom, int& index)
{
    // The shortest text that fits looks like "a(1)".
    if (texte.size() < 4 || texte.back() != ')')
        return false;
    const auto ouvre = texte.rfind('(');
    if (ouvre == std::string_view::npos || ouvre == 0)
        return false;
    const std::string_view chiffres = texte.substr(ouvre + 1, texte.size() - ouvre - 2);
    int valeur = 0;
    const auto [fin, err] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), valeur);
    // The parentheses must hold a whole number: "name()", "name(2x)" and a value too large for int
    // are refused. A minus sign passes here and fails the phase check in executer.
    if (err != std::errc() || fin != chiffres.data() + chiffres.size())
        return false;
    // The outputs are written only on success.
    nom = texte.substr(0, ouvre);
    index = valeur;
    return true;
}

// Exact, case-sensitive search; the result points into the constant table, or is null.
const commande* trouver(std::string_view nom)
{
    for (const commande& c : kCommandes)
        if (c.nom == nom)
            return &c;
    return nullptr;
}

} // namespace

std::optional<maj_image> executer(std::string_view commande, int index, zepion& v, int& difficulte,
                                  const std::function<double()>& tirage, std::optional<tirage_manoeuvre>* tire)
{
    // Cleared before the lookup, so a refused command does not leave an earlier draw behind.
    if (tire)
        tire->reset();
    // auto is needed because the parameter commande hides the type of the same name.
    const auto* c = trouver(commande);
    if (!c) {
        std::string_view nom;
        int i = 0;
        if (separer_index(commande, nom, i)) {
            c = trouver(nom);
            // Only spin names take an index in the text: "mnu_translate(2)" is refused. For a
            // spin, that index replaces the one passed.
            if (c && !c->tableau)
                c = nullptr;
            index = i;
        }
    }
    if (!c)
        return std::nullopt;
    // A spin has four phases; any other phase is no command at all.
    if (c->tableau && (index < 1 || index > 4))
        return std::nullopt;
    // Every refusal comes before this point, which keeps the vehicle and the difficulty untouched
    // by them.
    contexte ctx{v, difficulte, tirage, index, std::nullopt};
    c->faire(ctx);
    if (tire)
        *tire = ctx.tire;
    return c->maj;
}

// Separator names are absent from kCommandes, so executer returns nullopt for them.
const std::vector<commande_menu>& commandes_predefinies()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<commande_menu> liste = {
        {"mnu_translate01", "Tout droit de 1", "", 0, false},
        {"mnu_translate0", "Tout droit de difficulté/4", "", 0, false},
        {"mnu_driftd", "drift droit", "", 0, false},
        {"mnu_driftg", "drift gauche", "", 0, false},
        {"mnu_sep004", "-", "", 0, true},
        {"mnu_tourned", "tourner à droite", "", 0, false},
        {"mnu_tourneg", "tourner à gauche", "", 0, false},
        {"mnu_dec_vir_droit", "decrochage virage droit", "", 0, false},
        {"mnu_dec_vir_gauche", "decrochage virage gauche", "", 0, false},
    };
    return liste;
}

// The spin items share one nom per side and differ by index, which must reach executer along with
// the name.
const std::vector<commande_menu>& commandes_hazard()
{
    static const std::vector<commande_menu> liste = {
        {"mnu_tonneau_droit_start", "Debut tonneau droite", "", 0, false},
        {"mnu_tonneau_gauche_start", "Debut tonneau gauche", "", 0, false},
        {"mnu_tonneau_rnd", "Début tonneau aléatoire", "", 0, false},
        {"mnu_tonneau_suite_droite", "Suite tonneau droite", "", 0, false},
        {"mnu_tonneau_suite_gauche", "Suite tonneau gauche", "", 0, false},
        {"mnu_sep008", "-", "", 0, true},
        {"mnu_toupie_droit_suite", "début Toupie droite (difficulté donne le point de rotation)", "", 1, false},
        {"mnu_toupie_droit_suite", "phase 2 Toupie droite (difficulté donne le point de rotation)", "", 2, false},
        {"mnu_toupie_droit_suite", "phase 3 Toupie droite (difficulté donne le point de rotation)", "", 3, false},
        {"mnu_toupie_droit_suite", "phase 4 Toupie droite (difficulté donne le point de rotation)", "", 4, false},
        {"mnu_sep009", "-", "", 0, true},
        {"mnu_toupie_gauche_suite", "début Toupie gauche (difficulté donne le point de rotation)", "", 1, false},
        {"mnu_toupie_gauche_suite", "phase 2 Toupie gauche (difficulté donne le point de rotation)", "", 2, false},
        {"mnu_toupie_gauche_suite", "phase 3 Toupie gauche (difficulté donne le point de rotation)", "", 3, false},
        {"mnu_toupie_gauche_suite", "phase 4 Toupie gauche (difficulté donne le point de rotation)", "", 4, false},
        {"mnu_sep010", "-", "", 0, true},
        {"mnu_toupie_rnd", "début Toupie aléatoire", "", 0, false},
        {"mnu_sep005", "-", "", 0, true},
        {"mnu_fish_min_droite", "fishtail mineur droite", "", 0, false},
        {"mnu_fish_min_gauche", "fishtail mineur gauche", "", 0, false},
        {"mnu_fish_min_rnd", "fishtail mineur aleatoire", "", 0, false},
        {"mnu_fish_maj_droite", "fishtail majeur droite", "", 0, false},
        {"mnu_fish_maj_gauche", "fishtail majeur gauche", "", 0, false},
        {"mnu_fish_maj_rnd", "fishtail majeur aleatoire", "", 0, false},
    };
    return liste;
}

const std::vector<commande_menu>& commandes_basiques()
{
    static const std::vector<commande_menu> liste = {
        {"mnu_translate", "Avancer 1", "Ctrl+S", 0, false},
        {"mnu_reculer", "Reculer 1/2", "Ctrl+X", 0, false},
        {"mnu_sep006", "-", "", 0, true},
        {"mnu_d1", "Pivot Droit 15°", "Ctrl+D", 0, false},
        {"mnu_dx1", "Pivot Droit -15°", "Ctrl+E", 0, false},
        {"mnu_g1", "Pivot gauche 15°", "Ctrl+Q", 0, false},
        {"mnu_gx1", "Pivot gauche -15°", "Ctrl+A", 0, false},
        {"mnu_sep007", "-", "", 0, true},
        {"mnu_decg4", "decaler 1/4 gauche", "Ctrl+W", 0, false},
        {"mnu_decd4", "decaler 1/4 droite", "Ctrl+C", 0, false},
    };
    return liste;
}

} // namespace vorlan
