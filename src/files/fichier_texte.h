#pragma once

#include "files/resultat.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <string>

namespace vorlan {

// Why a file is read: the message of a failed read says "lire", or "écrire"
// when the read is the first half of rewriting the file.
enum class pour { lire, ecrire };

// Reads a whole text file. Fails, with a French sentence naming the file,
// when it is missing, not a plain file, or cannot be opened. A read that
// fails part-way keeps only the complete lines before the failure.
resultat lire_octets(const QString& nom, QByteArray& octets, pour but = pour::lire);

// Reads at most `limite` bytes of a text file, keeping the complete lines
// among them; `tronque` says whether the file held more.
resultat lire_debut(const QString& nom, QByteArray& octets, qint64 limite, bool& tronque);

// Why `nom` cannot be opened for reading, from the system: missing, a loop
// of links, permission refused... Empty when it can be opened.
QString raison_lecture(const QString& nom);

// Walks the lines of Windows-1252 text, giving each one in UTF-8 without its
// end. CR LF and a bare LF both end a line; the last line may have no end.
// The bytes are held by value (QByteArray shares them, so this costs no copy).
class lecteur_lignes {
public:
    explicit lecteur_lignes(QByteArray octets) : octets_(std::move(octets)) {}
    bool suivante(std::string& ligne);
    // 1-based number of the line `suivante` gave last.
    int numero() const { return numero_; }

private:
    QByteArray octets_;
    qsizetype pos_ = 0;
    int numero_ = 0;
};

// What becomes of the file a write replaces.
enum class copie { aucune, garder };

// Replaces the file `nom` by `octets` through a temporary beside it renamed
// over it (files/dossier_sur.h, its folder standing for the game folder):
// either the whole new content is in place, or the previous file is left as
// it was; a link at `nom` is refused, never followed. With copie::garder,
// the previous content is first kept as `nom` + ".bak", written the same
// safe way; when that fails nothing is replaced.
resultat ecrire_octets(const QString& nom, const QByteArray& octets, copie avant = copie::aucune);
// The same safe replacement, for writers with messages of their own: the
// French reason of a failure, empty on success.
QString ecrire_sur(const QString& nom, const QByteArray& octets);

// The French reason for a failed file operation: `code` is errno read right
// after the failing call, `f` the device that failed. One table serves every
// reader and writer, the bitmap export included.
QString raison_fichier(int code, const QFileDevice& f);
// The same French reason for a system call with no device (`code`: errno).
QString raison_errno(int code);
// Reasons that can be told from the path alone before writing (a folder, a
// missing folder); empty when the path looks writable.
QString raison_chemin_ecriture(const QString& nom);
// Why writing `nom` failed: from its path first, otherwise from the system
// (`code` is errno read right after the failing call).
QString raison_ecriture(const QString& nom, int code, const QFileDevice& f);

// A field's text for a message: its first 40 characters, "…" after them.
QString texte_court(const std::string& champ);

// « Impossible d'écrire le fichier "nom" : raison » and its reading twin.
QString message_ecriture(const QString& nom, const QString& raison);
QString message_lecture(const QString& nom, const QString& raison);
// The failure of a save that replaces a file: what became of the file comes
// first (not saved, left as it was), then the reason.
QString message_non_enregistre(const QString& nom, const QString& raison);

} // namespace vorlan
