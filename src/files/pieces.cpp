#include "files/pieces.h"

#include "files/champs.h"
#include "files/fichier_texte.h"
#include "files/nombre.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <array>
#include <string_view>

namespace vorlan {

namespace {

const QString fichier_secours = QStringLiteral("cars.txt");

std::string decor_ligne(const zepion& d, QChar sep, bool sans_chemin = false)
{
    std::string s;
    s += ecrire_nombre(d.Posx(), sep) + ';';
    s += ecrire_nombre(d.Posy(), sep) + ';';
    s += ecrire_nombre(d.Angle(), sep) + ';';
    s += ecrire_nombre(d.w(), sep) + ';';
    s += ecrire_nombre(d.h(), sep) + ';';
    s += d.Notes() + ';';
    s += sans_chemin ? nom_sans_chemin(d.fichier()) : d.fichier();
    return s;
}

// "1 véhicule lu", "6 véhicules lus".
QString compte(int n, const QString& nom, const QString& participe)
{
    const QString s = n > 1 ? QStringLiteral("s") : QString();
    return QStringLiteral("%1 %2%3 %4%3").arg(n).arg(nom, s, participe);
}

// A reading cut at the size bound: the line after the last complete one is
// the first not read, unless the reading had stopped before it.
void borner_taille(lecture_pieces& l, bool tronque, int lignes_lues)
{
    if (!tronque || l.arretee)
        return;
    l = {.fichier = l.fichier, .lues = l.lues, .ligne = lignes_lues + 1, .champ = 0, .texte = {},
         .borne = lecture_pieces::limite::taille, .arretee = true};
}

// A line past the last piece a file may hold.
void borner_pieces(lecture_pieces& l, int ligne)
{
    l.ligne = ligne;
    l.champ = 0;
    l.texte.clear();
    l.borne = lecture_pieces::limite::pieces;
    l.arretee = true;
}

} // namespace

// C0 controls, DEL, C1 controls (U+0080 to U+009F, C2 80 to C2 9F in
// UTF-8, where the five bytes Windows-1252 leaves undefined land) and the
// Unicode line breaks U+2028 and U+2029.
bool nom_de_controle(std::string_view s)
{
    for (std::size_t k = 0; k < s.size(); ++k) {
        const auto o = static_cast<unsigned char>(s[k]);
        const auto suivant = [&](std::size_t i) { return k + i < s.size() ? static_cast<unsigned char>(s[k + i]) : 0; };
        if (o < 0x20 || o == 0x7f || (o == 0xc2 && suivant(1) >= 0x80 && suivant(1) <= 0x9f)
            || (o == 0xe2 && suivant(1) == 0x80 && (suivant(2) == 0xa8 || suivant(2) == 0xa9)))
            return true;
    }
    return false;
}

QString message_lecture_pieces(const lecture_pieces& l, bool vehicules)
{
    if (l.complete())
        return {};
    const QString nom = vehicules ? QStringLiteral("véhicule") : QStringLiteral("décor");
    const QString lues = compte(l.lues, nom, QStringLiteral("lu"));
    const QLocale fr(QLocale::French, QLocale::France);
    QString quoi;
    switch (l.borne) {
    case lecture_pieces::limite::pieces:
        quoi = QStringLiteral("un fichier donne au plus %1 %2s").arg(fr.toString(pieces_maximum), nom);
        break;
    case lecture_pieces::limite::taille:
        quoi = QStringLiteral("le fichier dépasse %1 Mo, la taille la plus grande qui soit lue")
                   .arg(taille_maximum_pieces >> 20);
        break;
    case lecture_pieces::limite::aucune:
        // A vehicle's field 6, its name, is never a number: it stops the
        // reading only for a control character.
        if (l.trop_peu > 0)
            quoi = QStringLiteral("la ligne n'a que %1 champ%2, un véhicule en demande au moins 6")
                       .arg(l.trop_peu)
                       .arg(l.trop_peu > 1 ? QStringLiteral("s") : QString());
        else if (l.champ == 31)
            quoi = QStringLiteral("la ligne a plus de 30 champs");
        else if (vehicules && l.champ == 6)
            quoi = QStringLiteral("le nom du véhicule (champ 6) contient un caractère de contrôle ou un saut de ligne");
        else
            quoi = QStringLiteral("le champ %1 (« %2 ») n'est pas un nombre").arg(l.champ).arg(l.texte);
        break;
    }
    if (!l.arretee)
        return QStringLiteral("« %1 », ligne %2 : %3 ; la valeur de la ligne précédente a été gardée.\n%4.")
            .arg(l.fichier)
            .arg(l.ligne)
            .arg(quoi, lues);
    // A save would write the pieces read only: the referee is told so.
    const QString suite = vehicules || l.borne != lecture_pieces::limite::aucune
                              ? QStringLiteral(" ; les lignes suivantes sont ignorées")
                              : QString();
    return QStringLiteral("Lecture de « %1 » arrêtée à la ligne %2 : %3.\n%4%5.")
        .arg(l.fichier)
        .arg(l.ligne)
        .arg(quoi, lues, suite);
}

// Vehicle lines: fields 8 to 15 fall back to "0" on every line, and a line
// of six fields has no picture. A line without its name (fewer than six
// fields) cannot be used: taking the previous line's texts for what it lacks
// would make a second vehicle of the same name, whose view file overwrites
// the first's. The first line that cannot be used ends the
// reading; the vehicles read before it stay, and the line is reported to the
// caller.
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
        if (lecture.lues == pieces_maximum) {
            borner_pieces(lecture, lignes.numero());
            break;
        }
        if (!couper_champs(ligne, champs)) {
            lecture.ligne = lignes.numero();
            lecture.champ = 31;
            lecture.arretee = true;
            break;
        }
        const int ici = static_cast<int>(std::count(ligne.begin(), ligne.end(), ';')) + 1;
        if (ici < 6 && !ligne.empty()) {
            lecture.ligne = lignes.numero();
            lecture.trop_peu = ici;
            lecture.arretee = true;
            break;
        }
        if (ici == 6)
            champs[6].clear(); // not the picture of the line before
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
        // A name with a control character would break a mail header or a
        // journal line: the reading stops at it, as at a number it cannot read.
        if (faute < 0 && nom_de_controle(champs[5]))
            faute = 5;
        if (faute >= 0) {
            lecture.ligne = lignes.numero();
            lecture.champ = faute + 1;
            lecture.texte = texte_court(champs[faute]);
            lecture.arretee = true;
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
    bool tronque = false;
    if (!lire_debut(nom, octets, taille_maximum_pieces, tronque)) {
        // The start positions, beside the file asked for.
        const qsizetype barre = nom.lastIndexOf(QLatin1Char('/'));
        lu = barre < 0 ? fichier_secours : nom.left(barre + 1) + fichier_secours;
        if (!lire_debut(lu, octets, taille_maximum_pieces, tronque))
            return resultat::echec(
                QStringLiteral("Impossible d'ouvrir le fichier des véhicules « %1 » (%2) ni « cars.txt » (%3).")
                    .arg(nom, raison_lecture(nom), raison_lecture(lu)));
    }
    lecture_pieces l = lire_voitures_octets(octets, dest);
    l.fichier = lu;
    borner_taille(l, tronque, l.lues);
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
    // Fields that some line has reached: a field a line does not reach
    // keeps the text it had, so its value is the one already in `v`.
    std::size_t atteints = 0;
    lecteur_lignes lignes(octets);
    std::string ligne;
    while (lignes.suivante(ligne)) {
        if (lecture.lues == pieces_maximum) {
            borner_pieces(lecture, lignes.numero());
            break;
        }
        if (!couper_champs(ligne, champs)) {
            // The stop is told rather than an earlier kept value: what
            // follows it is lost, which matters more.
            lecture.ligne = lignes.numero();
            lecture.champ = 31;
            lecture.texte.clear();
            lecture.arretee = true;
            break;
        }
        const std::size_t ici = static_cast<std::size_t>(std::count(ligne.begin(), ligne.end(), ';')) + 1;
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (k >= ici && k < atteints)
                continue;
            const std::optional<double> x = essayer_nombre(champs[k]);
            if (x) {
                v[k] = *x;
            } else if (lecture.complete()) {
                lecture.ligne = lignes.numero();
                lecture.champ = static_cast<int>(k) + 1;
                lecture.texte = texte_court(champs[k]);
            }
        }
        atteints = std::max(atteints, ici);
        const zepion& d = dest.Add({.Posx = v[0], .Posy = v[1], .Angle = v[2], .w = v[3], .h = v[4],
                                    .Notes = champs[5], .fichier = champs[6]});
        // The heading kept for the next lines is the normalised one: the
        // same value once normalised again, without the cost of bringing a
        // huge heading into range on every line.
        v[2] = d.Angle();
        ++lecture.lues;
    }
    return lecture;
}

