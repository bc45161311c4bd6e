#pragma once

#include "files/resultat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorlan {

// The record of every sending of the players' mail, `courrier/envois.txt`
// beside the turns' folders: a line before a message is given to the
// sending command, synced to the disk, and one after it, saying whether it
// went. A message whose first line has no second (the program stopped
// while the command ran) may or may not have gone: it is in doubt. The
// record outlives a new preparation of the turn and the journal's set-aside
// events, so that a message sent stays sent.
//
//   debut;TOUR;FICHIER;SHA256;DATE
//   fin;TOUR;FICHIER;ok|echec;DATE
class registre_envois {
public:
    // The record of the game folder `dossier_jeu`.
    explicit registre_envois(const QString& dossier_jeu);

    QString fichier() const { return fichier_; }

    // What the record says of turn `tour`: the messages that went, and
    // those in doubt (started, never ended).
    struct etat {
        QStringList envoyes;
        QStringList douteux;
    };
    etat lire(int tour) const;

    // Before and after the sending of message `fichier` (a file name of the
    // turn's folder). Each line is on the disk when the call returns; a
    // failure says why, and the message must then not be given to the
    // command (before) or is in doubt (after).
    resultat debut(int tour, const QString& fichier, const QByteArray& octets);
    resultat fin(int tour, const QString& fichier, bool envoye);

private:
    resultat ajouter(const QByteArray& ligne);
    QString fichier_;
};

} // namespace vorlan
