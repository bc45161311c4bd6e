// The main window's mail commands: each a few lines over the mail library.
#include "app/vorlan.h"

#include "courrier/courrier_tour.h"
#include "courrier/envoi.h"
#include "courrier/preferences.h"
#include "dialogs/fenetre_joueurs.h"
#include "journal/lire_journal.h"

#include <QDir>
#include <QFileInfo>

namespace vorlan {

void Vorlan::ouvrir_joueurs()
{
    QStringList vehicules;
    for (const zepion& v : le_jeu().voitures)
        vehicules << QString::fromStdString(v.Notes());
    fenetre_joueurs f(le_jeu().dossier, vehicules, reglages, this);
    f.exec();
}

void Vorlan::preparer_courrier()
{
    std::vector<joueur> joueurs;
    const resultat lus = lire_joueurs(fichier_joueurs(le_jeu().dossier), joueurs);
    if (!lus) {
        erreur(lus.message);
        return;
    }
    options_courrier o;
    o.arbitre = lire_preferences(reglages).arbitre;
    o.separateur = partie_.separateur();
    attente(QStringLiteral("Courrier du tour…"));
    const resultat_courrier r = vorlan::preparer_courrier(le_jeu(), lire_journal(fichier_journal(le_jeu().dossier)),
                                                          joueurs, o);
    fin_attente();
    if (!r.fichiers.isEmpty()) {
        const int n = static_cast<int>(std::count_if(r.joueurs.begin(), r.joueurs.end(),
                                                     [](const courrier_joueur& c) { return c.erreur.isEmpty(); }));
        montrer_legende(QStringLiteral("Courrier du tour %1 écrit pour %2 %3 dans « %4 »")
                            .arg(r.tour)
                            .arg(n)
                            .arg(n > 1 ? QStringLiteral("joueurs") : QStringLiteral("joueur"))
                            .arg(QDir(le_jeu().dossier).relativeFilePath(r.dossier)));
    }
    if (!r.ok())
        erreur(r.erreurs.join(QLatin1Char('\n')));
}

} // namespace vorlan
