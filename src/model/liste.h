#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vorlan {

// A 1-based list of items with optional unique text keys: the storage of the
// move history and of the piece collections.
template <class T>
class liste {
public:
    T& add(T item, const std::string& key)
    {
        if (!key.empty() && index_of(key) != 0)
            throw std::invalid_argument("duplicate key");
        items_.push_back(std::move(item));
        keys_.push_back(key);
        return items_.back();
    }

    T& at(int index)
    {
        if (index < 1 || index > count())
            throw std::out_of_range("position out of range");
        return items_[static_cast<size_t>(index - 1)];
    }
    const T& at(int index) const { return const_cast<liste*>(this)->at(index); }
    T& at(const std::string& key) { return at(checked_index(key)); }

    int count() const { return static_cast<int>(items_.size()); }
    // The key of item `index` (1-based); empty when it has none.
    const std::string& key(int index) const
    {
        at(index); // range check
        return keys_[static_cast<size_t>(index - 1)];
    }

    void remove(int index)
    {
        at(index); // range check
        items_.erase(items_.begin() + (index - 1));
        keys_.erase(keys_.begin() + (index - 1));
    }
    void remove(const std::string& key) { remove(checked_index(key)); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    int index_of(const std::string& key) const
    {
        if (key.empty())
            return 0;
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == key)
                return static_cast<int>(i) + 1;
        return 0;
    }
    int checked_index(const std::string& key) const
    {
        const int i = index_of(key);
        if (i == 0)
            throw std::out_of_range("no item with that key");
        return i;
    }

    std::vector<T> items_;
    std::vector<std::string> keys_;
};

} // namespace vorlan
