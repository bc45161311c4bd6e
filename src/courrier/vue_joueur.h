#pragma once

#include "courrier/lettre.h"
#include "courrier/tour_vu.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>

namespace vorlan {

struct journal_lu;

// His view list at the end of the turn, as "Save visible" writes it: his
// own line, then that of each vehicle he sees, in collection order,
// Windows-1252 with CR LF ends.
QByteArray liste_pilote(const tour_vu& t, const vue_pilote& v, QChar separateur);

// His view picture at the end of the turn, as "Save visible" makes it, in
// PNG; empty when it cannot be made.
QByteArray image_pilote(const tour_vu& t, const vue_pilote& v, const QDate& date);

// Who the letter is for and who signs it.
struct en_tete_lettre {
    QString joueur;  // his name
    QString nom;     // his files' name, "le-requin"
    QString arbitre; // who signs
};

// His letter: where he stands, whom he sees (nearest first), his moves and
// contacts of the turn as the journal tells them, his attachments.
contenu_lettre lettre_pilote(const tour_vu& t, const vue_pilote& v, const journal_lu& journal, const en_tete_lettre& qui,
                             QChar separateur);

} // namespace vorlan
