/*
 * Gives the harnesses one view of the game files as byte arrays: reading hands the bytes to the
 * in-memory parsers and returns their result, while saving writes a named file, checks that the
 * write succeeded and reads it back.
 */
#include "lecture.h"

#include "commun.h"

namespace vorlan::fuzz {

lecture_pieces voitures_de(const QByteArray& octets, voitures& dest)
{
    return lire_voitures_octets(octets, dest);
}

lecture_pieces decors_de(const QByteArray& octets, decors& dest)
{
    return lire_decors_octets(octets, dest);
}

bool config_de(const QByteArray& octets, config& lu, QString& erreur)
{
    const resultat r = lire_config_octets(octets, QStringLiteral("config.txt"), lu);
    // Set on success as well, so a message left by an earlier call does not linger.
    erreur = r.message;
    return r.ok;
}

std::vector<tir> tirs_de(const QByteArray& octets)
{
    return lire_tirs_octets(octets);
}

// The writers take file names: their bytes come back through a file of this
// process's temporary folder.
QByteArray octets_voitures(const voitures& source, QChar separateur)
{
    const QString nom = chemin_temporaire(QStringLiteral("cars_cur.txt"));
    VERIFIER(ecrire_voitures(nom, source, separateur).ok);
    return lire_tout(nom);
}

QByteArray octets_decors(const decors& source, QChar separateur)
{
    const QString nom = chemin_temporaire(QStringLiteral("decors_cur.txt"));
    VERIFIER(ecrire_decors(nom, source, separateur).ok);
    return lire_tout(nom);
}

} // namespace vorlan::fuzz
