/*
 * Tells journal events as French sentences, either one per event or one per mouse gesture. The
 * gesture form leans on the links left by the reading: debut_geste gives the first step and
 * fin_geste the last. The mark for events set aside is added at the end in both forms.
 */
#include "journal/phrases.h"

#include "journal/lire_journal.h"
#include "journal/table_evenements.h"

namespace vorlan {

namespace {

QString mis_de_cote(const evenement& e)
{
    return e.ecarte ? QStringLiteral(" (mis de côté)") : QString();
}

} // namespace

QString phrase(const evenement& e, QChar separateur)
{
    return heure(e.quand) + QLatin1String("  ") + genre_de(e.type).dire(e, separateur) + mis_de_cote(e);
}

// k must be a valid index, as it is not checked here. Any step of a gesture gives the same
// sentence: the start is the first step's depart, the end is the last step's pose, and steps
// between are not told.
QString phrase(const journal_lu& journal, int k, QChar sep)
{
    const evenement& e = journal.evenements[static_cast<std::size_t>(k)];
    if (e.type != type_evenement::glisser && e.type != type_evenement::pivoter)
        return phrase(e, sep);
    const evenement& premier = journal.evenements[static_cast<std::size_t>(e.debut_geste)];
    const evenement& dernier = journal.evenements[static_cast<std::size_t>(journal.fin_geste(k))];
    const position& de = premier.mvt()->depart;
    const position& a = dernier.mvt()->piece.pose;
    QString t = heure(premier.quand) + QLatin1String("  ") + texte_nom(e.mvt()->piece);
    if (e.type == type_evenement::glisser)
        t += QStringLiteral(" glissé de ") + texte_point(de.x, de.y, sep) + QStringLiteral(" à ") + texte_ou(a, sep);
    else
        t += QStringLiteral(" tourné de ") + texte_ou(de, sep) + QStringLiteral(" à ") + texte_ou(a, sep);
    // The mark follows the first step, like the time.
    return t + mis_de_cote(premier);
}

// An index outside the turns gives an empty list, through evenements_montres.
QStringList phrases_montrees(const journal_lu& journal, int tour, QChar separateur)
{
    QStringList r;
    for (int k : journal.evenements_montres(tour))
        r.push_back(phrase(journal, k, separateur));
    return r;
}

QStringList phrases_tour(const journal_lu& journal, int tour, QChar separateur)
{
    QStringList r;
    if (tour < 0 || tour >= static_cast<int>(journal.tours.size()))
        return r;
    const tour_journal& t = journal.tours[static_cast<std::size_t>(tour)];
    r.reserve(t.fin - t.premier);
    for (int k = t.premier; k < t.fin; ++k)
        r.push_back(phrase(journal.evenements[static_cast<std::size_t>(k)], separateur));
    return r;
}

} // namespace vorlan
