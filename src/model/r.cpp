/*
 * Stores poses and their keys in step, one key per record, with positions counted from 1. Lookups
 * by key resolve to a position first, and 0 from the search becomes an exception in Item and
 * Remove.
 */
#include "r.h"

#include <stdexcept>

namespace vorlan {

position& r::Add(double x, double y, double a, const std::string& sKey)
{
    if (!sKey.empty() && index_of(sKey) != 0)
        throw std::invalid_argument("duplicate key in history");
    // The fields run heading, y, x, unlike the parameters: Add(2, 3, 0.5) stores {0.5, 3, 2}.
    records_.push_back(position{a, y, x});
    keys_.push_back(sKey);
    return records_.back();
}

position& r::Item(int index)
{
    if (index < 1 || index > Count())
        throw std::out_of_range("history position out of range");
    return records_[static_cast<size_t>(index - 1)];
}

const position& r::Item(int index) const
{
    return const_cast<r*>(this)->Item(index);
}

position& r::Item(const std::string& key)
{
    const int i = index_of(key);
    if (i == 0)
        throw std::out_of_range("no history record with that key");
    return Item(i);
}

void r::Remove(int index)
{
    if (index < 1 || index > Count())
        throw std::out_of_range("history position out of range");
    // Both erases use the same offset; skipping one would pair later poses with the wrong keys.
    records_.erase(records_.begin() + (index - 1));
    keys_.erase(keys_.begin() + (index - 1));
}

void r::Remove(const std::string& key)
{
    const int i = index_of(key);
    if (i == 0)
        throw std::out_of_range("no history record with that key");
    Remove(i);
}

int r::index_of(const std::string& key) const
{
    if (key.empty())
        return 0;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key)
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace vorlan
