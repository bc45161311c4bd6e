/*
 * Keeps pieces in a 1-based order that is also their stacking, the last on top, so 0 can mean no
 * piece in the searches. The list owns each piece on the heap: what Add hands back stays valid
 * while the list grows, until that piece is removed.
 */
#include "collection.h"

#include "geometrie_piece.h"

namespace vorlan {

collection::collection(const collection& autre)
{
    for (int i = 1; i <= autre.Count(); ++i)
        pieces_.add(std::make_unique<zepion>(autre.Item(i)), autre.pieces_.key(i));
}

collection& collection::operator=(const collection& autre)
{
    // The copy is complete before the move assignment takes it over, so a copy that throws leaves
    // this list as it was.
    if (this != &autre)
        *this = collection(autre);
    return *this;
}

void collection::clean_collection()
{
    // Going from the last down, a removal never shifts the indices still to visit.
    for (int i = Count(); i >= 1; --i)
        Remove(i);
}

int collection::nearest(double x, double y) const
{
    double best = 100000000;
    int result = 0;
    for (int i = 1; i <= Count(); ++i) {
        const zepion& p = Item(i);
        const double d = distance_points({p.Posx(), p.Posy()}, {x, y});
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

int collection::sous_le_point(double x, double y, int sauf) const
{
    // Topmost first: with pieces 1 and 3 under the point, 3 is returned, or 1 when sauf is 3.
    for (int i = Count(); i >= 1; --i) {
        if (i == sauf)
            continue;
        if (sous_la_piece(Item(i), {x, y}))
            return i;
    }
    return 0;
}

collection::iterator collection::begin() const { return iterator(pieces_.begin()); }
collection::iterator collection::end() const { return iterator(pieces_.end()); }

namespace {

std::unique_ptr<zepion> piece(const fiche_piece& f)
{
    auto p = std::make_unique<zepion>();
    p->set_Posx(f.Posx);
    p->set_Posy(f.Posy);
    p->set_Angle(f.Angle);
    p->set_w(f.w);
    p->set_h(f.h);
    p->set_Notes(f.Notes);
    p->set_fichier(f.fichier);
    p->set_glissade1(f.glissade1);
    p->set_glissade2(f.glissade2);
    p->set_glissade3(f.glissade3);
    p->set_glissade4(f.glissade4);
    return p;
}

} // namespace

zepion& collection::Add(const fiche_piece& f)
{
    return *pieces_.add(piece(f));
}

zepion* collection::Add(const fiche_piece& f, const std::string& sKey)
{
    // The piece is built before the key is checked; a refused one is destroyed here.
    std::unique_ptr<zepion>* p = pieces_.add(piece(f), sKey);
    return p ? p->get() : nullptr;
}

} // namespace vorlan
