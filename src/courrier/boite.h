#pragma once

#include "files/resultat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace vorlan {

// One message of a Maildir, as read.
struct message_boite {
    QString sous_dossier; // "new" or "cur"
    QString nom;          // its file name there
    QDateTime arrivee;    // the file's modification time
    QByteArray octets;
    // Whether its flags (after ":2,") hold S: read, or taken by Vorlan.
    bool vu() const;
};

// What a Maildir holds.
struct lecture_boite {
    std::vector<message_boite> messages; // in arrival order
    QStringList avertissements;          // French: each file passed over, and why
};

// The messages of the Maildir `boite` (its new/ and cur/), in the order
// they arrived: the file's modification time, then its name (which begins
// with the delivery time). Each file is opened from its folder without
// following a link, and one that is not a plain file or is larger than
// `octets_max` is passed over with a warning. Fails when `boite` is no
// Maildir.
resultat lire_boite(const QString& boite, lecture_boite& lu, qint64 octets_max);

// The Maildir name of a message marked seen: its flags after ":2," with S
// among them, in ASCII order ("1700000000.x.h" gives "1700000000.x.h:2,S").
QString nom_vu(const QString& nom);

// Marks `m` as taken as the Maildir convention says: moved from new/ (or
// within cur/) to cur/ under nom_vu, never through a link, never over
// another file. Nothing is deleted.
resultat marquer_vu(const QString& boite, const message_boite& m);

} // namespace vorlan
