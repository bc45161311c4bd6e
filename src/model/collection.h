#pragma once

#include "liste.h"
#include "zepion.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlan {

// The fields a piece is made from, as its file line gives them.
struct fiche_piece {
    double Posx = 1;
    double Posy = 1;
    double Angle = 1.570796326794895;
    double w = 0.5;
    double h = 1;
    std::string Notes;
    std::string fichier;
    double glissade1 = 0;
    double glissade2 = 0;
    double glissade3 = 0;
    double glissade4 = 0;
};

// An ordered, 1-based list of pieces with optional text keys; the common
// part of the vehicle and scenery collections.
class collection {
public:
    collection() = default;
    // A copy holds pieces of its own, each as the original stands (history
    // and key included): a piece moved in one never moves in the other.
    collection(const collection& autre);
    collection& operator=(const collection& autre);
    collection(collection&&) = default;
    collection& operator=(collection&&) = default;

    zepion& Item(int index) { return *pieces_.at(index); } // 1-based, from 1 to Count()
    const zepion& Item(int index) const { return *pieces_.at(index); }
    // The piece of a key; null when none has it.
    zepion* Item(const std::string& key)
    {
        std::unique_ptr<zepion>* p = pieces_.trouver(key);
        return p ? p->get() : nullptr;
    }
    int Count() const { return pieces_.count(); }
    void Remove(int index) { pieces_.remove(index); }
    bool Remove(const std::string& key) { return pieces_.remove(key); } // false when no piece has it
    void clean_collection();

    // Index of the piece whose centre is nearest to (x, y) inches; the lowest
    // index wins a tie; 0 when empty.
    int nearest(double x, double y) const;
    // Index of the piece whose rectangle holds (x, y) inches, edges
    // included: the last such, drawn on top, when they overlap; 0 when none.
    // Piece `sauf` is left out.
    int sous_le_point(double x, double y, int sauf = 0) const;

    // Appends a piece made from `fiche` (its heading normalised).
    zepion& Add(const fiche_piece& fiche);
    // The same under a key; null, adding nothing, when the key is taken.
    zepion* Add(const fiche_piece& fiche, const std::string& sKey);

    // Enumeration in position order.
    class iterator;
    iterator begin() const;
    iterator end() const;

private:
    liste<std::unique_ptr<zepion>> pieces_;
};

class collection::iterator {
public:
    using base = std::vector<std::unique_ptr<zepion>>::const_iterator;
    explicit iterator(base it) : it_(it) {}
    zepion& operator*() const { return **it_; }
    zepion* operator->() const { return it_->get(); }
    iterator& operator++() { ++it_; return *this; }
    bool operator!=(const iterator& o) const { return it_ != o.it_; }
    bool operator==(const iterator& o) const { return it_ == o.it_; }
private:
    base it_;
};

// The vehicles.
class voitures : public collection {};

// The scenery objects.
class decors : public collection {};

} // namespace vorlan
