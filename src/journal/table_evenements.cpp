/*
 * Turns the split fields of a journal line into a typed event, and an event back into a French
 * sentence for the reader. Both directions go through the table kGenres, which ties a type to its
 * word, its reader and its teller. A reader returns nullopt when it takes the line and a French
 * reason when it refuses it, and stores its result in e.donnees as its last step. The readers
 * share contexte_lecture, which holds the names in force, the turn in progress, the damage met and
 * the events read so far, so lines must be read in file order. The tellers count on what the
 * readers checked: they take the payload of their type without testing it again.
 */
#include "journal/table_evenements.h"

#include "files/articles.h"
#include "files/nombre.h"
#include "journal/ligne_journal.h"
#include "journal/lire_journal.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <limits>
#include <QStringList>

#include <cmath>

namespace vorlan {

namespace {

using vue = std::string_view;

// Latin-1 maps each byte to one character, so a raw field can be quoted in a refusal whatever
// bytes it holds. Decoded text goes through u8 instead.
QString q(vue v)
{
    return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}

// For names already decoded by lire_texte: fromStdString reads UTF-8, so accents come out right.
QString u8(const std::string& s)
{
    return QString::fromStdString(s);
}




// Leaves b untouched on any other word, and the comparison is case-sensitive.
bool oui_non(vue v, bool& b)
{
    if (v != "oui" && v != "non")
        return false;
    b = v == "oui";
    return true;
}

// Shared by the lines that end with an outcome; b is written only when the word is one of the two.
refus reussite(vue v, bool& b)
{
    if (v != "ok" && v != "echec")
        return QStringLiteral("son résultat n'est pas « ok » ou « echec »");
    b = v == "ok";
    return std::nullopt;
}




// genre;index;nom at k, checked against the state in force.
refus piece(const champs_lus& c, std::size_t k, const contexte_lecture& x, piece_journal& p)
{
    // Reads three fields from k without checking that they exist: callers test the line's length
    // first.
    if (!lire_genre(c[k], p.genre))
        return QStringLiteral("son champ %1 n'est ni « voiture » ni « decor »").arg(k + 1);
    if (!entier_borne(c[k + 1], 1, journal_pieces_max, p.index))
        return champ_faux(k + 1, "un numéro de pion");
    if (!lire_texte(c[k + 2], p.nom))
        return champ_faux(k + 2, "un texte");
    // noms[0] holds the vehicles' names and noms[1] the scenery's, both from the state in force,
    // so a line is checked against the pieces present at that point of the journal.
    const auto& noms = *x.noms[p.genre == genre_piece::voiture ? 0 : 1];
    // Numbers start at 1 in the file, hence the index - 1 below. With three vehicles, 3 passes and
    // reads noms[2], while 4 is refused.
    if (p.index > static_cast<int>(noms.size()))
        return QStringLiteral("il n'y a pas de %1 %2 dans l'état en cours")
            .arg(QString::fromUtf8(nom_genre(p.genre)))
            .arg(p.index);
    const std::string& nom = noms[static_cast<std::size_t>(p.index - 1)];
    // The number alone would let a line written for other pieces move the wrong one, so the name
    // must agree as well. The two names go into the message in one arg call, so a "%1" inside a
    // name is not replaced.
    if (nom != p.nom)
        return QStringLiteral("le %1 %2 s'appelle « %3 », pas « %4 »")
            .arg(QString::fromUtf8(nom_genre(p.genre)))
            .arg(p.index)
            .arg(u8(nom), u8(p.nom));
    return std::nullopt;
}

// ---------------------------------------------------------------- reading

// WORD;n;t;genre;index;nom[;commande;legende;difficulte];x;y;a[;k;poses...]
refus lire_mouvement(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    // One reader serves five types. A manoeuvre adds command, legend and difficulty, a mouse
    // gesture shares only the list of stored poses, and ANNULER and REFAIRE stop after the pose.
    const bool manoeuvre = e.type == type_evenement::manoeuvre;
    const bool geste = e.type == type_evenement::glisser || e.type == type_evenement::pivoter;
    // Word, number, time, the three fields of the piece and the three of the pose make 9, the
    // least that any of the five types can have.
    if (c.size() < 9)
        return compte(c, 9);
    mouvement m;
    if (auto r = piece(c, 3, x, m.piece))
        return r;
    // Scenery moves by mouse only: manoeuvres, undo and redo belong to vehicles.
    if (!geste && m.piece.genre != genre_piece::voiture)
        return QStringLiteral("un %1 ne peut être que d'un véhicule").arg(q(c[0]));
    // k is the next field to read, here the first one after the piece's name.
    std::size_t k = 6;
    if (manoeuvre) {
        // The 9 common fields, the three of the command and the count of stored poses. Past this
        // test, c[6] to c[12] can be read.
        if (c.size() < 13)
            return compte(c, 13);
        if (!lire_texte(c[6], m.commande) || m.commande.empty())
            return champ_faux(6, "un nom de commande");
        if (!lire_texte(c[7], m.legende))
            return champ_faux(7, "un texte");
        if (!entier_borne(c[8], 1, journal_difficulte_max, m.difficulte))
            return champ_faux(8, "une difficulté de 1 à 6");
        k = 9;
    }
    if (!lire_pose(c, k, m.piece.pose))
        return QStringLiteral("sa position n'est pas faite de trois nombres");
    k += 3;
    if (manoeuvre || geste) {
        int n = 0;
        // For a mouse gesture only 9 fields are known to exist and k is now 9, so the count itself
        // may be absent: the size is tested before c[k] is read.
        if (k >= c.size() || !entier_borne(c[k], 0, journal_empiles_max, n))
            return champ_faux(k, "un nombre de positions mémorisées");
        ++k;
        // Tested before the resize, so the list never grows beyond what the line really holds. A
        // GLISSER with n = 2 has its count in field 9 and its poses from 10, and needs at least 10
        // + 6 = 16 fields.
        if (c.size() < k + 3 * static_cast<std::size_t>(n))
            return compte(c, k + 3 * static_cast<std::size_t>(n));
        m.empiles.resize(static_cast<std::size_t>(n));
        for (position& p : m.empiles) {
            if (!lire_pose(c, k, p))
                return QStringLiteral("une position mémorisée n'est pas faite de trois nombres");
            k += 3;
        }
        // Whatever follows the poses must be optional "name=value" fields; k now stands just past
        // the last pose.
        if (manoeuvre) {
            static constexpr std::string_view noms[] = {"tirage", "phase", "ordre"};
            std::string_view v[3];
            if (auto r = options(c, k, noms, v))
                return r;
            if (!v[0].empty() && !lire_texte(v[0], m.tirage))
                return QStringLiteral("son tirage n'est pas un texte");
            // An order is named by its phase and its line together. An empty value counts as
            // absent, so "phase=2" alone is refused, and so is "phase=2" with "ligne=".
            if (v[1].empty() != v[2].empty())
                return QStringLiteral("elle donne la phase d'un ordre sans sa ligne, ou la ligne sans la phase");
            if (!v[1].empty()
                && (!entier_borne(v[1], 1, journal_phase_max, m.ordre.phase)
                    || !entier_borne(v[2], 1, journal_ordre_max, m.ordre.ligne)))
                return QStringLiteral("la phase ou la ligne de son ordre est illisible");
        } else {
            static constexpr std::string_view noms[] = {"geste"};
            std::string_view v[1];
            if (auto r = options(c, k, noms, v))
                return r;
            if (!v[0].empty() && v[0] != "debut")
                return QStringLiteral("son champ « geste » n'est pas « debut »");
            // The mark tells the first line of a gesture from the ones that continue it; "debut"
            // is the one value accepted.
            m.nouveau_geste = !v[0].empty();
        }
    } else if (auto r = fixes(c, k)) {
        // ANNULER and REFAIRE carry no list of poses: k is 9 here and the line must end there,
        // apart from optional fields.
        return r;
    }
    e.donnees = std::move(m);
    return std::nullopt;
}

// DEBUT and CHARGER: the head of a state; its PION lines follow.
refus lire_etat(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    // DEBUT has the format, the turn and two file names before its counts; CHARGER has one file
    // name, hence 6 fields against 9.
    const bool debut = e.type == type_evenement::debut;
    if (debut && c.size() < 9)
        return compte(c, 9);
    if (!debut)
        if (auto r = fixes(c, 6))
            return r;
    etat_journal g;
    if (debut) {
        static constexpr std::string_view noms[] = {"dommages_vus"};
        std::string_view v[1];
        if (auto r = options(c, 9, noms, v))
            return r;
        // Absent, dommages_vus keeps its default; given, it must be a line number of at least 1.
        if (!v[0].empty() && !entier_borne(v[0], 1, std::numeric_limits<int>::max(), g.dommages_vus))
            return QStringLiteral("son champ « dommages_vus » n'est pas un numéro de ligne");
    }
    std::size_t k = 3;
    int nv = 0, nd = 0;
    if (debut) {
        int format = 0, tour = 0;
        // Only format 1 is read: any other value refuses the whole line rather than risk
        // misreading its fields.
        if (!entier_borne(c[3], 1, 1, format))
            return QStringLiteral("son format (%1) n'est pas celui de ce programme").arg(q(c[3]));
        if (!entier_borne(c[4], 1, journal_tour_max, tour))
            return champ_faux(4, "un numéro de tour");
        // The first start may open at any turn; a later one must agree with the turn in progress.
        // After damage a higher turn also passes, since a turn marker may have been lost. With
        // x.tour = 3, 3 passes, 5 passes only after damage and 2 is refused.
        if (!x.depart && tour != x.tour && !(x.dommage && tour > x.tour))
            return QStringLiteral("elle est datée du tour %1 au lieu du tour %2").arg(tour).arg(x.tour);
        if (!lire_texte(c[5], g.fichier) || !lire_texte(c[6], g.fichier_decors))
            return QStringLiteral("ses noms de fichiers sont illisibles");
        g.tour = tour;
        k = 7;
    } else {
        if (!lire_texte(c[3], g.fichier))
            return champ_faux(3, "un nom de fichier");
        k = 4;
    }
    // The two counts stand side by side in both forms: fields 7 and 8 for DEBUT, 4 and 5 for
    // CHARGER. Zero is accepted for either.
    if (!entier_borne(c[k], 0, journal_pieces_max, nv) || !entier_borne(c[k + 1], 0, journal_pieces_max, nd))
        return QStringLiteral("ses nombres de pions sont illisibles");
    // The context changes only once the line is accepted, so a refused DEBUT leaves the turn
    // alone. nouveau_tour compares with the old turn and must be set before x.tour. CHARGER does
    // not touch the turn.
    if (debut) {
        x.nouveau_tour = g.tour != x.tour;
        x.tour = g.tour;
    }
    // Only room is made here; the lists are still empty when this reader returns.
    g.voitures.reserve(static_cast<std::size_t>(nv));
    g.decors.reserve(static_cast<std::size_t>(nd));
    // Tells the reading of the next lines how many vehicles and how many pieces of scenery belong
    // to this state.
    x.attendus[0] = static_cast<std::size_t>(nv);
    x.attendus[1] = static_cast<std::size_t>(nd);
    e.donnees = std::move(g);
    return std::nullopt;
}

// The dice line is kept as the text that was written, not as separate values, and dire_des shows
// it unchanged.
refus lire_des(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = fixes(c, 5))
        return r;
    lancer_des d;
    if (!entier_borne(c[3], 1, journal_des_max, d.nombre))
        return champ_faux(3, "un nombre de dés");
    if (!lire_texte(c[4], d.ligne))
        return champ_faux(4, "un texte");
    e.donnees = std::move(d);
    return std::nullopt;
}

refus lire_tir(const champs_lus& c, contexte_lecture&, evenement& e)
{
    // Ten fields are fixed; the names of the shooter and the target come after them as optional
    // fields, in either order.
    if (c.size() < 10)
        return compte(c, 10);
    tir_journal t;
    static constexpr std::string_view noms[] = {"tireur", "cible"};
    std::string_view v[2];
    if (auto r = options(c, 10, noms, v))
        return r;
    // A name that is not given arrives here as an empty view, and dire_tir leaves an empty name
    // out of its sentence.
    if (!lire_texte(v[0], t.tireur) || !lire_texte(v[1], t.cible))
        return QStringLiteral("le nom du tireur ou de la cible n'est pas un texte");
    if (!lire_reel(c[3], t.t.X1) || !lire_reel(c[4], t.t.Y1) || !lire_reel(c[5], t.t.X2)
        || !lire_reel(c[6], t.t.Y2) || !lire_reel(c[7], t.t.S))
        return QStringLiteral("son tir n'est pas fait de cinq nombres");
    if (!oui_non(c[8], t.garde) || !oui_non(c[9], t.autre))
        return QStringLiteral("ses réponses ne sont pas « oui » ou « non »");
    e.donnees = std::move(t);
    return std::nullopt;
}

refus lire_sauvegarde(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = fixes(c, 6))
        return r;
    // ecriture_journal serves SAUVER, VUES and IMAGE. Each reader fills only the members its own
    // line has, so a teller must read only those its reader set.
    ecriture_journal w;
    if (c[3] == "voitures")
        w.quoi = quoi_sauve::voitures;
    else if (c[3] == "decors")
        w.quoi = quoi_sauve::decors;
    else
        return QStringLiteral("son champ 4 n'est ni « voitures » ni « decors »");
    if (!lire_texte(c[4], w.fichier))
        return champ_faux(4, "un nom de fichier");
    if (auto r = reussite(c[5], w.reussi))
        return r;
    e.donnees = std::move(w);
    return std::nullopt;
}

