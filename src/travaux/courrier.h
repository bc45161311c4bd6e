#pragma once

#include "courrier/manifeste.h"
#include "courrier/preferences.h"
#include "travaux/bilan.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vorlan {

class partie;

// Where the mail of the turn in progress stands.
struct etat_courrier {
    int tour = 1;
    QString dossier;      // courrier/tour-N in the game folder
    bool prepare = false; // the folder is there
    // The messages its manifest lists for the present, with the bytes to
    // send (file name order).
    std::vector<message_envoyable> messages;
    QStringList a_envoyer; // the files of those not sent yet, nor in doubt
    // Those whose sending began and was never seen to end (the program
    // stopped while the command ran): they may have gone.
    QStringList douteux;
    // The folder was prepared before a move, for another turn or by no one
    // Vorlan knows: nothing goes until it is prepared again; why.
    bool perime = false;
    QStringList refus; // French: each file or reason the manifest refuses
};
etat_courrier examiner_courrier(const partie& p);

// "Préparer le courrier du tour": each player's mail of the turn in
// progress written into courrier/tour-N, the referee signing. The caption
// says for how many players, the failures name each player left out.
bilan preparer_courrier_tour(const partie& p, const preferences_courrier& prefs);

// How the mail is sent.
struct options_envoi {
    // The folder is prepared first when it is not there yet, or again when
    // it is stale (a move came after it was prepared).
    bool preparer_si_absent = false;
    bool preparer_si_perime = false;
    // When every message went already, all go again (the referee said so);
    // otherwise the job tells that nothing is left to send.
    bool renvoyer_tout = false;
    // The messages in doubt go again (the referee said so); otherwise they
    // are told and left.
    bool renvoyer_douteux = false;
    // Called before each message (done, of total): the window's wait box.
    std::function<void(int, int)> progres;
    // Called while a command runs; false stops it and every message after
    // it (the window's "Interrompre").
    std::function<bool()> continuer;
};

// "Envoyer le courrier du tour": every message of the turn's folder that
// did not go yet given to the sending command, each sending recorded
// before the command runs (registre_envois) and journaled through `p` after
// it. Nothing goes while the journal is closed (another run holds the game,
// or the folder cannot be written), nor past a record that cannot be
// written.
bilan envoyer_courrier_tour(partie& p, const preferences_courrier& prefs, const options_envoi& o);

} // namespace vorlan
