/*
 * Turns a vehicle's situation into the French text mailed to its player. Small functions each word
 * one piece (a pose, a vehicle seen, a name fit for a file), and texte_lettre joins pieces already
 * worded, held in a contenu_lettre, without computing any geometry itself. The functions keep no
 * state, and the decimal separator is passed in by the caller.
 */
#include "courrier/lettre.h"

#include "files/nombre.h"
#include "model/pi.h"

#include <cmath>

namespace vorlan {

namespace {

// The letter without its accents; the joined letters spelt out.
QString sans_accent(QChar c)
{
    // Lowering the case first lets one entry serve both "Œ" and "œ". Otherwise the KD form splits
    // "é" into "e" and a combining accent, which nom_fichier_sur then drops.
    switch (c.toLower().unicode()) {
    case 0x0153: return QStringLiteral("oe");
    case 0x00E6: return QStringLiteral("ae");
    case 0x00DF: return QStringLiteral("ss");
    default: return QString(c).normalized(QString::NormalizationForm_KD);
    }
}

} // namespace

int heure_cadran(const zepion& depuis, const zepion& cible)
{
    // Angles are in radians and grow anticlockwise, hence the minus sign below. With a heading of
    // 0 and the target straight along negative y, relatif is -PI/2 and douziemes is 3: three
    // o'clock.
    const double relatif = std::atan2(cible.Posy() - depuis.Posy(), cible.Posx() - depuis.Posx()) - depuis.Angle();
    // Clockwise from the heading, in twelfths of a turn.
    const double douziemes = -relatif / (2 * PI) * 12;
    const long h = std::lround(douziemes);
    // % keeps the sign in C++, so 12 is added before the second %: a target on the left gives -3,
    // then 9. Both 12 and 0 end as 0, told as 12.
    const long m = ((h % 12) + 12) % 12;
    return m == 0 ? 12 : static_cast<int>(m);
}

QString nom_fichier_sur(const std::string& nom)
{
    QString r;
    // A pending hyphen, written only when a letter or digit follows one already kept, so runs
    // collapse and none stands first. "L'Écumeur" gives "l-ecumeur". Different names can give the
    // same result, as "Léo" and "Leo" do.
    bool tiret = false;
    for (const QChar c : QString::fromStdString(nom)) {
        for (const QChar d : sans_accent(c)) {
            const ushort u = d.toLower().unicode();
            if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
                if (tiret && !r.isEmpty())
                    r += QLatin1Char('-');
                r += QChar(u);
                tiret = false;
            } else if (d.category() != QChar::Mark_NonSpacing) {
                tiret = true;
            }
        }
    }
    return r.isEmpty() ? QStringLiteral("vehicule") : r.left(60);
}

QString texte_pose(const zepion& v, QChar sep)
{
    // With a decimal comma, a comma between the numbers would read as part
    // of them, as on the status line.
    const QString entre = sep == QLatin1Char(',') ? QStringLiteral(" ; ") : QStringLiteral(",");
    return QString::fromStdString(v.Notes()) + QLatin1Char('(') + texte_nombre(arrondir_pouces(v.Posx()), sep) + entre
           + texte_nombre(arrondir_pouces(v.Posy()), sep) + entre + texte_nombre(arrondir_degres(v.Angle()), sep)
           + QStringLiteral("°)");
}

QString texte_vu(const zepion& observateur, const zepion& vu, QChar sep)
{
    // Rounded before the word is chosen, so number and noun agree: 1.96 becomes 2 and takes
    // "pouces", while 1.9 keeps the French singular.
    const double d = std::round(distance_bords(observateur, vu) * 10) / 10;
    return QStringLiteral("%1, à %2 %3, à %4 h")
        .arg(QString::fromStdString(vu.Notes()), texte_nombre(d, sep),
             d < 2 ? QStringLiteral("pouce") : QStringLiteral("pouces"))
        .arg(heure_cadran(observateur, vu));
}

QString debut_formulaire(const QString& vehicule, int tour)
{
    return QStringLiteral("--- ordres de %1, tour %2 ---").arg(vehicule).arg(tour);
}

QString fin_formulaire()
{
    return QStringLiteral("--- fin des ordres ---");
}

QString texte_lettre(const contenu_lettre& c)
{
    QString t;
    t += QStringLiteral("Bonjour %1,\n\n").arg(c.joueur);
    t += QStringLiteral("Voici le tour %1 de votre véhicule, %2.\n\n").arg(c.tour).arg(c.vehicule);
    if (!c.retard.isEmpty())
        t += c.retard + QStringLiteral("\n\n");
    t += QStringLiteral("Votre position : %1\n\n").arg(c.pose);
    // An empty list of vehicles or moves is told in a sentence; empty contacts and attachments
    // leave out their whole section.
    if (c.vus.isEmpty()) {
        t += QStringLiteral("Votre pilote ne voit aucun autre véhicule.\n\n");
    } else {
        t += c.vus.size() == 1 ? QStringLiteral("Votre pilote voit un véhicule :\n")
                               : QStringLiteral("Votre pilote voit %1 véhicules :\n").arg(c.vus.size());
        for (const QString& v : c.vus)
            t += QStringLiteral("  - %1\n").arg(v);
        t += QLatin1Char('\n');
    }
    if (c.manoeuvres.isEmpty()) {
        t += QStringLiteral("Votre véhicule n'a pas bougé pendant ce tour.\n\n");
    } else {
        t += QStringLiteral("Vos manœuvres de ce tour :\n");
        for (const QString& m : c.manoeuvres)
            t += QStringLiteral("  - %1\n").arg(m);
        t += QLatin1Char('\n');
    }
    if (!c.contacts.isEmpty()) {
        t += QStringLiteral("Vos contacts de ce tour :\n");
        for (const QString& m : c.contacts)
            t += QStringLiteral("  - %1\n").arg(m);
        t += QLatin1Char('\n');
    }
    if (!c.pieces.isEmpty()) {
        t += QStringLiteral("Pièces jointes :\n");
        for (const QString& p : c.pieces)
            t += QStringLiteral("  - %1\n").arg(p);
        t += QLatin1Char('\n');
    }
    // The form the reply fills in: only what lies between its two lines is
    // read, whatever the mail program quotes around it.
    if (!c.echeance.isEmpty())
        t += QStringLiteral("Vos ordres sont attendus avant le %1 (heure de l'arbitre).\n").arg(c.echeance);
    t += QStringLiteral("Vos ordres, à écrire après chaque phase en répondant à ce message :\n");
    t += debut_formulaire(c.vehicule, c.tour) + QLatin1Char('\n');
    // Each phase gives two lines, "phase 1" and then the vehicle's name with a colon after which
    // the player writes.
    for (int k = 1; k <= c.phases; ++k)
        t += QStringLiteral("phase %1\n%2 : \n").arg(k).arg(c.vehicule);
    t += fin_formulaire() + QStringLiteral("\n\n");
    // Two hyphens and a space alone on a line are the usual mark by which mail programs recognise
    // a signature, so the trailing space matters.
    t += QStringLiteral("-- \n%1\n").arg(c.arbitre);
    return t;
}

} // namespace vorlan