// A count of 0 files is accepted, unlike the dice, whose number starts at 1.
refus lire_vues(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = fixes(c, 5))
        return r;
    ecriture_journal w;
    if (!entier_borne(c[3], 0, journal_pieces_max, w.nombre))
        return champ_faux(3, "un nombre de fichiers");
    if (auto r = reussite(c[4], w.reussi))
        return r;
    e.donnees = std::move(w);
    return std::nullopt;
}

refus lire_image(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = fixes(c, 5))
        return r;
    ecriture_journal w;
    if (!lire_texte(c[3], w.fichier))
        return champ_faux(3, "un nom de fichier");
    if (auto r = reussite(c[4], w.reussi))
        return r;
    e.donnees = std::move(w);
    return std::nullopt;
}

refus lire_tour(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    // Exactly one field of its own, the number of the turn it opens.
    if (auto r = fixes(c, 4))
        return r;
    marque_tour t;
    if (!entier_borne(c[3], 1, journal_tour_max, t.numero))
        return champ_faux(3, "un numéro de tour");
    // After damage a marker may have been lost: the turns move on past it.
    if (t.numero != x.tour + 1 && !(x.dommage && t.numero > x.tour))
        return QStringLiteral("elle ouvre le tour %1 au lieu du tour %2").arg(t.numero).arg(x.tour + 1);
    // Set after the check, so a refused marker does not move the turn. With turn 3 in progress,
    // marker 4 passes and makes it 4; marker 6 passes only after damage.
    x.tour = t.numero;
    x.nouveau_tour = true;
    e.donnees = t;
    return std::nullopt;
}

