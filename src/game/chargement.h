#pragma once

#include "files/pieces.h"
#include "files/resultat.h"
#include "game/jeu.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vorlan {

// What the loading met besides success: how the piece files were read, for
// the messages that tell the user about a line that was not used.
struct rapport_chargement {
    lecture_pieces voitures;
    lecture_pieces decors;
    bool decors_lus = false; // false: no scenery file could be opened
    // Piece pictures that exist but cannot be read, all in one French
    // message naming each file and its pieces; empty when all read.
    QString images;
    // The readings stopped before the end of a piece file.
    bool arretee() const { return voitures.arretee || (decors_lus && decors.arretee); }
};

// What the loading has to tell, in the order the window shows it: the
// piece files not read whole, then the pictures that cannot be read. The
// window and the batch modes tell the same texts.
QStringList messages_chargement(const rapport_chargement& r);

// Why the piece picture `fichier` cannot be read, checked from its header
// against the image reader's memory ceiling; empty when it can be read or
// when there is no such file (a piece without a picture is an outline).
QString raison_image_piece(const QString& fichier);

// Removes the temporary files that a save of this program, cut short by a
// kill, left in the game folder `dossier` (names such as
// "cars_cur.txt.AbcDef"). Returns how many were removed.
int retirer_temporaires(const QString& dossier);

// Shows the wait box with a text, or closes it when the text is empty.
using attente_fn = std::function<void(const QString&)>;

// Whether the folder holds a game: a config.txt (not whether it reads).
bool est_un_jeu(const QString& dossier);

// Builds a game from a folder: config.txt, the board picture it names, the
// vehicle file (or cars.txt) and the scenery file, all inside `dossier`
// (empty for the working folder). On success `lu` is replaced whole; on
// failure it is left as it was and the French message names the file and
// the field at fault.
resultat charger_jeu(const QString& dossier, const QString& fichier_voitures,
                     const QString& fichier_decors, jeu& lu,
                     rapport_chargement* rapport = nullptr, const attente_fn& attente = {});

// Decodes a board picture into RGB32. Pictures far beyond the image reader's
// default ceiling are accepted (a 48 x 32 inch board scanned at 150 dpi is
// 7200 x 4800 pixels); the ceiling is `limite_mo` megabytes of decoded
// pixels. On failure, the French reason.
resultat lire_image_plateau(const QString& fichier, QImage& image, int limite_mo = 2048);

// The scenery file read again into the game, as at start-up: no file gives
// no object to select.
rapport_chargement lire_decors_jeu(jeu& j, const QString& fichier_decors);

} // namespace vorlan
