// The shots reader on any bytes: at most one shot a line, every number
// finite; the shots read, appended one by one to an empty file, read back
// the same in number, and append again to the same bytes.
#include "commun.h"
#include "lecture.h"
#include "files/fichier_texte.h"

#include <cmath>

namespace {

QByteArray ajouter_tous(const std::vector<vorlan::tir>& tirs, QChar sep)
{
    const QString nom = vorlan::fuzz::chemin_temporaire(QStringLiteral("tirs_cur.txt"));
    VERIFIER(vorlan::vider_tirs(nom).ok);
    for (const vorlan::tir& t : tirs)
        VERIFIER(vorlan::ajouter_tir(nom, t, sep).ok);
    return vorlan::fuzz::lire_tout(nom);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace vorlan;
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<tir> lus = fuzz::tirs_de(octets);
    lecteur_lignes lecteur(octets);
    std::string l;
    std::size_t n = 0;
    while (lecteur.suivante(l))
        ++n;
    VERIFIER(lus.size() <= n);
    for (const tir& t : lus)
        for (double x : {t.X1, t.Y1, t.X2, t.Y2, t.S})
            VERIFIER(std::isfinite(x));

    // Each append rewrites the file: a few shots are enough.
    if (lus.size() > 64)
        return 0;
    const QChar sep = size % 2 ? QChar(',') : QChar('.');
    const QByteArray premier = ajouter_tous(lus, sep);
    const std::vector<tir> relus = fuzz::tirs_de(premier);
    VERIFIER(relus.size() == lus.size());
    VERIFIER(ajouter_tous(relus, sep) == premier);
    return 0;
}
