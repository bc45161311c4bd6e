#pragma once

#include <functional>

namespace vorlan {

// Threads a request stands for: `fils` itself, or when it is 0 every core
// the process may run on (at least one).
int nombre_fils(int fils);

// Calls f(0) .. f(n - 1), each once, spread over up to `fils` threads (0:
// every core), the calling thread among them; returns when all are done.
// The first exception thrown by f is thrown again here. The helper threads
// are kept for the next call; f may call en_parallele itself.
void en_parallele(int n, int fils, const std::function<void(int)>& f);

} // namespace vorlan
