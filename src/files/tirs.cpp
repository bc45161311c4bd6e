#include "files/tirs.h"

#include "files/champs.h"
#include "files/fichier_texte.h"
#include "files/nombre.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>

namespace vorlan {

namespace {

bool existe(const QString& nom)
{
    // A dangling link counts as present: creating through it is not wanted.
    return QFileInfo(nom).exists() || QFileInfo(nom).isSymLink();
}

} // namespace

// A line holds X1;Y1;X2;Y2;S and may carry a sixth field; missing fields at
// its end read as 0. A longer line, or a field that is not a number, ends
// the reading; the shots before it stay.
std::vector<tir> lire_tirs_octets(const QByteArray& octets)
{
    std::vector<tir> lus;
    lecteur_lignes lignes(octets);
    std::string ligne;
    champs_ligne champs;
    while (lignes.suivante(ligne)) {
        for (int k = 0; k < 5; ++k)
            champs[k].assign(1, '0');
        int n = 1;
        for (char c : ligne)
            if (c == ';' && ++n > 6)
                break;
        if (n > 6 || !couper_champs(ligne, champs))
            break;
        std::array<double, 5> v{};
        bool bon = true;
        for (int k = 0; k < 5 && bon; ++k) {
            const std::optional<double> x = essayer_nombre(champs[k]);
            bon = x.has_value();
            if (bon)
                v[k] = *x;
        }
        if (!bon)
            break;
        lus.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    return lus;
}

resultat lire_tirs(const QString& nom, std::vector<tir>& lus)
{
    lus.clear();
    if (!existe(nom))
        return ecrire_octets(nom, QByteArray());
    QByteArray octets;
    const resultat r = lire_octets(nom, octets);
    if (!r)
        return r;
    lus = lire_tirs_octets(octets);
    return resultat::succes();
}

// Appending rewrites the whole file through a safe save, so that a failure
// part-way never leaves it cut short.
resultat ajouter_tir(const QString& nom, const tir& t, QChar separateur)
{
    QByteArray octets;
    if (existe(nom)) {
        const resultat lu = lire_octets(nom, octets, pour::ecrire);
        if (!lu)
            return lu;
        // A last line without its end would otherwise run into the new one.
        if (!octets.isEmpty() && !octets.endsWith('\n'))
            octets += "\r\n";
    }
    const std::string ligne = ecrire_nombre(t.X1, separateur) + ';' + ecrire_nombre(t.Y1, separateur)
        + ';' + ecrire_nombre(t.X2, separateur) + ';' + ecrire_nombre(t.Y2, separateur) + ';'
        + ecrire_nombre(t.S, separateur);
    octets += vers_cp1252(ligne);
    octets += "\r\n";
    return ecrire_octets(nom, octets, copie::garder);
}

resultat vider_tirs(const QString& nom)
{
    return ecrire_octets(nom, QByteArray(), copie::garder);
}

} // namespace vorlan
