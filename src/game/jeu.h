#pragma once

#include "model/collection.h"

#include <QImage>
#include <QString>

#include <memory>

namespace vorlan {

// The game as it is played, knowing no screen: what a saved game holds (the
// board's size and origin, its picture, the vehicles and the scenery) plus
// the selection and the difficulty.
class jeu {
public:
    // The folder every game file is read from and written to; empty for the
    // working folder.
    QString dossier;
    // The vehicle and scenery files named at start-up.
    QString fichier_voitures = QStringLiteral("cars.txt");
    QString fichier_decors = QStringLiteral("decors.txt");

    // Board geometry, inches, from config.txt.
    double largeur_plateau = 48;
    double hauteur_plateau = 32;
    double origine_x = 0;
    double origine_y = 0;
    // The decoded board picture (RGB32); null for a board without one.
    std::shared_ptr<const QImage> Lefond;

    vorlan::voitures voitures;
    vorlan::decors decors;
    int voiture_courante = 1; // 1-based; meaningful only while a_vehicule()
    int objet_courant = 0;    // 1-based; 0 for none
    int difficulte = 1;

    bool a_vehicule() const { return voiture_courante >= 1 && voiture_courante <= voitures.Count(); }
    bool a_objet() const { return objet_courant >= 1 && objet_courant <= decors.Count(); }

    // A game file's path: `nom` inside the game folder.
    QString chemin(const QString& nom) const;
};

} // namespace vorlan
