#pragma once

namespace vorlan {

// The program's pi: every angle of the game derives from this value, which is
// a few units in the last place below the true pi. Poses written by earlier
// runs depend on it, so it must not be replaced by M_PI.
inline constexpr double PI = 3.14159265358979;
inline constexpr double DEUX_PI = 6.28318530717958;

} // namespace vorlan
