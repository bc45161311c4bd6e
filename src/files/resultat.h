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

} // namespace vorlan