// Two lines share the word REPRISE. Without "depuis" it is the take-up at start-up and is stored
// as a reprise_journal; with it, it is a take-up from an event and is stored as an etat_journal,
// because a full set of pieces follows. dire_reprise tells them apart by that stored type.
refus lire_reprise(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    if (c.size() < 5)
        return compte(c, 5);
    reprise_journal p;
    // The meaning of this number depends on the form: moves taken up at start-up, or events set
    // aside by a take-up from an event.
    if (!entier_borne(c[3], 0, journal_deplacements_max, p.deplacements))
        return champ_faux(3, "un nombre");
    // A plain "0" is accepted in place of a date; dire_reprise leaves the date out when it is 0.
    if (!lire_horodatage(c[4], p.dernier) && c[4] != "0")
        return champ_faux(4, "une date");
    static constexpr std::string_view noms[] = {"depuis", "voitures", "decors", "tour"};
    std::string_view v[4];
    if (auto r = options(c, 5, noms, v))
        return r;
    if (v[0].empty()) {
        if (!v[1].empty() || !v[2].empty() || !v[3].empty())
            return QStringLiteral("elle donne des pions sans l'événement repris");
        // The take-up at start-up: it belongs right after a start and its
        // pieces.
        evenement* d = x.evenements->empty() ? nullptr : &x.evenements->back();
        // The last event read must be a DEBUT that still holds its state. The variant is looked at
        // with get_if, so another payload gives null instead of throwing.
        etat_journal* g =
            d && d->type == type_evenement::debut ? std::get_if<etat_journal>(&d->donnees) : nullptr;
        // The flag also stops a second take-up of the same start.
        if (!g || g->reprise)
            return QStringLiteral("une ligne REPRISE ne peut suivre que l'état des pions d'une ligne DEBUT");
        // Writes into the DEBUT already in the list, not into e: that start now counts as one that
        // took the journal up.
        g->reprise = true;
        e.donnees = p;
        return std::nullopt;
    }
    // The take-up from an event: the event taken up as the present, the
    // events set aside after it, then every piece as it now stands.
    etat_journal g;
    std::int64_t depuis = 0;
    int nv = 0, nd = 0;
    // Line numbers start at 1, and the value stays 64-bit because it is compared with e.numero.
    if (!lire_entier(v[0], depuis) || depuis < 1)
        return QStringLiteral("son champ « depuis » n'est pas un numéro de ligne");
    if (!entier_borne(v[1], 0, journal_pieces_max, nv) || !entier_borne(v[2], 0, journal_pieces_max, nd))
        return QStringLiteral("ses nombres de pions sont illisibles");
    // Strictly before: a line cannot take itself up.
    if (depuis >= e.numero)
        return QStringLiteral("l'événement %1 qu'elle reprend ne la précède pas").arg(depuis);
    const int k = indice_du_numero(*x.evenements, depuis);
    // How many events of the list stand after the one taken up. With 10 events and k = 6, that is
    // 10 - 6 - 1 = 3. It is used only when k is not negative.
    const int apres = static_cast<int>(x.evenements->size()) - k - 1;
    // Damage between the event taken up and this line (or on the event
    // itself) changes what this reader holds, not what the writer did: the
    // line is applied as far as it can be (its pieces set, what follows
    // the event's number set aside) and told, never taken for damage.
    const int ligne_k = k >= 0 ? (*x.evenements)[static_cast<std::size_t>(k)].ligne : 0;
    const bool dommage_entre = x.ligne_dommage > 0 && x.ligne_dommage >= ligne_k;
    // From here the order of the cases matters: event not found, then event set aside, then wrong
    // count. In each, no damage means a refusal and damage means a notice in x.avis while the line
    // still applies. The index k is used only after the negative case is dealt with.
    if (k < 0 && !dommage_entre)
        return QStringLiteral("l'événement %1 qu'elle reprend n'est pas dans le journal").arg(depuis);
    if (k < 0)
        x.avis = QStringLiteral("la reprise nomme l'événement %1, que le dommage a emporté : les pions sont mis où "
                                "elle les met, et ce qui suit cet événement est mis de côté")
                     .arg(depuis);
    else if ((*x.evenements)[static_cast<std::size_t>(k)].ecarte && !dommage_entre)
        return QStringLiteral("l'événement %1 qu'elle reprend est lui-même écarté").arg(depuis);
    else if ((*x.evenements)[static_cast<std::size_t>(k)].ecarte)
        x.avis = QStringLiteral("la reprise nomme l'événement %1, qu'une reprise lue à travers un dommage a mis de "
                                "côté : les pions sont mis où elle les met")
                     .arg(depuis);
    else if (p.deplacements != apres && !dommage_entre)
        return QStringLiteral("elle écarte %1 événements alors que %2 suivent celui qu'elle reprend")
            .arg(p.deplacements)
            .arg(apres);
    else if (p.deplacements != apres)
        x.avis = QStringLiteral("la reprise écarte %1 événements après l'événement %2, dont %3 seulement ont pu être "
                                "lus : les pions sont mis où elle les met")
                     .arg(p.deplacements)
                     .arg(depuis)
                     .arg(apres);
    // `tour=T`: the event taken up stands before a turn marker, which is set
    // aside with it: the turn in progress goes back to T.
    if (!v[3].empty()) {
        // The turn in progress is the highest one allowed, hence the "+ 1" in the message. With
        // x.tour = 5, 1 to 5 pass, and 6 is refused as not being before turn 6.
        if (!entier_borne(v[3], 1, x.tour, g.tour))
            return QStringLiteral("son champ « tour » n'est pas un tour d'avant le tour %1").arg(x.tour + 1);
        // The next TOUR line is checked against this value: after "tour=3" it must open turn 4
        // again.
        x.tour = g.tour;
    }
    g.depuis = depuis;
    // The count the writer gave, not the one found here: after damage the two can differ, and the
    // sentence tells the writer's.
    g.ecartes = p.deplacements;
    g.quand_repris = p.dernier;
    // As after a DEBUT, the lines of every piece follow, and these counts say how many of each
    // kind.
    x.attendus[0] = static_cast<std::size_t>(nv);
    x.attendus[1] = static_cast<std::size_t>(nd);
    e.donnees = std::move(g);
    return std::nullopt;
}

