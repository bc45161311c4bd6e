#pragma once

#include "journal/evenement.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace vorlan {

struct journal_lu;

// One event told as a plain French sentence, after its time ("14:03:22  "),
// numbers written with `separateur`.
QString phrase(const evenement& e, QChar separateur);

// The sentences of the events of turn `tour` (an index into journal.tours),
// one per event.
QStringList phrases_tour(const journal_lu& journal, int tour, QChar separateur);

// Event k of a journal as the reading shows it: a mouse step is told as its
// whole gesture, from where it started to where it ended ("Brutus glissé de
// (12,5 ; 8) à (14 ; 9,25), cap 90°"), at the time of its first step.
QString phrase(const journal_lu& journal, int k, QChar separateur);
// The sentences of journal.evenements_montres(tour), in that order.
QStringList phrases_montrees(const journal_lu& journal, int tour, QChar separateur);

} // namespace vorlan
