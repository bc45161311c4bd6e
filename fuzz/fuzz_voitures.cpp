// The vehicle reader on any bytes: one vehicle a line up to the line it
// reports as the first it could not use, every number finite, every heading
// within [-PI, PI], each vehicle the one a plain model of the reading gives;
// what it read saves, reads back as many vehicles, and saves again byte for
// byte.
#include "commun.h"
#include "lecture.h"
#include "files/champs.h"
#include "files/fichier_texte.h"
#include "files/nombre.h"
#include "files/pieces.h"
#include "model/pi.h"

#include <algorithm>
#include <array>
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

// The reading written plainly: every numeric field of every line converted
// from its text, the first that cannot be read ending the reading.
void modele(const QByteArray& octets, vorlan::voitures& v)
{
    vorlan::champs_ligne champs;
    vorlan::lecteur_lignes lecteur(octets);
    std::string l;
    while (v.Count() < vorlan::pieces_maximum) {
        for (int k = 7; k < 15; ++k)
            champs[k].assign(1, '0');
        if (!lecteur.suivante(l) || !vorlan::couper_champs(l, champs))
            return;
        // A line of fewer than six fields (no name) ends the reading; one
        // of six has no picture, never the line before's.
        const auto n = std::count(l.begin(), l.end(), ';') + 1;
        if (n < 6 && !l.empty())
            return;
        if (n == 6)
            champs[6].clear();
        std::array<double, 15> x{};
        for (int k : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14}) {
            const std::optional<double> n = vorlan::essayer_nombre(champs[k]);
            if (!n)
                return;
            x[k] = *n;
        }
        if (vorlan::nom_de_controle(champs[5]))
            return;
        v.Add({.Posx = x[0], .Posy = x[1], .Angle = x[2], .w = x[3], .h = x[4], .Notes = champs[5],
               .fichier = champs[6], .glissade1 = x[10], .glissade2 = x[9], .glissade3 = x[8],
               .glissade4 = x[7]});
    }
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
        VERIFIER((l.champ >= 1 && l.champ <= 6) || (l.champ >= 8 && l.champ <= 15) || l.champ == 31
                 || l.trop_peu > 0 || (l.champ == 0 && l.borne == lecture_pieces::limite::pieces));
    }
    voitures attendues;
    modele(octets, attendues);
    VERIFIER(attendues.Count() == v.Count());
    for (int i = 1; i <= v.Count(); ++i) {
        const zepion& a = attendues.Item(i);
        const zepion& p = v.Item(i);
        VERIFIER(a.Posx() == p.Posx() && a.Posy() == p.Posy() && a.Angle() == p.Angle() && a.w() == p.w()
                 && a.h() == p.h() && a.Notes() == p.Notes() && a.fichier() == p.fichier()
                 && a.glissade1() == p.glissade1() && a.glissade2() == p.glissade2()
                 && a.glissade3() == p.glissade3() && a.glissade4() == p.glissade4());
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
