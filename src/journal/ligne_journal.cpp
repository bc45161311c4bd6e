/*
 * Builds journal lines and takes them apart again. A line is a run of fields separated by ';',
 * opening with the event word, its number and its date, and closing with a checksum in eight hex
 * digits, then CR LF. On the way out, fields are appended one after the other to a byte buffer and
 * the checksum is computed last, over all that precedes it. On the way back, the checksum is
 * verified before the line is cut into fields, and each field is then decoded by the reader for
 * its kind. Both directions share one escape rule and one CRC, so a change to either must be made
 * on both sides.
 */
#include "journal/ligne_journal.h"

#include "files/champs.h"
#include "files/nombre.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace vorlan {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// CRC-32 eight bytes at a time ("slicing by 8"): table k gives the CRC of a
// byte followed by k zero bytes.
using tables_crc = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr tables_crc faire_tables()
{
    tables_crc t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Needs table 0 complete, since the lookup in it may hit any byte; that is why this is a
    // second loop. Within it k must rise, as table k is made from table k - 1.
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}
constexpr tables_crc kTables = faire_tables();

// Bytes the journal never writes raw: controls, DEL and the five that
// Windows-1252 leaves undefined.
bool hors_texte(unsigned char c)
{
    // Other bytes from 0x80 up are text here, so accented letters stay readable in the file.
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// ';' separates the fields and '%' opens an escape, so neither may stand raw inside a text. '=' is
// not escaped: a value may contain one.
bool a_echapper(unsigned char c)
{
    return hors_texte(c) || c == ';' || c == '%';
}

// Returns -1 for anything but a hex digit. The writer gives capitals only; small letters are
// accepted too.
int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Moves k past a run of digits and tells whether there was at least one. On return k stands on the
// first character that is not a digit, or at the end, so callers use it as a cursor.
bool chiffres(std::string_view t, std::size_t& k)
{
    const std::size_t d = k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9')
        ++k;
    return k > d;
}

} // namespace

// The usual CRC-32: "123456789" gives 0xCBF43926, its first eight bytes going through the wide
// loop and the ninth through the tail loop. Empty input gives 0.
std::uint32_t crc32(const char* donnees, std::size_t taille)
{
    const auto* p = reinterpret_cast<const unsigned char*>(donnees);
    std::uint32_t c = 0xFFFFFFFFu;
    for (; taille >= 8; taille -= 8, p += 8) {
        // The four bytes are put together by hand, lowest first, so the result does not depend on
        // the byte order of the machine. The cast keeps the shift by 24 out of the sign bit of an
        // int.
        const std::uint32_t a = c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        // The first byte still has seven bytes after it in the block, hence table 7; the last has
        // none, hence table 0.
        c = kTables[7][a & 0xFF] ^ kTables[6][(a >> 8) & 0xFF] ^ kTables[5][(a >> 16) & 0xFF]
            ^ kTables[4][a >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    }
    for (; taille > 0; --taille, ++p)
        c = kTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ---------------------------------------------------------------- time

horodatage maintenant()
{
    // localtime_r is the costly part: it is done once a second.
    thread_local std::time_t derniere = -1;
    thread_local horodatage valeur = 0;
    const std::time_t t = std::time(nullptr);
    if (t != derniere) {
        std::tm tm{};
        localtime_r(&t, &tm);
        // Packs the date as decimal digits: 5 March 2024, 14:07:09 becomes 20240305140709, so
        // comparing two values compares their dates. 100LL makes the whole computation 64 bits
        // wide, which these fourteen digits need.
        valeur = (((((tm.tm_year + 1900) * 100LL + tm.tm_mon + 1) * 100 + tm.tm_mday) * 100 + tm.tm_hour) * 100
                  + tm.tm_min) * 100 + tm.tm_sec;
        derniere = t;
    }
    return valeur;
}

std::string texte_date_heure(horodatage h)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(h / 10000000000LL),
                  static_cast<int>(h / 100000000 % 100), static_cast<int>(h / 1000000 % 100),
                  static_cast<int>(h / 10000 % 100), static_cast<int>(h / 100 % 100),
                  static_cast<int>(h % 100));
    return buf;
}

QString texte_horodatage(horodatage h)
{
    return QString::fromLatin1(texte_date_heure(h));
}

QString heure(horodatage h)
{
    const int t = static_cast<int>(h % 1000000);
    // For 20240305140709, t is 140709 and the text 14:07:09. The array has no closing zero, so its
    // length must be passed.
    const char c[8] = {static_cast<char>('0' + t / 100000),    static_cast<char>('0' + t / 10000 % 10), ':',
                       static_cast<char>('0' + t / 1000 % 10), static_cast<char>('0' + t / 100 % 10),   ':',
                       static_cast<char>('0' + t / 10 % 10),   static_cast<char>('0' + t % 10)};
    return QString::fromLatin1(c, 8);
}

QString date(horodatage h)
{
    const QString t = texte_horodatage(h);
    return t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
}

