// lire_nombre on any text: it returns a finite number or a failure with its
// sentence, essayer_nombre agrees with it, "." and "," are the same
// separator, and a plain decimal reads as the nearest double.
#include "commun.h"
#include "files/nombre.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

bool memes_bits(double a, double b);

std::optional<double> lire(const std::string& t)
{
    const vorlan::nombre_lu n = vorlan::lire_nombre(t);
    const std::optional<double> e = vorlan::essayer_nombre(t);
    VERIFIER(n.ok == e.has_value());
    VERIFIER(n.ok == n.message.isEmpty());
    if (!n)
        return std::nullopt;
    VERIFIER(memes_bits(n.valeur, *e));
    return n.valeur;
}

bool memes_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool chiffres(const std::string& t, std::size_t& k)
{
    const std::size_t debut = k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9')
        ++k;
    return k > debut;
}

// [+-]digits[(.|,)digits][E[+-]digits]: the forms the writer produces.
bool forme_simple(const std::string& t)
{
    std::size_t k = 0;
    if (k < t.size() && (t[k] == '+' || t[k] == '-'))
        ++k;
    if (!chiffres(t, k))
        return false;
    if (k < t.size() && (t[k] == '.' || t[k] == ',')) {
        ++k;
        if (!chiffres(t, k))
            return false;
    }
    if (k < t.size() && t[k] == 'E') {
        ++k;
        if (k < t.size() && (t[k] == '+' || t[k] == '-'))
            ++k;
        if (!chiffres(t, k))
            return false;
    }
    return k == t.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string t = vorlan::fuzz::texte(data, size);
    const std::optional<double> v = lire(t);
    if (v)
        VERIFIER(std::isfinite(*v));

    // The first separator may be either character.
    const std::size_t s = t.find_first_of(".,");
    if (s != std::string::npos) {
        std::string autre = t;
        autre[s] = t[s] == '.' ? ',' : '.';
        const std::optional<double> w = lire(autre);
        VERIFIER(v.has_value() == w.has_value());
        if (v)
            VERIFIER(memes_bits(*v, *w));
    }

    // A plain decimal is the nearest double, sign of zero included.
    if (forme_simple(t)) {
        std::string ref = t.substr(t[0] == '+' ? 1 : 0);
        for (char& c : ref)
            if (c == ',')
                c = '.';
        double attendu = 0;
        const auto r = std::from_chars(ref.data(), ref.data() + ref.size(), attendu);
        if (r.ec == std::errc() && std::isfinite(attendu)) {
            VERIFIER(v.has_value());
            VERIFIER(memes_bits(*v, attendu));
        } else if (r.ec == std::errc::result_out_of_range && v) {
            VERIFIER(*v == 0); // an underflow, never an overflow
        }
    }
    return 0;
}
