/*
 * Runs the deadline for a turn's orders: sets it, reminds the players without valid orders,
 * applies the late rule once the grace has run out, and describes the situation for display. The
 * turn comes from the journal, and the deadline, the late vehicles and the applied mark are read
 * from registre_echeances at each call, so nothing is held in memory between calls.
 * etat_joueurs_tour joins the players' list with the receipts to tell who is late. Reminders and
 * late letters are replies to the turn's mail, written to its folder and then sent through the
 * send registry. relever_avec_echeance fixes the order: mail is read first, the late rule comes
 * after.
 */
#include "travaux/echeances.h"

#include "courrier/courrier_tour.h"
#include "courrier/envoi.h"
#include "courrier/joueurs.h"
#include "courrier/manifeste.h"
#include "courrier/message.h"
#include "courrier/registre_envois.h"
#include "courrier/tour_vu.h"
#include "files/champs.h"
#include "files/dossier_sur.h"
#include "journal/lire_journal.h"
#include "partie/ordres_texte.h"
#include "partie/partie.h"
#include "travaux/releve.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>

namespace vorlan {

namespace {

// 64 MiB, or 67,108,864 bytes: the most that is read into memory from the receipts file or from
// one letter.
constexpr qint64 octets_lus_max = qint64(64) << 20;

// Returns nothing for a file that cannot be opened or is larger than max, so callers cannot tell
// these from an empty file and treat them all as no content.
QByteArray lire_borne(const QString& nom, qint64 max)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly) || f.size() > max)
        return {};
    // Bounded again, in case the file has grown since its size was taken.
    return f.read(max);
}

// The folder that written paths are checked against by creer_dossiers and ecrire_octets_dans; a
// game without a folder of its own falls back on the current directory.
QString racine_de(const partie& p)
{
    return p.le_jeu().dossier.isEmpty() ? QDir::currentPath() : p.le_jeu().dossier;
}

// The turn mail of a vehicle as the manifest lists it: its file and
// Message-ID.
struct mail_tour {
    QString fichier;
    QByteArray message_id;
    // Stays empty when the letter's header cannot be read; the vehicle is still listed, and a
    // reply then has the bare subject "Re: ".
    QString sujet;
};

// Keyed by vehicle name, which is how the reminder and late-letter loops look a player's thread
// up. A vehicle missing from the map has no thread to reply on.
std::map<QString, mail_tour> mails_du_tour(const QString& dossier_jeu, int tour)
{
    std::map<QString, mail_tour> r;
    const QString dossier = dossier_courrier(dossier_jeu, tour);
    manifeste m;
    // A manifest that does not parse, or that belongs to another turn, gives an empty map: its
    // Message-IDs would attach replies to the wrong thread.
    if (!lire_manifeste(lire_borne(fichier_manifeste(dossier), qint64(4) << 20), m) || m.tour != tour)
        return r;
    for (const message_manifeste& x : m.messages) {
        mail_tour t{x.fichier, x.message_id, {}};
        if (const auto e = lire_entete(lire_borne(QDir(dossier).filePath(x.fichier), octets_lus_max)))
            t.sujet = e->sujet;
        r[x.vehicule] = t;
    }
    return r;
}

QString signature(const preferences_courrier& prefs)
{
    return prefs.arbitre.nom.isEmpty() ? prefs.arbitre.adresse : prefs.arbitre.nom;
}

// A message on the player's turn mail thread.
QByteArray message_sur_fil(const preferences_courrier& prefs, const etat_joueur_tour& j, const mail_tour& m,
                           const QString& texte)
{
    // The turn mail's Message-ID goes into both reply fields so that mail programs show this
    // letter under it. Callers skip a mail whose identifier is empty before coming here.
    lettre l;
    l.de = prefs.arbitre;
    l.a = {j.joueur, j.adresse};
    l.sujet = QStringLiteral("Re: ") + m.sujet;
    // Two dashes and a space alone on a line are the usual signature mark; the trailing space is
    // part of it.
    l.texte = texte + QStringLiteral("\n-- \n%1\n").arg(signature(prefs));
    l.en_reponse_a = m.message_id;
    l.references = {m.message_id};
    return composer_message(l);
}

