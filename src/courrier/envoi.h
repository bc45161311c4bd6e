#pragma once

#include "courrier/manifeste.h"
#include "files/resultat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vorlan {

// What became of one message given to the sending command: sent, or why
// not ("code de sortie 75 : <first line of its error output>").
struct issue_envoi {
    bool ok = false;
    QString raison;
};

// How long the sending command may take over one message, and who may
// stop it before.
struct conduite_envoi {
    int delai_ms = 60'000;
    // Called every few hundredths of a second while the command runs (the
    // window keeps its events going there); false stops the command.
    std::function<bool()> continuer;
};

// The part of a command's error output that is kept: its start.
inline constexpr int erreurs_gardees = 64 * 1024;

// Gives `message` on its standard input to the sending command (its
// program and arguments, no shell between), its line ends as the local
// system's mail programs take them (LF), and waits for it up to the delay.
// Sent when the command ends normally with status 0. A command past its
// delay, or stopped, is ended with everything it started (terminated, then
// killed) and counted as failed; only the first erreurs_gardees bytes of its
// error output are kept, and its first line is told.
issue_envoi envoyer_message(const QByteArray& message, const QString& programme, const QStringList& arguments,
                            const conduite_envoi& c = {});

// One message given to the sending command: its file name, whom it is to
// (the player the manifest names), and the outcome of its sending.
struct envoi_joueur {
    QString fichier;
    QString joueur;
    issue_envoi issue;
};

// The messages (*.eml) of a turn's mail folder, in name order.
QStringList messages_du_dossier(const QString& dossier);

// Sends `messages` (each with the exact bytes to give) one after the other
// through `commande` (split as decouper_commande does), calling `avant`
// before each goes and `apres` after it; a message that cannot be sent is
// told and the others go on. When `avant` fails, that message and those
// after it are not given to the command, each told with its reason.
std::vector<envoi_joueur> envoyer_messages(
    const std::vector<message_envoyable>& messages, const QString& commande,
    const std::function<void(const envoi_joueur&)>& apres = {}, const conduite_envoi& c = {},
    const std::function<resultat(const message_envoyable&)>& avant = {});

struct journal_lu;

// The messages of turn `tour`'s mail folder that went: the file names of
// the COURRIER lines of the journal naming that folder and saying ok, set
// aside or not (what went cannot be called back).
QStringList messages_envoyes(const journal_lu& journal, int tour);

// The caption of a sending: "Courrier envoyé à 5 joueurs sur 6 ; échec pour
// Brutus : <raison>", each failure named.
QString legende_envoi(const std::vector<envoi_joueur>& envois);

} // namespace vorlan
