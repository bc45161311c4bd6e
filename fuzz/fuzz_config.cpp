// The config.txt reader on any bytes: either a board of finite, non-zero
// size and finite origin, or a French sentence that names the file.
#include "commun.h"
#include "lecture.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    vorlan::config lu;
    QString erreur;
    if (vorlan::fuzz::config_de(octets, lu, erreur)) {
        VERIFIER(std::isfinite(lu.largeur_plateau) && lu.largeur_plateau != 0);
        VERIFIER(std::isfinite(lu.hauteur_plateau) && lu.hauteur_plateau != 0);
        VERIFIER(std::isfinite(lu.origine_x) && std::isfinite(lu.origine_y));
    } else {
        VERIFIER(erreur.contains(QStringLiteral("config.txt")));
    }
    return 0;
}