resultat lire_fichier_decors(const QString& nom, decors& dest, lecture_pieces* lecture)
{
    dest.clean_collection();
    QByteArray octets;
    bool tronque = false;
    const resultat r = lire_debut(nom, octets, taille_maximum_pieces, tronque);
    if (!r)
        return r;
    lecture_pieces l = lire_decors_octets(octets, dest);
    l.fichier = nom;
    borner_taille(l, tronque, l.lues);
    if (lecture)
        *lecture = l;
    return resultat::succes();
}

std::string nom_sans_chemin(const std::string& fichier)
{
    const auto barre = fichier.find_last_of("/\\");
    return barre == std::string::npos ? fichier : fichier.substr(barre + 1);
}

namespace {

std::string ligne_complete(const zepion& v, QChar separateur, bool sans_chemin)
{
    std::string s = decor_ligne(v, separateur, sans_chemin);
    s += ';' + ecrire_nombre(v.glissade4(), separateur);
    s += ';' + ecrire_nombre(v.glissade3(), separateur);
    s += ';' + ecrire_nombre(v.glissade2(), separateur);
    s += ';' + ecrire_nombre(v.glissade1(), separateur);
    return s;
}

} // namespace

std::string ligne_voiture(const zepion& v, QChar separateur)
{
    return ligne_complete(v, separateur, false);
}

std::string ligne_voiture_envoyee(const zepion& v, QChar separateur)
{
    return ligne_complete(v, separateur, true);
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
