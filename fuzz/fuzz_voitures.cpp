// The vehicle reader on any bytes: one vehicle a line up to the line it
// reports as the first it could not use, every number finite, every heading
// within [-PI, PI]; what it read saves, reads back as many vehicles, and
// saves again byte for byte.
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
    const lecture_pieces l = fuzz::voitures_de(octets, v);
    VERIFIER(l.lues == v.Count());
    if (l.complete()) {
        VERIFIER(v.Count() == lignes(octets));
    } else {
        VERIFIER(l.ligne >= 1 && l.ligne <= lignes(octets));
        VERIFIER(v.Count() == l.ligne - 1);
        VERIFIER((l.champ >= 1 && l.champ <= 5) || (l.champ >= 8 && l.champ <= 15) || l.champ == 31);
    }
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
    VERIFIER(fuzz::voitures_de(premier, relues).complete());
    VERIFIER(relues.Count() == v.Count());
    VERIFIER(fuzz::octets_voitures(relues, sep) == premier);
    return 0;
}
