// The main window's mail commands: each asks what the job needs, runs the
// job and shows what it did.
#include "app/vorlan.h"

#include "courrier/preferences.h"
#include "dialogs/fenetre_joueurs.h"
#include "travaux/courrier.h"

#include <QCoreApplication>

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
    attente(QStringLiteral("Courrier du tour…"));
    const bilan b = preparer_courrier_tour(partie_, lire_preferences(reglages));
    fin_attente();
    montrer_bilan(b);
}

void Vorlan::envoyer_courrier()
{
    const etat_courrier e = examiner_courrier(partie_);
    options_envoi o;
    if (!e.prepare) {
        if (!question(QStringLiteral("Le courrier du tour %1 n'est pas encore préparé. Le préparer et l'envoyer ?")
                          .arg(e.tour),
                      QStringLiteral("Envoyer le courrier du tour")))
            return;
        o.preparer_si_absent = true;
    } else if (e.a_envoyer.isEmpty()) {
        // A message sent already goes again only when the referee says so.
        if (e.messages.isEmpty()
            || !question(QStringLiteral("Le courrier du tour %1 a déjà été envoyé à tous les joueurs. "
                                        "L'envoyer encore une fois ?")
                             .arg(e.tour),
                         QStringLiteral("Envoyer le courrier du tour")))
            return;
        o.renvoyer_tout = true;
    }
    // The wait box follows the sending, which may take seconds a message.
    o.progres = [this](int faits, int total) {
        attente(faits == 0 ? QStringLiteral("Envoi du courrier (%1 messages)…").arg(total)
                           : QStringLiteral("Envoi du courrier : %1 sur %2…").arg(faits).arg(total));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const bilan b = envoyer_courrier_tour(partie_, lire_preferences(reglages), o);
    fin_attente();
    montrer_bilan(b);
}

} // namespace vorlan
