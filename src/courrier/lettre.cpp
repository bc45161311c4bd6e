#include "courrier/lettre.h"

#include "files/nombre.h"
#include "model/pi.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorlan {

namespace {

struct pt {
    double x, y;
};

std::array<pt, 4> coins(const zepion& z)
{
    // In order round the outline.
    return {{{z.posxAVG(), z.posyAVG()}, {z.posxAVD(), z.posyAVD()}, {z.posxARD(), z.posyARD()},
             {z.posxARG(), z.posyARG()}}};
}

double produit(pt o, pt a, pt b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool dedans(pt p, const std::array<pt, 4>& c)
{
    bool positif = false, negatif = false;
    for (size_t k = 0; k < 4; ++k) {
        const double s = produit(c[k], c[(k + 1) % 4], p);
        positif |= s > 0;
        negatif |= s < 0;
    }
    return !(positif && negatif);
}

bool se_coupent(pt a, pt b, pt c, pt d)
{
    const double d1 = produit(c, d, a), d2 = produit(c, d, b), d3 = produit(a, b, c), d4 = produit(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

double point_segment(pt p, pt a, pt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The letter without its accents; the joined letters spelt out.
QString sans_accent(QChar c)
{
    switch (c.toLower().unicode()) {
    case 0x0153: return QStringLiteral("oe");
    case 0x00E6: return QStringLiteral("ae");
    case 0x00DF: return QStringLiteral("ss");
    default: return QString(c).normalized(QString::NormalizationForm_KD);
    }
}

} // namespace

double distance_bords(const zepion& a, const zepion& b)
{
    const auto ca = coins(a), cb = coins(b);
    for (const pt& p : ca)
        if (dedans(p, cb))
            return 0;
    for (const pt& p : cb)
        if (dedans(p, ca))
            return 0;
    double d = INFINITY;
    for (size_t i = 0; i < 4; ++i)
        for (size_t k = 0; k < 4; ++k) {
            if (se_coupent(ca[i], ca[(i + 1) % 4], cb[k], cb[(k + 1) % 4]))
                return 0;
            d = std::min({d, point_segment(ca[i], cb[k], cb[(k + 1) % 4]),
                          point_segment(cb[k], ca[i], ca[(i + 1) % 4])});
        }
    return d;
}

int heure_cadran(const zepion& depuis, const zepion& cible)
{
    const double relatif = std::atan2(cible.Posy() - depuis.Posy(), cible.Posx() - depuis.Posx()) - depuis.Angle();
    // Clockwise from the heading, in twelfths of a turn.
    const double douziemes = -relatif / (2 * PI) * 12;
    const long h = std::lround(douziemes);
    const long m = ((h % 12) + 12) % 12;
    return m == 0 ? 12 : static_cast<int>(m);
}

QString nom_fichier_sur(const std::string& nom)
{
    QString r;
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
    return QString::fromStdString(v.Notes()) + QLatin1Char('(') + texte_nombre(couper_mille(v.Posx()), sep) + entre
           + texte_nombre(couper_mille(v.Posy()), sep) + entre + texte_nombre(couper_degres(v.Angle()), sep)
           + QStringLiteral("°)");
}

QString texte_vu(const zepion& observateur, const zepion& vu, QChar sep)
{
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
    t += QStringLiteral("Votre position : %1\n\n").arg(c.pose);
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
    t += QStringLiteral("Vos ordres, à écrire après chaque phase en répondant à ce message :\n");
    t += debut_formulaire(c.vehicule, c.tour) + QLatin1Char('\n');
    for (int k = 1; k <= c.phases; ++k)
        t += QStringLiteral("phase %1\n%2 : \n").arg(k).arg(c.vehicule);
    t += fin_formulaire() + QStringLiteral("\n\n");
    t += QStringLiteral("-- \n%1\n").arg(c.arbitre);
    return t;
}

} // namespace vorlan
