#pragma once

#include <QImage>

#include <cstddef>
#include <list>
#include <mutex>
#include <unordered_map>

namespace vorlan {

// Rendered pictures kept by owner within a memory budget, the least
// recently used given up first; safe to use from several threads.
class cache_rendus {
public:
    explicit cache_rendus(std::size_t budget) : budget_(budget) {}
    // The picture kept for `cle`, or a null image.
    QImage trouver(const void* cle);
    // Keeps `image` for `cle`, giving up older pictures past the budget (a
    // picture larger than the whole budget is not kept).
    void garder(const void* cle, const QImage& image);
    void oublier(const void* cle);
    void vider();
    std::size_t octets() const;
    std::size_t budget() const { return budget_; }
    void set_budget(std::size_t budget);

private:
    using entree = std::pair<const void*, QImage>;
    mutable std::mutex verrou_;
    std::list<entree> ordre_; // most recent first
    std::unordered_map<const void*, std::list<entree>::iterator> index_;
    std::size_t octets_ = 0;
    std::size_t budget_;
};

} // namespace vorlan
