// The scenery reader on any bytes: one object a line up to the first line of
// more than 30 fields, every number finite, each object the one a plain
// model of the reading gives; what it read saves, reads back as many
// objects, and saves again byte for byte.
#include "commun.h"
#include "lecture.h"
#include "files/champs.h"
#include "files/fichier_texte.h"
#include "files/nombre.h"

#include <algorithm>
#include <array>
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

// The reading written plainly: every field of every line converted, a
// number that cannot be read keeping the raw value of the line before.
void modele(const QByteArray& octets, vorlan::decors& d)
{
    vorlan::champs_ligne champs;
    std::array<double, 5> v{};
    vorlan::lecteur_lignes lecteur(octets);
    std::string l;
    while (d.Count() < vorlan::pieces_maximum && lecteur.suivante(l) && vorlan::couper_champs(l, champs)) {
        for (std::size_t k = 0; k < v.size(); ++k)
            if (const std::optional<double> x = vorlan::essayer_nombre(champs[k]))
                v[k] = *x;
        d.Add({.Posx = v[0], .Posy = v[1], .Angle = v[2], .w = v[3], .h = v[4], .Notes = champs[5],
               .fichier = champs[6]});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace vorlan;
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    decors d;
    const lecture_pieces l = fuzz::decors_de(octets, d);
    VERIFIER(l.lues == d.Count());
    VERIFIER(d.Count() == std::min(lignes_lisibles(octets), pieces_maximum));
    if (!l.complete()) {
        VERIFIER(l.ligne >= 1 && l.ligne <= d.Count() + 1);
        VERIFIER((l.champ >= 1 && l.champ <= 5) || l.champ == 31
                 || (l.champ == 0 && l.borne == lecture_pieces::limite::pieces));
    }
    decors attendus;
    modele(octets, attendus);
    VERIFIER(attendus.Count() == d.Count());
    for (int i = 1; i <= d.Count(); ++i) {
        const zepion& a = attendus.Item(i);
        const zepion& p = d.Item(i);
        VERIFIER(a.Posx() == p.Posx() && a.Posy() == p.Posy() && a.Angle() == p.Angle() && a.w() == p.w()
                 && a.h() == p.h() && a.Notes() == p.Notes() && a.fichier() == p.fichier());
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
