/*
 * Looks up, stores and evicts pictures through a recency list and a hash map of iterators into
 * that list. Both change together under one mutex, along with a running byte total. A lookup moves
 * its entry to the front, and eviction takes from the back.
 */
#include "view/cache_rendus.h"

namespace vorlan {

namespace {

std::size_t taille(const QImage& i)
{
    return static_cast<std::size_t>(i.sizeInBytes());
}

} // namespace

QImage cache_rendus::trouver(const void* cle)
{
    const std::lock_guard<std::mutex> l(verrou_);
    const auto it = index_.find(cle);
    if (it == index_.end())
        return QImage();
    // Splicing relinks the node without copying, so the iterator held in the index stays valid.
    ordre_.splice(ordre_.begin(), ordre_, it->second);
    return it->second->second;
}

void cache_rendus::garder(const void* cle, const QImage& image)
{
    // The pictures given up are freed once the lock is released.
    std::list<entree> lache;
    {
        const std::lock_guard<std::mutex> l(verrou_);
        const auto it = index_.find(cle);
        if (it != index_.end()) {
            octets_ -= taille(it->second->second);
            lache.splice(lache.end(), ordre_, it->second);
            index_.erase(it);
        }
        // Any older picture for this key is already gone here, so a null or oversized image leaves
        // the key with none.
        if (image.isNull() || taille(image) > budget_)
            return;
        ordre_.emplace_front(cle, image);
        index_[cle] = ordre_.begin();
        octets_ += taille(image);
        // With a budget of 100, adding 50 to 30 (recent) and 60 (oldest) gives 140; dropping the
        // 60 leaves 80.
        while (octets_ > budget_ && !ordre_.empty()) {
            octets_ -= taille(ordre_.back().second);
            index_.erase(ordre_.back().first);
            lache.splice(lache.end(), ordre_, std::prev(ordre_.end()));
        }
    }
}

void cache_rendus::oublier(const void* cle)
{
    // Declared before the lock, so it is destroyed after the mutex is released.
    QImage lache;
    const std::lock_guard<std::mutex> l(verrou_);
    const auto it = index_.find(cle);
    if (it == index_.end())
        return;
    octets_ -= taille(it->second->second);
    lache = std::move(it->second->second);
    ordre_.erase(it->second);
    index_.erase(it);
}

void cache_rendus::vider()
{
    std::list<entree> lache;
    const std::lock_guard<std::mutex> l(verrou_);
    lache.swap(ordre_);
    index_.clear();
    octets_ = 0;
}

std::size_t cache_rendus::octets() const
{
    const std::lock_guard<std::mutex> l(verrou_);
    return octets_;
}

void cache_rendus::set_budget(std::size_t budget)
{
    std::list<entree> lache;
    const std::lock_guard<std::mutex> l(verrou_);
    budget_ = budget;
    while (octets_ > budget_ && !ordre_.empty()) {
        octets_ -= taille(ordre_.back().second);
        // The key is read from the last node, so this must precede the splice that moves it away.
        index_.erase(ordre_.back().first);
        lache.splice(lache.end(), ordre_, std::prev(ordre_.end()));
    }
}

} // namespace vorlan
