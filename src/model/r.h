#pragma once

#include "position.h"

#include <string>
#include <vector>

namespace vorlan {

// The ordered list of remembered poses of one piece (its move history).
class r {
public:
    // Appends a record at position Count() + 1; a non-empty key must be new.
    position& Add(double x, double y, double a, const std::string& sKey = {});
    position& Item(int index);            // 1-based; throws std::out_of_range
    const position& Item(int index) const;
    position& Item(const std::string& key);
    int Count() const { return static_cast<int>(records_.size()); }
    void Remove(int index);
    void Remove(const std::string& key);

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    int index_of(const std::string& key) const;
    std::vector<position> records_;
    std::vector<std::string> keys_;
};

} // namespace vorlan