// The model gives the exact shape: a digit where it has '0', the same character elsewhere. h is
// set only on success.
bool lire_horodatage(std::string_view c, horodatage& h)
{
    // AAAA-MM-JJ HH:MM:SS exactly.
    static constexpr char modele[] = "0000-00-00 00:00:00";
    if (c.size() != sizeof modele - 1)
        return false;
    for (std::size_t k = 0; k < c.size(); ++k) {
        const bool chiffre = modele[k] == '0';
        if (chiffre ? !(c[k] >= '0' && c[k] <= '9') : c[k] != modele[k])
            return false;
    }
    auto n = [&](std::size_t p, std::size_t l) {
        int v = 0;
        for (std::size_t k = p; k < p + l; ++k)
            v = v * 10 + (c[k] - '0');
        return v;
    };
    const int an = n(0, 4), mois = n(5, 2), jour = n(8, 2), hh = n(11, 2), mm = n(14, 2), ss = n(17, 2);
    // Second 60 is let through, as a leap second can give it.
    if (mois < 1 || mois > 12 || jour < 1 || jour > 31 || hh > 23 || mm > 59 || ss > 60)
        return false;
    h = ((((an * 100LL + mois) * 100 + jour) * 100 + hh) * 100 + mm) * 100 + ss;
    return true;
}

// ---------------------------------------------------------------- writing

ligne_journal::ligne_journal(std::string_view mot_evenement, std::int64_t numero, horodatage quand,
                             QChar separateur)
    : separateur_(separateur)
{
    octets_.reserve(200);
    octets_.append(mot_evenement.data(), static_cast<qsizetype>(mot_evenement.size()));
    entier(numero);
    // Lines come many to the second: the text of the date is made once.
    thread_local horodatage derniere = -1;
    thread_local std::string texte;
    if (quand != derniere) {
        texte = texte_date_heure(quand);
        derniere = quand;
    }
    octets_.append(';');
    octets_.append(texte.data(), static_cast<qsizetype>(texte.size()));
}

// Each field brings its own leading ';', so nothing has to be closed after it. An empty name makes
// a field known by its position alone.
void ligne_journal::champ(std::string_view nom)
{
    octets_.append(';');
    if (!nom.empty()) {
        octets_.append(nom.data(), static_cast<qsizetype>(nom.size()));
        octets_.append('=');
    }
}

void ligne_journal::echapper(std::string_view utf8)
{
    bool simple = true;
    for (char ch : utf8)
        simple = simple && static_cast<unsigned char>(ch) < 0x80 && !a_echapper(static_cast<unsigned char>(ch));
    if (simple) {
        // Plain ASCII is the same in Windows-1252.
        octets_.append(utf8.data(), static_cast<qsizetype>(utf8.size()));
        return;
    }
    // Converted first, escaped after: the forbidden bytes are those of Windows-1252, and UTF-8
    // uses some of them inside ordinary letters. So "é;" is written as the byte E9 followed by
    // %3B.
    const QByteArray brut = vers_cp1252(std::string(utf8));
    for (char ch : brut) {
        const auto c = static_cast<unsigned char>(ch);
        if (a_echapper(c)) {
            octets_.append('%');
            octets_.append(kHex[c >> 4]);
            octets_.append(kHex[c & 15]);
        } else {
            octets_.append(ch);
        }
    }
}

ligne_journal& ligne_journal::texte(std::string_view utf8)
{
    return option_texte({}, utf8);
}

ligne_journal& ligne_journal::mot(std::string_view ascii)
{
    return option_mot({}, ascii);
}

ligne_journal& ligne_journal::entier(std::int64_t v)
{
    return option_entier({}, v);
}

ligne_journal& ligne_journal::option_texte(std::string_view nom, std::string_view utf8)
{
    champ(nom);
    echapper(utf8);
    return *this;
}

// Written as it is, without escaping: the caller must pass plain ASCII free of ';' and '%'. Free
// text goes through option_texte.
ligne_journal& ligne_journal::option_mot(std::string_view nom, std::string_view ascii)
{
    champ(nom);
    octets_.append(ascii.data(), static_cast<qsizetype>(ascii.size()));
    return *this;
}

ligne_journal& ligne_journal::option_entier(std::string_view nom, std::int64_t v)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    champ(nom);
    octets_.append(buf, static_cast<qsizetype>(r.ptr - buf));
    return *this;
}

ligne_journal& ligne_journal::nombre(double v)
{
    const std::string s = ecrire_nombre(v, separateur_);
    octets_.append(';');
    octets_.append(s.data(), static_cast<qsizetype>(s.size()));
    return *this;
}

ligne_journal& ligne_journal::pose(const position& p)
{
    return nombre(p.x).nombre(p.y).nombre(p.a);
}

