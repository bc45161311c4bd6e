/*
 * Seeds a 64-bit Mersenne Twister and scales its output to doubles; each draw advances the shared
 * engine.
 */
#include "generateur.h"

#include <chrono>

namespace vorlan {

void generateur::reseed()
{
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // seed_seq keeps 32 bits per value, so the clock goes in as two halves.
    std::seed_seq seq{static_cast<std::uint32_t>(device()), static_cast<std::uint32_t>(device()),
                      static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
    engine_.seed(seq);
}

double generateur::operator()()
{
    // 53 random bits: uniform in [0, 1), never 1.
    return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace vorlan
