// The players' file reader on any bytes: every player read is sound (three
// fields, an address of the right form) and the file the writer makes of
// them reads back to the same players and is written again byte for byte.
#include "commun.h"
#include "courrier/joueurs.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace vorlan;
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<joueur> lus;
    const resultat r = lire_joueurs_octets(octets, QStringLiteral("joueurs.txt"), lus);
    if (!r) {
        VERIFIER(lus.empty());
        VERIFIER(!r.message.isEmpty());
        return 0;
    }
    for (const joueur& j : lus) {
        VERIFIER(defaut_joueur(j).isEmpty());
        VERIFIER(adresse_valide(j.adresse));
    }
    const QByteArray ecrit = octets_joueurs(lus);
    std::vector<joueur> relus;
    VERIFIER(lire_joueurs_octets(ecrit, QStringLiteral("joueurs.txt"), relus).ok);
    VERIFIER(relus == lus);
    VERIFIER(octets_joueurs(relus) == ecrit);
    return 0;
}
