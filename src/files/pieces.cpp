#include "files/pieces.h"

#include "files/champs.h"
#include "files/fichier_texte.h"
#include "files/nombre.h"

#include <QByteArray>

#include <array>

namespace vorlan {

namespace {

const QString fichier_secours = QStringLiteral("cars.txt");

std::string decor_ligne(const zepion& d, QChar sep)
{
    std::string s;
    s += ecrire_nombre(d.Posx(), sep) + ';';
    s += ecrire_nombre(d.Posy(), sep) + ';';
    s += ecrire_nombre(d.Angle(), sep) + ';';
    s += ecrire_nombre(d.w(), sep) + ';';
    s += ecrire_nombre(d.h(), sep) + ';';
    s += d.Notes() + ';';
    s += d.fichier();
    return s;
}

} // namespace

// Vehicle lines: fields 8 to 15 fall back to "0" on every line, the others
// keep the previous line's text when a short line does not reach them. The
// first line that cannot be used ends the reading without a word; the
// vehicles read before it stay.
bool lire_fichier_voitures(const QString& nom, voitures& dest, QString* ouvert)
{
    dest.clean_collection();
    QByteArray octets;
    QString lu = nom;
    if (!lire_octets(nom, octets)) {
        lu = fichier_secours;
        if (!lire_octets(lu, octets))
            return false;
    }
    if (ouvert)
        *ouvert = lu;

    champs_ligne champs;
    lecteur_lignes lignes(octets);
    std::string ligne;
    // Fields converted, in this order: 1 to 5 then 8 to 15.
    static constexpr std::array<int, 13> numeriques = {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14};
    for (;;) {
        for (int k = 7; k < 15; ++k)
            champs[k].assign(1, '0');
        if (!lignes.suivante(ligne))
            break;
        if (!couper_champs(ligne, champs))
            break;
        std::array<double, 15> v{};
        try {
            for (int k : numeriques)
                v[k] = lire_nombre(champs[k]);
        } catch (const erreur_conversion&) {
            break;
        }
        dest.Add(v[0], v[1], v[2], v[3], v[4], champs[5], champs[6], v[7], v[8], v[9], v[10]);
    }
    return true;
}

// Scenery lines: a number that cannot be read keeps the value it had for the
// previous line (0 at first); only a line of more than 30 fields ends the
// reading early.
bool lire_fichier_decors(const QString& nom, decors& dest)
{
    dest.clean_collection();
    QByteArray octets;
    if (!lire_octets(nom, octets))
        return false;

    champs_ligne champs;
    std::array<double, 5> v{};
    lecteur_lignes lignes(octets);
    std::string ligne;
    while (lignes.suivante(ligne)) {
        if (!couper_champs(ligne, champs))
            break;
        for (int k = 0; k < 5; ++k) {
            try {
                v[k] = lire_nombre(champs[k]);
            } catch (const erreur_conversion&) {
            }
        }
        dest.Add(v[0], v[1], v[2], v[3], v[4], champs[5], champs[6], 0, 0, 0, 0);
    }
    return true;
}

std::string ligne_voiture(const zepion& v, QChar separateur)
{
    std::string s = decor_ligne(v, separateur);
    s += ';' + ecrire_nombre(v.glissade4(), separateur);
    s += ';' + ecrire_nombre(v.glissade3(), separateur);
    s += ';' + ecrire_nombre(v.glissade2(), separateur);
    s += ';' + ecrire_nombre(v.glissade1(), separateur);
    return s;
}

resultat_ecriture ecrire_lignes(const QString& nom, const std::vector<std::string>& lignes)
{
    QByteArray octets;
    for (const std::string& l : lignes) {
        octets += vers_cp1252(l);
        octets += "\r\n";
    }
    return ecrire_octets(nom, octets);
}

resultat_ecriture ecrire_voitures(const QString& nom, const voitures& source, QChar separateur)
{
    std::vector<std::string> lignes;
    for (const zepion& v : source)
        lignes.push_back(ligne_voiture(v, separateur));
    return ecrire_lignes(nom, lignes);
}

resultat_ecriture ecrire_decors(const QString& nom, const decors& source, QChar separateur)
{
    std::vector<std::string> lignes;
    for (const zepion& d : source)
        lignes.push_back(decor_ligne(d, separateur));
    return ecrire_lignes(nom, lignes);
}

} // namespace vorlan
