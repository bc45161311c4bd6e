#pragma once

#include "liste.h"
#include "zepion.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlan {

// An ordered, 1-based list of pieces with optional text keys; the common
// part of the vehicle and scenery collections.
class collection {
public:
    zepion& Item(int index) { return *pieces_.at(index); } // 1-based; throws std::out_of_range
    const zepion& Item(int index) const { return *pieces_.at(index); }
    zepion& Item(const std::string& key) { return *pieces_.at(key); }
    int Count() const { return pieces_.count(); }
    void Remove(int index) { pieces_.remove(index); }
    void Remove(const std::string& key) { pieces_.remove(key); }
    void clean_collection();

    // Index of the piece whose centre is nearest to (x, y) inches; the lowest
    // index wins a tie; 0 when empty.
    int nearest(double x, double y) const;

    // Enumeration in position order.
    class iterator;
    iterator begin() const;
    iterator end() const;

protected:
    zepion& append(std::unique_ptr<zepion> piece, const std::string& sKey);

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

// The vehicles. Add takes the skid values in file order: the eighth argument
// lands in glissade4 and the eleventh in glissade1.
class voitures : public collection {
public:
    zepion& Add(double Posx, double Posy, double Angle, double w, double h,
                const std::string& Notes, const std::string& fichier,
                double g4, double g3, double g2, double g1, const std::string& sKey = {});
};

// The scenery objects. Add takes the skid values in their natural order.
class decors : public collection {
public:
    zepion& Add(double Posx, double Posy, double Angle, double w, double h,
                const std::string& Notes, const std::string& fichier,
                double glissade1, double glissade2, double glissade3, double glissade4,
                const std::string& sKey = {});
};

} // namespace vorlan
