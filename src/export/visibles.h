#pragma once

#include "game/jeu.h"
#include "game/repere.h"

#include <QChar>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace vorlan {

// Colour of the bare board picture at a Map point (twips, origin top-left,
// y downwards), as the view shows it at the current zoom.
using echantillonneur = std::function<QRgb(double x_twips, double y_twips)>;

// Whether `observateur` sees `cible`: one of the sight lines swept from its
// centre across the target's silhouette reaches a point inside the target
// before it crosses a dark pixel (red + green + blue below 90).
bool voit(const zepion& observateur, const zepion& cible, const repere& e,
          const echantillonneur& couleur);

// Sets is_touchable of every vehicle but the observer (1-based index) to
// whether the observer sees it; the observer's own mark is left as it was.
void marquer_visibles(voitures& v, int observateur, const repere& e,
                      const echantillonneur& couleur);

// The part of a picture file name up to and including its last "." (empty
// when it has none), and the view file named after it: "vl_" + stem + "txt".
QString racine_vue(const std::string& fichier);
QString nom_fichier_vue(const std::string& fichier);

// Outcome of "Save visible": the view files written, and one French message
// for each view file that could not be written.
struct resultat_visibles {
    QStringList fichiers;
    QStringList erreurs;
    bool ok() const { return erreurs.isEmpty(); }
};

// The views of all vehicles: for each vehicle in turn, shows its stem
// through `titre`, marks the vehicles it sees and writes its view file (its
// own line and the lines of the vehicles seen, in collection order). Goes on
// past a file that cannot be written. The marks of the last observer stay on
// the vehicles.
resultat_visibles ecrire_vues(voitures& v, const repere& e, const echantillonneur& couleur,
                              QChar separateur,
                              const std::function<void(const QString&)>& titre = {},
                              const QString& dossier = {});

// "Save visible" on a game seen through the mapper `e` (a view of that size,
// background `fond`), its colours read by couleur_fond, the files written in
// the game's folder. The caller redraws the board afterwards.
resultat_visibles sauver_visibles(jeu& j, const repere& e, QRgb fond, QChar separateur,
                                  const std::function<void(const QString&)>& titre = {});

} // namespace vorlan
