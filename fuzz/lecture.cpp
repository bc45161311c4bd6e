#include "lecture.h"

#include "commun.h"
#include "files/pieces.h"

// The readers take file names: the bytes go through a file of this process's
// temporary folder.
namespace vorlan::fuzz {

void voitures_de(const QByteArray& octets, voitures& dest)
{
    const QString nom = ecrire_temporaire(QStringLiteral("cars.txt"), octets);
    VERIFIER(lire_fichier_voitures(nom, dest));
}

void decors_de(const QByteArray& octets, decors& dest)
{
    const QString nom = ecrire_temporaire(QStringLiteral("decors.txt"), octets);
    VERIFIER(lire_fichier_decors(nom, dest));
}

bool config_de(const QByteArray& octets, config& lu, QString& erreur)
{
    const QString nom = ecrire_temporaire(QStringLiteral("config.txt"), octets);
    return lire_config(nom, lu, &erreur);
}

std::vector<tir> tirs_de(const QByteArray& octets)
{
    const QString nom = ecrire_temporaire(QStringLiteral("tirs.txt"), octets);
    std::vector<tir> lus;
    QString erreur;
    VERIFIER(lire_tirs(nom, lus, &erreur));
    return lus;
}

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