// The checksum covers the bytes before its own ';'. The line is added at the end of dest, so
// several lines can be gathered in one buffer.
void ligne_journal::terminer(QByteArray& dest) const
{
    const std::uint32_t c = crc32(octets_.constData(), static_cast<std::size_t>(octets_.size()));
    char fin[11] = {';', 0, 0, 0, 0, 0, 0, 0, 0, '\r', '\n'};
    // Highest four bits first: k = 0 shifts by 28, k = 7 by 0.
    for (int k = 0; k < 8; ++k)
        fin[1 + k] = kHex[(c >> (28 - 4 * k)) & 15];
    dest.append(octets_);
    dest.append(fin, sizeof fin);
}

// ---------------------------------------------------------------- reading

void couper_ligne(std::string_view l, champs_journal& r)
{
    // The line must come without its CR LF, which would be refused as control bytes. On any error
    // the list of fields stays empty.
    r.champs.clear();
    r.erreur.clear();
    r.hors_texte = false;
    for (char ch : l) {
        if (hors_texte(static_cast<unsigned char>(ch))) {
            r.erreur = QStringLiteral("elle contient des octets qui ne sont pas du texte");
            r.hors_texte = true;
            return;
        }
    }
    // The last ';' is the one before the checksum, because those inside texts are written %3B.
    const std::size_t dernier = l.rfind(';');
    if (dernier == std::string_view::npos) {
        r.erreur = QStringLiteral("elle n'a pas de champs");
        return;
    }
    const std::string_view somme = l.substr(dernier + 1);
    std::uint32_t attendue = 0;
    bool bonne = somme.size() == 8;
    for (std::size_t k = 0; bonne && k < 8; ++k) {
        const int v = hex(somme[k]);
        bonne = v >= 0;
        attendue = attendue << 4 | static_cast<std::uint32_t>(v < 0 ? 0 : v);
    }
    if (!bonne) {
        r.erreur = QStringLiteral("sa somme de contrôle manque ou est illisible");
        return;
    }
    if (crc32(l.data(), dernier) != attendue) {
        r.erreur = QStringLiteral("sa somme de contrôle ne correspond pas (ligne modifiée ?)");
        return;
    }
    const std::string_view corps = l.substr(0, dernier);
    std::size_t debut = 0;
    // Empty fields are kept, so positions hold: "A;;B" gives three fields. They are still escaped;
    // lire_texte undoes that.
    for (;;) {
        const std::size_t p = corps.find(';', debut);
        r.champs.push_back(corps.substr(debut, p == std::string_view::npos ? std::string_view::npos : p - debut));
        if (p == std::string_view::npos)
            break;
        debut = p + 1;
    }
    return;
}

bool lire_texte(std::string_view champ, std::string& utf8)
{
    bool simple = true;
    for (char ch : champ)
        simple = simple && static_cast<unsigned char>(ch) < 0x80 && ch != '%';
    if (simple) {
        // Plain ASCII is the same in UTF-8.
        utf8.assign(champ);
        return true;
    }
    QByteArray brut;
    brut.reserve(static_cast<qsizetype>(champ.size()));
    for (std::size_t k = 0; k < champ.size(); ++k) {
        if (champ[k] != '%') {
            brut.append(champ[k]);
            continue;
        }
        // Both digits must be there: in "ab%3" the '%' is at 2 and 2 + 2 reaches the size 4, so
        // the field is refused.
        if (k + 2 >= champ.size())
            return false;
        const int a = hex(champ[k + 1]);
        const int b = hex(champ[k + 2]);
        if (a < 0 || b < 0)
            return false;
        brut.append(static_cast<char>(a << 4 | b));
        k += 2;
    }
    utf8 = depuis_cp1252(brut);
    return true;
}

// Eighteen characters at most, so the value cannot overflow 64 bits. An empty field, "-", "+5" and
// spaces are refused, and v is then left as it was.
bool lire_entier(std::string_view c, std::int64_t& v)
{
    if (c.empty() || c.size() > 18)
        return false;
    std::size_t k = 0;
    if (c[0] == '-')
        ++k;
    std::size_t f = k;
    if (!chiffres(c, f) || f != c.size())
        return false;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    return r.ec == std::errc() && r.ptr == c.data() + c.size();
}

// Takes "-12", "1,5" and "2.5E-3"; refuses ".5", "5.", "+5" and "1e3". v changes only on success.
bool lire_reel(std::string_view c, double& v)
{
    // The form the number writer gives, with either separator; the value is
    // then read by the one number reader of the program.
    std::size_t k = 0;
    if (k < c.size() && c[k] == '-')
        ++k;
    if (!chiffres(c, k))
        return false;
    if (k < c.size() && (c[k] == '.' || c[k] == ',')) {
        ++k;
        if (!chiffres(c, k))
            return false;
    }
    if (k < c.size() && c[k] == 'E') {
        ++k;
        if (k < c.size() && (c[k] == '+' || c[k] == '-'))
            ++k;
        if (!chiffres(c, k))
            return false;
    }
    if (k != c.size())
        return false;
    const std::optional<double> x = essayer_nombre(std::string(c));
    if (x)
        v = *x;
    return x.has_value();
}

} // namespace vorlan
