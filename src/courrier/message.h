#pragma once

#include "courrier/preferences.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vorlan {

// A file attached to a message: its name, its MIME type, its bytes.
struct piece_jointe {
    QString nom;
    QByteArray type; // "image/png"
    QByteArray octets;
};

// What a message says: its headers' values and its parts.
struct lettre {
    identite de;
    identite a;
    QString sujet;
    QString texte; // the plain text part
    std::vector<piece_jointe> pieces;
    QDateTime date = QDateTime::currentDateTime();
    QByteArray message_id; // without angle brackets; made up when empty
    // The thread it answers: In-Reply-To and References (without angle
    // brackets); empty for a new message.
    QByteArray en_reponse_a;
    QList<QByteArray> references;
};

// The domain of an address, for the Message-IDs made for it
// ("vorlan.invalid" when it has none).
QByteArray domaine_adresse(const QString& adresse);

// The message as one MIME document, CR LF ends: UTF-8 text in
// quoted-printable, attachments in base64, non-ASCII names and subject as
// encoded words.
QByteArray composer_message(const lettre& l);

// What a message file says about itself, read by the MIME library: its
// first To, its subject and its text decoded; nothing when the bytes are no
// message.
struct entete_lu {
    identite a;
    QString sujet;
    QString texte;
};
std::optional<entete_lu> lire_entete(const QByteArray& message);

} // namespace vorlan
