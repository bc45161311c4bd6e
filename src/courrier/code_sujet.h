#pragma once

#include "files/resultat.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorlan {

// The game's mail secret: "courrier/secret.txt" in the game folder, 32
// random bytes in hexadecimal, readable by its owner only.
QString fichier_secret(const QString& dossier_jeu);

// Reads the secret of `dossier_jeu` into `secret` (its 32 bytes), making it
// first when it is missing and `creer` is set; written without following a
// link. Fails on a file that is not a secret, or one that cannot be made.
resultat secret_courrier(const QString& dossier_jeu, QByteArray& secret, bool creer);

// The code of one player's turn mail, "T3-7F2K": the turn and four base32
// characters of a keyed hash of the turn and his vehicle's name, which
// another player cannot work out from his own code.
QString code_sujet(const QByteArray& secret, int tour, const QString& vehicule);

// The code a subject carries in brackets ("Re: Tour 3 — Brutus [T3-7F2K]"),
// and the turn it names; nothing when it carries none.
struct code_lu {
    int tour = 0;
    QString code; // "T3-7F2K"
};
std::optional<code_lu> lire_code_sujet(const QString& sujet);

} // namespace vorlan
