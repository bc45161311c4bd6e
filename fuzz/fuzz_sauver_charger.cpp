// Save, load, save of vehicle and scenery lists built from the input: every
// piece comes back, and the second save is the first byte for byte. Names
// are any Windows-1252 text without ";" or a line end, the characters the
// format cannot hold.
#include "commun.h"
#include "files/pieces.h"
#include "lecture.h"
#include "files/champs.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

namespace {

double nombre(FuzzedDataProvider& f)
{
    // Any bit pattern (NaN, infinities, denormals) or a board-like value.
    if (f.ConsumeBool()) {
        const auto bits = f.ConsumeIntegral<std::uint64_t>();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    return f.ConsumeIntegralInRange<int>(-100000, 100000) / 1000.0;
}

std::string nom(FuzzedDataProvider& f)
{
    std::string octets = f.ConsumeRandomLengthString(40);
    std::string propre;
    for (char c : octets)
        if (c != ';' && c != '\n' && c != '\r')
            propre += c;
    return vorlan::depuis_cp1252(QByteArray(propre.data(), static_cast<qsizetype>(propre.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace vorlan;
    FuzzedDataProvider f(data, size);
    const QChar sep = f.ConsumeBool() ? QChar(',') : QChar('.');
    voitures v;
    decors d;
    const int nv = f.ConsumeIntegralInRange(0, 12);
    const int nd = f.ConsumeIntegralInRange(0, 12);
    for (int k = 0; k < nv; ++k) {
        double x[9];
        for (double& e : x)
            e = nombre(f);
        std::string n = nom(f);
        // No file gives a vehicle such a name: the reader stops at it.
        if (nom_de_controle(n))
            return 0;
        v.Add({.Posx = x[0], .Posy = x[1], .Angle = x[2], .w = x[3], .h = x[4],
               .Notes = std::move(n), .fichier = nom(f),
               .glissade1 = x[5], .glissade2 = x[6], .glissade3 = x[7], .glissade4 = x[8]});
    }
    for (int k = 0; k < nd; ++k) {
        double x[5];
        for (double& e : x)
            e = nombre(f);
        std::string n = nom(f);
        d.Add({.Posx = x[0], .Posy = x[1], .Angle = x[2], .w = x[3], .h = x[4],
               .Notes = std::move(n), .fichier = nom(f)});
    }

    const QByteArray av = fuzz::octets_voitures(v, sep);
    voitures v2;
    VERIFIER(fuzz::voitures_de(av, v2).complete());
    VERIFIER(v2.Count() == v.Count());
    VERIFIER(fuzz::octets_voitures(v2, sep) == av);
    for (int k = 1; k <= v.Count(); ++k) {
        VERIFIER(v2.Item(k).Notes() == v.Item(k).Notes());
        VERIFIER(v2.Item(k).fichier() == v.Item(k).fichier());
    }

    const QByteArray ad = fuzz::octets_decors(d, sep);
    decors d2;
    VERIFIER(fuzz::decors_de(ad, d2).complete());
    VERIFIER(d2.Count() == d.Count());
    VERIFIER(fuzz::octets_decors(d2, sep) == ad);
    for (int k = 1; k <= d.Count(); ++k) {
        VERIFIER(d2.Item(k).Notes() == d.Item(k).Notes());
        VERIFIER(d2.Item(k).fichier() == d.Item(k).fichier());
    }
    return 0;
}