// CONTACT;n;t;genre;index;nom;k;then k times genre;index
refus lire_contact(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    if (c.size() < 7)
        return compte(c, 7);
    contact_journal t;
    if (auto r = piece(c, 3, x, t.piece))
        return r;
    // It follows the move that caused it (and the other contacts of that move).
    const evenement* avant = nullptr;
    // One move can be followed by several CONTACT lines, so the search goes back over them to the
    // nearest event of another type.
    for (auto i = x.evenements->rbegin(); i != x.evenements->rend() && !avant; ++i)
        if (i->type != type_evenement::contact)
            avant = &*i;
    // Stays null when the list holds nothing but contacts, or when that event is not a single
    // piece's move; both are refused below.
    const mouvement* m = avant ? avant->mvt() : nullptr;
    if (!m || m->piece.genre != t.piece.genre || m->piece.index != t.piece.index)
        return QStringLiteral("une ligne CONTACT ne peut suivre qu'un mouvement de la pièce qu'elle nomme");
    int n = 0;
    if (!entier_borne(c[6], 1, journal_touches_max, n))
        return champ_faux(6, "un nombre de pièces touchées");
    // Two fields per piece touched: with n = 2 the line has 7 + 4 = 11. This check makes every c[k
    // + 1] in the loop readable.
    if (auto r = fixes(c, 7 + 2 * static_cast<std::size_t>(n)))
        return r;
    for (int i = 0; i < n; ++i) {
        const std::size_t k = 7 + 2 * static_cast<std::size_t>(i);
        touche_journal o;
        if (c[k] == "bord") {
            o.genre = genre_touche::bord;
            // The edge has no number, yet the field is kept so that the pairs stay two fields
            // wide; it must be 0.
            if (c[k + 1] != "0")
                return champ_faux(k + 1, "0 pour le bord");
        } else {
            genre_piece g;
            if (!lire_genre(c[k], g))
                return QStringLiteral("son champ %1 n'est ni « voiture » ni « decor » ni « bord »").arg(k + 1);
            o.genre = g == genre_piece::voiture ? genre_touche::voiture : genre_touche::decor;
            const auto& noms = *x.noms[g == genre_piece::voiture ? 0 : 1];
            // The upper bound is the number of pieces in force, so with none of that kind the
            // range 1 to 0 refuses every number. The quoted field is cut at 20 characters to keep
            // the message short.
            if (!entier_borne(c[k + 1], 1, static_cast<int>(noms.size()), o.index))
                return QStringLiteral("il n'y a pas de %1 %2 dans l'état en cours")
                    .arg(QString::fromUtf8(nom_genre(g)), q(c[k + 1].substr(0, 20)));
            // The line gives only the number of a touched piece; its name is taken from the state
            // in force now, so that the sentence can be told later without that state.
            o.nom = noms[static_cast<std::size_t>(o.index - 1)];
        }
        t.touches.push_back(std::move(o));
    }
    e.donnees = std::move(t);
    return std::nullopt;
}

refus lire_courrier(const champs_lus& c, contexte_lecture&, evenement& e)
{
    // Player, file and outcome. A failed sending is an event like a successful one, not a refused
    // line.
    if (auto r = fixes(c, 6))
        return r;
    courrier_journal m;
    if (!lire_texte(c[3], m.joueur))
        return champ_faux(3, "un texte");
    if (!lire_texte(c[4], m.fichier))
        return champ_faux(4, "un nom de fichier");
    if (auto r = reussite(c[5], m.reussi))
        return r;
    e.donnees = std::move(m);
    return std::nullopt;
}

// PHASE;n;t;phase;k;k times voiture;index;nom;x;y;a;x0;y0;a0
refus lire_phase(const champs_lus& c, contexte_lecture& x, evenement& e)
{
    if (c.size() < 5)
        return compte(c, 5);
    phase_annulee p;
    int k = 0;
    if (!entier_borne(c[3], 1, journal_phase_max, p.phase))
        return champ_faux(3, "un numéro de phase");
    if (!entier_borne(c[4], 1, journal_pieces_max, k))
        return champ_faux(4, "un nombre de véhicules");
    // Nine fields per vehicle: three for the piece, three for each of two poses. With k = 2 the
    // line has 5 + 18 = 23. Past this check the loop can read its fields without testing the
    // length.
    if (auto r = fixes(c, 5 + 9 * static_cast<std::size_t>(k)))
        return r;
    for (std::size_t j = 0; j < static_cast<std::size_t>(k); ++j) {
        // Start of vehicle j: 5 for the first, 14 for the second. Its new pose is at o + 3 and the
        // other at o + 6.
        const std::size_t o = 5 + 9 * j;
        mouvement m;
        if (auto r = piece(c, o, x, m.piece))
            return r;
        if (m.piece.genre != genre_piece::voiture)
            return QStringLiteral("une phase ne remet que des véhicules");
        position avant;
        if (!lire_pose(c, o + 3, m.piece.pose) || !lire_pose(c, o + 6, avant))
            return QStringLiteral("une position n'est pas faite de trois nombres");
        // The second pose goes where a move keeps its stored poses, so each vehicle of the phase
        // has the shape of an ordinary move with exactly one of them.
        m.empiles.push_back(avant);
        p.vehicules.push_back(std::move(m));
    }
    e.donnees = std::move(p);
    return std::nullopt;
}

