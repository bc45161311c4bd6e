#pragma once

#include "courrier/joueurs.h"
#include "courrier/preferences.h"
#include "game/jeu.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace vorlan {

struct journal_lu;

// How a turn's mail is made.
struct options_courrier {
    identite arbitre;                    // From, and who signs
    QChar separateur = QLatin1Char(','); // of the numbers in the letters and lists
    QDateTime date = QDateTime::currentDateTime();
    int fils = 0;                        // threads, one player a task; 0: every core
    // The orders played in the turn, kept beside its mail as "ordres.txt"
    // (listed in SHA256SUMS, never sent); empty: none.
    QByteArray ordres;
    // The phases the letters' orders form lists: those of the turn's orders
    // as played; 0 when nothing tells, and the form lists 3.
    int phases = 0;
    // The deadline of the orders the letters ask for, as the letter writes
    // it; empty: none. By vehicle name, what its player alone is told of his
    // lateness at the last deadline.
    QString echeance;
    std::map<std::string, QString> retards;
};

// What was made for one player.
struct courrier_joueur {
    joueur qui;
    int vehicule = 0; // 1-based; 0 when the game has no vehicle of that name
    QString nom;      // his files' name, "le-requin" (.eml, .gif, .png, .txt)
    // The vehicles his driver sees at the end of the turn, and in each frame
    // of his animation (1-based, himself left out, collection order).
    std::vector<int> vus;
    std::vector<std::vector<int>> vus_images;
    QString erreur; // French; empty when his files were written
};

// The outcome of "Préparer le courrier du tour".
struct resultat_courrier {
    QString dossier; // where the files are
    int tour = 1;
    int images = 0;  // frames of each animation
    std::vector<courrier_joueur> joueurs;
    QStringList fichiers; // file names written, SHA256SUMS last
    QStringList erreurs;  // French, one sentence each
    bool ok() const { return erreurs.isEmpty(); }
};

// The folder of turn `tour`'s mail in a game folder: "courrier/tour-N".
QString dossier_courrier(const QString& dossier_jeu, int tour);

// Sets the pieces of `j` where the last event of `journal` leaves them (a
// journal without events changes nothing); fails, changing nothing, when
// the journal does not count the game's pieces.
resultat poser_fin_du_journal(const journal_lu& journal, jeu& j);

// Writes the mail of the turn in progress of `journal`, the pieces standing
// where its last event leaves them (those of `j` when it has no event), for
// every player of `joueurs`: a message, an animation of the turn, the view
// picture and the view list, each named after his vehicle, then SHA256SUMS
// over the folder. The folder is replaced whole, and only once everything
// is written; a player whose vehicle is not in the game is told and the
// others go on.
resultat_courrier preparer_courrier(const jeu& j, const journal_lu& journal, const std::vector<joueur>& joueurs,
                                    const options_courrier& o);

} // namespace vorlan
