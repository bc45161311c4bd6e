#pragma once

#include "files/pieces.h"
#include "files/resultat.h"
#include "game/jeu.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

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

// The bound of a piece picture, in megabytes of decoded pixels (four bytes
// a pixel): 64 MB is 4096 x 4096 pixels, far beyond a piece's few hundred
// pixels a side, while a hostile picture of 20000 x 20000 pixels (1.6 GB
// once decoded, a few hundred kilobytes on disk) is refused from its header.
inline constexpr int limite_mo_piece = 64;

// Why a picture of `taille` pixels is refused before it is decoded: larger
// than `limite_mo` megabytes of decoded pixels, or of a size its header does
// not tell; empty when it fits. One rule for the board and the pieces.
QString raison_taille_image(QSize taille, int limite_mo);

// Why the piece picture `fichier` cannot be read, checked from its header
// against the pieces' bound; empty when it can be read or when there is no
// such file (a piece without a picture is an outline).
QString raison_image_piece(const QString& fichier);

// Pictures are read from inside the game folder only, links resolved: why
// the picture `nom` of the game folder `dossier` (a name from config.txt or
// a piece file) is refused, its path or a link on it leading outside;
// empty when it stays inside.
QString raison_image_hors(const QString& dossier, const QString& nom);

// The path a piece picture is read from: `nom` inside the game folder, or
// empty when it is unnamed or refused (raison_image_hors), which draws the
// piece as an outline.
QString chemin_image_piece(const jeu& j, const QString& nom);

// Removes the temporary files that a save of this program, cut short by a
// kill, left in the game folder `dossier` (names such as
// "cars_cur.txt.AbcDef"). Returns how many were removed.
int retirer_temporaires(const QString& dossier);

// Shows the wait box with a text, or closes it when the text is empty. The
// loader tells the same text again every `rappel_attente` while the board
// picture decodes, so that the box may show once the wait grows long.
using attente_fn = std::function<void(const QString&)>;

inline constexpr std::chrono::milliseconds rappel_attente{100};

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

// charger_jeu run on a thread of its own from construction, so that the
// caller builds meanwhile what does not need the game (the window).
class lecture_en_fond {
public:
    lecture_en_fond(const QString& dossier, const QString& fichier_voitures, const QString& fichier_decors);
    // Waits for the reading, telling `attente` the loader's text every
    // rappel_attente meanwhile and an empty one at the end; then what
    // charger_jeu gives. Called once.
    resultat attendre(jeu& lu, rapport_chargement& rapport, const attente_fn& attente);

private:
    struct etat;
    std::shared_ptr<etat> etat_;
    std::future<void> fin_;
};

// Decodes a board picture into RGB32. Pictures far beyond the image reader's
// default ceiling are accepted (a 48 x 32 inch board scanned at 150 dpi is
// 7200 x 4800 pixels); the ceiling is `limite_mo` megabytes of decoded
// pixels, checked from the header before decoding. On failure, the French
// reason.
inline constexpr int plafond_images_mo = 2048;
resultat lire_image_plateau(const QString& fichier, QImage& image, int limite_mo = plafond_images_mo);

// The scenery file read again into the game, as at start-up: no file gives
// no object to select.
rapport_chargement lire_decors_jeu(jeu& j, const QString& fichier_decors);

} // namespace vorlan
