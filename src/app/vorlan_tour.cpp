// "Finir le tour": the evening's last steps in one command, each of which
// the referee may stop: the turn's mail prepared, what will go shown, sent,
// then the next turn begun.
#include "app/vorlan.h"

#include "courrier/joueurs.h"
#include "courrier/preferences.h"
#include "travaux/courrier.h"

#include <algorithm>

namespace vorlan {

namespace {

QString taille(qsizetype octets)
{
    return octets < 1024 ? QStringLiteral("%1 octets").arg(octets)
                         : QStringLiteral("%1 Ko").arg((octets + 1023) / 1024);
}

} // namespace

QString Vorlan::ce_qui_part(const etat_courrier& e) const
{
    QStringList l;
    l << QStringLiteral("Le courrier du tour %1 est prêt.").arg(e.tour);
    QStringList partent;
    for (const message_envoyable& m : e.messages)
        if (e.a_envoyer.contains(m.fichier))
            partent << QStringLiteral("  - %1 (%2, %3)").arg(m.joueur, m.fichier, taille(m.octets.size()));
    if (!partent.isEmpty())
        l << QStringLiteral("À envoyer (%1) :").arg(partent.size()) << partent;
    QStringList deja;
    for (const message_envoyable& m : e.messages)
        if (!e.a_envoyer.contains(m.fichier))
            deja << m.joueur;
    if (!deja.isEmpty())
        l << QStringLiteral("Déjà envoyé à : %1").arg(deja.join(QStringLiteral(", ")));
    // The vehicles no player's address reaches: their drivers get nothing.
    std::vector<joueur> joueurs;
    (void)lire_joueurs(fichier_joueurs(partie_.le_jeu().dossier), joueurs);
    QStringList sans;
    for (const zepion& v : partie_.le_jeu().voitures) {
        const auto j = std::find_if(joueurs.begin(), joueurs.end(), [&](const joueur& x) { return x.vehicule == v.Notes(); });
        if (j == joueurs.end() || j->adresse.empty())
            sans << QString::fromStdString(v.Notes());
    }
    if (!sans.isEmpty())
        l << QStringLiteral("Sans adresse, rien ne part pour : %1").arg(sans.join(QStringLiteral(", ")));
    return l.join(QLatin1Char('\n'));
}

void Vorlan::finir_tour()
{
    if (refuser_ecriture(QStringLiteral("la fin du tour")))
        return;
    const QString titre = QStringLiteral("Finir le tour");
    const int en_cours = partie_.journal().tour();
    // A turn just begun where nothing has moved mails the one that ended;
    // a new turn then would skip one.
    const bool nouveau = examiner_courrier(partie_).tour == en_cours;
    const QString suite = nouveau ? QStringLiteral(", puis commencer le tour %1").arg(en_cours + 1)
                                  : QStringLiteral(" (le tour %1 est déjà commencé)").arg(en_cours);
    if (!question(QStringLiteral("Finir le tour : préparer son courrier, montrer ce qui partira, l'envoyer%1 ? "
                                 "Chaque étape peut être arrêtée.")
                      .arg(suite),
                  titre))
        return;

    // 1. Prepared, unless what is prepared is still the present's.
    etat_courrier e = examiner_courrier(partie_);
    if (!e.prepare || e.perime) {
        preparer_courrier();
        e = examiner_courrier(partie_);
        if (!e.prepare || e.perime) {
            montrer_legende(QStringLiteral("Finir le tour : le courrier n'a pas pu être préparé, rien n'est envoyé."));
            return;
        }
    }
    // 2. What will go, and to whom nothing will.
    if (!e.a_envoyer.isEmpty() || !e.douteux.isEmpty()) {
        vorlan::question q;
        q.titre = titre;
        q.texte = ce_qui_part(e) + QStringLiteral("\n\nL'envoyer maintenant ?");
        q.oui = QStringLiteral("&Envoyer");
        q.non = QStringLiteral("&Arrêter");
        if (!choisir(q)) {
            montrer_legende(QStringLiteral("Finir le tour arrêté : le courrier du tour %1 est préparé, pas envoyé.")
                                .arg(e.tour));
            return;
        }
        // 3. Sent; a message that did not go keeps the turn open.
        envoyer_courrier();
        e = examiner_courrier(partie_);
        if (!e.a_envoyer.isEmpty() || !e.douteux.isEmpty() || e.perime) {
            montrer_legende(QStringLiteral("Finir le tour arrêté : le courrier du tour %1 n'est pas parti à tous.")
                                .arg(e.tour));
            return;
        }
    }
    if (!nouveau) {
        montrer_legende(QStringLiteral("Courrier du tour %1 envoyé ; le tour %2 est déjà commencé.").arg(e.tour).arg(en_cours));
        return;
    }
    // 4. The next turn.
    if (!question(QStringLiteral("Le courrier du tour %1 est parti. Commencer le tour %2 ?").arg(e.tour).arg(en_cours + 1),
                  titre)) {
        montrer_legende(QStringLiteral("Finir le tour arrêté : courrier du tour %1 envoyé, tour %2 pas commencé.")
                            .arg(e.tour)
                            .arg(en_cours + 1));
        return;
    }
    avertir(partie_.nouveau_tour());
}

} // namespace vorlan
