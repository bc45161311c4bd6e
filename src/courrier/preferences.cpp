/*
 * Loads and saves the referee's mail settings in an INI file, lets environment variables override
 * them, and prepares the sending command for launch. Reading is lenient: a value that can't be
 * used leaves its default, and a refused name is reported in `refus` with its line. The
 * environment is strict: a malformed sender or delay is an error, since it was set for this very
 * run. The overrides are applied to preferences already loaded, and nothing here writes them back
 * to the file. Both ways bound the delay alike.
 */
#include "courrier/preferences.h"

#include "courrier/joueurs.h"

#include <QFile>
#include <QProcess>
#include <QSettings>

#include <memory>

namespace vorlan {

namespace {

// Held by pointer because the two cases use different constructors and a QSettings can't be copied
// or moved.
std::unique_ptr<QSettings> reglages(const QString& fichier)
{
    if (fichier.isEmpty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vorlan"),
                                           QStringLiteral("vorlan"));
    return std::make_unique<QSettings>(fichier, QSettings::IniFormat);
}

// The part before the slash becomes the section of the INI file, "[courrier]"; ligne_du_reglage
// relies on it to find a key in the raw text. Reading and writing share these names, so a changed
// one loses the value already stored.
const QString cle_nom = QStringLiteral("courrier/arbitre_nom");
const QString cle_adresse = QStringLiteral("courrier/arbitre_adresse");
const QString cle_commande = QStringLiteral("courrier/commande");
const QString cle_delai = QStringLiteral("courrier/delai_envoi");
const QString cle_boite = QStringLiteral("courrier/boite");

// The line of the INI file that sets `cle` ("courrier/arbitre_nom"), 0 when
// none is found: the last one of its section, as the settings read it.
int ligne_du_reglage(const QString& fichier, const QString& cle)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // "courrier/arbitre_nom" gives the section "[courrier]" and the name "arbitre_nom".
    const qsizetype barre = cle.indexOf(QLatin1Char('/'));
    const QByteArray section = '[' + cle.left(barre).toUtf8() + ']';
    const QByteArray nom = cle.mid(barre + 1).toUtf8();
    int n = 0, trouvee = 0;
    bool dedans = false;
    // Settings files are small; a bound keeps a huge one from costing much.
    while (!f.atEnd() && n < 100000) {
        const QByteArray l = f.readLine(1 << 20).trimmed();
        ++n;
        // Each section line turns the flag on or off, so a section that comes back later is
        // searched again. After the name only blanks may stand before "=": "arbitre_nom2=x" leaves
        // "2=x" and is not taken for "arbitre_nom".
        if (l.startsWith('['))
            dedans = l == section;
        else if (dedans && l.startsWith(nom) && l.mid(nom.size()).trimmed().startsWith('='))
            trouvee = n;
    }
    return trouvee;
}

} // namespace

std::optional<identite> lire_identite(const QString& texte)
{
    const QString t = texte.trimmed();
    identite i;
    if (t.endsWith(QLatin1Char('>'))) {
        // The last "<" opens the address; one left earlier in the text ends up in the name, which
        // is then refused below.
        const qsizetype ouvre = t.lastIndexOf(QLatin1Char('<'));
        if (ouvre < 0)
            return std::nullopt;
        i.adresse = t.mid(ouvre + 1, t.size() - ouvre - 2).trimmed();
        i.nom = t.left(ouvre).trimmed();
        // A name written in quotes, as mail programs often copy it.
        if (i.nom.size() >= 2 && i.nom.startsWith(QLatin1Char('"')) && i.nom.endsWith(QLatin1Char('"')))
            i.nom = i.nom.mid(1, i.nom.size() - 2).trimmed();
        if (i.nom.contains(QLatin1Char('<')) || i.nom.contains(QLatin1Char('>')))
            return std::nullopt;
    } else {
        i.adresse = t;
    }
    // A line break in a name could start a header of its own in the message.
    if (a_caractere_de_controle(i.nom))
        return std::nullopt;
    if (!adresse_valide(i.adresse.toStdString()))
        return std::nullopt;
    return i;
}

QString texte_identite(const identite& i)
{
    // Both values go to a single arg call, so a name that holds "%2" is kept as it is and not
    // replaced by the address.
    return i.nom.isEmpty() ? i.adresse : QStringLiteral("%1 <%2>").arg(i.nom, i.adresse);
}

QString commande_envoi_defaut()
{
    // With -oi, a line holding a single dot does not end the message early.
    return QStringLiteral("/usr/sbin/sendmail -t -oi");
}

