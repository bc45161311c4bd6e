#pragma once

#include "model/geometrie_piece.h" // distance_bords, which the letter tells
#include "model/zepion.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace vorlan {

// Where the centre of `cible` lies seen from `depuis`, as a clock hour:
// 12 straight ahead along its heading, 3 on its right, 6 behind, 9 on its
// left.
int heure_cadran(const zepion& depuis, const zepion& cible);

// A name made safe for a file name: lower case, accents dropped, every run
// of other characters one "-" ("Le Requin" gives "le-requin"); "vehicule"
// when nothing is left.
QString nom_fichier_sur(const std::string& nom);

// A vehicle's name and pose as the status line writes them:
// "Le Requin(12,345 ; 6,5 ; 90°)".
QString texte_pose(const zepion& v, QChar separateur);

// "Le Corbeau, à 6,2 pouces, à 2 h": a vehicle seen, its distance to the
// observer's outline rounded to a tenth of an inch.
QString texte_vu(const zepion& observateur, const zepion& vu, QChar separateur);

// What the letter of one player says.
struct contenu_lettre {
    QString joueur;               // his name
    QString vehicule;             // his vehicle's name
    int tour = 1;
    QString pose;                 // texte_pose
    QStringList vus;              // texte_vu of each vehicle seen, nearest first
    QStringList manoeuvres;       // his moves of the turn, as the journal tells them
    QStringList contacts;         // his contacts of the turn, as the journal tells them
    QStringList pieces;           // "le-requin.png : ..." for each attachment
    QString arbitre;              // who signs
    int phases = 3;               // listed in the orders form (the player may add more)
    // The deadline of the orders this letter asks for ("dimanche 28 mars 2027
    // à 12 h 00"), and what he alone is told of his lateness at the last
    // deadline; empty when none.
    QString echeance;
    QString retard;
};

// The lines around the orders form of a letter, which the player's reply
// keeps: "--- ordres de Brutus, tour 3 ---" and "--- fin des ordres ---".
QString debut_formulaire(const QString& vehicule, int tour);
QString fin_formulaire();

// The French text of the letter.
QString texte_lettre(const contenu_lettre& c);

} // namespace vorlan
