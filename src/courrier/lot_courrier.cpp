/*
 * Runs the mail of the turn without a window, in two steps that each return an exit status.
 * Preparing reads the players and has their messages written to the turn's folder; sending works
 * from that folder and prepares it first when it does not exist. What went wrong comes back as
 * text in `message`.
 */
#include "courrier/lot_courrier.h"

#include "courrier/courrier_tour.h"
#include "courrier/joueurs.h"
#include "files/nombre.h"
#include "journal/lire_journal.h"

#include <QDir>
#include <QFileInfo>

namespace vorlan {

int preparer_en_lot(const jeu& j, const journal_lu& journal, const preferences_courrier& p, QStringList& ecrits,
                    QString& message)
{
    std::vector<joueur> joueurs;
    const resultat lus = lire_joueurs(fichier_joueurs(j.dossier), joueurs);
    if (!lus) {
        message = lus.message;
        return 1;
    }
    options_courrier o;
    o.arbitre = p.arbitre;
    o.separateur = separateur_systeme();
    const resultat_courrier r = preparer_courrier(j, journal, joueurs, o);
    // Listed even when some players failed, so the caller knows what was written all the same.
    for (const QString& f : r.fichiers)
        ecrits << QDir(r.dossier).filePath(f);
    message = r.erreurs.join(QLatin1Char('\n'));
    return r.ok() ? 0 : 1;
}

int envoyer_en_lot(const jeu& j, const journal_lu& journal, const preferences_courrier& p, const QStringList& deja,
                   const std::function<void(const envoi_joueur&)>& noter, QString& message)
{
    const QString dossier = dossier_courrier(j.dossier, journal.tour_en_cours());
    // What the preparation had to tell comes before the sending's caption.
    QString preparation;
    // A folder already there is sent as it stands, not prepared again.
    if (!QFileInfo(dossier).isDir()) {
        QStringList ecrits;
        // Stops only when nothing was written. After a partial preparation the written messages
        // still go, and its text makes the status 1 once they are sent.
        if (preparer_en_lot(j, journal, p, ecrits, preparation) != 0 && ecrits.isEmpty()) {
            message = preparation;
            return 1;
        }
    }
    const QStringList a_envoyer = messages_a_envoyer(dossier, deja);
    if (a_envoyer.isEmpty()) {
        message = QStringLiteral("Le courrier du tour %1 a déjà été envoyé à tous les joueurs.").arg(journal.tour_en_cours());
        return 0;
    }
    const std::vector<envoi_joueur> envois = envoyer_dossier(dossier, a_envoyer, p.commande, noter);
    message = preparation.isEmpty() ? legende_envoi(envois) : preparation + QLatin1Char('\n') + legende_envoi(envois);
    for (const envoi_joueur& e : envois)
        if (!e.issue.ok)
            return 1;
    return preparation.isEmpty() ? 0 : 1;
}

} // namespace vorlan
