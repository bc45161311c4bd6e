#include "view/parallele.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace vorlan {

int nombre_fils(int fils)
{
    if (fils > 0)
        return fils;
#ifdef __linux__
    // The cores this process may run on (taskset, a container's quota of
    // cores), not every core of the machine.
    cpu_set_t permis;
    CPU_ZERO(&permis);
    if (sched_getaffinity(0, sizeof permis, &permis) == 0 && CPU_COUNT(&permis) > 0)
        return CPU_COUNT(&permis);
#endif
    const unsigned coeurs = std::thread::hardware_concurrency();
    return coeurs > 0 ? static_cast<int>(coeurs) : 1;
}

namespace {

// One call of en_parallele: the indices still to hand out, and the helpers
// working on it.
struct travail {
    const std::function<void(int)>* f = nullptr;
    int n = 0;
    std::atomic<int> suivant{0};
    std::atomic<bool> arret{false};
    std::exception_ptr erreur;
    std::mutex verrou_erreur;
    int aides = 0; // helpers inside; under the pool's lock

    // Work is handed out one index at a time, so that uneven tasks (a large
    // picture, a long sweep) balance over the threads.
    void faire()
    {
        for (;;) {
            if (arret.load(std::memory_order_relaxed))
                return;
            const int i = suivant.fetch_add(1, std::memory_order_relaxed);
            if (i >= n)
                return;
            try {
                (*f)(i);
            } catch (...) {
                const std::lock_guard<std::mutex> l(verrou_erreur);
                if (!erreur)
                    erreur = std::current_exception();
                arret = true;
            }
        }
    }
};

// Threads kept from one call to the next: starting seven threads costs
// about a quarter of a millisecond, a good part of a zoom change. A call
// posts one ticket per helper it wants; an idle thread takes a ticket and
// joins that call's work. The caller works too, then takes back the tickets
// nobody took and waits only for the helpers that joined, so a call made
// from inside another one never waits for a thread that is not coming.
class reserve {
public:
    static reserve& instance()
    {
        static reserve r;
        return r;
    }

    void executer(travail& t, int helpers)
    {
        {
            std::unique_lock<std::mutex> l(verrou_);
            agrandir(helpers, l);
            for (int k = 0; k < helpers; ++k)
                tickets_.push_back(&t);
        }
        reveil_.notify_all();
        t.faire();
        std::unique_lock<std::mutex> l(verrou_);
        tickets_.erase(std::remove(tickets_.begin(), tickets_.end(), &t), tickets_.end());
        fini_.wait(l, [&] { return t.aides == 0; });
    }

    ~reserve()
    {
        {
            const std::lock_guard<std::mutex> l(verrou_);
            arret_ = true;
        }
        reveil_.notify_all();
        for (std::thread& f : fils_)
            f.join();
    }

private:
    reserve() = default;

    // At least `voulus` threads, as far as the system gives them: a thread
    // it refuses only means fewer hands.
    void agrandir(int voulus, std::unique_lock<std::mutex>&)
    {
        voulus = std::min(voulus, maximum);
        while (static_cast<int>(fils_.size()) < voulus) {
            try {
                fils_.emplace_back([this] { boucle(); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    void boucle()
    {
        std::unique_lock<std::mutex> l(verrou_);
        for (;;) {
            reveil_.wait(l, [&] { return arret_ || !tickets_.empty(); });
            if (tickets_.empty())
                return; // stopping, and nothing left to do
            travail* t = tickets_.front();
            tickets_.pop_front();
            ++t->aides;
            l.unlock();
            t->faire();
            l.lock();
            if (--t->aides == 0)
                fini_.notify_all();
        }
    }

    static constexpr int maximum = 256;
    std::mutex verrou_;
    std::condition_variable reveil_;
    std::condition_variable fini_;
    std::deque<travail*> tickets_;
    std::vector<std::thread> fils_;
    bool arret_ = false;
};

} // namespace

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
    travail w;
    w.f = &f;
    w.n = n;
    reserve::instance().executer(w, t - 1);
    if (w.erreur)
        std::rethrow_exception(w.erreur);
}

} // namespace vorlan
