#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace vorlan {

// A text a reply holds: its body, or an attached text file.
struct texte_recu {
    QString source; // "le message", or the attachment's name
    QString texte;  // decoded, unflowed, LF ends
};

// What Vorlan reads of a player's reply.
struct message_recu {
    QString de;                 // From's address
    QString sujet;
    QByteArray message_id;      // without angle brackets
    QList<QByteArray> repond_a; // In-Reply-To, then References, without angle brackets
    QDateTime date;             // invalid when it has none
    std::vector<texte_recu> textes; // the body first (plain, else HTML made text), then text attachments
};

// The largest reply read: a few pages of orders, with room for pictures.
inline constexpr qint64 octets_reponse_max = qint64(10) << 20;

// Reads a reply with the MIME library; nothing when the bytes are no
// message or are larger than octets_reponse_max.
std::optional<message_recu> lire_message_recu(const QByteArray& octets);

// A text part's bytes as text: UTF-8 when they are valid UTF-8, otherwise
// the declared charset (a declared ASCII holding 8-bit bytes is not
// believed), otherwise Windows-1252. A byte-order mark is dropped; every
// line end becomes LF.
QString decoder_texte(const QByteArray& octets, const QByteArray& charset);

// A format=flowed text made into its paragraphs (RFC 3676): a line ending
// in a space goes on with the next of the same quote depth; with DelSp that
// space goes too; space-stuffing is removed.
QString defluer(const QString& texte, bool delsp);

// HTML made into plain text by Qt's HTML reader.
QString texte_de_html(const QString& html);

// One line of a player's orders, where it lies in his own text.
struct ligne_recue {
    QString source; // texte_recu::source
    int ligne = 0;  // 1-based
    QString texte;
};

// What the orders form of the turn mail is: the lines around it.
struct formulaire {
    QString vehicule;
    int tour = 1;
    QStringList envoye; // the lines of the letter sent, which a reply may quote without ">"
};

// The lines of `t` that are the player's orders. When the text holds the
// form's two lines, only what lies between them (unquoted); otherwise the
// text without its quoted lines, quote headers ("Le … a écrit :", "On …
// wrote:", "De : / Envoyé :" blocks, "-----Original Message-----",
// "-------- Message d'origine --------") and what follows them when it is
// not quoted with ">", the signature after "-- ", the lines of the letter
// sent, and the greetings before and after the orders.
std::vector<ligne_recue> lignes_ordres(const texte_recu& t, const formulaire& f);

// The words of the orders that the reply reader needs: whether a line is
// "phase N"; where its first ":" outside quotes is (-1: none, nor before a
// "#"); whether every word of `t` is a command (key letters and digits, a
// menu name, a caption in quotes).
bool ligne_phase(const QString& t);
qsizetype deux_points(const QString& l);
bool commandes(const QString& t);

} // namespace vorlan
