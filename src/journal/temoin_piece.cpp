#include "journal/temoin_piece.h"

#include "model/r.h"

namespace vorlan {

namespace {
constexpr int kSlots = zepion::places_historique;
}

temoin_piece::temoin_piece(const zepion& p)
    : x_(p.Posx()), y_(p.Posy()), a_(p.Angle()), curseur_(p.curseur_historique())
{
}

bool temoin_piece::pose_changee(const zepion& p) const
{
    return p.Posx() != x_ || p.Posy() != y_ || p.Angle() != a_;
}

std::vector<position> temoin_piece::empilees(const zepion& p) const
{
    // Each memo_position writes the slot under the cursor, moves the cursor
    // on by one and brings the end of the redo range onto it. Only commands
    // that push (manoeuvres, mouse steps) are watched this way: undo and
    // redo move the cursor without pushing.
    std::vector<position> resultat;
    const int n = (p.curseur_historique() - curseur_ + kSlots) % kSlots;
    const vorlan::r& ring = p.r();
    if (n == 0 || p.fin_historique() != p.curseur_historique())
        return resultat;
    resultat.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const int slot = (curseur_ - 1 + k) % kSlots + 1;
        if (slot > ring.Count())
            return {};
        resultat.push_back(ring.Item(slot));
    }
    return resultat;
}

} // namespace vorlan