refus lire_fin(const champs_lus& c, contexte_lecture&, evenement&)
{
    // Word, number and time are the whole line, so e.donnees is left as it was.
    return fixes(c, 3);
}

// ---------------------------------------------------------------- telling

QString f(const std::string& s)
{
    return QStringLiteral("« %1 »").arg(QString::fromStdString(s));
}

// French keeps the singular for 0 and 1: "0 véhicule", "1 véhicule", "2 véhicules". Only an "s" is
// added, so mot must be a word with a regular plural.
QString pluriel(int n, const char* mot)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QString::fromUtf8(mot)).arg(n > 1 ? QStringLiteral("s") : QString());
}

QString dire_debut(const evenement& e, QChar)
{
    const etat_journal& g = *e.etat();
    // The counts told are those of the pieces in the lists, not the numbers announced in the line.
    // The file names go in with the last arg call, in a single pass, so a "%" in a name is not
    // taken for a place to fill.
    return QStringLiteral("Début de séance le %1, tour %2 : %3 lus dans %4, %5 dans %6.")
        .arg(date(e.quand))
        .arg(g.tour)
        .arg(pluriel(static_cast<int>(g.voitures.size()), "véhicule"), f(g.fichier),
             pluriel(static_cast<int>(g.decors.size()), "décor"), f(g.fichier_decors));
}

QString dire_chargement(const evenement& e, QChar)
{
    const etat_journal& g = *e.etat();
    return QStringLiteral("Chargement de %1 : %2 à leurs positions enregistrées.")
        .arg(f(g.fichier), pluriel(static_cast<int>(g.voitures.size()), "véhicule"));
}

QString dire_manoeuvre(const evenement& e, QChar sep)
{
    const mouvement& m = *e.mvt();
    // The legend is preferred and the command's name stands in when there is none; a command is
    // never empty, since lire_mouvement refuses that.
    QString nom = m.legende.empty() ? QString::fromStdString(m.commande) : QString::fromStdString(m.legende);
    if (!m.tirage.empty())
        nom += QLatin1String(" : ") + QString::fromStdString(m.tirage);
    QString t = texte_qui(m.piece) + QLatin1String(" : ") + nom + QStringLiteral(", difficulté ")
                + QString::number(m.difficulte) + QLatin1String(" ; arrive en ") + texte_ou(m.piece.pose, sep);
    // Phases start at 1 in the file, so 0 means that the manoeuvre came from no written order.
    if (m.ordre.phase > 0)
        t += QStringLiteral(" (ordres, phase %1, ligne %2)").arg(m.ordre.phase).arg(m.ordre.ligne);
    return t + QLatin1Char('.');
}

QString dire_glisser(const evenement& e, QChar sep)
{
    return texte_qui(e.mvt()->piece) + QStringLiteral(" glissé à la souris jusqu'à ")
           + texte_ou(e.mvt()->piece.pose, sep) + QLatin1Char('.');
}

QString dire_pivoter(const evenement& e, QChar sep)
{
    return texte_qui(e.mvt()->piece) + QStringLiteral(" tourné à la souris : ") + texte_ou(e.mvt()->piece.pose, sep)
           + QLatin1Char('.');
}

QString dire_annuler(const evenement& e, QChar sep)
{
    return texte_qui(e.mvt()->piece) + QStringLiteral(" : mouvement annulé, de retour en ")
           + texte_ou(e.mvt()->piece.pose, sep) + QLatin1Char('.');
}

QString dire_refaire(const evenement& e, QChar sep)
{
    return texte_qui(e.mvt()->piece) + QStringLiteral(" : mouvement refait, de nouveau en ")
           + texte_ou(e.mvt()->piece.pose, sep) + QLatin1Char('.');
}

QString dire_des(const evenement& e, QChar)
{
    return QStringLiteral("Lancer de dés : %1").arg(QString::fromStdString(std::get<lancer_des>(e.donnees).ligne));
}

QString dire_tir(const evenement& e, QChar sep)
{
    const tir_journal& t = std::get<tir_journal>(e.donnees);
    QString qui;
    // "Tir du Requin sur la Mouche": the names' own articles.
    if (!t.tireur.empty())
        qui = QLatin1Char(' ') + de_nom(QString::fromStdString(t.tireur));
    if (!t.cible.empty())
        qui += QStringLiteral(" sur ") + nom_en_phrase(QString::fromStdString(t.cible));
    // The half-opening is told without its sign. texte_degres turns radians into degrees but adds
    // no sign of its own, so the "°" is in the sentence.
    return QStringLiteral("Tir%1 de %2 vers %3, demi-ouverture %4° : %5, %6.")
        .arg(qui, texte_point(t.t.X1, t.t.Y1, sep), texte_point(t.t.X2, t.t.Y2, sep),
             texte_degres(std::fabs(t.t.S), sep), t.garde ? QStringLiteral("gardé") : QStringLiteral("non gardé"),
             t.autre ? QStringLiteral("un autre tir suit") : QStringLiteral("pas d'autre tir"));
}

QString dire_sauvegarde(const evenement& e, QChar)
{
    const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
    const QString quoi = w.quoi == quoi_sauve::voitures ? QStringLiteral("véhicules") : QStringLiteral("décors");
    if (w.reussi)
        return QStringLiteral("Sauvegarde des %1 dans %2.").arg(quoi, f(w.fichier));
    return QStringLiteral("Échec de la sauvegarde des %1 dans %2.").arg(quoi, f(w.fichier));
}

QString dire_vues(const evenement& e, QChar)
{
    const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
    if (w.reussi)
        return QStringLiteral("Vues des véhicules écrites (%1).").arg(pluriel(w.nombre, "fichier"));
    // The number of files is told only on success.
    return QStringLiteral("Échec de l'écriture des vues des véhicules.");
}

QString dire_image(const evenement& e, QChar)
{
    const ecriture_journal& w = std::get<ecriture_journal>(e.donnees);
    if (w.reussi)
        return QStringLiteral("Image du plateau exportée dans %1.").arg(f(w.fichier));
    return QStringLiteral("Échec de l'export de l'image du plateau dans %1.").arg(f(w.fichier));
}

QString dire_tour(const evenement& e, QChar)
{
    return QStringLiteral("Début du tour %1.").arg(std::get<marque_tour>(e.donnees).numero);
}

