#include "files/config.h"

#include "files/champs.h"
#include "files/fichier_texte.h"
#include "files/nombre.h"

#include <QByteArray>
#include <QDir>

namespace vorlan {

namespace {

const char* const noms_champs[4] = {
    "largeur du plateau",
    "hauteur du plateau",
    "origine x",
    "origine y",
};

// Number of fields of a line known to have at most 30.
int nombre_de_champs(const std::string& ligne)
{
    int n = 1;
    for (char c : ligne)
        n += c == ';';
    return n;
}

} // namespace

// Only the first line counts. Fields 1 to 4 are numbers; field 5, the board
// picture, is kept as written. Every failure gives one French sentence that
// names the file and the field, for the message box that ends the start-up.
resultat lire_config(const QString& nom, config& lu)
{
    QByteArray octets;
    const resultat r = lire_octets(nom, octets);
    if (!r)
        return r;
    return lire_config_octets(octets, nom, lu);
}

resultat lire_config_octets(const QByteArray& octets, const QString& nom, config& lu)
{
    const QString fichier = QDir::toNativeSeparators(nom);
    auto echec = [](const QString& phrase) { return resultat::echec(phrase); };
    auto champ = [&](int k) {
        return QStringLiteral("%1 : le champ %2 (%3)")
            .arg(fichier)
            .arg(k + 1)
            .arg(QString::fromUtf8(noms_champs[k]));
    };

    std::string ligne;
    lecteur_lignes lignes(octets);
    if (!lignes.suivante(ligne))
        return echec(QStringLiteral("%1 : le fichier est vide").arg(fichier));

    champs_ligne champs;
    if (!couper_champs(ligne, champs))
        return echec(QStringLiteral("%1 : la première ligne a plus de 30 champs").arg(fichier));
    const int n = nombre_de_champs(ligne);

    double v[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (k >= n)
            return echec(champ(k) + QStringLiteral(" manque : la ligne n'a que %1 champ%2")
                                        .arg(n)
                                        .arg(QLatin1String(n > 1 ? "s" : "")));
        if (champs[k].empty())
            return echec(champ(k) + QStringLiteral(" est vide"));
        const std::optional<double> x = essayer_nombre(champs[k]);
        if (!x) {
            return echec(champ(k) + QStringLiteral(" n'est pas un nombre : \"%1\"").arg(texte_court(champs[k])));
        }
        v[k] = *x;
    }
    // The board's height is worked out from its width, and a board of no
    // height has nothing to show.
    if (v[0] == 0)
        return echec(champ(0) + QStringLiteral(" vaut 0 : le plateau doit avoir une largeur"));
    if (v[1] == 0)
        return echec(champ(1) + QStringLiteral(" vaut 0 : le plateau doit avoir une hauteur"));

    lu.largeur_plateau = v[0];
    lu.hauteur_plateau = v[1];
    lu.origine_x = v[2];
    lu.origine_y = v[3];
    lu.image = n >= 5 ? QString::fromStdString(champs[4]) : QString();
    return resultat::succes();
}

} // namespace vorlan
