// The vehicle reader on any bytes: it keeps at most one vehicle a line, every
// number it keeps is finite, every heading within [-PI, PI]; what it read
// saves, reads back as many vehicles, and saves again byte for byte.
#include "commun.h"
#include "lecture.h"
#include "files/fichier_texte.h"
#include "model/pi.h"

#include <cmath>

namespace {

int lignes(const QByteArray& octets)
{
    vorlan::lecteur_lignes lecteur(octets);
    std::string l;
    int n = 0;
    while (lecteur.suivante(l))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace vorlan;
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    voitures v;
    fuzz::voitures_de(octets, v);
    VERIFIER(v.Count() <= lignes(octets));
    for (const zepion& p : v) {
        for (double x : {p.Posx(), p.Posy(), p.Angle(), p.w(), p.h(), p.glissade1(),
                         p.glissade2(), p.glissade3(), p.glissade4()})
            VERIFIER(std::isfinite(x));
        VERIFIER(std::fabs(p.Angle()) <= PI);
        VERIFIER(p.Notes().find_first_of(";\n") == std::string::npos);
        VERIFIER(p.fichier().find_first_of(";\n") == std::string::npos);
    }

    const QChar sep = size % 2 ? QChar(',') : QChar('.');
    const QByteArray premier = fuzz::octets_voitures(v, sep);
    voitures relues;
    fuzz::voitures_de(premier, relues);
    VERIFIER(relues.Count() == v.Count());
    VERIFIER(fuzz::octets_voitures(relues, sep) == premier);
    return 0;
}