// Gives each message to the sending command, recorded before and after in
// courrier/envois.txt; `apres` learns each outcome.
void envoyer_enregistres(const QString& dossier_jeu, int tour, const preferences_courrier& prefs,
                         const std::vector<message_envoyable>& messages,
                         const std::function<void(const envoi_joueur&)>& apres)
{
    // The start is recorded before the command runs and the end after it. If the program stops in
    // between, the message is found in doubt at the next run, not unsent, and the callers here do
    // not send it again.
    registre_envois registre(dossier_jeu);
    conduite_envoi c;
    // The preference is in seconds, the sending in milliseconds.
    c.delai_ms = prefs.delai_envoi * 1000;
    (void)envoyer_messages(
        messages, prefs.commande,
        [&](const envoi_joueur& e) {
            (void)registre.fin(tour, e.fichier, e.issue.ok);
            apres(e);
        },
        c, [&](const message_envoyable& m) { return registre.debut(tour, m.fichier, m.octets); });
}

// Time left, with the two largest units at most. 7,500 s is 125 min and gives "2 h 5 min"; 26
// hours give "1 j 2 h", the minutes being dropped beyond a day.
QString duree(qint64 secondes)
{
    if (secondes <= 0)
        return QStringLiteral("échue");
    // Rounded up to the minute, so that 61 s reads "2 min" and the last second still reads "1 min"
    // instead of 0.
    const qint64 minutes = (secondes + 59) / 60;
    const qint64 j = minutes / (24 * 60), h = minutes / 60 % 24, mn = minutes % 60;
    if (j > 0)
        return QStringLiteral("%1 j %2 h").arg(j).arg(h);
    if (h > 0)
        return QStringLiteral("%1 h %2 min").arg(h).arg(mn);
    return QStringLiteral("%1 min").arg(mn);
}

} // namespace

// Picks one vehicle's lines out of the default orders file, each paired with its phase number. The
// number vehicule counts from 1 and must lie within noms, or at() below throws.
resultat_de<ordres_par_phase> ordres_defaut(const QString& dossier_jeu, const std::vector<std::string>& noms,
                                         int vehicule)
{
    ordres_par_phase lignes;
    const QString fichier = fichier_ordres_defaut(dossier_jeu);
    // Having no default orders file is not a failure: the vehicle simply has no default orders.
    if (!QFile::exists(fichier))
        return resultat_de<ordres_par_phase>::succes({});
    QString texte;
    if (const resultat r = lire_fichier_ordres(fichier, texte); !r)
        return resultat_de<ordres_par_phase>::echec(r.message);
    const ordres lus = lire_ordres(texte, noms);
    // One fault anywhere in the file refuses it for every vehicle, even one whose own lines are
    // good; the first fault is the one reported.
    if (!lus.bon())
        return resultat_de<ordres_par_phase>::echec(texte_faute(QDir::toNativeSeparators(fichier), lus.fautes.front()));
    const QStringList l = texte.split(QLatin1Char('\n'));
    const QString nom = QString::fromStdString(noms.at(size_t(vehicule - 1)));
    for (const phase_ordres& ph : lus.phases)
        for (const ligne_ordres& o : ph.lignes)
            if (o.vehicule == vehicule) {
                // Line numbers count from 1, the split list from 0. What stands before the first
                // colon is replaced by the vehicle's full name; without a colon, c is -1 and
                // mid(0) keeps the whole line.
                QString t = l.value(o.ligne - 1).trimmed();
                const qsizetype c = t.indexOf(QLatin1Char(':'));
                lignes.emplace_back(ph.numero, nom + QStringLiteral(" : ") + t.mid(c + 1).trimmed());
            }
    return resultat_de<ordres_par_phase>::succes(std::move(lignes));
}

