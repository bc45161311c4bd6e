/*
 * Reads, checks and writes a game's list of players, one text line each. Bytes come in through
 * lire_joueurs, which bounds their size, and go on to lire_joueurs_octets, which splits lines and
 * fields; ecrire_joueurs goes the other way through octets_joueurs. Both directions judge each
 * player with defaut_joueur, so the same rules hold for a line read and a line written. No state
 * is kept between calls: a fault travels as a failed resultat or as a French text, an empty text
 * meaning no fault.
 */
#include "courrier/joueurs.h"

#include "files/champs.h"
#include "files/fichier_texte.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cctype>
#include <map>
#include <set>

namespace vorlan {

namespace {

// The dot is left out because adresse_valide allows it itself, after checking where it stands. The
// parameter is unsigned because std::isalnum is undefined for a negative char.
bool caractere_local(unsigned char c)
{
    // The atom characters of a mail address's local part, without the
    // quoted forms that no player types.
    static const std::string autres = "!#$%&'*+-/=?^_`{|}~";
    return std::isalnum(c) || autres.find(static_cast<char>(c)) != std::string::npos;
}

bool etiquette_valide(const std::string& e)
{
    // An empty label is what two dots in a row, a dot at either end of the domain or nothing after
    // the "@" leaves. Testing it first also makes front() and back() valid.
    if (e.empty() || e.size() > 63 || e.front() == '-' || e.back() == '-')
        return false;
    for (unsigned char c : e)
        if (!(std::isalnum(c) || c == '-'))
            return false;
    return true;
}

// Text that the file's encoding keeps as it is.
bool tient_en_cp1252(const std::string& s)
{
    // A character that Windows-1252 lacks cannot come back from the round trip as it was: "é"
    // returns equal, "ł" does not.
    return depuis_cp1252(vers_cp1252(s)) == s;
}

QString champ_vide(const char* quoi)
{
    return QStringLiteral("%1 est vide").arg(QString::fromUtf8(quoi));
}

} // namespace

bool a_caractere_de_controle(std::string_view s)
{
    // Bytes are compared without decoding, since in UTF-8 C2 and E2 only occur as the first byte
    // of a character. U+0085 is C2 85 and is caught; "é" (C3 A9) and the no-break space (C2 A0)
    // pass.
    for (std::size_t k = 0; k < s.size(); ++k) {
        const auto o = static_cast<unsigned char>(s[k]);
        if (o < 0x20 || o == 0x7f)
            return true;
        // U+0080 to U+009F are C2 80 to C2 9F; U+2028 and U+2029 E2 80 A8/A9.
        if (o == 0xc2 && k + 1 < s.size() && static_cast<unsigned char>(s[k + 1]) <= 0x9f)
            return true;
        if (o == 0xe2 && k + 2 < s.size() && static_cast<unsigned char>(s[k + 1]) == 0x80
            && (static_cast<unsigned char>(s[k + 2]) == 0xa8 || static_cast<unsigned char>(s[k + 2]) == 0xa9))
            return true;
    }
    return false;
}

bool a_caractere_de_controle(const QString& texte)
{
    // These categories match the byte version above: Other_Control is C0, DEL and C1, and the two
    // separators hold U+2028 and U+2029.
    for (const QChar c : texte)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            return true;
    return false;
}

QString fichier_joueurs(const QString& dossier)
{
    return dossier.isEmpty() ? QStringLiteral("joueurs.txt") : QDir(dossier).filePath(QStringLiteral("joueurs.txt"));
}

bool adresse_valide(const std::string& adresse)
{
    if (adresse.size() > 254)
        return false;
    const std::size_t arobase = adresse.find('@');
    // Exactly one "@", and not in first place, so the local part is not empty when front() and
    // back() are called on it.
    if (arobase == std::string::npos || arobase == 0 || adresse.find('@', arobase + 1) != std::string::npos)
        return false;
    const std::string local = adresse.substr(0, arobase), domaine = adresse.substr(arobase + 1);
    if (local.size() > 64 || local.front() == '.' || local.back() == '.' || local.find("..") != std::string::npos)
        return false;
    for (unsigned char c : local)
        if (!(caractere_local(c) || c == '.'))
            return false;
    int etiquettes = 0;
    std::size_t debut = 0;
    while (true) {
        const std::size_t point = domaine.find('.', debut);
        if (!etiquette_valide(domaine.substr(debut, point == std::string::npos ? std::string::npos : point - debut)))
            return false;
        ++etiquettes;
        if (point == std::string::npos)
            break;
        debut = point + 1;
    }
    return etiquettes >= 2;
}

QString defaut_joueur(const joueur& j)
{
    // The references point into j, so the table must not outlive the call. Its order decides which
    // fault is told when several fields are bad.
    const struct {
        const std::string& valeur;
        const char* quoi;
    } champs[] = {{j.vehicule, "le véhicule"}, {j.nom, "le nom du joueur"}, {j.adresse, "l'adresse"}};
    for (const auto& c : champs) {
        if (c.valeur.empty())
            return champ_vide(c.quoi);
        if (c.valeur.find(';') != std::string::npos)
            return QStringLiteral("%1 contient « ; »").arg(QString::fromUtf8(c.quoi));
        if (a_caractere_de_controle(c.valeur))
            return QStringLiteral("%1 contient un caractère de contrôle").arg(QString::fromUtf8(c.quoi));
        if (!tient_en_cp1252(c.valeur))
            return QStringLiteral("%1 contient un caractère que le fichier ne peut pas garder").arg(QString::fromUtf8(c.quoi));
    }
    // Tested after the loop, so the address quoted in the message holds no control character.
    if (!adresse_valide(j.adresse))
        return QStringLiteral("l'adresse « %1 » n'a pas la forme d'une adresse électronique").arg(texte_court(j.adresse));
    return {};
}

resultat lire_joueurs(const QString& nom, std::vector<joueur>& lus, bool a_corriger)
{
    lus.clear();
    if (!QFileInfo::exists(nom))
        return resultat::succes();
    QByteArray octets;
    bool tronque = false;
    const resultat r = lire_debut(nom, octets, joueurs_taille_max, tronque);
    if (!r)
        return r;
    // The line ends in the part read, plus one, give the line where the reading stopped. Shifting
    // the bound back by 20 turns its bytes into the 8 of the message.
    if (tronque)
        return resultat::echec(QStringLiteral("Le fichier des joueurs « %1 » n'est pas lu : à la ligne %2, il dépasse "
                                              "%3 Mo, la taille la plus grande qui soit lue.")
                                   .arg(QFileInfo(nom).fileName())
                                   .arg(octets.count('\n') + 1)
                                   .arg(joueurs_taille_max >> 20));
    return lire_joueurs_octets(octets, nom, lus, a_corriger);
}

resultat lire_joueurs_octets(const QByteArray& octets, const QString& nom, std::vector<joueur>& lus, bool a_corriger)
{
    lus.clear();
    std::vector<joueur> tous;
    std::map<std::string, int> lignes_vehicules; // each vehicle's line
    resultat premier = resultat::succes();
    lecteur_lignes lecteur(octets);
    std::string ligne;
    while (lecteur.suivante(ligne)) {
        if (ligne.find_first_not_of(" \t") == std::string::npos)
            continue;
        auto refus = [&](const QString& raison) {
            return resultat::echec(QStringLiteral("Le fichier des joueurs « %1 » est illisible à la ligne %2 : %3.")
                                       .arg(QFileInfo(nom).fileName())
                                       .arg(lecteur.numero())
                                       .arg(raison));
        };
        const std::size_t a = ligne.find(';');
        // Without a first ";" b must be npos too: npos + 1 would wrap to 0 and search from the
        // start.
        const std::size_t b = a == std::string::npos ? a : ligne.find(';', a + 1);
        if (b == std::string::npos || ligne.find(';', b + 1) != std::string::npos) {
            // premier stays a success until the first fault and is not replaced after it, so the
            // message names the earliest bad line even when a_corriger reads on. A line without
            // three fields gives no player to keep and is dropped.
            if (premier)
                premier = refus(QStringLiteral("il faut trois champs, VÉHICULE;JOUEUR;ADRESSE"));
            if (!a_corriger)
                return premier;
            continue;
        }
        if (static_cast<int>(tous.size()) == joueurs_max) {
            // Past the bound nothing more is kept, even to be mended.
            if (premier)
                premier = refus(QStringLiteral("un fichier donne au plus %1 joueurs")
                                    .arg(QLocale(QLocale::French, QLocale::France).toString(joueurs_max)));
            break;
        }
        // For "A;B;C", a is 1 and b is 3: the first character, then one character from 2, then the
        // rest from 4.
        joueur j{ligne.substr(0, a), ligne.substr(a + 1, b - a - 1), ligne.substr(b + 1)};
        QString defaut = defaut_joueur(j);
        if (defaut.isEmpty()) {
            // emplace leaves an existing entry alone, so deja->second is the line that first took
            // the vehicle. A line with a fault of its own does not get here and claims no vehicle.
            const auto [deja, nouveau] = lignes_vehicules.emplace(j.vehicule, lecteur.numero());
            if (!nouveau)
                defaut = QStringLiteral("le véhicule « %1 » a déjà un joueur à la ligne %2")
                             .arg(texte_court(j.vehicule))
                             .arg(deja->second);
        }
        if (!defaut.isEmpty()) {
            if (premier)
                premier = refus(defaut);
            if (!a_corriger)
                return premier;
        }
        tous.push_back(std::move(j));
    }
    // The caller's list is filled only here; the early returns above leave it as cleared at the
    // start.
    lus = std::move(tous);
    return premier;
}

QByteArray octets_joueurs(const std::vector<joueur>& joueurs)
{
    QByteArray octets;
    for (const joueur& j : joueurs) {
        // Nothing is checked or escaped here: a ";" inside a field would shift the fields at the
        // next reading, so ecrire_joueurs runs defaut_joueur first.
        octets += vers_cp1252(j.vehicule + ';' + j.nom + ';' + j.adresse);
        octets += "\r\n";
    }
    return octets;
}

resultat ecrire_joueurs(const QString& nom, const std::vector<joueur>& joueurs)
{
    for (std::size_t k = 0; k < joueurs.size(); ++k) {
        const QString defaut = defaut_joueur(joueurs[k]);
        if (!defaut.isEmpty())
            return resultat::echec(QStringLiteral("Impossible d'écrire le fichier des joueurs « %1 » : joueur %2, %3.")
                                       .arg(QFileInfo(nom).fileName())
                                       .arg(k + 1)
                                       .arg(defaut));
    }
    // A second pass, so an unsound player anywhere in the list is told before a duplicate. Both
    // passes end before ecrire_octets is called, and the number told is the later player's place
    // in the list, from 1.
    std::set<std::string> vus;
    for (std::size_t k = 0; k < joueurs.size(); ++k)
        if (!vus.insert(joueurs[k].vehicule).second)
            return resultat::echec(QStringLiteral("Impossible d'écrire le fichier des joueurs « %1 » : joueur %2, le "
                                                  "véhicule « %3 » a déjà un joueur.")
                                       .arg(QFileInfo(nom).fileName())
                                       .arg(k + 1)
                                       .arg(texte_court(joueurs[k].vehicule)));
    return ecrire_octets(nom, octets_joueurs(joueurs), copie::garder);
}

} // namespace vorlan
