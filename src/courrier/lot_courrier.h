#pragma once

#include "courrier/envoi.h"
#include "courrier/preferences.h"
#include "game/jeu.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vorlan {

struct journal_lu;

// `vorlan --courrier`: the mail of the turn in progress of `journal` for the
// players of the game's joueurs.txt, the referee being `p`. Returns the
// exit status (0, or 1 on any failure); `ecrits` receives the files written
// and `message` what to tell (every failure, one a line).
int preparer_en_lot(const jeu& j, const journal_lu& journal, const preferences_courrier& p, QStringList& ecrits,
                    QString& message);

// `vorlan --courrier --envoyer`: the messages of the turn's folder that were
// not sent yet (`deja`: their file names) given to the sending command of
// `p`, `noter` called after each; the folder prepared first when there is
// none. Returns the exit status (0 when every message went and the
// preparation, if any, told nothing; 1 otherwise) and in `message` the
// caption of the sending, after what the preparation told.
int envoyer_en_lot(const jeu& j, const journal_lu& journal, const preferences_courrier& p, const QStringList& deja,
                   const std::function<void(const envoi_joueur&)>& noter, QString& message);

} // namespace vorlan
