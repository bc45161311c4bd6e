#pragma once

#include "liste.h"
#include "position.h"

#include <string>

namespace vorlan {

// The ordered list of remembered poses of one piece (its move history).
class r {
public:
    // Appends a record at position Count() + 1; a non-empty key must be new.
    position& Add(double x, double y, double a, const std::string& sKey = {})
    {
        return records_.add(position{a, y, x}, sKey);
    }
    position& Item(int index) { return records_.at(index); } // 1-based; throws std::out_of_range
    const position& Item(int index) const { return records_.at(index); }
    position& Item(const std::string& key) { return records_.at(key); }
    int Count() const { return records_.count(); }
    void Remove(int index) { records_.remove(index); }
    void Remove(const std::string& key) { records_.remove(key); }

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    liste<position> records_;
};

} // namespace vorlan