// Starts with every listed player as not valid, then replays the receipts in file order. An
// unreadable players' list gives the same empty result as a list without players.
std::vector<etat_joueur_tour> etat_joueurs_tour(const QString& dossier_jeu, int tour)
{
    std::vector<etat_joueur_tour> r;
    std::vector<joueur> joueurs;
    if (!lire_joueurs(fichier_joueurs(dossier_jeu), joueurs))
        return r;
    for (const joueur& j : joueurs)
        r.push_back({QString::fromStdString(j.nom), QString::fromStdString(j.vehicule), QString::fromStdString(j.adresse),
                     false, {}});
    // recu;TOUR;SHA256;ARCHIVE;JOUEUR;VEHICULE;ISSUE;ARRIVEE;DATE;RAISON
    const QByteArray t = QByteArray::number(tour);
    for (const QByteArray& l : lire_borne(fichier_recus(dossier_jeu), octets_lus_max).split('\n')) {
        // The reason comes last and may itself contain semicolons, so a line can have more than
        // ten fields; the reason is joined again from field 9 onward.
        const QList<QByteArray> c = l.trimmed().split(';');
        if (c.size() < 10 || c[0] != "recu" || c[1] != t)
            continue;
        // Both vehicle and player must match, so receipts of a vehicle's former player do not
        // count for the one listed now.
        for (etat_joueur_tour& e : r)
            if (e.vehicule == QString::fromUtf8(c[5]) && e.joueur == QString::fromUtf8(c[4])) {
                // Once true, valide is not taken back: a refused message after a valid one fills
                // faute, but the player is still not late. Among several refusals the last one's
                // reason stays.
                if (c[6] == "valide")
                    e.valide = true;
                else
                    e.faute = QString::fromUtf8(c.mid(9).join(';'));
            }
    }
    return r;
}

// The same turn number as the mail, so that the deadline, the receipts and the mail folder all
// speak of one turn. The journal is read afresh at each call.
int tour_echeance(const QString& dossier_jeu)
{
    return tour_courrier(lire_journal(fichier_journal(dossier_jeu)));
}

resultat_de<QDateTime> verifier_echeance(const QString& texte, const QDateTime& maintenant)
{
    const std::optional<QDateTime> quand = lire_date_echeance(texte);
    if (!quand)
        return resultat_de<QDateTime>::echec(
            QStringLiteral("L'échéance « %1 » n'est pas une heure du fuseau de l'arbitre de la forme "
                           "« AAAA-MM-JJ HH:MM » (une heure sautée au passage à l'heure d'été "
                           "n'existe pas).")
                .arg(texte));
    // A deadline equal to the present minute and second is refused as well, since it would leave
    // no time at all.
    if (*quand <= maintenant)
        return resultat_de<QDateTime>::echec(
            QStringLiteral("L'échéance du %1 est déjà passée (il est %2) : elle n'est pas fixée.")
                .arg(texte_date_echeance(*quand), texte_date_echeance(maintenant)));
    return resultat_de<QDateTime>::succes(*quand);
}

