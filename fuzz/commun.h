#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

// A property every harness checks whatever the build type: a failure is a
// finding, reported by libFuzzer as a crash with the input that made it.
#define VERIFIER(condition)                                                                \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__,       \
                         __LINE__);                                                        \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace vorlan::fuzz {

// The input as text, byte for byte.
inline std::string texte(const unsigned char* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A file `nom` in this process's own temporary folder, made once and
// removed at exit; several fuzzing processes never share one.
QString chemin_temporaire(const QString& nom);

// Reads a whole file; empty when it cannot be read.
QByteArray lire_tout(const QString& chemin);

} // namespace vorlan::fuzz
