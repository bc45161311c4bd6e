#pragma once

// The scripted evening whose journal is recorded in soiree_journal.txt,
// shared by the test that plays it through the window and the one that
// plays it through the game in progress.
#include <QByteArray>
#include <QList>

namespace vorlan::test {

inline const char* const soiree_attendue = VORLAN_TESTS "/partie/soiree_journal.txt";

// Each line with its time stamp (third field) and its check (last field)
// left out, since both follow the clock.
inline QByteArray sans_horodatage(const QByteArray& journal)
{
    QByteArray r;
    for (const QByteArray& l : journal.split('\n')) {
        if (l.isEmpty())
            continue;
        QList<QByteArray> champs = l.split(';');
        if (champs.size() >= 4) {
            champs[2] = "*";
            champs.last() = "*";
        }
        r += champs.join(';') + '\n';
    }
    return r;
}

} // namespace vorlan::test