preferences_courrier lire_preferences(const QString& fichier)
{
    const auto s = reglages(fichier);
    preferences_courrier p;
    p.arbitre.nom = s->value(cle_nom).toString();
    p.arbitre.adresse = s->value(cle_adresse).toString();
    if (a_caractere_de_controle(p.arbitre.nom)) {
        p.arbitre.nom.clear();
        // The settings are asked for their file name, as `fichier` is empty for the user's own
        // settings. A line of 0, not found, is left out of the text.
        const int ligne = ligne_du_reglage(s->fileName(), cle_nom);
        p.refus = QStringLiteral("Le nom de l'arbitre, dans « %1 »%2, contient un caractère de contrôle ou un saut de "
                                 "ligne : il n'est pas pris, les messages ne portent que son adresse. Corrigez-le dans "
                                 "la fenêtre des joueurs.")
                      .arg(s->fileName(), ligne > 0 ? QStringLiteral(" ligne %1").arg(ligne) : QString());
    }
    const QString commande = s->value(cle_commande).toString().trimmed();
    if (!commande.isEmpty())
        p.commande = commande;
    // Text that is no number, 0 or 3601 all leave the default of 60 seconds, without a word in
    // `refus`.
    bool nombre = false;
    const int delai = s->value(cle_delai).toInt(&nombre);
    if (nombre && delai >= 1 && delai <= delai_envoi_maximum)
        p.delai_envoi = delai;
    p.boite = s->value(cle_boite).toString();
    return p;
}

void ecrire_preferences(const preferences_courrier& p, const QString& fichier)
{
    const auto s = reglages(fichier);
    s->setValue(cle_nom, p.arbitre.nom);
    s->setValue(cle_adresse, p.arbitre.adresse);
    s->setValue(cle_commande, p.commande);
    s->setValue(cle_delai, p.delai_envoi);
    // An empty mailbox is written only over an existing key: clearing the setting is remembered,
    // while one never set does not appear in the file.
    if (!p.boite.isEmpty() || s->contains(cle_boite))
        s->setValue(cle_boite, p.boite);
    // Writes to the disk now instead of waiting for the object's end.
    s->sync();
}

// The variables are applied one after the other, so on failure `p` may already hold the ones that
// came before the bad one.
resultat appliquer_environnement(preferences_courrier& p, const QProcessEnvironment& env)
{
    const QString expediteur = env.value(QStringLiteral("VORLAN_EXPEDITEUR"));
    // Tested by presence, not content: a sender set to nothing is an error, while an empty command
    // or mailbox counts as not set.
    if (env.contains(QStringLiteral("VORLAN_EXPEDITEUR"))) {
        const std::optional<identite> i = lire_identite(expediteur);
        if (!i)
            return resultat::echec(QStringLiteral("VORLAN_EXPEDITEUR doit donner un nom et une adresse, "
                                                  "« Nom <adresse> » : « %1 » n'en est pas.")
                                       .arg(expediteur));
        p.arbitre = *i;
    }
    const QString envoi = env.value(QStringLiteral("VORLAN_ENVOI")).trimmed();
    if (!envoi.isEmpty())
        p.commande = envoi;
    const QString boite = env.value(QStringLiteral("VORLAN_BOITE")).trimmed();
    if (!boite.isEmpty())
        p.boite = boite;
    if (env.contains(QStringLiteral("VORLAN_DELAI_ENVOI"))) {
        const QString texte = env.value(QStringLiteral("VORLAN_DELAI_ENVOI")).trimmed();
        bool nombre = false;
        const int delai = texte.toInt(&nombre);
        // "90" is taken; "0", "3601" and "1.5" are refused.
        if (!nombre || delai < 1 || delai > delai_envoi_maximum)
            return resultat::echec(QStringLiteral("VORLAN_DELAI_ENVOI doit donner un nombre de secondes de 1 à %1 : "
                                                  "« %2 » n'en est pas un.")
                                       .arg(delai_envoi_maximum)
                                       .arg(texte));
        p.delai_envoi = delai;
    }
    return resultat::succes();
}

resultat decouper_commande(const QString& commande, QString& programme, QStringList& arguments)
{
    // Qt's own splitting: words at spaces, double quotes around a word with
    // spaces, three double quotes for one; nothing is expanded or run.
    arguments = QProcess::splitCommand(commande);
    // "/usr/sbin/sendmail -t -oi" gives the program "/usr/sbin/sendmail" and the arguments "-t"
    // and "-oi". Both outputs are overwritten, even when the call fails.
    programme = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (programme.isEmpty())
        return resultat::echec(QStringLiteral("La commande d'envoi est vide."));
    return resultat::succes();
}

} // namespace vorlan
