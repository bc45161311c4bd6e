#include "travaux/courrier.h"

#include "courrier/courrier_tour.h"
#include "courrier/echeance.h"
#include "courrier/envoi.h"
#include "courrier/joueurs.h"
#include "courrier/registre_envois.h"
#include "courrier/tour_vu.h"
#include "files/champs.h"
#include "journal/lire_journal.h"
#include "partie/ordres_texte.h"
#include "partie/partie.h"
#include "travaux/echeances.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace vorlan {

namespace {

QString legende_preparation(const resultat_courrier& r, const QString& dossier_jeu, int en_cours)
{
    const int n = static_cast<int>(std::count_if(r.joueurs.begin(), r.joueurs.end(),
                                                 [](const courrier_joueur& c) { return c.erreur.isEmpty(); }));
    QString l = QStringLiteral("Courrier du tour %1 écrit pour %2 %3 dans « %4 »")
                    .arg(r.tour)
                    .arg(n)
                    .arg(n > 1 ? QStringLiteral("joueurs") : QStringLiteral("joueur"))
                    .arg(QDir(dossier_jeu).relativeFilePath(r.dossier));
    if (en_cours != r.tour)
        l += QStringLiteral(" (le tour qui vient de finir : rien n'a encore bougé au tour %1)").arg(en_cours);
    return l;
}

// The game's ordres.txt when orders ran in the mail's turn (a manoeuvre
// of a phase that no take-up set aside), to be kept with its mail.
QByteArray ordres_joues(const jeu& j, const journal_lu& lu)
{
    const int t = indice_tour_courrier(lu);
    if (t < 0)
        return {};
    const tour_journal& tr = lu.tours[size_t(t)];
    bool joues = false;
    for (int k = tr.premier; k < tr.fin && !joues; ++k) {
        const evenement& e = lu.evenements[size_t(k)];
        joues = !e.ecarte && e.mvt() && e.mvt()->ordre.phase > 0;
    }
    QFile f(j.chemin(QStringLiteral("ordres.txt")));
    const QFileInfo i(f.fileName());
    // A file saved before the turn began holds the orders of an earlier one.
    const evenement& premier = lu.evenements[size_t(tr.premier)];
    if (premier.type == type_evenement::tour && premier.quand != 0
        && i.lastModified() < QDateTime::fromString(texte_horodatage(premier.quand), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        return {};
    if (!joues || i.isSymLink() || !f.open(QIODevice::ReadOnly) || f.size() > ordres_taille_max)
        return {};
    return f.readAll();
}

// The phases of the turn's orders as played, which the next letters' form
// lists: those of its orders file when it reads without a fault, else the
// last phase its manoeuvres noted; 0 when nothing tells.
int phases_jouees(const jeu& j, const journal_lu& lu, const QByteArray& ordres_du_tour)
{
    if (!ordres_du_tour.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString texte = utf8.decode(ordres_du_tour);
        if (utf8.hasError())
            texte = QString::fromStdString(depuis_cp1252(ordres_du_tour));
        if (texte.startsWith(u'\ufeff'))
            texte.remove(0, 1);
        std::vector<std::string> noms;
        for (const zepion& v : j.voitures)
            noms.push_back(v.Notes());
        const ordres lus = lire_ordres(texte, noms);
        if (lus.bon() && !lus.phases.empty())
            return static_cast<int>(lus.phases.size());
    }
    const int t = indice_tour_courrier(lu);
    if (t < 0)
        return 0;
    int phases = 0;
    const tour_journal& tr = lu.tours[size_t(t)];
    for (int k = tr.premier; k < tr.fin; ++k) {
        const evenement& e = lu.evenements[size_t(k)];
        if (!e.ecarte && e.mvt())
            phases = std::max(phases, e.mvt()->ordre.phase);
    }
    return phases;
}

} // namespace

etat_courrier examiner_courrier(const partie& p)
{
    etat_courrier e;
    const QString jeu = p.le_jeu().dossier;
    const journal_lu lu = lire_journal(fichier_journal(jeu));
    // The turn whose mail is prepared: in a turn just begun where nothing
    // has moved, the one that ended.
    e.tour = tour_courrier(lu);
    e.dossier = dossier_courrier(jeu, e.tour);
    e.prepare = QFileInfo(e.dossier).isDir();
    if (!e.prepare)
        return e;
    // Only what Vorlan prepared for the present may go, with its bytes.
    verification_envoi v = verifier_manifeste(e.dossier, lu);
    e.perime = v.a_preparer;
    e.refus = v.refus;
    e.messages = std::move(v.envoyables);
    std::sort(e.messages.begin(), e.messages.end(),
              [](const message_envoyable& a, const message_envoyable& b) { return a.fichier < b.fichier; });
    const registre_envois::etat registre = registre_envois(jeu).lire(e.tour);
    QStringList envoyes = messages_envoyes(lu, e.tour);
    for (const QString& f : registre.envoyes)
        if (!envoyes.contains(f))
            envoyes << f;
    for (const message_envoyable& m : e.messages) {
        if (envoyes.contains(m.fichier))
            continue;
        if (registre.douteux.contains(m.fichier))
            e.douteux << m.fichier;
        else
            e.a_envoyer << m.fichier;
    }
    return e;
}

bilan preparer_courrier_tour(const partie& p, const preferences_courrier& prefs)
{
    bilan b;
    // A setting the reading refused (a referee's name with a line break).
    if (!prefs.refus.isEmpty())
        b.avertissements << prefs.refus;
    const jeu& j = p.le_jeu();
    std::vector<joueur> joueurs;
    if (const resultat lus = lire_joueurs(fichier_joueurs(j.dossier), joueurs); !lus)
        return b.echouer(lus.message);
    options_courrier o;
    o.arbitre = prefs.arbitre;
    o.separateur = p.separateur();
    const journal_lu lu = lire_journal(fichier_journal(j.dossier));
    o.ordres = ordres_joues(j, lu);
    o.phases = phases_jouees(j, lu, o.ordres);
    // The deadline of the orders this mail asks for, and each late player's
    // own lateness at the deadline before, for his letter alone.
    const int tour = tour_courrier(lu);
    if (const auto e = registre_echeances(j.dossier).lire(tour).echeance())
        o.echeance = texte_date_echeance(*e);
    for (const joueur& x : joueurs)
        if (const QString avis = avis_retard(j.dossier, tour - 1, QString::fromStdString(x.vehicule)); !avis.isEmpty())
            o.retards[x.vehicule] = avis;
    const resultat_courrier r = preparer_courrier(j, lu, joueurs, o);
    for (const QString& f : r.fichiers)
        b.ecrits << QDir(r.dossier).filePath(f);
    if (!r.fichiers.isEmpty())
        b.legende = legende_preparation(r, j.dossier, lu.tour_en_cours());
    for (const QString& e : r.erreurs)
        b.echouer(e);
    return b;
}

namespace {

// The messages of `e` named in `fichiers`, in the folder's order.
std::vector<message_envoyable> choisis(const etat_courrier& e, const QStringList& fichiers)
{
    std::vector<message_envoyable> r;
    for (const message_envoyable& m : e.messages)
        if (fichiers.contains(m.fichier))
            r.push_back(m);
    return r;
}

} // namespace

bilan envoyer_courrier_tour(partie& p, const preferences_courrier& prefs, const options_envoi& o)
{
    bilan b;
    const QString jeu = p.le_jeu().dossier;
    // A message goes only when its sending can be journaled: otherwise the
    // next sending could not know it went, and would send it again.
    if (!p.journal().ouvert())
        return b.echouer(QStringLiteral("Le courrier n'a pas été envoyé : le journal de la partie n'est pas ouvert, "
                                        "et l'envoi de chaque message ne pourrait pas y être noté."));
    etat_courrier e = examiner_courrier(p);
    if ((!e.prepare && o.preparer_si_absent) || (e.prepare && e.perime && o.preparer_si_perime)) {
        b = preparer_courrier_tour(p, prefs);
        e = examiner_courrier(p);
    }
    if (!e.prepare)
        return b.echouer(QStringLiteral("Le courrier du tour %1 n'est pas encore préparé.").arg(e.tour));
    if (e.perime) {
        b.echecs << e.refus;
        return b.echouer(QStringLiteral("Le courrier du tour %1 n'a pas été envoyé : il doit être préparé à nouveau.")
                             .arg(e.tour));
    }
    // A file the manifest does not list, or whose bytes changed, never goes.
    for (const QString& r : e.refus)
        b.echouer(r);
    QStringList a_envoyer = e.a_envoyer;
    if (o.renvoyer_douteux)
        a_envoyer << e.douteux;
    else
        for (const QString& f : e.douteux)
            b.echouer(QStringLiteral("L'envoi de « %1 » a commencé sans que Vorlan le voie finir (le programme s'est "
                                     "arrêté pendant l'envoi) : ce message a peut-être été reçu, et il n'est pas "
                                     "envoyé à nouveau sans l'accord de l'arbitre.")
                          .arg(f));
    if (a_envoyer.isEmpty() && e.douteux.isEmpty()) {
        if (!o.renvoyer_tout || e.messages.empty()) {
            b.legende = QStringLiteral("Le courrier du tour %1 a déjà été envoyé à tous les joueurs.").arg(e.tour);
            return b;
        }
        for (const message_envoyable& m : e.messages)
            a_envoyer << m.fichier;
    }
    if (a_envoyer.isEmpty())
        return b;
    registre_envois registre(jeu);
    bool arrete = false;
    conduite_envoi conduite;
    conduite.delai_ms = prefs.delai_envoi * 1000;
    if (o.continuer)
        conduite.continuer = [&] { return !(arrete = arrete || !o.continuer()); };
    const std::vector<message_envoyable> messages = choisis(e, a_envoyer);
    int faits = 0;
    const int total = static_cast<int>(messages.size());
    if (o.progres)
        o.progres(0, total);
    QString commence; // the message whose start is on record
    auto avant = [&](const message_envoyable& m) {
        if (arrete)
            return resultat::echec(QStringLiteral("envoi interrompu par l'arbitre"));
        const resultat r = registre.debut(e.tour, m.fichier, m.octets);
        if (r)
            commence = m.fichier;
        return r;
    };
    auto apres = [&](const envoi_joueur& envoi) {
        if (commence == envoi.fichier) {
            commence.clear();
            // The message went but its end cannot be recorded: the journal
            // still says so, and the record leaves it in doubt.
            if (const resultat r = registre.fin(e.tour, envoi.fichier, envoi.issue.ok); !r)
                b.avertissements << r.message;
        }
        p.noter_courrier(envoi.joueur, QDir(jeu).relativeFilePath(QDir(e.dossier).filePath(envoi.fichier)),
                         envoi.issue.ok);
        if (envoi.issue.ok)
            b.envoyes << envoi.joueur;
        if (o.progres)
            o.progres(++faits, total);
    };
    const std::vector<envoi_joueur> envois = envoyer_messages(messages, prefs.commande, apres, conduite, avant);
    b.legende = legende_envoi(envois);
    for (const envoi_joueur& envoi : envois)
        if (!envoi.issue.ok) {
            b.statut = bilan::fin::echoue;
            b.details << QStringLiteral("%1 : %2").arg(envoi.joueur, envoi.issue.raison);
        }
    return b;
}

} // namespace vorlan
