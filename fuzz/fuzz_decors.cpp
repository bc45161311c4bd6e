// The scenery reader on any bytes: one object a line up to the first line of
// more than 30 fields, every number finite; what it read saves, reads back
// as many objects, and saves again byte for byte.
#include "commun.h"
#include "lecture.h"
#include "files/fichier_texte.h"

#include <algorithm>
#include <cmath>

namespace {

// Lines before the first one of 31 fields or more.
int lignes_lisibles(const QByteArray& octets)
{
    vorlan::lecteur_lignes lecteur(octets);
    std::string l;
    int n = 0;
    while (lecteur.suivante(l) && std::count(l.begin(), l.end(), ';') < 30)
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace vorlan;
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    decors d;
    const lecture_pieces l = fuzz::decors_de(octets, d);
    VERIFIER(l.lues == d.Count());
    VERIFIER(d.Count() == lignes_lisibles(octets));
    if (!l.complete()) {
        VERIFIER(l.ligne >= 1 && l.ligne <= d.Count() + 1);
        VERIFIER((l.champ >= 1 && l.champ <= 5) || l.champ == 31);
    }
    for (const zepion& p : d) {
        for (double x : {p.Posx(), p.Posy(), p.Angle(), p.w(), p.h()})
            VERIFIER(std::isfinite(x));
        VERIFIER(p.glissade1() == 0 && p.glissade2() == 0 && p.glissade3() == 0
                 && p.glissade4() == 0);
    }

    const QChar sep = size % 2 ? QChar(',') : QChar('.');
    const QByteArray premier = fuzz::octets_decors(d, sep);
    decors relus;
    VERIFIER(fuzz::decors_de(premier, relus).complete());
    VERIFIER(relus.Count() == d.Count());
    VERIFIER(fuzz::octets_decors(relus, sep) == premier);
    return 0;
}
