#pragma once

#include "files/resultat.h"
#include "journal/evenement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vorlan {

struct journal_lu;

// The manifest of a turn's mail folder: "manifeste.txt" in `dossier`.
QString fichier_manifeste(const QString& dossier);

// One message Vorlan prepared.
struct message_manifeste {
    QString fichier;   // "alpha.eml"
    QByteArray sha256; // of its bytes, in lower-case hexadecimal
    QString vehicule;  // his vehicle's name
    QString joueur;    // the player's name
    QString adresse;   // his address
    QByteArray message_id; // its Message-ID, without angle brackets; empty in older manifests
};

// What a turn's mail was prepared from, and the messages prepared.
struct manifeste {
    int tour = 1;
    std::int64_t evenement = 0; // the sequence number of the journal's last event then; 0: none
    horodatage quand = 0;       // that event's time
    std::vector<message_manifeste> messages;
};

// A manifest for the present of `journal`: its last trusted event.
manifeste manifeste_du_journal(const journal_lu& journal);

// The manifest as its file holds it (UTF-8, LF ends; docs/courrier.md).
QByteArray ecrire_manifeste(const manifeste& m);
// Reads it back; fails, with the line, on anything else.
resultat lire_manifeste(const QByteArray& octets, manifeste& m);

// A message that may go: its file, the player, the exact bytes the
// manifest lists.
struct message_envoyable {
    QString fichier;
    QString joueur;
    QByteArray octets;
};

// What the folder holds that may be sent, and why the rest may not.
struct verification_envoi {
    std::vector<message_envoyable> envoyables;
    QStringList refus;       // one French sentence for each message or reason refused
    bool a_preparer = false; // nothing may go until the mail is prepared again
    bool ok() const { return refus.isEmpty(); }
};

// The messages of the turn's folder `dossier` that Vorlan prepared for the
// present of `journal`: each listed by the manifest with the bytes it
// lists. None when there is no sound manifest, when it was made for another
// turn, when the journal no longer holds the event it was prepared after,
// or when a piece moved after that event (a_preparer). A message file the
// manifest does not list, or whose bytes changed, is refused and named.
verification_envoi verifier_manifeste(const QString& dossier, const journal_lu& journal);

} // namespace vorlan
