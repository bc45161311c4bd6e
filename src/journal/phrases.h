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

// The sentences of the events of turn `tour` (an index into journal.tours).
QStringList phrases_tour(const journal_lu& journal, int tour, QChar separateur);

} // namespace vorlan
