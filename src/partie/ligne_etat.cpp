/*
 * Builds the text that describes the selected vehicle and its distance to a board point, with the
 * range modifier worked out from that distance.
 */
#include "partie/ligne_etat.h"

#include "files/nombre.h"
#include "model/geometrie_piece.h"
#include "model/pi.h"

#include <cmath>

namespace vorlan {

QString modificateur_portee(double d)
{
    if (d < 1)
        return QStringLiteral("+4");
    // The whole-number cast also drops the minus sign of a negative zero: 3 gives "0" and 9.5
    // gives "-2".
    return QString::number(static_cast<long long>(-std::floor(d / 4)));
}

QString ligne_etat(const jeu& j, double X, double Y, QChar sep)
{
    if (!j.a_vehicule())
        return {};
    const zepion& v = j.voitures.Item(j.voiture_courante);
    // The printed distance and the modifier both come from this one cut value, so they agree in
    // the title.
    const double d = couper_mille(distance_points({v.Posx(), v.Posy()}, {X, Y}));
    const double degres = couper_degres(v.Angle());

    // With a decimal comma, a comma between the numbers would read as part
    // of them.
    const QString entre = sep == QLatin1Char(',') ? QStringLiteral(" ; ") : QStringLiteral(",");
    QString t = QString::fromStdString(v.Notes());
    t += QLatin1Char('(');
    t += texte_nombre(couper_mille(v.Posx()), sep);
    t += entre;
    t += texte_nombre(couper_mille(v.Posy()), sep);
    t += entre;
    t += texte_nombre(degres, sep);
    t += QStringLiteral("°) dist =");
    t += texte_nombre(d, sep);
    t += QLatin1Char('(');
    t += modificateur_portee(d);
    t += QLatin1Char(')');
    t += QStringLiteral("  difficulté = ");
    t += QString::number(j.difficulte);
    return t;
}

} // namespace vorlan
