#include "journal/phrases.h"

#include "journal/lire_journal.h"
#include "journal/table_evenements.h"

namespace vorlan {

QString phrase(const evenement& e, QChar separateur)
{
    return heure(e.quand) + QLatin1String("  ") + genre_de(e.type).dire(e, separateur);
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
