#pragma once

#include "model/collection.h"

#include <QChar>
#include <QString>

#include <string>

namespace vorlan {

// Outcome of a write: on failure, a French sentence naming the file and the
// reason, ready for a message box.
struct resultat_ecriture {
    bool ok = true;
    QString message;
};

// Reads the vehicle file `nom` (falling back to "cars.txt" when it cannot be
// opened) into `dest`, which it empties first. Stops silently at the first
// bad line. Returns false, with `dest` empty, when neither file can be
// opened; `ouvert` receives the name actually read.
bool lire_fichier_voitures(const QString& nom, voitures& dest, QString* ouvert = nullptr);

// Reads the scenery file `nom` into `dest`, which it empties first. Returns
// false when the file cannot be opened (no scenery).
bool lire_fichier_decors(const QString& nom, decors& dest);

// One vehicle line: Posx;Posy;Angle;w;h;Notes;fichier;glissade4;glissade3;
// glissade2;glissade1 (UTF-8, no line end).
std::string ligne_voiture(const zepion& v, QChar separateur);

// Writes all vehicles (eleven fields) or all scenery objects (seven fields),
// Windows-1252 with CR LF, through a safe save: a failed write leaves the
// previous file as it was.
resultat_ecriture ecrire_voitures(const QString& nom, const voitures& source, QChar separateur);
resultat_ecriture ecrire_decors(const QString& nom, const decors& source, QChar separateur);

// Writes the given UTF-8 lines, each followed by CR LF, in Windows-1252.
resultat_ecriture ecrire_lignes(const QString& nom, const std::vector<std::string>& lignes);

} // namespace vorlan
