#pragma once

#include "app/lot.h"
#include "files/resultat.h"

#include <QString>
#include <QStringList>

namespace vorlan::test {

// A batch run of `o` through the command line's front: its outcome as one
// `resultat` (every failure, one a line), with the files it wrote and what
// it warned of.
inline resultat lancer_lot(const options& o, QStringList& ecrits, QStringList& avertissements)
{
    const bilan b = executer_lot(o);
    ecrits = b.ecrits;
    avertissements = b.avertissements;
    return b.ok() ? resultat::succes() : resultat::echec(b.message_echecs());
}

// --ordres: the exit status the program gives, with the report it prints
// and, for its error output, its faults, failure or warnings.
inline int lancer_ordres(const options& o, QString& sortie, QString& erreurs)
{
    const bilan b = executer_lot(o);
    sortie = b.sortie;
    erreurs = b.ok() ? b.avertissements.join(QLatin1Char('\n')) : b.message_echecs();
    return b.code_sortie();
}

} // namespace vorlan::test
