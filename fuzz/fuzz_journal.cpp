// The journal reader on any bytes. What it trusts is sound: events in file
// order with finite poses, turns that cover them, damage in order inside the
// file; its sentences and the replay cursor work on it; and a journal cut
// after any line end trusts nothing the whole one does not, the same events
// in the same places.
#include "commun.h"

#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "journal/phrases.h"
#include "journal/recuperation.h"
#include "model/collection.h"

#include <cmath>

namespace {

using namespace vorlan;

bool pose_finie(const position& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.a);
}

void verifier_pieces(const std::vector<piece_journal>& pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        VERIFIER(pieces[i].index == static_cast<int>(i) + 1);
        VERIFIER(pose_finie(pieces[i].pose));
    }
}

bool memes(const etat_pieces& a, const etat_pieces& b)
{
    auto egales = [](const std::vector<piece_journal>& x, const std::vector<piece_journal>& y) {
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].pose.x != y[i].pose.x || x[i].pose.y != y[i].pose.y || x[i].pose.a != y[i].pose.a)
                return false;
        return true;
    };
    return egales(a.voitures, b.voitures) && egales(a.decors, b.decors);
}

void verifier(const journal_lu& lu)
{
    const int n = static_cast<int>(lu.evenements.size());
    int ligne = 0;
    std::int64_t numero = 0;
    for (const evenement& e : lu.evenements) {
        VERIFIER(e.ligne > ligne && e.ligne <= lu.lignes);
        // Numbers go up within a run; a start line after damage sets its own.
        VERIFIER(e.type == type_evenement::debut || e.numero > numero);
        ligne = e.ligne;
        numero = e.numero;
        if (const mouvement* m = e.mvt()) {
            VERIFIER(pose_finie(m->piece.pose));
            VERIFIER(m->piece.index >= 1);
            for (const position& p : m->empiles)
                VERIFIER(pose_finie(p));
        }
        if (const etat_journal* g = e.etat()) {
            verifier_pieces(g->voitures);
            verifier_pieces(g->decors);
        }
    }

    // The turns cover the events, one after the other.
    int suivant = 0;
    for (const tour_journal& t : lu.tours) {
        VERIFIER(t.premier == suivant && t.fin >= t.premier);
        suivant = t.fin;
    }
    VERIFIER(suivant == n);
    for (int k = 0; k < n; ++k)
        VERIFIER(lu.tour_de(k) >= 0 || lu.tours.empty());

    int avant = 0;
    for (const dommage& d : lu.dommages) {
        VERIFIER(d.ligne > avant && d.ligne <= lu.lignes);
        VERIFIER(d.lignes_ignorees >= 0 && d.ligne + d.lignes_ignorees <= lu.lignes);
        VERIFIER(!d.message().isEmpty());
        avant = d.ligne;
    }

    for (const evenement& e : lu.evenements) {
        VERIFIER(!phrase(e, QLatin1Char('.')).isEmpty());
        VERIFIER(!phrase(e, QLatin1Char(',')).isEmpty());
    }
    for (int t = 0; t < static_cast<int>(lu.tours.size()); ++t)
        VERIFIER(phrases_tour(lu, t, QLatin1Char(',')).size() == lu.tours[t].fin - lu.tours[t].premier);

    // Gestures: each step points back to the first of its gesture, the
    // events shown are those the cursor steps through, and each tells.
    std::vector<int> montres;
    for (int t = 0; t < static_cast<int>(lu.tours.size()); ++t)
        for (int k : lu.evenements_montres(t))
            montres.push_back(k);
    for (int k = 0; k < n; ++k) {
        const evenement& e = lu.evenements[static_cast<std::size_t>(k)];
        VERIFIER(e.debut_geste >= 0 && e.debut_geste <= k);
        VERIFIER(lu.fin_geste(k) >= k && lu.montre(lu.fin_geste(k)));
        VERIFIER(!phrase(lu, k, QLatin1Char(',')).isEmpty());
    }
    if (n > 0) {
        curseur_replay c(lu);
        std::vector<int> pas;
        for (int k = c.suivant(-1);; k = c.suivant(k)) {
            pas.push_back(k);
            if (c.suivant(k) == k)
                break;
        }
        VERIFIER(pas == montres);
        VERIFIER(c.precedent(montres.front()) == -1);
        for (std::size_t i = 1; i < montres.size(); ++i)
            VERIFIER(c.precedent(montres[i]) == montres[i - 1]);
    }

    // The cursor, jumping about with snapshots every 3 events, gives the
    // state of a plain walk from the start.
    if (n > 0 && n < 2000) {
        curseur_replay c(lu, 3);
        etat_pieces pas_a_pas;
        std::vector<etat_pieces> apres;
        for (const evenement& e : lu.evenements) {
            appliquer_evenement(e, pas_a_pas);
            apres.push_back(pas_a_pas);
        }
        for (int k = n - 1; k >= 0; k -= 2)
            VERIFIER(memes(c.aller(k), apres[static_cast<std::size_t>(k)]));
        for (int k = 0; k < n; k += 3)
            VERIFIER(memes(c.aller(k), apres[static_cast<std::size_t>(k)]));
    }

    // The take-up on an empty game never finds that it fits a journal with
    // pieces, and never throws.
    voitures v;
    decors d;
    const recuperation r = analyser(lu, v, d);
    VERIFIER(r.deplacements >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const journal_lu lu = lire_journal_octets(octets);
    verifier(lu);

    // Cut after a line end chosen by the input's last byte.
    if (size == 0)
        return 0;
    std::vector<qsizetype> fins;
    for (qsizetype i = 0; i < octets.size(); ++i)
        if (octets[i] == '\n')
            fins.push_back(i + 1);
    if (fins.empty())
        return 0;
    const qsizetype coupe = fins[data[size - 1] % fins.size()];
    const journal_lu debut = lire_journal_octets(octets.left(coupe));
    verifier(debut);
    VERIFIER(debut.evenements.size() <= lu.evenements.size());
    for (std::size_t k = 0; k < debut.evenements.size(); ++k) {
        const evenement& a = debut.evenements[k];
        const evenement& b = lu.evenements[k];
        VERIFIER(a.type == b.type && a.ligne == b.ligne && a.numero == b.numero);
    }
    return 0;
}
