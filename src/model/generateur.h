#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace vorlan {

// The program's one source of uniform random numbers in [0, 1).
class generateur {
public:
    generateur() { reseed(); }
    explicit generateur(std::uint64_t seed) : engine_(seed) {}

    // Seeds from the system's entropy mixed with a nanosecond clock, so two
    // reseeds in quick succession never give the same sequence.
    void reseed();
    void seed(std::uint64_t s) { engine_.seed(s); }

    double operator()();

    // A draw function bound to this generator, for code that takes one.
    std::function<double()> tirage() { return [this] { return (*this)(); }; }

private:
    std::mt19937_64 engine_;
};

} // namespace vorlan
