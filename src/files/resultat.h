#pragma once

#include <QString>

#include <utility>

namespace vorlan {

// Outcome of an operation that can fail: on failure, one French sentence
// naming what failed and why, ready for a message box or standard error.
struct [[nodiscard]] resultat {
    bool ok = true;
    QString message;

    static resultat succes() { return {}; }
    static resultat echec(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

// The same outcome carrying what the operation made when it succeeds (a
// number read, a folder prepared).
template <class T>
struct [[nodiscard]] resultat_de : resultat {
    T valeur{};

    static resultat_de succes(T valeur) { return {{}, std::move(valeur)}; }
    static resultat_de echec(QString message) { return {{false, std::move(message)}, T{}}; }
};

} // namespace vorlan
