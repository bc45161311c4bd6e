#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vorlan {

// A 1-based list of items with optional unique text keys: the storage of the
// move history and of the piece collections.
template <class T>
class liste {
public:
    T& add(T item)
    {
        items_.push_back(std::move(item));
        keys_.emplace_back();
        return items_.back();
    }
    // Appends under a key; nothing is added, and the answer is null, when a
    // non-empty key is already taken.
    T* add(T item, const std::string& key)
    {
        if (!key.empty() && index_of(key) != 0)
            return nullptr;
        items_.push_back(std::move(item));
        keys_.push_back(key);
        return &items_.back();
    }

    // Positions run from 1 to count(); any other is a fault of the caller,
    // which always checks first, and stops the program as the standard
    // containers' checked access would.
    T& at(int index)
    {
        if (index < 1 || index > count())
            hors_limites();
        return items_[static_cast<size_t>(index - 1)];
    }
    const T& at(int index) const { return const_cast<liste*>(this)->at(index); }
    // The item of a key; null when no item has it.
    T* trouver(const std::string& key)
    {
        const int i = index_of(key);
        return i == 0 ? nullptr : &items_[static_cast<size_t>(i - 1)];
    }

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
    // False, removing nothing, when no item has the key.
    bool remove(const std::string& key)
    {
        const int i = index_of(key);
        if (i == 0)
            return false;
        remove(i);
        return true;
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    [[noreturn]] static void hors_limites()
    {
        std::fputs("vorlan : position out of range\n", stderr);
        std::abort();
    }
    int index_of(const std::string& key) const
    {
        if (key.empty())
            return 0;
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == key)
                return static_cast<int>(i) + 1;
        return 0;
    }

    std::vector<T> items_;
    std::vector<std::string> keys_;
};

} // namespace vorlan
