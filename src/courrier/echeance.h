#pragma once

#include "files/resultat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vorlan {

// What happens to a player without valid orders at the deadline plus grace.
enum class politique_retard {
    attendre,       // nothing until the referee decides
    ordres_defaut,  // his vehicle's default orders are taken, and he is told
    apercu_arbitre, // nothing is sent: the referee decides
};

// The game's deadline settings: `echeances.txt` beside `joueurs.txt`
// (Windows-1252, CR LF; docs/courrier.md).
struct reglages_echeance {
    std::vector<int> rappels_minutes{24 * 60, 4 * 60}; // before the deadline, largest first
    int grace_minutes = 0;
    politique_retard retard = politique_retard::attendre;
};

// The longest reminder lead and grace: thirty days.
inline constexpr int minutes_echeance_max = 30 * 24 * 60;

QString fichier_reglages_echeance(const QString& dossier_jeu);
// The settings of the file; a missing file gives the defaults. A line that
// breaks the rules stops the reading, and the message names it.
resultat lire_reglages_echeance(const QString& fichier, reglages_echeance& r);
QByteArray texte_reglages_echeance(const reglages_echeance& r);
// Written the safe way, the previous file kept as ".bak".
resultat ecrire_reglages_echeance(const QString& dossier_jeu, const reglages_echeance& r);

// "attendre", "ordres par défaut", "aperçu de l'arbitre", and the record's
// words for them.
QString nom_politique(politique_retard p);
QString mot_politique(politique_retard p);

// "AAAA-MM-JJ HH:MM" in the referee's local time; nothing for a text of
// another shape, or a local time that does not exist (the hour skipped when
// summer time begins).
std::optional<QDateTime> lire_date_echeance(const QString& texte);
// "dimanche 28 mars 2027 à 12 h 00".
QString texte_date_echeance(const QDateTime& quand);

// The record of the deadlines and of what was done at them,
// `courrier/echeances.txt` beside the turns' folders: appended line by
// line, each synced to the disk, never through a link. The last deadline
// line of a turn is its deadline; the lines before it are its history.
//
//   echeance;TOUR;AAAA-MM-JJ HH:MM;MS;DATE
//   confirme;TOUR;DATE
//   retard;TOUR;VEHICULE;attendre|ordres_defaut|apercu_arbitre;DATE
class registre_echeances {
public:
    explicit registre_echeances(const QString& dossier_jeu);
    QString fichier() const { return fichier_; }

    struct etat {
        std::vector<QDateTime> historique; // every deadline set for the turn, the last one standing
        std::vector<QDateTime> fixees;     // when each was set (invalid when the line does not say)
        bool confirme = false;             // the referee let the late policy apply after an outage
        bool applique = false;             // the late policy was applied
        politique_retard politique = politique_retard::attendre; // the one applied
        QStringList retards;               // the late vehicles
        std::optional<QDateTime> echeance() const
        {
            return historique.empty() ? std::nullopt : std::optional<QDateTime>(historique.back());
        }
    };
    etat lire(int tour) const;

    resultat fixer(int tour, const QDateTime& quand);
    resultat confirmer(int tour);
    // The late policy applied at the turn's deadline: one line for each late
    // vehicle, then "applique".
    resultat noter_retard(int tour, const QString& vehicule, politique_retard p);
    resultat noter_applique(int tour, politique_retard p);

private:
    resultat ajouter(const QByteArray& ligne);
    QString racine_, fichier_;
};

// When a run last read the players' mail: `courrier/releve.txt`, one line
// of milliseconds since 1970, replaced at each reading.
std::optional<QDateTime> dernier_releve(const QString& dossier_jeu);
resultat noter_releve(const QString& dossier_jeu, const QDateTime& quand);

// The default orders of each vehicle: `ordres_defaut.txt` beside
// `joueurs.txt`, in the orders grammar (docs/ordres.md; read by
// travaux/echeances.h).
QString fichier_ordres_defaut(const QString& dossier_jeu);

} // namespace vorlan