bilan fixer_echeance(partie& p, const QString& texte, const QDateTime& maintenant)
{
    bilan b;
    const resultat_de<QDateTime> verifiee = verifier_echeance(texte, maintenant);
    if (!verifiee)
        return b.echouer(verifiee.message);
    const QDateTime quand = verifiee.valeur;
    // Only the run that holds the game records a deadline, so that its
    // journal keeps every change.
    if (!p.journal().ouvert())
        return b.echouer(QStringLiteral("L'échéance n'est pas fixée : le journal de la partie n'est pas ouvert (une "
                                        "autre fenêtre ou un autre lancement tient la partie)."));
    const QString jeu = p.le_jeu().dossier;
    const int tour = tour_echeance(jeu);
    // The registry comes before the journal: if it cannot be written, no change of deadline is
    // journaled.
    if (const resultat r = registre_echeances(jeu).fixer(tour, quand); !r)
        return b.echouer(r.message);
    // The registry rules the reminders; the journal keeps the history beside
    // the game's other events.
    p.noter_echeance(tour, quand.toString(QStringLiteral("yyyy-MM-dd HH:mm")), quand.toMSecsSinceEpoch());
    b.legende = QStringLiteral("Échéance du tour %1 : %2.").arg(tour).arg(texte_date_echeance(quand));
    // One line for scripts: the turn, the deadline as the referee reads it, then the same instant
    // in UTC.
    b.sortie = QStringLiteral("echeance;%1;%2;%3\n")
                   .arg(tour)
                   .arg(quand.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                   .arg(quand.toUTC().toString(Qt::ISODate));
    return b;
}

// With envoyer false this is a dry run: it writes no letter, sends nothing and does not need the
// open journal, yet still prints for each player whether a reminder is due.
bilan envoyer_rappels(partie& p, const preferences_courrier& prefs, bool envoyer, const QDateTime& maintenant)
{
    bilan b;
    const QString jeu = p.le_jeu().dossier;
    // A reminder goes only when its sending can be recorded by the one run
    // that holds the game.
    if (envoyer && !p.journal().ouvert())
        return b.echouer(QStringLiteral("Les rappels n'ont pas été envoyés : le journal de la partie n'est pas "
                                        "ouvert (une autre fenêtre ou un autre lancement tient la partie)."));
    const int tour = tour_echeance(jeu);
    reglages_echeance reglages;
    if (const resultat r = lire_reglages_echeance(fichier_reglages_echeance(jeu), reglages); !r)
        return b.echouer(r.message);
    const std::optional<QDateTime> echeance = registre_echeances(jeu).lire(tour).echeance();
    const std::vector<etat_joueur_tour> joueurs = etat_joueurs_tour(jeu, tour);
    // The latest reminder time passed, before the deadline.
    int du = -1;
    // With leads of 1440 and 120 minutes, 300 minutes before the deadline du is 1440, and 90
    // minutes before it is 120. A reminder missed earlier is thus replaced by the nearer one, not
    // sent beside it. From the deadline on, none is due.
    if (echeance && maintenant < *echeance)
        for (int m : reglages.rappels_minutes)
            if (maintenant >= echeance->addSecs(-60LL * m))
                du = m; // largest first: the last one kept is the nearest
    const std::map<QString, mail_tour> mails = mails_du_tour(jeu, tour);
    const registre_envois::etat deja = registre_envois(jeu).lire(tour);
    const QString dossier = dossier_courrier(jeu, tour);
    std::vector<message_envoyable> a_envoyer;
    std::map<QString, QString> issue; // player -> word
    for (const etat_joueur_tour& j : joueurs) {
        // The word printed for a player unless a later step changes it; it also covers those whose
        // orders are valid and those without a mail thread.
        issue[j.joueur] = QStringLiteral("pas_du");
        if (du < 0 || j.valide)
            continue;
        const auto m = mails.find(j.vehicule);
        if (m == mails.end() || m->second.message_id.isEmpty()) {
            b.avertissements << QStringLiteral("%1 n'a pas de courrier du tour %2 préparé : pas de rappel sur son fil.")
                                    .arg(j.joueur)
                                    .arg(tour);
            continue;
        }
        // The lead is part of the name, so the registry tells reminders of one turn apart: a mail
        // file "x.eml" and a lead of 120 give "rappels/x-120.eml". Changing this form would make
        // reminders already sent look new.
        const QString nom = QStringLiteral("rappels/%1-%2.eml").arg(m->second.fichier.chopped(4)).arg(du);
        if (deja.envoyes.contains(nom) || deja.douteux.contains(nom)) {
            if (deja.douteux.contains(nom))
                b.avertissements << QStringLiteral("Le rappel « %1 » a peut-être été reçu (l'envoi n'a pas été vu "
                                                   "finir) : il n'est pas envoyé à nouveau.")
                                        .arg(nom);
            issue[j.joueur] = QStringLiteral("deja");
            continue;
        }
        issue[j.joueur] = QStringLiteral("du");
        if (!envoyer)
            continue;
        // The deadline can be read here without a test, because du is set only when there is one.
        QString texte = QStringLiteral("Bonjour %1,\n\nRappel : vos ordres pour %2, tour %3, sont attendus avant "
                                       "l'échéance du %4 (heure de l'arbitre).\n")
                            .arg(j.joueur, j.vehicule)
                            .arg(tour)
                            .arg(texte_date_echeance(*echeance));
        // The receipt holds several faults in one field, parted by " ; "; each becomes a line of
        // its own in the letter.
        if (!j.faute.isEmpty())
            texte += QStringLiteral("\nVos derniers ordres n'ont pas pu être pris :\n  - %1\n")
                         .arg(j.faute.split(QStringLiteral(" ; ")).join(QStringLiteral("\n  - ")));
        texte += QStringLiteral("\nRépondez au courrier du tour, le formulaire rempli.\n");
        const QByteArray octets = message_sur_fil(prefs, j, m->second, texte);
        const QString chemin = QDir(dossier).filePath(nom);
        // Letters are all written in this loop and sent after it, so a folder or file that cannot
        // be written stops the job before any reminder has gone.
        if (const resultat r = creer_dossiers(racine_de(p), QFileInfo(chemin).path()); !r)
            return b.echouer(r.message);
        if (const resultat r = ecrire_octets_dans(racine_de(p), chemin, octets); !r)
            return b.echouer(r.message);
        a_envoyer.push_back({nom, j.joueur, octets});
    }
    // Replaces "du" by the outcome. One failed sending makes the whole job a failure, but the
    // printed lines below are still filled in for everyone.
    envoyer_enregistres(jeu, tour, prefs, a_envoyer, [&](const envoi_joueur& e) {
        issue[e.joueur] = e.issue.ok ? QStringLiteral("envoye") : QStringLiteral("echec");
        if (e.issue.ok)
            b.envoyes << e.joueur;
        else
            b.echouer(QStringLiteral("Le rappel à %1 n'est pas parti : %2").arg(e.joueur, e.issue.raison));
    });
    for (const etat_joueur_tour& j : joueurs)
        b.sortie += QStringLiteral("rappel;%1;%2\n").arg(j.joueur, issue[j.joueur]);
    b.legende = b.envoyes.isEmpty() ? QStringLiteral("Aucun rappel envoyé.")
                                    : QStringLiteral("Rappel envoyé à %1.").arg(b.envoyes.join(QStringLiteral(", ")));
    return b;
}

// Applies the late rule of the turn once. It returns an empty report while there is no deadline,
// when the rule was already applied, or before the limit, so it may be called after every reading
// of the mail.
bilan appliquer_echeance(partie& p, const preferences_courrier& prefs, bool confirmer,
                         const std::optional<QDateTime>& releve_precedent, const QDateTime& maintenant)
{
    bilan b;
    const QString jeu = p.le_jeu().dossier;
    const int tour = tour_echeance(jeu);
    registre_echeances registre(jeu);
    registre_echeances::etat e = registre.lire(tour);
    if (!e.echeance() || e.applique)
        return b;
    reglages_echeance reglages;
    if (const resultat r = lire_reglages_echeance(fichier_reglages_echeance(jeu), reglages); !r)
        return b.echouer(r.message);
    // Lateness is judged at the deadline plus the grace: with 30 minutes of grace, a deadline at
    // 18:00 has its limit at 18:30.
    const QDateTime limite = e.echeance()->addSecs(60LL * reglages.grace_minutes);
    if (maintenant < limite)
        return b;
    // The mail must have been read shortly before the limit for the
    // lateness to be known: otherwise the referee says first (a run after
    // the limit that applied nothing was itself such a case).
    const bool veille = releve_precedent && *releve_precedent <= limite
                        && *releve_precedent >= limite.addSecs(-60LL * minutes_veille);
    if (!veille && !e.confirme) {
        // Not a failure: the report stays good and nothing is recorded, so the same question comes
        // back at each run until the referee confirms.
        if (!confirmer) {
            b.sortie = QStringLiteral("echeance;passee_sans_releve\n");
            b.avertissements << QStringLiteral("L'échéance du tour %1 est passée sans que le courrier soit relevé : "
                                               "aucune règle de retard n'est appliquée avant que l'arbitre le "
                                               "confirme (--confirmer-retard).")
                                    .arg(tour);
            return b;
        }
        // Kept in the registry, so a run that stops further down need not ask the referee again.
        if (const resultat r = registre.confirmer(tour); !r)
            return b.echouer(r.message);
    }
    if (!p.journal().ouvert())
        return b.echouer(QStringLiteral("La règle de retard n'est pas appliquée : le journal de la partie n'est pas "
                                        "ouvert."));
    const std::vector<etat_joueur_tour> joueurs = etat_joueurs_tour(jeu, tour);
    std::vector<std::string> noms;
    for (const zepion& v : p.le_jeu().voitures)
        noms.push_back(v.Notes());
    const std::map<QString, mail_tour> mails = mails_du_tour(jeu, tour);
    std::map<int, QStringList> defaut; // phase -> lines
    std::vector<message_envoyable> a_envoyer;
    for (const etat_joueur_tour& j : joueurs) {
        if (j.valide)
            continue;
        // A vehicle noted by an earlier run that stopped before the applied mark is not noted
        // twice.
        if (!e.retards.contains(j.vehicule))
            if (const resultat r = registre.noter_retard(tour, j.vehicule, reglages.retard); !r)
                return b.echouer(r.message);
        b.sortie += QStringLiteral("retard;%1;%2\n").arg(j.joueur, mot_politique(reglages.retard));
        // The other policies just record the lateness; default orders and letters belong to this
        // one.
        if (reglages.retard != politique_retard::ordres_defaut)
            continue;
        // Vehicle number counted from 1; 0 means that no vehicle of the game bears the name, and
        // then no default orders are looked for.
        int k = 0;
        for (size_t i = 0; i < noms.size(); ++i)
            if (QString::fromStdString(noms[i]) == j.vehicule)
                k = static_cast<int>(i) + 1;
        ordres_par_phase lignes;
        if (k > 0) {
            // Leaves before ordres.txt and the applied mark are written, so the rule is tried
            // again at the next run once the default orders can be read.
            resultat_de<ordres_par_phase> r = ordres_defaut(jeu, noms, k);
            if (!r)
                return b.echouer(r.message);
            lignes = std::move(r.valeur);
        }
        if (lignes.empty())
            b.avertissements << QStringLiteral("%1 n'a pas d'ordres par défaut dans « ordres_defaut.txt ».").arg(j.vehicule);
        QString liste;
        for (const auto& [n, l] : lignes) {
            defaut[n] << l;
            liste += QStringLiteral("  phase %1 : %2\n").arg(n).arg(l);
        }
        const auto m = mails.find(j.vehicule);
        // Without a thread there is no letter, but the vehicle's default lines are already in
        // defaut and are played all the same.
        if (m == mails.end() || m->second.message_id.isEmpty())
            continue;
        const QString texte = QStringLiteral("Bonjour %1,\n\nVos ordres pour %2, tour %3, n'étaient pas arrivés à "
                                             "l'échéance du %4 : les ordres par défaut de votre véhicule sont pris.\n\n%5")
                                  .arg(j.joueur, j.vehicule)
                                  .arg(tour)
                                  .arg(texte_date_echeance(*e.echeance()), liste);
        const QString nom = QStringLiteral("retard/%1.eml").arg(m->second.fichier.chopped(4));
        const QString chemin = QDir(dossier_courrier(jeu, tour)).filePath(nom);
        const QByteArray octets = message_sur_fil(prefs, j, m->second, texte);
        if (const resultat r = creer_dossiers(racine_de(p), QFileInfo(chemin).path()); !r)
            return b.echouer(r.message);
        if (const resultat r = ecrire_octets_dans(racine_de(p), chemin, octets); !r)
            return b.echouer(r.message);
        a_envoyer.push_back({nom, j.joueur, octets});
    }
    if (!defaut.empty()) {
        // The valid orders gathered so far, then the default ones, phase by
        // phase.
        const QString fichier = p.le_jeu().chemin(QStringLiteral("ordres.txt"));
        QString present;
        std::map<int, QStringList> phases;
        if (QFile::exists(fichier) && lire_fichier_ordres(fichier, present)) {
            const ordres lus = lire_ordres(present, noms);
            const QStringList l = present.split(QLatin1Char('\n'));
            // The received lines are regrouped by phase number, so that default lines can join the
            // same phase instead of opening a second one.
            for (const phase_ordres& ph : lus.phases)
                for (const ligne_ordres& o : ph.lignes)
                    phases[ph.numero] << l.value(o.ligne - 1).trimmed();
        }
        // Within a phase the default lines come after the received ones; the map then writes the
        // phases in ascending order.
        for (const auto& [n, l] : defaut)
            phases[n] << l;
        QString texte = QStringLiteral("# Tour %1, ordres reçus par courrier et ordres par défaut\n").arg(tour);
        for (const auto& [n, l] : phases)
            texte += QStringLiteral("phase %1\n").arg(n) + l.join(QLatin1Char('\n')) + QLatin1Char('\n');
        // Done once over the whole text: the lines were trimmed, so no carriage return is left in
        // them to be doubled.
        texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (const resultat r = ecrire_octets_dans(racine_de(p), fichier, vers_cp1252(texte.toStdString()), copie::garder); !r)
            return b.echouer(r.message);
    }
    // Marked before any letter goes: if the program stops while sending, the next run returns at
    // the top and does not add the default orders a second time.
    if (const resultat r = registre.noter_applique(tour, reglages.retard); !r)
        return b.echouer(r.message);
    const registre_envois::etat deja = registre_envois(jeu).lire(tour);
    // A letter's name depends on the player's turn mail alone, so one that an earlier run sent, or
    // began to send, is recognised here and left out.
    std::erase_if(a_envoyer, [&](const message_envoyable& m) {
        return deja.envoyes.contains(m.fichier) || deja.douteux.contains(m.fichier);
    });
    envoyer_enregistres(jeu, tour, prefs, a_envoyer, [&](const envoi_joueur& x) {
        if (x.issue.ok)
            b.envoyes << x.joueur;
        else
            b.echouer(QStringLiteral("Le message de retard à %1 n'est pas parti : %2").arg(x.joueur, x.issue.raison));
    });
    b.legende = QStringLiteral("Échéance du tour %1 passée : règle « %2 ».").arg(tour).arg(nom_politique(reglages.retard));
    return b;
}

// The deadline plus its grace, handed to the mail reading. The result is an invalid date when no
// deadline is set or the settings cannot be read, so it must be tested before use.
QDateTime limite_echeance(const QString& dossier_jeu)
{
    const std::optional<QDateTime> e = registre_echeances(dossier_jeu).lire(tour_echeance(dossier_jeu)).echeance();
    reglages_echeance r;
    if (!e || !lire_reglages_echeance(fichier_reglages_echeance(dossier_jeu), r))
        return {};
    return e->addSecs(60LL * r.grace_minutes);
}

QString resume_echeance(const QString& dossier_jeu, int tour, const QDateTime& maintenant)
{
    const std::optional<QDateTime> e = registre_echeances(dossier_jeu).lire(tour).echeance();
    if (!e)
        return {};
    const std::vector<etat_joueur_tour> joueurs = etat_joueurs_tour(dossier_jeu, tour);
    const auto valides = std::count_if(joueurs.begin(), joueurs.end(), [](const etat_joueur_tour& j) { return j.valide; });
    // The time shown runs to the deadline itself, without the grace, so it reads "échue" while
    // late orders may still be taken. Three valid players of four with 7,500 s left give "3/4
    // ordres · 2 h 5 min".
    return QStringLiteral("%1/%2 ordres · %3").arg(valides).arg(joueurs.size()).arg(duree(maintenant.secsTo(*e)));
}

situation_echeance lire_situation_echeance(const QString& dossier_jeu, const QDateTime& maintenant)
{
    situation_echeance s;
    s.tour = tour_echeance(dossier_jeu);
    s.registre = registre_echeances(dossier_jeu).lire(s.tour);
    // A fault in the settings is kept as text and does not stop the description; it does keep
    // panne from being raised below.
    if (const resultat r = lire_reglages_echeance(fichier_reglages_echeance(dossier_jeu), s.reglages); !r)
        s.erreur_reglages = r.message;
    s.joueurs = etat_joueurs_tour(dossier_jeu, s.tour);
    const std::optional<QDateTime> e = s.registre.echeance();
    if (!e)
        return s;
    s.limite = e->addSecs(60LL * s.reglages.grace_minutes);
    // Largest lead first: the last time still to come is the nearest.
    for (int m : s.reglages.rappels_minutes) {
        const QDateTime t = e->addSecs(-60LL * m);
        // Times already past are skipped: with leads of 1440 and 120 minutes and 300 minutes left,
        // the reminder at 120 is the next. The comparison gives the nearest whatever the order of
        // the list.
        if (t > maintenant && (!s.prochain_rappel.isValid() || t < s.prochain_rappel))
            s.prochain_rappel = t;
    }
    // Recipients are those who would get that reminder if nothing more arrived; with no reminder
    // to come the list stays empty.
    if (s.prochain_rappel.isValid())
        for (const etat_joueur_tour& j : s.joueurs)
            if (!j.valide)
                s.destinataires << j.joueur;
    // As appliquer_echeance judges a reading: one shortly before the limit
    // is a watch, anything else (none, or one after the limit that applied
    // nothing) is not.
    if (maintenant >= s.limite && !s.registre.applique && !s.registre.confirme && s.erreur_reglages.isEmpty()) {
        const std::optional<QDateTime> d = dernier_releve(dossier_jeu);
        const bool veille = d && *d <= s.limite && *d >= s.limite.addSecs(-60LL * minutes_veille);
        s.panne = !veille;
    }
    // A preview makes sense once the rule has been applied under that policy and at least one
    // vehicle was late.
    s.apercu = s.registre.applique && s.registre.politique == politique_retard::apercu_arbitre
               && !s.registre.retards.isEmpty();
    return s;
}

bilan relever_avec_echeance(partie& p, const preferences_courrier& prefs, options_releve o, bool confirmer,
                            const QDateTime& maintenant)
{
    const QString jeu = p.le_jeu().dossier;
    o.limite = limite_echeance(jeu);
    // Must be taken before noter_releve below replaces it: the late rule asks whether the mail was
    // being read before the limit, and this run's own time would hide the answer.
    const std::optional<QDateTime> precedent = dernier_releve(jeu);
    bilan b = relever_courrier(p, prefs, o);
    // After a failed reading the orders received are not known, so neither is the reading noted
    // nor anyone treated as late.
    if (!b.ok())
        return b;
    // The mail read: the late policy may apply, and the next run knows the
    // deadline was watched.
    if (const resultat r = noter_releve(jeu, maintenant); !r)
        b.avertissements << r.message;
    b.ajouter(appliquer_echeance(p, prefs, confirmer, precedent, maintenant));
    return b;
}

// Builds the text of an orders file for the referee to try out; it is returned, and ordres.txt is
// left as it is.
resultat_de<QString> ordres_apercu(const partie& p)
{
    const QString jeu = p.le_jeu().dossier;
    const int tour = tour_echeance(jeu);
    const registre_echeances::etat e = registre_echeances(jeu).lire(tour);
    std::vector<std::string> noms;
    for (const zepion& v : p.le_jeu().voitures)
        noms.push_back(v.Notes());
    // Vehicle index -> its lines by phase: the valid ones received, then the
    // default ones of the late vehicles.
    std::map<int, std::map<int, QStringList>> par_phase;
    const releve_tour recus = lire_releve(p);
    // A vehicle noted late is passed over even if valid orders of its player came in afterwards;
    // it gets its default lines below, so the two sets are not mixed.
    for (const recus_joueur& j : recus.joueurs)
        if (j.indice_vehicule > 0 && !e.retards.contains(j.vehicule))
            for (const auto& [n, l] : j.valides)
                par_phase[n][j.indice_vehicule] << l;
    for (const QString& v : e.retards) {
        const auto k = std::find(noms.begin(), noms.end(), v.toStdString());
        // A late vehicle whose name is no longer among the game's vehicles has no number to file
        // its lines under.
        if (k == noms.end())
            continue;
        const int indice = static_cast<int>(k - noms.begin()) + 1;
        resultat_de<ordres_par_phase> d = ordres_defaut(jeu, noms, indice);
        if (!d)
            return resultat_de<QString>::echec(d.message);
        for (const auto& [n, l] : d.valeur)
            par_phase[n][indice] << l;
    }
    if (par_phase.empty())
        return resultat_de<QString>::echec(
            QStringLiteral("Aucun ordre pour l'aperçu du tour %1 : ni ordres valides reçus, ni ordres par défaut "
                           "(« ordres_defaut.txt ») des retardataires.")
                .arg(tour));
    QString t = QStringLiteral("# Tour %1, aperçu de l'arbitre : ordres reçus et ordres par défaut de %2\n")
                    .arg(tour)
                    .arg(e.retards.join(QStringLiteral(", ")));
    // The outer key is the phase and the inner one the vehicle number, so the text runs by
    // ascending phase and, inside a phase, in the order of the vehicles.
    for (const auto& [n, vehicules] : par_phase) {
        t += QStringLiteral("phase %1\n").arg(n);
        for (const auto& [k, l] : vehicules)
            t += l.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return resultat_de<QString>::succes(t);
}

// The sentence put into one player's next letter. It is empty unless the rule was applied for that
// turn and this vehicle was late; preparer_courrier_tour asks for the turn before the one it
// prepares.
QString avis_retard(const QString& dossier_jeu, int tour, const QString& vehicule)
{
    const registre_echeances::etat e = registre_echeances(dossier_jeu).lire(tour);
    if (!e.applique || !e.echeance() || !e.retards.contains(vehicule))
        return {};
    const QString debut = QStringLiteral("Vos ordres du tour %1 n'étaient pas arrivés à l'échéance du %2 : ")
                              .arg(tour)
                              .arg(texte_date_echeance(*e.echeance()));
    // Follows the policy recorded when the rule was applied, not the present settings, so a later
    // change of settings does not alter what the player is told.
    switch (e.politique) {
    case politique_retard::ordres_defaut:
        return debut + QStringLiteral("les ordres par défaut de votre véhicule ont été joués.");
    case politique_retard::apercu_arbitre:
        return debut + QStringLiteral("l'arbitre a décidé de vos ordres après avoir vu le tour joué avec les ordres "
                                      "par défaut de votre véhicule.");
    case politique_retard::attendre:
        break;
    }
    return debut + QStringLiteral("l'arbitre a attendu avant de jouer le tour.");
}

} // namespace vorlan
