#pragma once

#include "journal/journal_ecrivain.h"
#include "journal/lire_journal.h"
#include "journal/recuperation.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorlan {

// What the start-up did with the journal.
struct demarrage_journal {
    journal_lu lu;          // the journal as it was found
    recuperation analyse;   // what it held beyond the last save
    bool repris = false;    // the positions were taken up
    QStringList messages;   // for the user, in French: damage, refusal, warning
};

// The start-up sequence, once the pieces are read: reads the journal of
// `dossier`; when it records moves after the last save that fit the pieces,
// asks `demander` (Yes/No, the French question, opened by the damage not yet
// told) and, on Yes, takes the positions and the histories up; then opens
// the writer and writes the start of the run (and the take-up). `demander`
// is not called when there is nothing to take up; damage not yet told is
// then the first of `messages`. Damage told once is not told again.
// `formuler`, when given, words the question from what the journal holds
// (the opening of a game folds it into a wider one). Without `ecrire`, the
// journal is read and taken up but the writer stays closed (a run that only
// exports what the game shows).
demarrage_journal demarrer_journal(journal_ecrivain& ecrivain, const QString& dossier, QChar separateur,
                                   const QString& fichier_voitures, const QString& fichier_decors, voitures& v,
                                   decors& d, const std::function<bool(const QString&)>& demander,
                                   const std::function<QString(const recuperation&)>& formuler = {},
                                   bool ecrire = true);

} // namespace vorlan
