// GLib's headers use "signals" as a name, which Qt defines as a keyword:
// they come first.
#include <gmime/gmime.h>

#include "courrier/gmime_objet.h"
#include "courrier/message.h"

#include <QUuid>

#include <algorithm>
#include <memory>
#include <mutex>

namespace vorlan {

namespace {

template <class T>
using objet = objet_gmime<T>;

// The part comes back with the one reference g_mime_part_new_with_type gives; the caller must
// release it, which composer_message does by putting it in a holder.
GMimePart* piece(const piece_jointe& p)
{
    const QByteArray type = p.type.isEmpty() ? QByteArrayLiteral("application/octet-stream") : p.type;
    // "image/png" is cut at the slash into "image" and "png", since GMime takes the type and the
    // subtype apart.
    const qsizetype barre = type.indexOf('/');
    GMimePart* part = g_mime_part_new_with_type(type.left(barre).constData(), type.mid(barre + 1).constData());
    // The size is passed along with the pointer, so that a zero byte inside an attachment does not
    // end it.
    objet<GMimeStream> flux(g_mime_stream_mem_new_with_buffer(p.octets.constData(), static_cast<size_t>(p.octets.size())));
    // The default encoding says that the stream holds the plain bytes, not yet encoded ones; the
    // base64 chosen below is only applied when the message is written.
    objet<GMimeDataWrapper> contenu(g_mime_data_wrapper_new_with_stream(flux.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, contenu.get());
    g_mime_part_set_filename(part, p.nom.toUtf8().constData());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

// A name's encoded words in UTF-8, as the subject's, rather than the
// narrowest charset that holds it.
void ajouter(InternetAddressList* liste, const identite& i)
{
    // The list takes its own reference to the address, so the one made here is dropped at the end,
    // or each identity would leak.
    InternetAddress* a = internet_address_mailbox_new(i.nom.toUtf8().constData(), i.adresse.toUtf8().constData());
    internet_address_set_charset(a, "UTF-8");
    internet_address_list_add(liste, a);
    g_object_unref(a);
}

// A text holding "=?" would be read by the mail programs as an encoded
// word, and so could say anything ("=?utf-8?q?Bcc:_...?="): it goes as
// encoded words of its own, all of it, never raw.
bool ressemble_mot_code(const QString& t)
{
    // A lone "=?" is enough, without checking for a whole encoded word: encoding harmless text
    // changes only its form, not what the reader sees.
    return t.contains(QLatin1String("=?"));
}

// `t` as UTF-8 "B" encoded words of at most 75 characters, a character
// never cut, one a folded line.
QByteArray mots_codes(const QString& t)
{
    const QByteArray u = t.toUtf8();
    QByteArray r;
    for (qsizetype i = 0; i < u.size();) {
        // 45 bytes make 60 base64 characters; with the 10 of "=?UTF-8?B?" and the 2 of "?=", a
        // word has 72, under the limit of 75.
        qsizetype n = std::min<qsizetype>(45, u.size() - i);
        // A byte of the form 10xxxxxx continues a character, so the cut moves back until it falls
        // before a first byte. With 44 ASCII letters then "é", a cut at 45 would split the "é": n
        // becomes 44. toUtf8 gives well-formed UTF-8, so n steps back three times at most and the
        // loop still advances.
        while (i + n < u.size() && (static_cast<unsigned char>(u[i + n]) & 0xC0) == 0x80)
            --n;
        if (!r.isEmpty())
            r += '\n';
        // The leading space makes each line after the first a folded continuation of the header.
        // Readers drop the blank between two adjacent encoded words, so the text joins up without
        // a gap.
        r += " =?UTF-8?B?" + u.mid(i, n).toBase64() + "?=";
        i += n;
    }
    return r;
}

// Replaces the value of a header already in the message by bytes GMime writes as they are, without
// encoding or folding them itself. A header not there yet is not created. The raw value carries
// its own line end.
void entete_brut(GMimeMessage* m, const char* nom, const QByteArray& brut)
{
    GMimeHeader* h = g_mime_header_list_get_header(g_mime_object_get_header_list(GMIME_OBJECT(m)), nom);
    if (h)
        g_mime_header_set_raw_value(h, (brut + '\n').constData());
}

// The headers whose text looks like an encoded word, written as encoded
// words.
void coder_ressemblants(GMimeMessage* m, const lettre& l)
{
    if (ressemble_mot_code(l.sujet))
        entete_brut(m, "Subject", mots_codes(l.sujet));
    // Only the display name is encoded: the address stays readable between its angle brackets, as
    // a sending command that takes the recipients from the headers needs it.
    for (const auto& [nom, i] : {std::pair{"From", &l.de}, std::pair{"To", &l.a}})
        if (ressemble_mot_code(i->nom))
            entete_brut(m, nom, mots_codes(i->nom) + " <" + i->adresse.toUtf8() + '>');
}

} // namespace

QByteArray domaine_adresse(const QString& adresse)
{
    const qsizetype a = adresse.lastIndexOf(QLatin1Char('@'));
    return a < 0 ? QByteArrayLiteral("vorlan.invalid") : adresse.mid(a + 1).toUtf8();
}

// Builds the message as a tree of GMime objects, headers first, then the parts, and turns it into
// bytes only at the end. The charsets and transfer encodings set on the way take effect in that
// last step.
QByteArray composer_message(const lettre& l)
{
    initialiser_gmime();
    objet<GMimeMessage> m(g_mime_message_new(TRUE));
    // The From and To lists belong to the message: they are filled in place and not released here.
    ajouter(g_mime_message_get_from(m.get()), l.de);
    ajouter(g_mime_message_get_to(m.get()), l.a);
    g_mime_message_set_subject(m.get(), l.sujet.toUtf8().constData(), "utf-8");

    // An invalid date is replaced by the present one. The zone is made from the date's own offset,
    // so the clock time and the offset stay in step: 21:05 with an offset of 3600 seconds is
    // written as 21:05 +0100.
    const QDateTime d = l.date.isValid() ? l.date : QDateTime::currentDateTime();
    GTimeZone* zone = g_time_zone_new_offset(d.offsetFromUtc());
    GDateTime* quand = g_date_time_new(zone, d.date().year(), d.date().month(), d.date().day(), d.time().hour(),
                                       d.time().minute(), d.time().second());
    g_mime_message_set_date(m.get(), quand);
    g_date_time_unref(quand);
    g_time_zone_unref(zone);

    QByteArray id = l.message_id;
    // A random UUID before the sender's domain makes the identifier unique without keeping a
    // counter.
    if (id.isEmpty())
        id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domaine_adresse(l.de.adresse);
    g_mime_message_set_message_id(m.get(), id.constData());
    // GMime puts the angle brackets around the Message-ID itself, but a header set by name is
    // taken as given, so they are added here and for References.
    if (!l.en_reponse_a.isEmpty())
        g_mime_object_set_header(GMIME_OBJECT(m.get()), "In-Reply-To", ("<" + l.en_reponse_a + ">").constData(), nullptr);
    if (!l.references.isEmpty()) {
        QByteArray refs;
        // "a@x" and "b@x" give "<a@x> <b@x>", in the order of the list.
        for (const QByteArray& r : l.references)
            refs += (refs.isEmpty() ? "<" : " <") + r + ">";
        g_mime_object_set_header(GMIME_OBJECT(m.get()), "References", refs.constData(), nullptr);
    }

    // The body is multipart/mixed even without attachments; the text is its first part and the
    // attachments follow in the order of the letter.
    objet<GMimeMultipart> tout(g_mime_multipart_new_with_subtype("mixed"));
    // The text's own UTF-8 bytes as the part's content: setting it as text
    // would convert it to the narrowest charset that holds it.
    objet<GMimeTextPart> texte(g_mime_text_part_new_with_subtype("plain"));
    // The charset only labels the part; it must agree with the bytes toUtf8 gives below.
    g_mime_text_part_set_charset(texte.get(), "utf-8");
    const QByteArray utf8 = l.texte.toUtf8();
    objet<GMimeStream> flux(g_mime_stream_mem_new_with_buffer(utf8.constData(), static_cast<size_t>(utf8.size())));
    objet<GMimeDataWrapper> contenu(g_mime_data_wrapper_new_with_stream(flux.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(texte.get()), contenu.get());
    g_mime_part_set_content_encoding(GMIME_PART(texte.get()), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    g_mime_multipart_add(tout.get(), GMIME_OBJECT(texte.get()));
    for (const piece_jointe& p : l.pieces) {
        objet<GMimePart> part(piece(p));
        g_mime_multipart_add(tout.get(), GMIME_OBJECT(part.get()));
    }
    g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(tout.get()));
    // This must come after the From, To and Subject have been set, as it overwrites the values of
    // headers that exist.
    coder_ressemblants(m.get(), l);

    // Cloning null copies the default options, so asking for CR LF here leaves other uses of GMime
    // as they were.
    GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    objet<GMimeStream> sortie(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(m.get()), options, sortie.get());
    g_mime_format_options_free(options);
    GByteArray* octets = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(sortie.get()));
    // The byte array belongs to the stream, so the bytes are copied out before the holder releases
    // it.
    return QByteArray(reinterpret_cast<const char*>(octets->data), static_cast<qsizetype>(octets->len));
}

// Succeeds only when To holds at least one mailbox; the subject and text are read first but are
// given back only with it.
std::optional<entete_lu> lire_entete(const QByteArray& message)
{
    initialiser_gmime();
    objet<GMimeStream> flux(g_mime_stream_mem_new_with_buffer(message.constData(), static_cast<size_t>(message.size())));
    objet<GMimeParser> lecteur(g_mime_parser_new_with_stream(flux.get()));
    objet<GMimeMessage> m(g_mime_parser_construct_message(lecteur.get(), nullptr));
    if (!m)
        return std::nullopt;
    entete_lu e;
    if (const char* s = g_mime_message_get_subject(m.get()))
        e.sujet = QString::fromUtf8(s);
    // The body is looked up inside the multipart, so the text composer_message wraps with
    // attachments is found. The pointer is borrowed from the message and is not released.
    GMimeObject* corps = g_mime_message_get_body(m.get());
    if (corps && GMIME_IS_TEXT_PART(corps)) {
        char* t = g_mime_text_part_get_text(GMIME_TEXT_PART(corps));
        // Line ends return to a bare "\n", whichever of the two forms the message carried. The
        // string GMime allocated is freed once converted.
        e.texte = QString::fromUtf8(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        g_free(t);
    }
    InternetAddressList* a = g_mime_message_get_to(m.get());
    for (int k = 0; a && k < internet_address_list_length(a); ++k) {
        InternetAddress* adr = internet_address_list_get_address(a, k);
        // A group of addresses has no address of its own, so it is passed over for the next entry.
        if (!INTERNET_ADDRESS_IS_MAILBOX(adr))
            continue;
        e.a.nom = QString::fromUtf8(internet_address_get_name(adr));
        e.a.adresse = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(adr)));
        return e;
    }
    return std::nullopt;
}

} // namespace vorlan
