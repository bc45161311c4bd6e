/*
 * Rebuilds the pose of every piece at a chosen event of a journal. The constructor plays all
 * events once and keeps periodic snapshots; aller then replays only the few events after a
 * snapshot or after its current position. suivant and precedent only compute an index, which the
 * caller passes to aller, and poser copies a state onto the real pieces.
 */
#include "journal/curseur_replay.h"

#include "journal/lire_journal.h"

#include <algorithm>

namespace vorlan {

void appliquer_evenement(const evenement& e, etat_pieces& etat)
{
    if (const etat_journal* g = e.etat()) {
        etat.voitures = g->voitures;
        etat.decors = g->decors;
        return;
    }
    if (const phase_annulee* p = std::get_if<phase_annulee>(&e.donnees)) {
        for (const mouvement& m : p->vehicules) {
            // Indexes are 1-based; a 0 would wrap to a huge value and fail the size test.
            const auto i = static_cast<std::size_t>(m.piece.index - 1);
            if (i < etat.voitures.size())
                etat.voitures[i].pose = m.piece.pose;
        }
        return;
    }
    if (const mouvement* m = e.mvt()) {
        // The reader checked the piece against the state in force.
        auto& liste = m->piece.genre == genre_piece::voiture ? etat.voitures : etat.decors;
        const auto i = static_cast<std::size_t>(m->piece.index - 1);
        if (i < liste.size())
            liste[i].pose = m->piece.pose;
    }
}

bool poser(const etat_pieces& etat, voitures& v, decors& d)
{
    // Both counts are checked before any pose is set, so a refusal leaves no piece half moved.
    if (static_cast<int>(etat.voitures.size()) != v.Count() || static_cast<int>(etat.decors.size()) != d.Count())
        return false;
    auto placer = [](const std::vector<piece_journal>& pieces, collection& c) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            zepion& p = c.Item(static_cast<int>(i) + 1);
            p.set_Posx(pieces[i].pose.x);
            p.set_Posy(pieces[i].pose.y);
            p.set_Angle(pieces[i].pose.a);
        }
    };
    placer(etat.voitures, v);
    placer(etat.decors, d);
    return true;
}

// The journal is held by reference and must outlive the cursor.
curseur_replay::curseur_replay(const journal_lu& journal, int pas)
    : journal_(journal), pas_(std::max(1, pas)), taille_(static_cast<int>(journal.evenements.size()))
{
    instantanes_.reserve(static_cast<std::size_t>(taille_ / pas_ + 1));
    etat_pieces s;
    for (int k = 0; k < taille_; ++k) {
        appliquer_evenement(journal_.evenements[static_cast<std::size_t>(k)], s);
        // Taken after the event is applied, so snapshot n is the state after event n * pas_.
        if (k % pas_ == 0)
            instantanes_.push_back(s);
    }
}

int curseur_replay::suivant(int k) const
{
    int i = std::max(k, -1) + 1;
    while (i < taille_ && !journal_.montre(i))
        ++i;
    return i < taille_ ? i : (taille_ == 0 ? k : taille_ - 1);
}

int curseur_replay::precedent(int k) const
{
    int i = std::min(k, taille_) - 1;
    while (i >= 0 && !journal_.montre(i))
        --i;
    return i;
}

const etat_pieces& curseur_replay::aller(int k)
{
    if (taille_ == 0)
        return etat_;
    k = std::clamp(k, 0, taille_ - 1);
    // With pas_ 128 and k 300, base is 256: snapshot 2 is loaded and events 257 to 300 replayed,
    // unless the cursor already stands between 256 and 300. The initial position -1 is below any
    // base, so the first call loads a snapshot.
    const int base = k / pas_ * pas_;
    // Stepping forward from where it stands is cheaper than from a snapshot.
    if (!(position_ >= base && position_ <= k)) {
        etat_ = instantanes_[static_cast<std::size_t>(k / pas_)];
        position_ = base;
    }
    for (int i = position_ + 1; i <= k; ++i)
        appliquer_evenement(journal_.evenements[static_cast<std::size_t>(i)], etat_);
    position_ = k;
    return etat_;
}

} // namespace vorlan
