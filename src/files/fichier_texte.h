#pragma once

#include "files/pieces.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <string>

namespace vorlan {

// Reads a whole text file. Returns false, with a French reason in `raison`,
// when it is missing, not a plain file, or cannot be opened. A read that
// fails part-way keeps only the complete lines before the failure.
bool lire_octets(const QString& nom, QByteArray& octets, QString* raison = nullptr);

// Walks the lines of Windows-1252 text, giving each one in UTF-8 without its
// end. CR LF and a bare LF both end a line; the last line may have no end.
class lecteur_lignes {
public:
    explicit lecteur_lignes(const QByteArray& octets) : octets_(octets) {}
    bool suivante(std::string& ligne);

private:
    const QByteArray& octets_;
    qsizetype pos_ = 0;
};

// Replaces the file `nom` by `octets` through QSaveFile: either the whole new
// content is in place, or the previous file is left as it was.
resultat_ecriture ecrire_octets(const QString& nom, const QByteArray& octets);

// The reason of a failed file operation, in French, from errno (`code`,
// read right after the call) or else from the Qt error and its text.
QString raison_echec(int code, QFileDevice::FileError erreur, const QString& detail);

// « Impossible d'écrire le fichier "nom" : raison » and its reading twin.
QString message_ecriture(const QString& nom, const QString& raison);
QString message_lecture(const QString& nom, const QString& raison);

} // namespace vorlan
