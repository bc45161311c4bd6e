/*
 * Turns an orders text into phases, vehicle lines and commands, gathering faults with their line
 * and column instead of stopping at the first, and reads or writes that text as a file. One reader
 * goes through the text line by line: a line is cut at its comment, then taken as a phase header
 * or as a vehicle name followed by commands. A command is a quoted caption, a mnu_ name or a key
 * letter. A vehicle line joins the last phase opened, so a header must come before it. Phases and
 * faults collect in one result, handed back at the end.
 */
#include "partie/ordres_texte.h"

#include "files/champs.h"
#include "files/fichier_texte.h"
#include "manoeuvres/manoeuvres.h"
#include "manoeuvres/touches.h"

#include "journal/evenement.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <map>
#include <numeric>

namespace vorlan {

static_assert(ordres_lignes_max <= journal_ordre_max, "every order's line is one the journal notes");

namespace {

// A manoeuvre reachable by its caption or its name.
struct manoeuvre_nommee {
    QString caption;
    std::string nom;
    int index = 0;
};

// Flattens the three menu tables into one list, separators left out. The list is built at the
// first call and never changes afterwards, so pointers to its entries stay valid.
const std::vector<manoeuvre_nommee>& manoeuvres_nommees()
{
    static const std::vector<manoeuvre_nommee> t = [] {
        std::vector<manoeuvre_nommee> m;
        for (const auto* table : {&commandes_predefinies(), &commandes_hazard(), &commandes_basiques()})
            for (const commande_menu& c : *table)
                if (!c.separateur)
                    m.push_back({QString::fromUtf8(c.caption.data(), static_cast<qsizetype>(c.caption.size())),
                                 std::string(c.nom), c.index});
        return m;
    }();
    return t;
}

// The no-break space counts as a blank because French typing often puts one before a colon;
// otherwise it would stick to the vehicle's name and the name would match nothing.
bool blanc(QChar c) { return c == u' ' || c == u'\t' || c == u'\u00a0'; }

// The closing mark of a quote opened by c, or a null character.
QChar fermeture(QChar c)
{
    if (c == u'"')
        return u'"';
    if (c == u'\u201c')
        return u'\u201d';
    if (c == u'\u00ab')
        return u'\u00bb';
    return QChar();
}

// Levenshtein distance kept in a single row: after pass i, d[j] is the cost of turning the first i
// characters of a into the first j of b. For "ab" and "b" the row goes from 0 1 to 1 1, then 2 1,
// and the result is 1.
int distance_edition(const QString& a, const QString& b)
{
    std::vector<int> d(static_cast<size_t>(b.size()) + 1);
    std::iota(d.begin(), d.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diag = d[0];
        d[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // The value of the row before must be saved before it is overwritten: it is the cell
            // above for this j and becomes the diagonal for the next one.
            const int haut = d[static_cast<size_t>(j)];
            d[static_cast<size_t>(j)] =
                std::min({haut + 1, d[static_cast<size_t>(j - 1)] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = haut;
        }
    }
    return d.back();
}

// The candidates nearest to `mot`, ignoring case, nearest first: at most
// three of those a slip of the pen away, or else the three nearest.
QStringList plus_proches(const QString& mot, const QStringList& candidats)
{
    // Each pair holds the distance first and the candidate's place second, so sorting ranks by
    // distance and equal distances keep the order of the candidates.
    std::vector<std::pair<int, int>> d;
    const QString m = mot.toCaseFolded();
    for (int i = 0; i < candidats.size(); ++i)
        d.push_back({distance_edition(m, candidats[i].toCaseFolded()), i});
    std::stable_sort(d.begin(), d.end());
    // The slip allowed grows with the word: 2 edits up to 8 characters, 4 for a word of 12. When
    // even the nearest candidate is further than that, the limit is dropped so that the fault
    // still has names to suggest.
    const int proche = std::max<int>(2, static_cast<int>(mot.size() / 3));
    const bool un_proche = !d.empty() && d[0].first <= proche;
    QStringList r;
    for (size_t k = 0; k < d.size() && r.size() < 3; ++k)
        if ((!un_proche || d[k].first <= proche) && !r.contains(candidats[d[k].second]))
            r << candidats[d[k].second];
    return r;
}

QString guillemets(const QString& s) { return QStringLiteral("« %1 »").arg(s); }

QString liste_guillemets(const QStringList& l)
{
    QStringList g;
    for (const QString& s : l)
        g << guillemets(s);
    return g.join(QStringLiteral(", "));
}

// Reads one text. The result, the count of unlisted faults and the place of the first of them
// build up in the members while the lines are read, and lire() moves the result out, so an object
// serves for one call only.
class lecteur {
public:
    lecteur(const std::vector<std::string>& noms)
    {
        for (const std::string& n : noms)
            noms_ << QString::fromStdString(n);
    }

    ordres lire(const QString& texte)
    {
        const QStringList lignes = texte.split(u'\n');
        for (int i = 0; i < lignes.size(); ++i) {
            // Index i counts from 0, so reaching the bound means one line too many. The fault goes
            // to that line, and the lines before it keep what was read from them.
            if (i == ordres_lignes_max) {
                faute(i + 1, 0, QStringLiteral("le texte a plus de %1 lignes, le plus que les ordres lisent : "
                                               "rien n'est lu après la ligne %2")
                                    .arg(fr_.toString(ordres_lignes_max))
                                    .arg(ordres_lignes_max));
                break;
            }
            QString l = lignes[i];
            if (l.endsWith(u'\r'))
                l.chop(1);
            // The byte order mark becomes a blank instead of being removed: the line keeps its
            // length, and the columns reported for it still count from the same place.
            if (i == 0 && l.startsWith(u'\ufeff'))
                l[0] = u' ';
            ligne(i + 1, l);
        }
        // Past the bound, one last entry counts the faults left unlisted,
        // at the place of the first of them.
        if (autres_ > 0)
            r_.fautes.push_back({premiere_autre_.ligne, premiere_autre_.colonne,
                                 autres_ == 1 ? QStringLiteral("et 1 autre faute, non listée")
                                              : QStringLiteral("et %1 autres fautes, non listées")
                                                    .arg(fr_.toString(autres_))});
        // A member is not moved by a plain return; without the explicit move the phases and faults
        // would be copied.
        return std::move(r_);
    }

private:
    // Whether one more fault is still listed; past the bound the faults are
    // only counted, and their sentences never made.
    bool a_lister(int ligne, qsizetype pos)
    {
        // The total rises before the bound is tested, so it covers unlisted faults too. With 103
        // faults, 100 are listed, autres_ ends at 3, the closing entry makes 101 entries and the
        // total stays 103.
        ++r_.nombre_fautes;
        if (r_.fautes.size() < static_cast<std::size_t>(ordres_fautes_max))
            return true;
        // The count is tested before it rises, so only the first unlisted fault leaves its place
        // here; the message stays empty because lire() writes its own.
        if (autres_++ == 0)
            premiere_autre_ = {ligne, static_cast<int>(pos) + 1, {}};
        return false;
    }

    // Positions count from 0 inside the reader, columns from 1 in the result; the shift is made
    // here and in a_lister(), so callers pass the plain index.
    void faute(int ligne, qsizetype pos, QString message)
    {
        if (a_lister(ligne, pos))
            r_.fautes.push_back({ligne, static_cast<int>(pos) + 1, std::move(message)});
    }

    // Where the comment starts (the first '#' outside quotes), or the line's
    // length; at a quote left open, where it opens (`ouverte` set).
    static qsizetype fin_utile(const QString& l, bool& ouverte)
    {
        ouverte = false;
        for (qsizetype k = 0; k < l.size(); ++k) {
            if (l[k] == u'#')
                return k;
            const QChar f = fermeture(l[k]);
            if (!f.isNull()) {
                const qsizetype g = l.indexOf(f, k + 1);
                if (g < 0) {
                    ouverte = true;
                    return k;
                }
                // Jumps to the closing mark, which hides a '#' inside the quotes: in A : "x#y" # z
                // the comment starts at index 10, not at index 6.
                k = g;
            }
        }
        return l.size();
    }

    void ligne(int n, const QString& brute)
    {
        // A quote left open ends what can be read of the line; what stands
        // before it is still checked, and the open quote comes last, at its
        // column.
        bool ouverte = false;
        const qsizetype fin = fin_utile(brute, ouverte);
        // The text is cut on the right only, so an index in the piece is also an index in the
        // whole line and gives the right column.
        lire_ligne(n, brute.left(fin));
        if (ouverte)
            faute(n, fin, QStringLiteral("guillemet ouvert et jamais fermé"));
    }

    void lire_ligne(int n, const QString& l)
    {
        qsizetype debut = 0;
        while (debut < l.size() && blanc(l[debut]))
            ++debut;
        // An empty line, or one holding just a comment, is no fault.
        if (debut == l.size())
            return;
        // The header is tried before the colon is looked for, since "phase 2 : ..." has a colon
        // too and would otherwise be taken for a vehicle's name.
        if (entete_phase(n, l, debut))
            return;
        const qsizetype deux_points = l.indexOf(u':', debut);
        if (deux_points < 0) {
            faute(n, debut,
                  QStringLiteral("ligne incomprise : « phase N » ou « NOM : commandes » attendu"));
            return;
        }
        qsizetype fin_nom = deux_points;
        while (fin_nom > debut && blanc(l[fin_nom - 1]))
            --fin_nom;
        ligne_ordres lo;
        lo.ligne = n;
        // A missing or unknown name leaves the vehicle at 0 without stopping: the commands are
        // still checked, and the line is dropped further down.
        if (fin_nom == debut)
            faute(n, deux_points, QStringLiteral("nom de véhicule manquant avant « : »"));
        else
            lo.vehicule = vehicule(n, debut, l.mid(debut, fin_nom - debut));
        // Must come before the tests that drop the line, so that faults in its commands are
        // reported even when the line itself cannot be kept.
        commandes(n, l, deux_points + 1, lo);
        if (r_.phases.empty()) {
            faute(n, debut, QStringLiteral("ordres avant toute phase : écrivez « phase 1 » au-dessus"));
            return;
        }
        if (lo.vehicule == 0)
            return;
        phase_ordres& p = r_.phases.back();
        // A vehicle has at most one line in a phase. The first one stays, and the second is
        // refused with a pointer to the line of the first.
        for (const ligne_ordres& autre : p.lignes)
            if (autre.vehicule == lo.vehicule) {
                faute(n, debut,
                      QStringLiteral("%1 a déjà des ordres dans la phase %2 (ligne %3)")
                          .arg(guillemets(noms_[lo.vehicule - 1]))
                          .arg(p.numero)
                          .arg(autre.ligne));
                return;
            }
        p.lignes.push_back(std::move(lo));
    }

    // "phase N": the word in any case, a number, nothing else.
    bool entete_phase(int n, const QString& l, qsizetype debut)
    {
        const QString mot = QStringLiteral("phase");
        if (l.mid(debut, mot.size()).compare(mot, Qt::CaseInsensitive) != 0)
            return false;
        qsizetype k = debut + mot.size();
        // A digit may follow the word directly, so "phase2" is a header just as "phase 2" is.
        if (k < l.size() && !blanc(l[k]) && !l[k].isDigit())
            return false; // a name such as "Phasor"
        if (l.indexOf(u':', k) >= 0 && !noms_.isEmpty()) {
            // "phase 2 : ..." is a phase header followed by orders on the
            // same line unless some vehicle is named that way.
            const QString nom = l.mid(debut, l.indexOf(u':', k) - debut).trimmed();
            for (const QString& v : noms_)
                if (v.startsWith(nom))
                    return false;
        }
        while (k < l.size() && blanc(l[k]))
            ++k;
        const qsizetype d = k;
        while (k < l.size() && l[k].isDigit())
            ++k;
        phase_ordres p;
        p.ligne = n;
        bool ok = false;
        // The conversion fails when no digit was found, the string being empty, and also when the
        // number is too large for an int.
        p.numero = l.mid(d, k - d).toInt(&ok);
        if (!ok) {
            faute(n, d, d == l.size() ? QStringLiteral("numéro de phase manquant après « phase »")
                                      : QStringLiteral("numéro de phase attendu après « phase »"));
            // The unreadable number is replaced by the expected one and the phase is opened all
            // the same. The vehicle lines below then have a phase to join, and the next header is
            // not reported as out of order because of this fault.
            p.numero = attendue();
            r_.phases.push_back(std::move(p));
            return true;
        }
        // The number is kept as written even when it is wrong, and the next one is expected after
        // it: with 1, 3, 4 only the 3 is a fault.
        if (p.numero != attendue()) {
            faute(n, d, QStringLiteral("phase %1 hors d'ordre : la phase attendue est la %2")
                            .arg(p.numero)
                            .arg(attendue()));
        } else if (p.numero > journal_phase_max) {
            // The journal notes a phase up to this bound: a text past it is
            // refused before anything is played, never cut short in play.
            faute(n, d, QStringLiteral("phase %1 au-delà de la phase %2 : le journal ne note pas plus de %3 phases")
                            .arg(p.numero)
                            .arg(journal_phase_max)
                            .arg(fr_.toString(journal_phase_max)));
        }
        while (k < l.size() && blanc(l[k]))
            ++k;
        if (k < l.size())
            faute(n, k, QStringLiteral("texte inattendu après « phase %1 » : les ordres vont sur les lignes "
                                       "suivantes, « NOM : commandes »")
                            .arg(p.numero));
        // Faults in the number or after it do not prevent the phase from opening; the lines below
        // are checked against it, not reported as orders without a phase.
        r_.phases.push_back(std::move(p));
        return true;
    }

    int attendue() const { return r_.phases.empty() ? 1 : r_.phases.back().numero + 1; }

    // The vehicle a name designates: the one of exactly that name, or the
    // one name it begins; 0 after reporting a fault.
    int vehicule(int n, qsizetype pos, const QString& nom)
    {
        // Both kinds of match are collected, case counting, and an exact name wins over longer
        // ones. With vehicles "Brutus" and "Brutus II", "Brutus" names the first, while "Brut" is
        // ambiguous and reported with both names. The ranks stored count from 1, which leaves 0
        // free to mean no vehicle.
        std::vector<int> exacts, prefixes;
        for (int i = 0; i < noms_.size(); ++i) {
            if (noms_[i] == nom)
                exacts.push_back(i + 1);
            else if (noms_[i].startsWith(nom))
                prefixes.push_back(i + 1);
        }
        const std::vector<int>& v = exacts.empty() ? prefixes : exacts;
        if (v.size() == 1)
            return v[0];
        if (v.size() > 1) {
            QStringList l;
            for (int i : v)
                l << noms_[i - 1];
            faute(n, pos,
                  exacts.empty()
                      ? QStringLiteral("%1 désigne plusieurs véhicules : %2").arg(guillemets(nom), liste_guillemets(l))
                      : QStringLiteral("plusieurs véhicules s'appellent %1").arg(guillemets(nom)));
            return 0;
        }
        // Asked before the sentence is made because finding near names computes an edit distance
        // to each vehicle; past the bound that work would be thrown away.
        if (!a_lister(n, pos))
            return 0;
        --r_.nombre_fautes; // counted again by faute() below
        if (noms_.isEmpty())
            faute(n, pos, QStringLiteral("véhicule inconnu %1 : la partie n'a aucun véhicule").arg(guillemets(nom)));
        else
            faute(n, pos, QStringLiteral("véhicule inconnu %1 ; noms proches : %2")
                              .arg(guillemets(nom), liste_guillemets(plus_proches(nom, noms_))));
        return 0;
    }

    // Walks the text after the colon and sorts each piece into a caption, a name or key letters.
    // The difficulty is passed by reference to all three, so a digit standing alone as a word
    // still applies to the next command, whatever its form. It starts at 0 for each line and does
    // not carry over to the next vehicle.
    void commandes(int n, const QString& l, qsizetype k, ligne_ordres& lo)
    {
        int difficulte = 0;
        while (k < l.size()) {
            // Commas and blanks separate alike, and several in a row count as one, so a doubled or
            // trailing comma is accepted.
            if (blanc(l[k]) || l[k] == u',') {
                ++k;
                continue;
            }
            const QChar f = fermeture(l[k]);
            if (!f.isNull()) {
                const qsizetype g = l.indexOf(f, k + 1); // found: the quotes were checked
                const QString caption = l.mid(k + 1, g - k - 1).trimmed();
                ajouter_caption(n, k, caption, l.mid(k, g - k + 1), difficulte, lo);
                k = g + 1;
                continue;
            }
            // An opening quote ends a word too, so a caption may follow letters with no blank
            // between. The first character is none of the three, so the word has at least one
            // character and the loop moves on.
            qsizetype e = k;
            while (e < l.size() && !blanc(l[e]) && l[e] != u',' && fermeture(l[e]).isNull())
                ++e;
            const QString mot = l.mid(k, e - k);
            if (mot.startsWith(QStringLiteral("mnu_")))
                ajouter_nom(n, k, mot, difficulte, lo);
            else
                touches(n, k, mot, difficulte, lo);
            k = e;
        }
    }

    void ajouter(ligne_ordres& lo, const manoeuvre_nommee& m, int& difficulte, qsizetype pos, const QString& texte)
    {
        lo.commandes.push_back({m.nom, m.index, difficulte, static_cast<int>(pos) + 1, texte});
        // A difficulty serves one command only: the next one gets 0 unless another digit comes
        // before it.
        difficulte = 0;
    }

    void ajouter_caption(int n, qsizetype pos, const QString& caption, const QString& texte, int& difficulte,
                         ligne_ordres& lo)
    {
        const auto& t = manoeuvres_nommees();
        std::vector<const manoeuvre_nommee*> exacts, prefixes;
        for (const manoeuvre_nommee& m : t) {
            // An exact caption wins over those it merely begins. The test for an empty caption
            // matters because each caption begins with the empty string, and empty quotes would
            // otherwise be reported as naming many manoeuvres.
            if (m.caption == caption)
                exacts.push_back(&m);
            else if (!caption.isEmpty() && m.caption.startsWith(caption))
                prefixes.push_back(&m);
        }
        const auto& v = exacts.empty() ? prefixes : exacts;
        if (v.size() == 1) {
            ajouter(lo, *v[0], difficulte, pos, texte);
            return;
        }
        QStringList l;
        if (v.size() > 1) {
            for (const manoeuvre_nommee* m : v)
                l << m->caption;
            faute(n, pos, QStringLiteral("%1 désigne plusieurs manœuvres : %2").arg(guillemets(caption),
                                                                                    liste_guillemets(l)));
            return;
        }
        // Reached only when nothing matched: the list, still empty here, takes all the captions as
        // candidates. value(0) gives an empty string if there were none, where a plain index would
        // fail.
        for (const manoeuvre_nommee& m : t)
            l << m.caption;
        faute(n, pos, QStringLiteral("manœuvre inconnue %1 ; la plus proche : %2")
                          .arg(guillemets(caption), guillemets(plus_proches(caption, l).value(0))));
    }

    // "mnu_name", or "mnu_name(k)" for an item of a spin array.
    void ajouter_nom(int n, qsizetype pos, const QString& mot, int& difficulte, ligne_ordres& lo)
    {
        QString nom = mot;
        int index = 0;
        bool indexe = false;
        const qsizetype ouvre = mot.indexOf(u'(');
        if (ouvre > 0 && mot.endsWith(u')')) {
            bool ok = false;
            // For "mnu_x(3)" the parenthesis is at 5 and the length is 8, so one character is
            // taken from place 6. When the inside is no number, the name stays the whole word and
            // is reported as unknown.
            index = mot.mid(ouvre + 1, mot.size() - ouvre - 2).toInt(&ok);
            if (ok) {
                nom = mot.left(ouvre);
                indexe = true;
            }
        }
        const std::string s = nom.toStdString();
        bool famille = false;
        for (const manoeuvre_nommee& m : manoeuvres_nommees()) {
            if (m.nom != s)
                continue;
            famille = famille || m.index > 0;
            // A plain item takes no parentheses and a numbered one needs its exact number, so
            // "mnu_x(0)" matches neither. The name alone is remembered in famille, which lets the
            // fault say that only the number is missing or wrong.
            if ((m.index == 0 && !indexe) || (m.index > 0 && indexe && m.index == index)) {
                ajouter(lo, m, difficulte, pos, mot);
                return;
            }
        }
        if (famille)
            faute(n, pos, QStringLiteral("%1 : précisez la phase, de %2(1) à %2(4)").arg(guillemets(mot), nom));
        else
            faute(n, pos, QStringLiteral("commande inconnue %1").arg(guillemets(mot)));
    }

    // Key letters and difficulty digits, as the referee types them. Every
    // character that is neither is a fault of its own, at its column, and
    // every run of digits outside 1 to 6 too.
    void touches(int n, qsizetype pos, const QString& mot, int& difficulte, ligne_ordres& lo)
    {
        // isDigit() also accepts the digits of other scripts; the first test keeps 0 to 9 only.
        auto chiffre = [](QChar c) { return c.unicode() < 128 && c.isDigit(); };
        for (qsizetype i = 0; i < mot.size();) {
            const QChar c = mot[i];
            if (chiffre(c)) {
                qsizetype e = i;
                while (e < mot.size() && chiffre(mot[e]))
                    ++e;
                const QString chiffres = mot.mid(i, e - i);
                // Three digits or more count as 100, out of range at once, so no run is too long
                // to convert. "03" gives 3, while "003" is refused; the fault quotes the digits as
                // typed.
                const int d = chiffres.size() > 2 ? 100 : chiffres.toInt();
                if (d < 1 || d > 6)
                    faute(n, pos + i, QStringLiteral("difficulté %1 hors de 1 à 6").arg(chiffres));
                else
                    difficulte = d;
                i = e;
                continue;
            }
            const action_touche a = c.unicode() < 128 ? touche(c.unicode()) : action_touche{};
            // Only keys that play a manoeuvre are accepted. Keys with another effect at the board,
            // such as the one for the lines of fire, are faults in an orders text.
            if (c.unicode() >= 128 || a.type != action_touche::genre::commande) {
                faute(n, pos + i,
                      mot.size() == 1
                          ? QStringLiteral("commande inconnue %1").arg(guillemets(mot))
                          : QStringLiteral("commande inconnue %1 dans %2").arg(guillemets(QString(c)), guillemets(mot)));
                ++i;
                continue;
            }
            // Every letter is a command of its own, with its own column and only that letter as
            // its text, even when several are written together.
            lo.commandes.push_back({std::string(a.commande), a.index, difficulte, static_cast<int>(pos + i) + 1,
                                    QString(c)});
            difficulte = 0;
            ++i;
        }
    }

    QStringList noms_;
    ordres r_;
    QLocale fr_{QLocale::French, QLocale::France};
    int autres_ = 0;               // faults past the bound, counted only
    faute_ordres premiere_autre_;  // where the first of them lies
};

} // namespace

ordres lire_ordres(const QString& texte, const std::vector<std::string>& noms)
{
    return lecteur(noms).lire(texte);
}

QString texte_faute(const QString& fichier, const faute_ordres& f)
{
    return QStringLiteral("%1:%2:%3: %4").arg(fichier).arg(f.ligne).arg(f.colonne).arg(f.message);
}

resultat lire_fichier_ordres(const QString& chemin, QString& texte)
{
    QByteArray octets;
    bool tronque = false;
    if (resultat r = lire_debut(chemin, octets, ordres_taille_max, tronque); !r)
        return r;
    // The line named is the one where reading stopped: the line ends among the bytes read, plus
    // one. The shift by 20 turns the bound from bytes into whole megabytes, here 16.
    if (tronque)
        return resultat::echec(QStringLiteral("Le fichier d'ordres « %1 » n'est pas lu : à la ligne %2, il dépasse %3 Mo, "
                                              "la taille la plus grande qui soit lue.")
                                   .arg(QFileInfo(chemin).fileName())
                                   .arg(octets.count('\n') + 1)
                                   .arg(ordres_taille_max >> 20));
    // Stateless: bytes cut inside a character at the very end are an error
    // too, so such a file is read as Windows-1252 to its last byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // Decoding comes first because hasError() reports on what has been decoded; the result is
    // replaced below if the bytes turn out not to be UTF-8.
    QString t = utf8.decode(octets);
    resultat r = resultat::succes();
    if (utf8.hasError()) {
        QByteArray cp = octets;
        // A UTF-8 mark before bytes that are not UTF-8: the mark is dropped
        // and told, the rest read as Windows-1252.
        if (cp.startsWith("\xEF\xBB\xBF")) {
            // Windows-1252 has no such mark, and its three bytes would show up as stray characters
            // at the start of the first line.
            cp.remove(0, 3);
            r.message = QStringLiteral("Le fichier d'ordres « %1 » commence par la marque de l'UTF-8 mais n'est pas "
                                       "en UTF-8 : il est lu en Windows-1252, sans la marque ; vérifiez ses accents.")
                            .arg(QFileInfo(chemin).fileName());
        }
        t = QString::fromStdString(depuis_cp1252(cp));
    }
    if (t.startsWith(u'\ufeff'))
        t.remove(0, 1);
    // Set only once everything has succeeded, so after a failure the caller's text is what it was.
    texte = t;
    return r;
}

resultat ecrire_fichier_ordres(const QString& chemin, const QString& texte)
{
    QString t = texte;
    // Existing CR LF pairs are reduced to LF first; otherwise the next step would turn each of
    // them into CR CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\n', QStringLiteral("\r\n"));
    return ecrire_octets(chemin, vers_cp1252(t.toStdString()));
}

} // namespace vorlan
