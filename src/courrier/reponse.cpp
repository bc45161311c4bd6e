// GLib's headers use "signals" as a name, which Qt defines as a keyword:
// they come first.
#include <gmime/gmime.h>

#include "courrier/gmime_objet.h"
#include "courrier/reponse.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextDocumentFragment>

#include <memory>
#include <mutex>

namespace vorlan {

namespace {

template <class T>
using objet = objet_gmime<T>;

// Bounds of what is read of one reply: its text parts, and how many.
constexpr qsizetype octets_texte_max = qsizetype(1) << 20;
constexpr int parties_max = 64;

// A part's content with its transfer encoding undone, at most
// octets_texte_max bytes.
QByteArray contenu(GMimePart* part)
{
    // The content belongs to the part; a part without any gives an empty array.
    GMimeDataWrapper* w = g_mime_part_get_content(part);
    if (!w)
        return {};
    objet<GMimeStream> mem(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(w, mem.get());
    GByteArray* o = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.get()));
    const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(o->len), octets_texte_max);
    return QByteArray(reinterpret_cast<const char*>(o->data), n);
}

// A parameter in lower case, so that callers can compare it with "flowed" or "yes" directly; a
// missing one is empty.
QByteArray parametre(GMimeContentType* t, const char* nom)
{
    const char* v = t ? g_mime_content_type_get_parameter(t, nom) : nullptr;
    return v ? QByteArray(v).trimmed().toLower() : QByteArray();
}

// What parcourir gathers: the first plain body, the first HTML body, and all the text attachments
// it reaches. `vues` counts every object visited, containers included, against parties_max.
struct parties_texte {
    std::optional<texte_recu> simple, html;
    std::vector<texte_recu> jointes;
    int vues = 0;
};

// Walks the MIME tree depth first, so parts are met in the order of the message. The count and the
// depth are both bounded, which keeps a message of deeply nested parts from exhausting the stack.
void parcourir(GMimeObject* o, parties_texte& p, int profondeur)
{
    if (!o || ++p.vues > parties_max || profondeur > 8)
        return;
    if (GMIME_IS_MULTIPART(o)) {
        GMimeMultipart* m = GMIME_MULTIPART(o);
        for (int k = 0; k < g_mime_multipart_get_count(m); ++k)
            parcourir(g_mime_multipart_get_part(m, k), p, profondeur + 1);
        return;
    }
    // A forwarded message is someone else's text, never the player's orders.
    if (!GMIME_IS_PART(o))
        return;
    GMimePart* part = GMIME_PART(o);
    GMimeContentType* t = g_mime_object_get_content_type(o);
    const char* nom = g_mime_part_get_filename(part);
    // A part with a file name is an attachment even when it is marked inline, so it can't take the
    // place of the message's body.
    const bool jointe = g_mime_part_is_attachment(part) || nom;
    const bool texte = t && g_mime_content_type_is_type(t, "text", "*");
    // Some mail programs send a text file under a general binary type; the ".txt" name is then
    // enough for it to be read.
    const bool nom_texte = nom && QString::fromUtf8(nom).endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    if (!texte && !nom_texte)
        return;
    const bool html = t && g_mime_content_type_is_type(t, "text", "html");
    // The order matters: the bytes become characters, then flowed lines are joined, and only then
    // is HTML turned into text.
    QString s = decoder_texte(contenu(part), parametre(t, "charset"));
    if (parametre(t, "format") == "flowed")
        s = defluer(s, parametre(t, "delsp") == "yes");
    if (html)
        s = texte_de_html(s);
    // Attachments are all kept, under their file name or a general label. For the body, only the
    // first part of each kind counts; later ones are dropped.
    if (jointe)
        p.jointes.push_back({QString::fromUtf8(nom ? nom : "pièce jointe"), s});
    else if (html && !p.html)
        p.html = texte_recu{QStringLiteral("le message"), s};
    else if (!html && !p.simple)
        p.simple = texte_recu{QStringLiteral("le message"), s};
}