QString dire_reprise(const evenement& e, QChar)
{
    // A state in the payload means a take-up from an event; otherwise lire_reprise stored a
    // reprise_journal, which the std::get further down relies on.
    if (const etat_journal* g = e.etat()) {
        // Without a time for the event, its line number takes the place of the hour.
        const QString quand = g->quand_repris != 0 ? heure(g->quand_repris) : QString::number(g->depuis);
        // g->tour stays 0 unless the line gave "tour=", and the sentence about the turn is then
        // left out.
        const QString retour = g->tour > 0 ? QStringLiteral(" La partie revient au tour %1.").arg(g->tour) : QString();
        // Three wordings for grammar's sake: none, one in the singular, and several with their
        // count.
        if (g->ecartes == 0)
            return QStringLiteral("Reprise à l'événement de %1 : rien n'est mis de côté.").arg(quand) + retour;
        if (g->ecartes == 1)
            return QStringLiteral("Reprise à l'événement de %1 : l'événement qui le suivait est mis de côté.")
                       .arg(quand)
                   + retour;
        return QStringLiteral("Reprise à l'événement de %1 : les %2 événements qui le suivaient sont mis de côté.")
                   .arg(quand)
                   .arg(g->ecartes)
               + retour;
    }
    const reprise_journal& p = std::get<reprise_journal>(e.donnees);
    QString t = QStringLiteral("Positions reprises du journal : %1").arg(pluriel(p.deplacements, "déplacement"));
    if (p.dernier != 0)
        t += QStringLiteral(", le dernier le %1 à %2").arg(date(p.dernier), heure(p.dernier));
    return t + QLatin1Char('.');
}

QString dire_contact(const evenement& e, QChar)
{
    const contact_journal& t = std::get<contact_journal>(e.donnees);
    QStringList noms;
    for (const touche_journal& o : t.touches) {
        if (o.genre == genre_touche::bord) {
            noms << QStringLiteral("un obstacle du plateau");
            continue;
        }
        // A touched piece is copied into a piece_journal so that texte_qui names it exactly as in
        // the other sentences.
        piece_journal p;
        p.genre = o.genre == genre_touche::voiture ? genre_piece::voiture : genre_piece::decor;
        p.index = o.index;
        p.nom = o.nom;
        noms << texte_qui(p);
    }
    // value(0) gives an empty string on an empty list where operator[] would not be allowed.
    QString liste = noms.value(0);
    // The last name is joined by " et " and those before it by commas. Three names A, B, C give ",
    // B" at k = 1 and " et C" at k = 2, so "A, B et C".
    for (qsizetype k = 1; k < noms.size(); ++k)
        liste += (k + 1 == noms.size() ? QStringLiteral(" et ") : QStringLiteral(", ")) + noms[k];
    return QStringLiteral("Contact : %1 touche %2.").arg(texte_qui(t.piece), liste);
}

QString dire_phase(const evenement& e, QChar sep)
{
    const phase_annulee& p = std::get<phase_annulee>(e.donnees);
    QStringList l;
    // Only the pose each vehicle goes back to is told; the one stored in empiles is not part of
    // the sentence.
    for (const mouvement& m : p.vehicules)
        l << texte_qui(m.piece) + QStringLiteral(" revient en ") + texte_ou(m.piece.pose, sep);
    return QStringLiteral("Phase %1 des ordres annulée : %2.").arg(p.phase).arg(l.join(QStringLiteral(", ")));
}

QString dire_courrier(const evenement& e, QChar)
{
    const courrier_journal& m = std::get<courrier_journal>(e.donnees);
    if (m.reussi)
        return QStringLiteral("Courrier envoyé à %1 : %2.").arg(QString::fromStdString(m.joueur), f(m.fichier));
    return QStringLiteral("Échec de l'envoi du courrier à %1 : %2.").arg(QString::fromStdString(m.joueur), f(m.fichier));
}

// ECHEANCE;n;t;tour;AAAA-MM-JJ HH:MM;ms
refus lire_echeance(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = fixes(c, 6))
        return r;
    echeance_journal d;
    if (!entier_borne(c[3], 1, journal_tour_max, d.tour))
        return champ_faux(3, "un numéro de tour");
    const QDateTime l = QDateTime::fromString(q(c[4]), QStringLiteral("yyyy-MM-dd HH:mm"));
    // The pattern is 16 characters long. The length is tested as well as the date, so that the
    // kept text has exactly this form and dire_echeance can parse it again.
    if (c[4].size() != 16 || !l.isValid())
        return champ_faux(4, "une date « AAAA-MM-JJ HH:MM »");
    // The local text is kept as written, beside the milliseconds, and is the one shown.
    d.locale = std::string(c[4]);
    bool ok = false;
    d.ms = q(c[5]).toLongLong(&ok);
    // Plain digits are wanted: toLongLong would take a leading "+", which is refused here, and a
    // negative value falls under d.ms < 0.
    if (!ok || d.ms < 0 || c[5].empty() || c[5][0] == '+')
        return champ_faux(5, "un nombre de millisecondes");
    e.donnees = std::move(d);
    return std::nullopt;
}

QString dire_echeance(const evenement& e, QChar)
{
    const echeance_journal& d = std::get<echeance_journal>(e.donnees);
    // Read back from the local text rather than from ms, so the sentence shows the hour as
    // written, even on a machine set to another time zone.
    const QDateTime l = QDateTime::fromString(QString::fromStdString(d.locale), QStringLiteral("yyyy-MM-dd HH:mm"));
    // The French locale is asked for by name, so days and months do not follow the system's
    // language. Minutes are padded to two digits and hours are not: 18:05 gives "18 h 05".
    return QStringLiteral("Échéance du tour %1 fixée au %2 à %3 h %4.")
        .arg(d.tour)
        .arg(QLocale(QLocale::French).toString(l.date(), QStringLiteral("dddd d MMMM yyyy")))
        .arg(l.time().hour())
        .arg(l.time().minute(), 2, 10, QLatin1Char('0'));
}

QString dire_fin(const evenement&, QChar)
{
    return QStringLiteral("Fin de séance.");
}

// ---------------------------------------------------------------- the players' replies

// The outcomes of a message taken, as courrier/recus.txt writes them, each
// with how the Journal window tells it.
struct issue_recu {
    // The word as it stands in the line, compared byte for byte.
    vue mot;
    // UTF-8 text for display only; it can be reworded without touching journals already written.
    const char* dit;
};
// Reader, teller and issue_recu_connue all use this table, so a new outcome is added here. The
// refusal message in lire_recu lists the words by hand and has to follow.
constexpr issue_recu kIssues[] = {
    {"valide", "ordres valides"},
    {"a_corriger", "ordres à corriger"},
    {"refuse", "refusé"},
    {"en_retard", "reçu après l'échéance"},
};

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown word.
const issue_recu* issue_du_mot(vue v)
{
    for (const issue_recu& i : kIssues)
        if (i.mot == v)
            return &i;
    return nullptr;
}

