#include "view/parallele.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vorlan {

int nombre_fils(int fils)
{
    if (fils > 0)
        return fils;
    const unsigned coeurs = std::thread::hardware_concurrency();
    return coeurs > 0 ? static_cast<int>(coeurs) : 1;
}

void en_parallele(int n, int fils, const std::function<void(int)>& f)
{
    if (n <= 0)
        return;
    const int t = std::min(nombre_fils(fils), n);
    if (t <= 1) {
        for (int i = 0; i < n; ++i)
            f(i);
        return;
    }
    // Work is handed out one index at a time, so that uneven tasks (a large
    // picture, a long sweep) balance over the threads.
    std::atomic<int> suivant{0};
    std::atomic<bool> arret{false};
    std::exception_ptr erreur;
    std::mutex verrou;
    auto travail = [&] {
        for (;;) {
            if (arret.load(std::memory_order_relaxed))
                return;
            const int i = suivant.fetch_add(1, std::memory_order_relaxed);
            if (i >= n)
                return;
            try {
                f(i);
            } catch (...) {
                const std::lock_guard<std::mutex> l(verrou);
                if (!erreur)
                    erreur = std::current_exception();
                arret = true;
            }
        }
    };
    std::vector<std::thread> aides;
    aides.reserve(static_cast<size_t>(t - 1));
    for (int k = 1; k < t; ++k) {
        // A thread the system refuses only means fewer hands.
        try {
            aides.emplace_back(travail);
        } catch (const std::system_error&) {
            break;
        }
    }
    travail();
    for (auto& a : aides)
        a.join();
    if (erreur)
        std::rethrow_exception(erreur);
}

} // namespace vorlan
