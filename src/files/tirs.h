#pragma once

#include "files/resultat.h"

#include <QByteArray>
#include <QChar>

#include <QString>

#include <vector>

namespace vorlan {

// One kept line of fire, in board inches; S is the arc's half-opening.
struct tir {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, S = 0;
};

// Reads the shots file, creating it empty when missing. Stops at the end, at
// a line of more than six fields and at a field that is not a number; the
// shots before stay. Missing fields at the end of a line read as 0. Fails
// when the file can be neither read nor created.
resultat lire_tirs(const QString& nom, std::vector<tir>& lus);
// The same from the file's bytes.
std::vector<tir> lire_tirs_octets(const QByteArray& octets);

// Appends one shot line "X1;Y1;X2;Y2;S", creating the file when missing.
// Both rewrites keep the previous version as "tirs.txt.bak".
resultat ajouter_tir(const QString& nom, const tir& t, QChar separateur);

// Leaves the shots file empty, creating it when missing.
resultat vider_tirs(const QString& nom);

} // namespace vorlan