// RECU;n;t;joueur;vehicule;issue;fichier
refus lire_recu(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = fixes(c, 7))
        return r;
    recu_journal m;
    if (!lire_texte(c[3], m.joueur))
        return champ_faux(3, "un texte");
    if (!lire_texte(c[4], m.vehicule))
        return champ_faux(4, "un texte");
    // Checked before the word is stored, so an event read from a line has an outcome that
    // dire_recu can tell.
    if (!issue_du_mot(c[5]))
        return QStringLiteral("son champ 6 n'est pas « valide », « a_corriger », « refuse » ou « en_retard »");
    m.issue = std::string(c[5]);
    // The file is required even for a refused or late message, since the sentence says where it
    // was archived; player and vehicle may be empty in the sentence.
    if (!lire_texte(c[6], m.fichier) || m.fichier.empty())
        return champ_faux(6, "un nom de fichier");
    e.donnees = std::move(m);
    return std::nullopt;
}

// REPONSE;n;t;joueur;fichier;message_id;resultat
refus lire_reponse(const champs_lus& c, contexte_lecture&, evenement& e)
{
    if (auto r = fixes(c, 7))
        return r;
    reponse_journal m;
    if (!lire_texte(c[3], m.joueur))
        return champ_faux(3, "un texte");
    // An answer must name its file, while an empty player is provided for by expediteur.
    if (!lire_texte(c[4], m.fichier) || m.fichier.empty())
        return champ_faux(4, "un nom de fichier");
    if (!lire_texte(c[5], m.message_id))
        return champ_faux(5, "un texte");
    if (auto r = reussite(c[6], m.reussi))
        return r;
    e.donnees = std::move(m);
    return std::nullopt;
}

// The answer to a message with no From names nobody.
QString expediteur(const std::string& joueur)
{
    return joueur.empty() ? QStringLiteral("un expéditeur sans adresse") : QString::fromStdString(joueur);
}

QString dire_recu(const evenement& e, QChar)
{
    const recu_journal& m = std::get<recu_journal>(e.donnees);
    const QString de = m.joueur.empty() ? QStringLiteral("sans expéditeur")
                                        : QStringLiteral("de ") + QString::fromStdString(m.joueur);
    // The vehicle is left out, with its leading space, when the message named none.
    const QString pour = m.vehicule.empty() ? QString() : QStringLiteral(" pour ") + QString::fromStdString(m.vehicule);
    // With no match, the raw word is shown instead of dereferencing null.
    const issue_recu* i = issue_du_mot(m.issue);
    const QString issue = i ? QString::fromUtf8(i->dit) : QString::fromStdString(m.issue);
    return QStringLiteral("Message %1%2 relevé : %3, archivé dans %4.").arg(de, pour, issue, f(m.fichier));
}

QString dire_reponse(const evenement& e, QChar)
{
    const reponse_journal& m = std::get<reponse_journal>(e.donnees);
    if (m.reussi)
        return QStringLiteral("Réponse envoyée à %1 : %2.").arg(expediteur(m.joueur), f(m.fichier));
    return QStringLiteral("Échec de l'envoi de la réponse à %1 : %2.").arg(expediteur(m.joueur), f(m.fichier));
}

// ---------------------------------------------------------------- the table

// In the order of type_evenement, which genre_de relies on (checked below).
constexpr genre_evenement kGenres[] = {
    {type_evenement::debut, "DEBUT", "format;tour;fichier;fichier_decors;nv;nd", false, lire_etat, dire_debut},
    {type_evenement::manoeuvre, "MANOEUVRE", "voiture;index;nom;commande;legende;difficulte;x;y;cap;n;poses", true,
     lire_mouvement, dire_manoeuvre},
    {type_evenement::glisser, "GLISSER", "genre;index;nom;x;y;cap;n;poses", true, lire_mouvement, dire_glisser},
    {type_evenement::pivoter, "PIVOTER", "genre;index;nom;x;y;cap;n;poses", true, lire_mouvement, dire_pivoter},
    {type_evenement::annuler, "ANNULER", "voiture;index;nom;x;y;cap", true, lire_mouvement, dire_annuler},
    {type_evenement::refaire, "REFAIRE", "voiture;index;nom;x;y;cap", true, lire_mouvement, dire_refaire},
    {type_evenement::des, "DES", "nombre;ligne", false, lire_des, dire_des},
    {type_evenement::tir, "TIR", "X1;Y1;X2;Y2;S;garde;autre", false, lire_tir, dire_tir},
    {type_evenement::chargement, "CHARGER", "fichier;nv;nd", false, lire_etat, dire_chargement},
    {type_evenement::sauvegarde, "SAUVER", "quoi;fichier;resultat", false, lire_sauvegarde, dire_sauvegarde},
    {type_evenement::vues, "VUES", "fichiers;resultat", false, lire_vues, dire_vues},
    {type_evenement::image, "IMAGE", "fichier;resultat", false, lire_image, dire_image},
    {type_evenement::tour, "TOUR", "numero", false, lire_tour, dire_tour},
    {type_evenement::reprise, "REPRISE", "deplacements;dernier[;depuis=;voitures=;decors=;tour=]", false, lire_reprise,
     dire_reprise},
    {type_evenement::fin, "FIN", "", false, lire_fin, dire_fin},
    {type_evenement::contact, "CONTACT", "genre;index;nom;k;k fois genre;index", false, lire_contact, dire_contact},
    {type_evenement::courrier, "COURRIER", "joueur;fichier;resultat", false, lire_courrier, dire_courrier},
    {type_evenement::phase, "PHASE", "phase;k;k fois voiture;index;nom;x;y;cap;x0;y0;cap0", false, lire_phase,
     dire_phase},
    // The players' replies.
    {type_evenement::recu, "RECU", "joueur;vehicule;issue;fichier", false, lire_recu, dire_recu},
    {type_evenement::reponse, "REPONSE", "joueur;fichier;message_id;resultat", false, lire_reponse, dire_reponse},
    // The deadlines.
    {type_evenement::echeance, "ECHEANCE", "tour;echeance;ms", false, lire_echeance, dire_echeance},
};

// Compares each entry's type, taken as a number, with its place in the table. It walks the entries
// that exist, so a type added at the end of the enum needs its entry here too.
constexpr bool dans_l_ordre()
{
    for (std::size_t k = 0; k < std::size(kGenres); ++k)
        if (static_cast<std::size_t>(kGenres[k].type) != k)
            return false;
    return true;
}
// An entry put in the wrong place stops the build; otherwise genre_de would hand back the reader
// and teller of another type.
static_assert(dans_l_ordre(), "kGenres follows type_evenement");

} // namespace

// k counts from 0 as in c, and the message counts from 1: a fault in c[4] is told as field 5. The
// text in genre ends the sentence, so it brings its own article.
refus champ_faux(std::size_t k, const char* genre)
{
    return QStringLiteral("son champ %1 n'est pas %2").arg(k + 1).arg(QString::fromUtf8(genre));
}