// The message identifiers of a header, without their angle brackets, 256 at most; a missing header
// gives an empty list. They are copied before the parsed list is freed.
QList<QByteArray> identifiants(GMimeObject* o, const char* entete)
{
    QList<QByteArray> r;
    const char* v = g_mime_object_get_header(o, entete);
    if (!v)
        return r;
    GMimeReferences* refs = g_mime_references_parse(nullptr, v);
    if (!refs)
        return r;
    for (int k = 0; k < g_mime_references_length(refs) && k < 256; ++k)
        r << QByteArray(g_mime_references_get_message_id(refs, k));
    g_mime_references_free(refs);
    return r;
}

} // namespace

bool ligne_phase(const QString& t)
{
    // "Phase 3" and "phase 3 # nuit" match; "phase 3 : s" does not, as only a comment may follow
    // the number.
    static const QRegularExpression motif(QStringLiteral("^phase\\s+\\d+\\s*(#.*)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return motif.match(t.trimmed()).hasMatch();
}

namespace {

// The line without its quote marks ("> > texte" gives "texte").
QString sans_citation(const QString& l)
{
    qsizetype k = 0;
    while (k < l.size() && (l[k] == QLatin1Char('>') || l[k] == QLatin1Char(' ')))
        ++k;
    return l.mid(k);
}

bool citee(const QString& l)
{
    return l.trimmed().startsWith(QLatin1Char('>'));
}

} // namespace

// The position of the first colon that is neither inside quotes nor after a "#", or -1. In
// "\"a:b\" : s" the colon at 2 is quoted, so the result is 6.
qsizetype deux_points(const QString& l)
{
    // Null outside quotes, otherwise the mark that opened them. Only the matching mark closes
    // them, so a quote left open hides every colon after it.
    QChar ouvert;
    for (qsizetype k = 0; k < l.size(); ++k) {
        const QChar c = l[k];
        if (!ouvert.isNull()) {
            if ((ouvert == QLatin1Char('"') && c == QLatin1Char('"'))
                || (ouvert == QChar(0x201C) && c == QChar(0x201D)) || (ouvert == QChar(0xAB) && c == QChar(0xBB)))
                ouvert = QChar();
        } else if (c == QLatin1Char('"') || c == QChar(0x201C) || c == QChar(0xAB)) {
            ouvert = c;
        } else if (c == QLatin1Char('#')) {
            return -1;
        } else if (c == QLatin1Char(':')) {
            return k;
        }
    }
    return -1;
}

// True when every word of the text is made of the listed key letters and digits or starts with
// "mnu_". "s z, q3 # vite" passes; "merci" fails on its "m". The letters are case-sensitive.
bool commandes(const QString& t)
{
    static const QRegularExpression touches(QStringLiteral("^[szqdwcxDQWCXEAZ1-6]+$"));
    QString s = t;
    const qsizetype diese = s.indexOf(QLatin1Char('#'));
    if (diese >= 0)
        s = s.left(diese);
    static const QRegularExpression guillemets(QStringLiteral("\"[^\"]*\"|\u201C[^\u201D]*\u201D|\u00AB[^\u00BB]*\u00BB"));
    // Quoted text is free and not checked. A space takes its place so that the words on either
    // side don't merge into one.
    s.replace(guillemets, QStringLiteral(" "));
    const QStringList mots = s.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    // With no word left, quoted text alone still counts as a command, while a blank text does not.
    if (mots.isEmpty())
        return t.contains(QLatin1Char('"')) || t.contains(QChar(0xAB)) || t.contains(QChar(0x201C));
    for (const QString& m : mots)
        if (!touches.match(m).hasMatch() && !m.startsWith(QLatin1String("mnu_")))
            return false;
    return true;
}

namespace {

bool ressemble_ordres(const QString& l)
{
    const QString t = l.trimmed();
    if (ligne_phase(t))
        return true;
    // With a name before the colon, only what follows must be commands: "Brutus : s z" passes.
    // Without a colon the whole line must be, and a line that starts with its colon is refused.
    const qsizetype c = deux_points(t);
    if (c > 0)
        return commandes(t.mid(c + 1));
    return c < 0 && commandes(t);
}

// "Le 24 déc. 2026 à 21:05, L'Arbitre <a@b.fr> a écrit :", "On ... wrote:".
bool fin_entete_citation(const QString& t)
{
    // Only the end of the line is tested, so that the second half of an introduction broken over
    // two lines is recognised too.
    static const QRegularExpression motif(QStringLiteral("(a\\s+écrit|wrote)\\s*:\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return motif.match(t).hasMatch();
}

bool debut_entete_citation(const QString& t)
{
    // These words may also begin an ordinary sentence, so lignes_ordres acts on them only when the
    // next line ends the introduction.
    return t.startsWith(QLatin1String("Le ")) || t.startsWith(QLatin1String("On "));
}

// Lines after which everything is the message answered, unquoted.
bool separateur_original(const QString& t)
{
    static const QRegularExpression motif(
        QStringLiteral("^-{2,}\\s*(Original Message|Message d'origine|Message original|Forwarded message|Message "
                       "transféré)\\s*-{2,}$"),
        QRegularExpression::CaseInsensitiveOption);
    return motif.match(t).hasMatch();
}

bool entete_de(const QString& t)
{
    // Not a proof by itself: lignes_ordres also wants one of entete_envoye's headers close below
    // before it stops reading.
    static const QRegularExpression motif(QStringLiteral("^(De|From)\\s*:"), QRegularExpression::CaseInsensitiveOption);
    return motif.match(t).hasMatch();
}

bool entete_envoye(const QString& t)
{
    static const QRegularExpression motif(QStringLiteral("^(Envoyé|Sent|Date|À|To|Objet|Subject)\\s*:"),
                                          QRegularExpression::CaseInsensitiveOption);
    return motif.match(t).hasMatch();
}

// A form line left as sent: "Brutus :" and nothing after.
bool ligne_vide_du_formulaire(const QString& t)
{
    // In "Brutus :" the colon is at 7 and nothing follows, so the player gave no order on that
    // line.
    const qsizetype c = deux_points(t);
    return c > 0 && t.mid(c + 1).trimmed().isEmpty();
}

} // namespace

// Tries UTF-8 first, whatever the message declares, because text in another 8-bit charset rarely
// happens to be valid UTF-8. Then comes the declared charset, then windows-1252. A wrong label on
// UTF-8 text thus does no harm.
QString decoder_texte(const QByteArray& octets, const QByteArray& charset)
{
    QByteArray b = octets;
    QString s;
    {
        // Stateless makes an unfinished character at the end an error, instead of keeping it for a
        // next call that never comes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        s = utf8.decode(b);
        if (utf8.hasError()) {
            bool huit_bits = false;
            for (const char c : b)
                huit_bits = huit_bits || (static_cast<unsigned char>(c) & 0x80);
            const QByteArray cs = charset.toLower();
            const bool ascii = cs == "us-ascii" || cs == "ascii" || cs == "ansi_x3.4-1968";
            bool lu = false;
            // A charset is not believed when it is ASCII but bytes above 0x7F are present, nor
            // tried when it is UTF-8, which has just failed. A lone byte E9 declared as iso-8859-1
            // is read here as "é".
            if (!cs.isEmpty() && !(ascii && huit_bits) && cs != "utf-8" && cs != "utf8") {
                QStringDecoder declare(cs.constData(), QStringDecoder::Flag::Stateless);
                if (declare.isValid()) {
                    s = declare.decode(b);
                    lu = !declare.hasError();
                }
            }
            if (!lu) {
                // Latin-1 is the last resort when Qt has no windows-1252 decoder: it gives every
                // byte a character, so the function always returns some text.
                QStringDecoder cp1252("windows-1252");
                s = cp1252.isValid() ? QString(cp1252.decode(b)) : QString::fromLatin1(b);
            }
        }
    }
    // A byte order mark left at the start would keep the first line from being recognised.
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    // The pairs go first; replacing lone "\r" before them would turn each CR LF into two line ends
    // and shift the line numbers.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Joins the lines a mail program broke for display (format=flowed): a line that ends in a space
// goes on in the next. "Brutus : s " followed by "z" gives "Brutus : s z", one order line again.
QString defluer(const QString& texte, bool delsp)
{
    QStringList sortie;
    QString courant;
    // -1 means that no line has been started, so there is nothing to push yet.
    int profondeur_courante = -1;
    bool suite = false; // the line before was flowed
    for (const QString& brute : texte.split(QLatin1Char('\n'))) {
        int profondeur = 0;
        while (profondeur < brute.size() && brute[profondeur] == QLatin1Char('>'))
            ++profondeur;
        QString l = brute.mid(profondeur);
        if (l.startsWith(QLatin1Char(' ')))
            l.remove(0, 1); // space-stuffed
        // The signature mark ends in a space but is not flowed; joined to the next line, it would
        // no longer be seen as the signature by lignes_ordres.
        const bool signature = l == QLatin1String("-- ");
        const bool coulee = !signature && l.endsWith(QLatin1Char(' '));
        // With delsp the final space is only the mark of the break; without it, it is also the
        // space between two words and stays.
        if (coulee && delsp)
            l.chop(1);
        // Lines join only at the same quote depth, so the player's own words never merge with the
        // text he quotes.
        if (suite && profondeur == profondeur_courante) {
            courant += l;
        } else {
            if (profondeur_courante >= 0)
                sortie << courant;
            // The quote marks are put back, as lignes_ordres later tells quoted lines by them.
            courant = QString(profondeur, QLatin1Char('>')) + (profondeur > 0 ? QStringLiteral(" ") : QString()) + l;
            profondeur_courante = profondeur;
        }
        suite = coulee;
    }
    if (profondeur_courante >= 0)
        sortie << courant;
    return sortie.join(QLatin1Char('\n'));
}

QString texte_de_html(const QString& html)
{
    // Qt's own HTML reader: paragraphs and line breaks become line ends,
    // entities their characters, scripts and styles nothing.
    QString t = QTextDocumentFragment::fromHtml(html).toPlainText();
    // The order rules compare with plain spaces and split on "\n", so the special characters HTML
    // text brings are brought back to these.
    t.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    t.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    t.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    return t;
}

// Reads a reply into plain values and candidate texts; lignes_ordres then picks the orders out of
// each text. Only oversized or unparsable bytes give nothing: a missing sender, subject or date
// leaves its field at its default.
std::optional<message_recu> lire_message_recu(const QByteArray& octets)
{
    // The size is checked before anything is parsed or copied.
    if (octets.size() > octets_reponse_max)
        return std::nullopt;
    initialiser_gmime();
    objet<GMimeStream> flux(g_mime_stream_mem_new_with_buffer(octets.constData(), static_cast<size_t>(octets.size())));
    objet<GMimeParser> lecteur(g_mime_parser_new_with_stream(flux.get()));
    objet<GMimeMessage> m(g_mime_parser_construct_message(lecteur.get(), nullptr));
    if (!m)
        return std::nullopt;
    message_recu r;
    InternetAddressList* de = g_mime_message_get_from(m.get());
    for (int k = 0; de && k < internet_address_list_length(de); ++k) {
        InternetAddress* a = internet_address_list_get_address(de, k);
        if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
            r.de = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
            break;
        }
    }
    if (const char* s = g_mime_message_get_subject(m.get()))
        r.sujet = QString::fromUtf8(s);
    if (const char* id = g_mime_message_get_message_id(m.get()))
        r.message_id = id;
    // The identifiers of In-Reply-To come first, then those of References; one named in both
    // appears twice.
    r.repond_a = identifiants(GMIME_OBJECT(m.get()), "In-Reply-To") + identifiants(GMIME_OBJECT(m.get()), "References");
    if (GDateTime* d = g_mime_message_get_date(m.get()))
        r.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(d));
    parties_texte p;
    parcourir(g_mime_message_get_mime_part(m.get()), p, 0);
    // Mail programs often send the same text in both plain and HTML form. Taking just one, the
    // plain one if present, keeps the orders from being read twice.
    if (p.simple)
        r.textes.push_back(*p.simple);
    else if (p.html)
        r.textes.push_back(*p.html);
    // Attachments come after the body, so the texts keep a fixed order of reading.
    for (texte_recu& t : p.jointes)
        r.textes.push_back(std::move(t));
    return r;
}

// Looks first for a filled form between its two marker lines, and takes its lines alone. Failing
// that, it goes through the whole text, drops quotes, headers and the lines sent, and keeps the
// stretch from the first line that looks like orders to the last. Line numbers count from 1 in the
// given text, so they can be shown to the player.
std::vector<ligne_recue> lignes_ordres(const texte_recu& t, const formulaire& f)
{
    const QStringList lignes = t.texte.split(QLatin1Char('\n'));
    std::vector<ligne_recue> r;

    // The form: only what lies between its lines, whatever quotes it.
    qsizetype debut = -1;
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        // The quote marks are taken off first: a player who answers inside the quoted message has
        // "> " before the form's lines.
        const QString l = sans_citation(lignes[k]).trimmed();
        if (debut < 0 && l.startsWith(QLatin1String("--- ordres de ")) && l.endsWith(QLatin1String("---"))) {
            debut = k;
        } else if (debut >= 0 && l == QLatin1String("--- fin des ordres ---")) {
            for (qsizetype n = debut + 1; n < k; ++n) {
                const QString o = sans_citation(lignes[n]).trimmed();
                if (!o.isEmpty() && !ligne_vide_du_formulaire(o))
                    r.push_back({t.source, static_cast<int>(n + 1), o});
            }
            // Phase lines belong to the form as sent, so a form with nothing else is an empty one.
            // The first form with an order in it ends the search.
            bool ordres = false;
            for (const ligne_recue& x : r)
                ordres = ordres || !ligne_phase(x.texte);
            if (ordres)
                return r;
            // An empty form quoted under orders written above it.
            r.clear();
            // Closed again, so that a further form lower down can still be found.
            debut = -1;
        }
    }

    // The lines sent with the form, to be left out when they come back unquoted. Phase lines are
    // not among them: one the player writes himself reads the same and must be kept.
    QSet<QString> envoye;
    for (const QString& l : f.envoye)
        if (!l.trimmed().isEmpty() && !ligne_phase(l))
            envoye.insert(l.trimmed());
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        const QString& brute = lignes[k];
        const QString l = brute.trimmed();
        // Compared untrimmed, so that an indented "--" does not end the reading.
        if (brute == QLatin1String("-- ") || brute == QLatin1String("--"))
            break; // the signature
        if (separateur_original(l))
            break;
        if (entete_de(l)) {
            bool bloc = false;
            // A "De :" or "From:" line counts as the head of the message answered only when
            // another header stands in the four lines below it; otherwise it is read like any
            // other line.
            for (qsizetype n = k + 1; n < lignes.size() && n <= k + 4; ++n)
                bloc = bloc || entete_envoye(lignes[n].trimmed());
            if (bloc)
                break; // the message answered follows, unquoted
        }
        // Skipped without stopping, as the player may have written his orders under the quote.
        if (fin_entete_citation(l))
            continue;
        if (debut_entete_citation(l) && k + 1 < lignes.size() && fin_entete_citation(lignes[k + 1].trimmed())) {
            // Passes over the second half of the introduction; the loop's own step then goes past
            // it.
            ++k;
            continue;
        }
        if (citee(brute) || l.isEmpty() || envoye.contains(l) || ligne_vide_du_formulaire(l))
            continue;
        // The original line number is kept, so lines dropped between two orders leave a gap in the
        // numbers, which the end of the function uses.
        r.push_back({t.source, static_cast<int>(k + 1), l});
    }
    // Greetings and thanks around the orders.
    qsizetype premier = -1, dernier = -1;
    // With "Bonjour", "Brutus : s" and "Merci", only the middle line looks like orders and both
    // ends fall to 1. A line between two orders is kept even if it doesn't look like one, so that
    // a mistake in it isn't lost silently.
    for (qsizetype k = 0; k < static_cast<qsizetype>(r.size()); ++k)
        if (ressemble_ordres(r[size_t(k)].texte)) {
            if (premier < 0)
                premier = k;
            dernier = k;
        }
    // Plain conversation, with no line of orders, gives an empty list.
    if (premier < 0)
        return {};
    // A line written right under the orders is his too, a slip in it
    // included: only what a blank line parts from them is a farewell.
    const auto un_mot_d_ordres = [](const QString& l) {
        // One good word is enough here, where ressemble_ordres wants them all: "Brutus : s k" is
        // kept for its "s", and its faulty "k" stays visible.
        for (const QString& m : l.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts))
            if (commandes(m))
                return true;
        return deux_points(l) > 0;
    };
    while (dernier + 1 < static_cast<qsizetype>(r.size()) && r[size_t(dernier + 1)].ligne == r[size_t(dernier)].ligne + 1
           && un_mot_d_ordres(r[size_t(dernier + 1)].texte))
        ++dernier;
    // `dernier` is the last line kept, and the end of a range is excluded, hence the + 1.
    return std::vector<ligne_recue>(r.begin() + premier, r.begin() + dernier + 1);
}

} // namespace vorlan
