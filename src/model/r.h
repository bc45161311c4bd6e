#pragma once

#include "liste.h"
#include "position.h"

#include <string>

namespace vorlan {

// The ordered list of remembered poses of one piece (its move history).
class r {
public:
    // Appends a record at position Count() + 1.
    position& Add(double x, double y, double a) { return records_.add(position{a, y, x}); }
    // The same under a key; null, adding nothing, when the key is taken.
    position* Add(double x, double y, double a, const std::string& sKey)
    {
        return records_.add(position{a, y, x}, sKey);
    }
    position& Item(int index) { return records_.at(index); } // 1-based, from 1 to Count()
    const position& Item(int index) const { return records_.at(index); }
    position* Item(const std::string& key) { return records_.trouver(key); } // null when none has it
    int Count() const { return records_.count(); }
    void Remove(int index) { records_.remove(index); }
    bool Remove(const std::string& key) { return records_.remove(key); } // false when none has it

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    liste<position> records_;
};

} // namespace vorlan