// Gives a reason exactly when the size differs from n, so a caller that has just found c.size() <
// n can return it directly. Both numbers are told one higher than the sizes in c. c must not be
// empty, since c[0] is quoted.
refus compte(const champs_lus& c, std::size_t n)
{
    if (c.size() != n)
        return QStringLiteral("elle a %1 champs au lieu de %2 pour un événement %3")
            .arg(c.size() + 1)
            .arg(n + 1)
            .arg(q(c[0]));
    return std::nullopt;
}

// The caller must know that c[k + 2] exists. Reading stops at the first bad number and may leave p
// half filled, so on false the pose must be dropped, as the readers here do by refusing the line.
bool lire_pose(const champs_lus& c, std::size_t k, position& p)
{
    return lire_reel(c[k], p.x) && lire_reel(c[k + 1], p.y) && lire_reel(c[k + 2], p.a);
}

bool entier_borne(vue v, int bas, int haut, int& x)
{
    // Read as 64-bit and compared before the cast, so a number too large for an int is refused
    // rather than wrapped. Both bounds are included, and x is written only on success.
    std::int64_t n = 0;
    if (!lire_entier(v, n) || n < bas || n > haut)
        return false;
    x = static_cast<int>(n);
    return true;
}

// These are the file's words, without accents; nom_genre gives the accented ones for sentences and
// must not be used to write a line.
bool lire_genre(vue v, genre_piece& g)
{
    if (v == "voiture")
        g = genre_piece::voiture;
    else if (v == "decor")
        g = genre_piece::decor;
    else
        return false;
    return true;
}

const char* nom_genre(genre_piece g)
{
    return g == genre_piece::voiture ? "véhicule" : "décor";
}

refus options(const champs_lus& c, std::size_t k, std::span<const std::string_view> noms,
              std::span<std::string_view> valeurs)
{
    // Cleared first, so an option that is not given reads as an empty view. "nom=" gives the same
    // result, and callers cannot tell the two apart.
    for (std::string_view& v : valeurs)
        v = {};
    // One bit for each name of noms, to catch repeats. valeurs must be at least as long as noms,
    // since both use the same index.
    unsigned vus = 0;
    for (; k < c.size(); ++k) {
        const vue champ = c[k];
        const std::size_t egal = champ.find('=');
        // The name before the first "=" must be made of lower-case letters and underscores only.
        // "tour=3" has the right form, while "Tour=3", "=3" and "12" do not.
        bool forme = egal != vue::npos && egal > 0;
        for (std::size_t i = 0; forme && i < egal; ++i)
            forme = (champ[i] >= 'a' && champ[i] <= 'z') || champ[i] == '_';
        if (!forme)
            return QStringLiteral("son champ %1 n'est pas un champ facultatif « nom=valeur »").arg(k + 1);
        const vue nom = champ.substr(0, egal);
        // A well-formed name that is not in noms passes without a word, so a line with an option
        // this reader does not know is still read.
        for (std::size_t i = 0; i < noms.size(); ++i) {
            if (noms[i] != nom)
                continue;
            if (vus & (1u << i))
                return QStringLiteral("elle donne deux fois le champ « %1 »").arg(q(nom));
            vus |= 1u << i;
            // Everything after the first "=" is the value, so "cible=a=b" gives "a=b". The view
            // points into the line's own characters and lives no longer than they do.
            valeurs[i] = champ.substr(egal + 1);
        }
    }
    return std::nullopt;
}

refus fixes(const champs_lus& c, std::size_t n)
{
    // At least n fields, and what follows must look like options. With n = 6, a seventh field
    // "note=x" passes and a seventh field "12" is refused as a wrong length.
    if (c.size() < n)
        return compte(c, n);
    // Fields past the fixed ones that are not optional fields keep the
    // message of a line of the wrong length, as before the optional fields.
    if (c.size() > n && options(c, n, {}, {}))
        return compte(c, n);
    return std::nullopt;
}

std::span<const genre_evenement> genres_evenement()
{
    // A view of the constant table: nothing is copied and it stays valid for the whole run.
    return kGenres;
}

const genre_evenement& genre_de(type_evenement t)
{
    // Direct access by the type's number, without a search or a bounds check: t must be a type
    // that has its entry in the table.
    return kGenres[static_cast<std::size_t>(t)];
}

// Words are compared exactly, capitals included. Null means that no type has this word, and the
// caller has to test for it.
const genre_evenement* genre_du_mot(std::string_view mot)
{
    for (const genre_evenement& g : kGenres)
        if (g.mot == mot)
            return &g;
    return nullptr;
}

bool issue_recu_connue(vue mot)
{
    // Lets code outside this unit check an outcome word without seeing the table, with the same
    // answer as lire_recu.
    return issue_du_mot(mot) != nullptr;
}

// The inverse of lire_genre: what it returns can be read back from a line.
const char* mot_genre(genre_piece g)
{
    return g == genre_piece::voiture ? "voiture" : "decor";
}

// The journal's sentences are the program's own words: rounded to the
// nearest (hundredths of an inch, tenths of a degree), whereas the status
// line keeps its cut figures.
QString texte_pouces(double v, QChar sep)
{
    return texte_nombre(arrondir_pouces(v), sep);
}

QString texte_degres(double radians, QChar sep)
{
    // Takes radians, as poses store them, and returns the bare number; the caller adds the degree
    // sign.
    return texte_nombre(arrondir_degres(radians), sep);
}

QString texte_point(double x, double y, QChar sep)
{
    // sep goes to the numbers alone. The coordinates are parted by " ; ", so they stay distinct
    // when sep is a comma.
    return QLatin1Char('(') + texte_pouces(x, sep) + QLatin1String(" ; ") + texte_pouces(y, sep) + QLatin1Char(')');
}

QString texte_nom(const piece_journal& p)
{
    // A piece may have no name; its kind and number then stand in, such as "Véhicule 3".
    if (p.nom.empty())
        return (p.genre == genre_piece::voiture ? QStringLiteral("Véhicule ") : QStringLiteral("Décor "))
               + QString::number(p.index);
    return QString::fromStdString(p.nom);
}

QString texte_qui(const piece_journal& p)
{
    // texte_nom already gives kind and number in this case; going on would tell them twice, as in
    // "Véhicule 3 (véhicule 3)".
    if (p.nom.empty())
        return texte_nom(p);
    const bool voiture = p.genre == genre_piece::voiture;
    return QString::fromStdString(p.nom) + (voiture ? QStringLiteral(" (véhicule ") : QStringLiteral(" (décor "))
           + QString::number(p.index) + QLatin1Char(')');
}

QString texte_ou(const position& p, QChar sep)
{
    // 0xB0 is the degree sign, given by its code as a single QChar.
    return texte_point(p.x, p.y, sep) + QLatin1String(", cap ") + texte_degres(p.a, sep) + QChar(0xB0);
}

} // namespace vorlan
