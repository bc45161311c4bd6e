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
// first line that cannot be used ends the reading; the vehicles read before
// it stay, and the line is reported to the caller.
lecture_pieces lire_voitures_octets(const QByteArray& octets, voitures& dest)
{
    dest.clean_collection();
    lecture_pieces lecture;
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
        if (!couper_champs(ligne, champs)) {
            lecture.ligne = lignes.numero();
            lecture.champ = 31;
            break;
        }
        std::array<double, 15> v{};
        int faute = -1;
        for (int k : numeriques) {
            const std::optional<double> x = essayer_nombre(champs[k]);
            if (!x) {
                faute = k;
                break;
            }
            v[k] = *x;
        }
        if (faute >= 0) {
            lecture.ligne = lignes.numero();
            lecture.champ = faute + 1;
            lecture.texte = texte_court(champs[faute]);
            break;
        }
        // The file holds the skids from the fourth down to the first.
        dest.Add({.Posx = v[0], .Posy = v[1], .Angle = v[2], .w = v[3], .h = v[4],
                  .Notes = champs[5], .fichier = champs[6],
                  .glissade1 = v[10], .glissade2 = v[9], .glissade3 = v[8], .glissade4 = v[7]});
        ++lecture.lues;
    }
    return lecture;
}

resultat lire_fichier_voitures(const QString& nom, voitures& dest, lecture_pieces* lecture)
{
    dest.clean_collection();
    QByteArray octets;
    QString lu = nom;
    if (!lire_octets(nom, octets)) {
        // The start positions, beside the file asked for.
        const qsizetype barre = nom.lastIndexOf(QLatin1Char('/'));
        lu = barre < 0 ? fichier_secours : nom.left(barre + 1) + fichier_secours;
        if (!lire_octets(lu, octets))
            return resultat::echec(
                QStringLiteral("Impossible d'ouvrir le fichier des véhicules « %1 » ni « cars.txt ».")
                    .arg(nom));
    }
    lecture_pieces l = lire_voitures_octets(octets, dest);
    l.fichier = lu;
    if (lecture)
        *lecture = l;
    return resultat::succes();
}

// Scenery lines: a number that cannot be read keeps the value it had for the
// previous line (0 at first); only a line of more than 30 fields ends the
// reading early. The first line met with a problem is reported.
lecture_pieces lire_decors_octets(const QByteArray& octets, decors& dest)
{
    dest.clean_collection();
    lecture_pieces lecture;
    champs_ligne champs;
    std::array<double, 5> v{};
    lecteur_lignes lignes(octets);
    std::string ligne;
    while (lignes.suivante(ligne)) {
        if (!couper_champs(ligne, champs)) {
            if (lecture.complete()) {
                lecture.ligne = lignes.numero();
                lecture.champ = 31;
            }
            break;
        }
        for (int k = 0; k < 5; ++k) {
            const std::optional<double> x = essayer_nombre(champs[k]);
            if (x) {
                v[k] = *x;
            } else if (lecture.complete()) {
                lecture.ligne = lignes.numero();
                lecture.champ = k + 1;
                lecture.texte = texte_court(champs[k]);
            }
        }
        dest.Add({.Posx = v[0], .Posy = v[1], .Angle = v[2], .w = v[3], .h = v[4],
                  .Notes = champs[5], .fichier = champs[6]});
        ++lecture.lues;
    }
    return lecture;
}

resultat lire_fichier_decors(const QString& nom, decors& dest, lecture_pieces* lecture)
{
    dest.clean_collection();
    QByteArray octets;
    const resultat r = lire_octets(nom, octets);
    if (!r)
        return r;
    lecture_pieces l = lire_decors_octets(octets, dest);
    l.fichier = nom;
    if (lecture)
        *lecture = l;
    return resultat::succes();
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

resultat ecrire_lignes(const QString& nom, const std::vector<std::string>& lignes, copie avant)
{
    QByteArray octets;
    for (const std::string& l : lignes) {
        octets += vers_cp1252(l);
        octets += "\r\n";
    }
    return ecrire_octets(nom, octets, avant);
}

resultat ecrire_voitures(const QString& nom, const voitures& source, QChar separateur)
{
    std::vector<std::string> lignes;
    for (const zepion& v : source)
        lignes.push_back(ligne_voiture(v, separateur));
    return ecrire_lignes(nom, lignes, copie::garder);
}

resultat ecrire_decors(const QString& nom, const decors& source, QChar separateur)
{
    std::vector<std::string> lignes;
    for (const zepion& d : source)
        lignes.push_back(decor_ligne(d, separateur));
    return ecrire_lignes(nom, lignes, copie::garder);
}

} // namespace vorlan
