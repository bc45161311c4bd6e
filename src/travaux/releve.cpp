/*
 * Turns the players' mailed replies into checked orders for the current turn. A pass matches each
 * message of the box to a player, judges it, archives it with its answer and records it in
 * recus.txt; it then rewrites the checksums, merges the valid orders into ordres.txt and sends the
 * waiting answers. The record keeps the verdict and the archive's path, not the orders, which are
 * read again from the archive whenever they are needed. A separate reading, which writes nothing,
 * builds the same turn's state for display. The list of records stays in the order of taking, and
 * "latest wins" rests on that order.
 */
#include "travaux/releve.h"

#include "courrier/boite.h"
#include "courrier/code_sujet.h"
#include "courrier/courrier_tour.h"
#include "courrier/tour_vu.h"
#include "courrier/envoi.h"
#include "courrier/joueurs.h"
#include "courrier/lettre.h"
#include "courrier/manifeste.h"
#include "courrier/message.h"
#include "courrier/registre_envois.h"
#include "files/champs.h"
#include "files/dossier_sur.h"
#include "journal/lire_journal.h"
#include "partie/ordres_texte.h"
#include "partie/partie.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <map>

namespace vorlan {

// Rewrites the player's lines into a text lire_ordres can read, then maps what it finds back to
// his own lines. vehicule counts from 1 and must name an entry of noms, since at() throws
// otherwise. One order for another vehicle refuses the whole message; a fault returns before the
// state becomes valide; accepted orders come back as (phase, line) pairs and as one text.
ordres_joueur verifier_ordres_joueur(const std::vector<ligne_recue>& lignes, const std::vector<std::string>& noms,
                                     int vehicule)
{
    ordres_joueur o;
    const QString sien = QString::fromStdString(noms.at(size_t(vehicule - 1)));
    struct origine {
        const ligne_recue* l = nullptr;
        int decalage = 0; // characters added before his text
    };
    // Runs in step with texte, one entry for each line, so that a line number from lire_ordres,
    // counted from 1, leads back to the player's own line. Anything added to one must be added to
    // the other.
    std::vector<origine> origines;
    QStringList texte;
    bool phase = false;
    // Looks only at the leading run of phase and comment lines. If the first order comes before
    // any phase line, "phase 1" is put in front, with an empty origin because the player did not
    // write it.
    for (const ligne_recue& l : lignes)
        if (ligne_phase(l.texte) || l.texte.startsWith(QLatin1Char('#')))
            phase = phase || ligne_phase(l.texte);
        else
            break;
    if (!phase) {
        texte << QStringLiteral("phase 1");
        origines.push_back({});
    }
    for (const ligne_recue& l : lignes) {
        const QString t = l.texte;
        const qsizetype c = deux_points(t);
        // A line goes through untouched when it is a phase, a comment, or has something other than
        // commands before its colon, which is then read as a vehicle's name. That is how orders
        // for someone else's vehicle stay visible to the check below instead of being taken as
        // his.
        if (ligne_phase(t) || t.startsWith(QLatin1Char('#')) || (c > 0 && !commandes(t.left(c)))) {
            texte << t;
            origines.push_back({&l, 0});
        } else {
            const QString avant = sien + QStringLiteral(" : ");
            texte << avant + t;
            origines.push_back({&l, static_cast<int>(avant.size())});
        }
    }
    const ordres lus = lire_ordres(texte.join(QLatin1Char('\n')), noms);
    for (const phase_ordres& ph : lus.phases)
        for (const ligne_ordres& l : ph.lignes)
            if (l.vehicule != vehicule) {
                const origine& d = origines.at(size_t(l.ligne - 1));
                o.etat = ordres_joueur::issue::refuse;
                o.fautes << QStringLiteral("%1, ligne %2 : ces ordres sont pour « %3 », qui n'est pas votre véhicule "
                                           "(le vôtre est « %4 »)")
                                .arg(d.l ? d.l->source : QStringLiteral("le message"))
                                .arg(d.l ? d.l->ligne : 0)
                                .arg(QString::fromStdString(noms.at(size_t(l.vehicule - 1))), sien);
            }
    // Returns before the faults of lire_ordres are added: a message refused for giving orders to
    // another vehicle lists those orders and nothing else.
    if (o.etat == ordres_joueur::issue::refuse)
        return o;
    for (const faute_ordres& f : lus.fautes) {
        // A fault may carry a line number outside the text; it then gets an empty origin and is
        // told as "le message, ligne 0".
        const origine d = f.ligne >= 1 && f.ligne <= static_cast<int>(origines.size()) ? origines[size_t(f.ligne - 1)]
                                                                                         : origine{};
        // The column is counted in the rewritten line, so the added prefix is taken off. For a
        // vehicle named "Rouge" the prefix "Rouge : " has 8 characters: a fault at column 10 is
        // told as column 2, and one at column 5, inside the prefix, as column 1.
        o.fautes << QStringLiteral("%1, ligne %2, colonne %3 : %4")
                        .arg(d.l ? d.l->source : QStringLiteral("le message"))
                        .arg(d.l ? d.l->ligne : 0)
                        .arg(std::max(1, f.colonne - d.decalage))
                        .arg(f.message);
    }
    if (lignes.empty())
        o.fautes << QStringLiteral("aucun ordre n'a été trouvé dans votre message");
    if (!o.fautes.isEmpty())
        return o;
    o.etat = ordres_joueur::issue::valide;
    const QStringList ecrit = texte;
    for (const phase_ordres& ph : lus.phases)
        for (const ligne_ordres& l : ph.lignes) {
            // Each order line now has a name before its colon, the player's or the added one.
            // Cutting there and putting sien back gives the name as the game spells it, however
            // the player typed it; o.texte keeps his typing.
            const QString t = ecrit.at(l.ligne - 1);
            const qsizetype c = deux_points(t);
            o.lignes.emplace_back(ph.numero, sien + QStringLiteral(" : ") + t.mid(c + 1).trimmed());
        }
    o.texte = ecrit.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return o;
}


namespace {

constexpr qint64 octets_manifeste_max = qint64(4) << 20;
constexpr qint64 octets_recus_max = qint64(64) << 20;

QByteArray sha256(const QByteArray& o)
{
    return QCryptographicHash::hash(o, QCryptographicHash::Sha256).toHex();
}

// Gives empty bytes alike for a file that cannot be opened, one larger than max and one that is
// empty; callers take all three as nothing to read. The read is bounded again in case the file
// grew after its size was asked.
QByteArray lire_borne(const QString& nom, qint64 max)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly) || f.size() > max)
        return {};
    return f.read(max);
}

// Keeps a free text inside one field of one line: "a;b" followed by a newline and "c" becomes "a,b
// c". The change is not undone on reading.
QString champ(QString s)
{
    s.replace(QLatin1Char(';'), QLatin1Char(',')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.replace(QLatin1Char('\r'), QLatin1Char(' '));
}

QString texte_issue(ordres_joueur::issue i)
{
    // These words are stored in recus.txt and compared as text by the code that reads it, "valide"
    // above all, so changing one would cut off the records already written.
    switch (i) {
    case ordres_joueur::issue::valide:
        return QStringLiteral("valide");
    case ordres_joueur::issue::a_corriger:
        return QStringLiteral("a_corriger");
    case ordres_joueur::issue::en_retard:
        return QStringLiteral("en_retard");
    case ordres_joueur::issue::refuse:
        break;
    }
    return QStringLiteral("refuse");
}

// One line of courrier/recus.txt:
// recu;TOUR;SHA256;ARCHIVE;JOUEUR;VEHICULE;ISSUE;ARRIVEE;DATE;RAISON
// (ARCHIVE relative to the game folder, ARRIVEE and DATE in milliseconds
// since 1970, DATE 0 when the message has none).
struct recu {
    int tour = 0;
    QByteArray sha;
    QString archive, joueur, vehicule, issue, raison;
    qint64 arrivee = 0, date = 0;
};

std::vector<recu> lire_recus(const QString& dossier_jeu)
{
    std::vector<recu> r;
    for (const QByteArray& l : lire_borne(fichier_recus(dossier_jeu), octets_recus_max).split('\n')) {
        const QList<QByteArray> c = l.split(';');
        // Drops the empty piece after the last newline as well as lines of another kind or with
        // fields missing.
        if (c.size() < 10 || c[0] != "recu")
            continue;
        recu x;
        x.tour = c[1].toInt();
        x.sha = c[2];
        x.archive = QString::fromUtf8(c[3]);
        x.joueur = QString::fromUtf8(c[4]);
        x.vehicule = QString::fromUtf8(c[5]);
        x.issue = QString::fromUtf8(c[6]);
        x.arrivee = c[7].toLongLong();
        x.date = c[8].toLongLong();
        // The reason is the last field, so whatever follows the ninth semicolon is joined back
        // into it rather than lost.
        x.raison = QString::fromUtf8(c.mid(9).join(';'));
        r.push_back(x);
    }
    return r;
}

QByteArray ligne_recu(const recu& x)
{
    // The order of the fields must match the indices lire_recus uses. The free texts go through
    // champ; the hash, the outcome word and the numbers hold no separator.
    return "recu;" + QByteArray::number(x.tour) + ';' + x.sha + ';' + champ(x.archive).toUtf8() + ';'
           + champ(x.joueur).toUtf8() + ';' + champ(x.vehicule).toUtf8() + ';' + x.issue.toUtf8() + ';'
           + QByteArray::number(x.arrivee) + ';' + QByteArray::number(x.date) + ';' + champ(x.raison).toUtf8() + '\n';
}

// A turn mail Vorlan prepared: whom to, and for which turn.
struct envoye {
    int tour = 0;
    QString vehicule;
};

// Every Message-ID of the turn mails the manifests of the game keep.
std::map<QByteArray, envoye> messages_prepares(const QString& dossier_jeu, int dernier_tour)
{
    std::map<QByteArray, envoye> r;
    // Past turns are read too, so that a reply to an old turn mail is still recognised; juger then
    // refuses it by its turn instead of the message being passed over as foreign.
    for (int t = 1; t <= dernier_tour; ++t) {
        manifeste m;
        const QByteArray o = lire_borne(fichier_manifeste(dossier_courrier(dossier_jeu, t)), octets_manifeste_max);
        if (o.isEmpty() || !lire_manifeste(o, m))
            continue;
        // An empty identifier must stay out of the map: de_qui looks up the identifier of each
        // message, and one without any would otherwise pass for a copy of the referee's own mail
        // and be ignored.
        for (const message_manifeste& x : m.messages)
            if (!x.message_id.isEmpty())
                r[x.message_id] = {m.tour, x.vehicule};
    }
    return r;
}

// The letter of the vehicle's turn mail, line by line: a reply may quote
// it without ">".
QStringList lettre_envoyee(const QString& dossier_jeu, int tour, const QString& vehicule)
{
    // Gives an empty list when the manifest cannot be read, when it has no message for the
    // vehicle, or when that message cannot be parsed. The orders are then read without a sent
    // letter to compare with.
    manifeste m;
    const QString dossier = dossier_courrier(dossier_jeu, tour);
    if (!lire_manifeste(lire_borne(fichier_manifeste(dossier), octets_manifeste_max), m))
        return {};
    for (const message_manifeste& x : m.messages)
        if (x.vehicule == vehicule)
            if (const auto e = lire_entete(lire_borne(QDir(dossier).filePath(x.fichier), octets_reponse_max)))
                return e->texte.split(QLatin1Char('\n'));
    return {};
}

// The pointer leads into the given vector, and a decision keeps it as qui; the players must not be
// added to or reordered while decisions are in use.
const joueur* joueur_de_vehicule(const std::vector<joueur>& joueurs, const QString& vehicule)
{
    for (const joueur& j : joueurs)
        if (QString::fromStdString(j.vehicule) == vehicule)
            return &j;
    return nullptr;
}

const joueur* joueur_d_adresse(const std::vector<joueur>& joueurs, const QString& adresse)
{
    for (const joueur& j : joueurs)
        if (QString::fromStdString(j.adresse).compare(adresse, Qt::CaseInsensitive) == 0)
            return &j;
    return nullptr;
}

// What became of one message of the box.
struct decision {
    bool de_la_partie = false;
    const joueur* qui = nullptr; // whose thread or code
    int tour = 0;
    ordres_joueur ordres;
    QString joueur_affiche, vehicule_affiche;
    // The faults his answer gives when the record's would tell him of
    // another player (whose thread he answered).
    QStringList fautes_pour_lui;
    // From no player's address: kept and shown to the referee, never
    // answered (an answer would tell a stranger of the game and its players).
    bool sans_reponse = false;
};

QString quand(qint64 ms)
{
    // Uses the machine's local time and pads the minutes to two digits, as in "du 5 à 14 h 07".
    // The words are made to follow "vos ordres".
    const QDateTime d = QDateTime::fromMSecsSinceEpoch(ms);
    return QStringLiteral("du %1 à %2 h %3")
        .arg(d.date().day())
        .arg(d.time().hour())
        .arg(d.time().minute(), 2, 10, QLatin1Char('0'));
}

std::vector<std::string> noms_vehicules(const jeu& j)
{
    std::vector<std::string> r;
    for (const zepion& v : j.voitures)
        r.push_back(v.Notes());
    return r;
}

// Counts from 1, the numbering verifier_ordres_joueur expects; 0 means that no vehicle has this
// name, and must not be passed on as an index.
int indice_vehicule(const std::vector<std::string>& noms, const QString& vehicule)
{
    for (size_t k = 0; k < noms.size(); ++k)
        if (QString::fromStdString(noms[k]) == vehicule)
            return static_cast<int>(k) + 1;
    return 0;
}

// The orders of a reply, every text it holds read.
ordres_joueur lire_ordres_reponse(const message_recu& m, const formulaire& f, const std::vector<std::string>& noms)
{
    // The lines of all the texts are strung together before the check, so one fault in any text
    // fails the whole message. Taking, merging and displaying share this function, which keeps
    // their readings of one archive alike.
    std::vector<ligne_recue> lignes;
    for (const texte_recu& t : m.textes) {
        const std::vector<ligne_recue> l = lignes_ordres(t, f);
        lignes.insert(lignes.end(), l.begin(), l.end());
    }
    return verifier_ordres_joueur(lignes, noms, indice_vehicule(noms, f.vehicule));
}

QString texte_reponse(const decision& d, const message_recu& m, const QString& remplace, const QString& avertissement,
                      const QString& arbitre)
{
    QString t = QStringLiteral("Bonjour,\n\n");
    const QString v = d.vehicule_affiche;
    if (d.ordres.etat == ordres_joueur::issue::valide) {
        t += QStringLiteral("Ordres reçus pour %1, tour %2.\n\n").arg(v).arg(d.tour);
        if (!remplace.isEmpty())
            t += QStringLiteral("Ils remplacent vos ordres %1.\n\n").arg(remplace);
        t += QStringLiteral("Voici ce qui sera joué :\n");
        int phase = 0;
        // A heading is written when the phase number changes, so the pairs must come grouped by
        // phase: (1, a), (1, b), (3, c) gives "phase 1", a, b, "phase 3", c. The assignment inside
        // arg() also remembers the phase just written.
        for (const auto& [n, l] : d.ordres.lignes) {
            if (n != phase)
                t += QStringLiteral("phase %1\n").arg(phase = n);
            t += QStringLiteral("  %1\n").arg(l);
        }
        // The hash covers the rewritten text, with the phase line and vehicle names that were
        // added, and newline endings. It is therefore not the hash recorded in recus.txt, which is
        // that of the whole message.
        t += QStringLiteral("\nSHA-256 du texte accepté : %1\n").arg(QString::fromLatin1(sha256(d.ordres.texte.toUtf8())));
    } else if (d.ordres.etat == ordres_joueur::issue::a_corriger) {
        t += QStringLiteral("Vos ordres pour %1, tour %2, ne peuvent pas être joués :\n").arg(v).arg(d.tour);
        for (const QString& f : d.ordres.fautes)
            t += QStringLiteral("  - %1\n").arg(f);
        t += QStringLiteral("\nRenvoyez tous vos ordres du tour, corrigés, en répondant à ce message.\n");
    } else if (d.ordres.etat == ordres_joueur::issue::en_retard) {
        t += QStringLiteral("Vos ordres pour %1, tour %2, ont été reçus après l'échéance : l'arbitre décidera.\n")
                 .arg(v)
                 .arg(d.tour);
    } else {
        t += QStringLiteral("Votre message n'a pas été pris comme des ordres :\n");
        for (const QString& f : d.ordres.fautes)
            t += QStringLiteral("  - %1\n").arg(f);
        t += QStringLiteral("\nRépondez au message du tour en cours, depuis l'adresse inscrite pour votre véhicule.\n");
    }
    if (!avertissement.isEmpty())
        t += QLatin1Char('\n') + avertissement + QLatin1Char('\n');
    (void)m;
    // Two dashes and a space on their own line are the usual mark of a mail signature; the
    // trailing space is part of it.
    t += QStringLiteral("\n-- \n%1\n").arg(arbitre);
    return t;
}

// What every step of a reading shares: the game, the settings, the turn
// the replies answer and what was sent for it.
struct contexte_releve {
    // The first three members are references, filled by position in relever_courrier: they must
    // stay first and in this order, and what they refer to must outlive the context.
    const jeu& j;
    const preferences_courrier& prefs;
    const options_releve& o;
    std::vector<joueur> joueurs;
    int tour = 1;
    QString racine;
    QByteArray secret;
    bool a_secret = false;
    std::map<QByteArray, envoye> prepares;
    std::vector<std::string> noms;
    QString dossier_recus;
};

// Whose reply a message is: the player whose turn mail it answers (its
// thread) or whose code its subject carries. None for a message that is
// not this game's, and for the referee's own mail (a copy of a turn mail,
// an answer), which carries a player's code too.
std::optional<decision> de_qui(const contexte_releve& c, const message_recu& m)
{
    // The referee's address alone is not enough to set a message aside: when it is also a player's
    // address, the message goes on to be matched, so a referee who plays can send his orders.
    if (c.prepares.count(m.message_id)
        || (!c.prefs.arbitre.adresse.isEmpty() && m.de.compare(c.prefs.arbitre.adresse, Qt::CaseInsensitive) == 0
            && !joueur_d_adresse(c.joueurs, m.de)))
        return std::nullopt;
    decision d;
    for (const QByteArray& id : m.repond_a) {
        const auto e = c.prepares.find(id);
        // The assignment in the condition is meant: if the vehicle of that mail has no player any
        // more, qui stays null and the search goes on with the next identifier. The turn is that
        // of the mail answered, which may be past.
        if (e != c.prepares.end() && (d.qui = joueur_de_vehicule(c.joueurs, e->second.vehicule))) {
            d.tour = e->second.tour;
            break;
        }
    }
    // Tried only when the thread gave nobody, for instance when a player wrote a new message with
    // the old subject. The subject holds no name: the code is computed again for each player with
    // the turn it announces, and the one that agrees tells who it is.
    if (!d.qui && c.a_secret)
        if (const auto code = lire_code_sujet(m.sujet))
            for (const joueur& x : c.joueurs)
                if (code_sujet(c.secret, code->tour, QString::fromStdString(x.vehicule)) == code->code) {
                    d.qui = &x;
                    d.tour = code->tour;
                }
    if (!d.qui)
        return std::nullopt;
    d.joueur_affiche = QString::fromStdString(d.qui->nom);
    d.vehicule_affiche = QString::fromStdString(d.qui->vehicule);
    return d;
}

// His orders, or why the message is refused: from another address than
// his, for another turn, or past the deadline.
void juger(const contexte_releve& c, const message_recu& m, const message_boite& mb, decision& d)
{
    // The tests go from the sender to the turn to the orders, and the first that fails decides: a
    // message from a wrong address is refused without its orders being read.
    const QString vehicule = QString::fromStdString(d.qui->vehicule);
    if (m.de.compare(QString::fromStdString(d.qui->adresse), Qt::CaseInsensitive) != 0) {
        d.ordres.etat = ordres_joueur::issue::refuse;
        // The sender, not the owner of the thread, is recorded as the player. Another player gets
        // a wording that does not name the owner; an unknown address is shown as the name and
        // marked to get no answer. The vehicle kept for an unknown address is still the thread's,
        // so readers of the records must compare the player as well.
        if (const joueur* autre = joueur_d_adresse(c.joueurs, m.de)) {
            d.joueur_affiche = QString::fromStdString(autre->nom);
            d.vehicule_affiche = QString::fromStdString(autre->vehicule);
            d.fautes_pour_lui << QStringLiteral("ce message répond au courrier d'un autre joueur que vous");
        } else {
            d.joueur_affiche = m.de;
            d.sans_reponse = true;
        }
        d.ordres.fautes << QStringLiteral("ce message répond au courrier de %1 (%2), mais vient de « %3 », qui "
                                          "n'est pas son adresse")
                               .arg(QString::fromStdString(d.qui->nom), vehicule, m.de);
    } else if (d.tour != c.tour) {
        d.ordres.etat = ordres_joueur::issue::refuse;
        d.ordres.fautes << QStringLiteral("ce message répond au courrier du tour %1 ; le tour en cours est le %2")
                               .arg(d.tour)
                               .arg(c.tour);
    } else {
        const formulaire f{vehicule, c.tour, lettre_envoyee(c.j.dossier, c.tour, vehicule)};
        d.ordres = lire_ordres_reponse(m, f, c.noms);
        // The time that counts is the arrival in the box, not the date the sender's message bears.
        // A message arriving exactly at the limit is on time, and an invalid limit means there is
        // none. Lateness replaces whatever verdict the orders had, faults included.
        if (c.o.limite.isValid() && mb.arrivee > c.o.limite) {
            d.ordres.etat = ordres_joueur::issue::en_retard;
            d.ordres.fautes = QStringList{QStringLiteral("reçus après l'échéance : l'arbitre décidera")};
        }
    }
}

// His answer, on the message's thread.
QByteArray composer_reponse(const contexte_releve& c, const message_recu& m, const decision& d,
                            const std::vector<recu>& recus)
{
    QString remplace, avertissement;
    // recus does not hold the present message yet. Later records overwrite remplace, so it ends as
    // the arrival of the latest valid message taken before this one.
    for (const recu& x : recus)
        if (x.tour == c.tour && x.vehicule == d.vehicule_affiche && x.joueur == d.joueur_affiche) {
            if (x.issue == QLatin1String("valide"))
                remplace = quand(x.arrivee);
            // Compares the dates the messages bear: with one dated 10:00 already taken, one dated
            // 9:00 gets the warning. A record without a date holds 0 and so raises none.
            if (m.date.isValid() && x.date > m.date.toMSecsSinceEpoch())
                avertissement = QStringLiteral("Attention : ce message est arrivé après un autre de vous, mais "
                                               "porte une date antérieure ; c'est le dernier arrivé qui compte.");
        }
    lettre l;
    l.de = c.prefs.arbitre;
    l.a = {QString(), m.de};
    l.sujet = m.sujet.startsWith(QLatin1String("Re:"), Qt::CaseInsensitive) ? m.sujet : QStringLiteral("Re: ") + m.sujet;
    // A copy, so that the softer wording goes into the answer while d keeps the full reason for
    // the record and the referee.
    decision pour_lui = d;
    if (!d.fautes_pour_lui.isEmpty())
        pour_lui.ordres.fautes = d.fautes_pour_lui;
    l.texte = texte_reponse(pour_lui, m, d.ordres.etat == ordres_joueur::issue::valide ? remplace : QString(), avertissement,
                            c.prefs.arbitre.nom.isEmpty() ? c.prefs.arbitre.adresse : c.prefs.arbitre.nom);
    l.en_reponse_a = m.message_id;
    // Mail programs file an answer by its references: the identifiers the message answered come
    // first, then its own when it has one.
    l.references = m.repond_a;
    if (!m.message_id.isEmpty())
        l.references << m.message_id;
    return composer_message(l);
}

// Takes a message: archived byte for byte, its answer written beside it
// (sent later, and only once), recorded, then marked in the Maildir, in
// that order, so that nothing is marked taken that is not kept.
resultat prendre(partie& p, const contexte_releve& c, const message_recu& m, const message_boite& mb,
                 const QByteArray& sha, const decision& d, std::vector<recu>& recus, bilan& b)
{
    if (const resultat r = creer_dossiers(c.racine, c.dossier_recus); !r)
        return r;
    // Numbers the files within the turn from the records: with two already recorded, the next is
    // "003-" and the vehicle's name. A run stopped before recus.txt was written therefore gives
    // the same number again.
    int n = 1;
    for (const recu& x : recus)
        n += x.tour == c.tour;
    const QString base =
        QStringLiteral("%1-%2").arg(n, 3, 10, QLatin1Char('0')).arg(nom_fichier_sur(d.vehicule_affiche.toStdString()));
    const QString archive = QDir(c.dossier_recus).filePath(base + QStringLiteral(".eml"));
    if (const resultat r = ecrire_octets_dans(c.racine, archive, mb.octets); !r)
        return r;
    b.ecrits << archive;
    if (!d.sans_reponse) {
        // Composed before the new record joins recus; otherwise the message would find itself
        // there and be told that it replaces its own orders.
        const QString fichier_reponse = QDir(c.dossier_recus).filePath(base + QStringLiteral(".reponse.eml"));
        if (const resultat r = ecrire_octets_dans(c.racine, fichier_reponse, composer_reponse(c, m, d, recus)); !r)
            return r;
        b.ecrits << fichier_reponse;
    }

    recu x;
    // The record goes under the turn being collected, even when the message answered an older one;
    // the turn it answered is named in its reason.
    x.tour = c.tour;
    x.sha = sha;
    x.archive = QDir(c.racine).relativeFilePath(archive);
    x.joueur = d.joueur_affiche;
    x.vehicule = d.vehicule_affiche;
    x.issue = texte_issue(d.ordres.etat);
    // Several faults are joined by " ; ", which champ turns into " , " in the file and in the
    // output, so they stay one field.
    x.raison = d.ordres.etat == ordres_joueur::issue::valide ? QString() : d.ordres.fautes.join(QStringLiteral(" ; "));
    x.arrivee = mb.arrivee.toMSecsSinceEpoch();
    x.date = m.date.isValid() ? m.date.toMSecsSinceEpoch() : 0;
    recus.push_back(x);
    // The whole file is written again from the list, not appended to, so recus must hold the
    // records of every turn and not just the current one.
    QByteArray tout;
    for (const recu& y : recus)
        tout += ligne_recu(y);
    if (const resultat r = ecrire_octets_dans(c.racine, fichier_recus(c.j.dossier), tout); !r)
        return r;
    // The journal's line is the history; recus.txt, which no take-up sets
    // aside, stays what decides what was taken.
    p.noter_recu(x.joueur, x.vehicule, x.issue.toStdString(), x.archive);
    // A warning is enough here: the record is written, and the next run knows the message by its
    // hash and tries the mark again.
    if (const resultat r = marquer_vu(c.prefs.boite, mb); !r)
        b.avertissements << r.message;
    b.sortie += QStringLiteral("recu;%1;%2;%3;%4\n").arg(champ(x.joueur), champ(x.vehicule), x.issue, champ(x.raison));
    return resultat::succes();
}

// SHA256SUMS over what the turn's folder of replies holds.
void ecrire_sommes_recus(const contexte_releve& c, bilan& b)
{
    // The folder is made by the first message taken, so a turn without replies has none and gets
    // no checksum file.
    if (!QFileInfo(c.dossier_recus).isDir())
        return;
    QByteArray sommes;
    // The pattern takes the answers along with the archived messages. Sorting by name keeps the
    // file stable, and a hash, two spaces and a name make the form sha256sum checks.
    for (const QString& f : QDir(c.dossier_recus).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
        sommes += sha256(lire_borne(QDir(c.dossier_recus).filePath(f), octets_reponse_max)) + "  " + f.toUtf8() + '\n';
    if (const resultat r = ecrire_octets_dans(c.racine, QDir(c.dossier_recus).filePath(QStringLiteral("SHA256SUMS")), sommes);
        !r)
        b.echouer(r.message);
}

// The last valid orders of each player, merged by phase in the vehicles'
// order, as the game's ordres.txt (the previous kept as its .bak).
void rassembler_ordres(const contexte_releve& c, const std::vector<recu>& recus, bilan& b)
{
    // Holds the last valid orders by vehicle. Records come in the order of taking, so a later
    // valid message replaces the whole of an earlier one, while a faulty or late one leaves it in
    // force.
    std::map<QString, std::vector<std::pair<int, QString>>> derniers;
    for (const recu& x : recus) {
        if (x.tour != c.tour || x.issue != QLatin1String("valide"))
            continue;
        const auto m = lire_message_recu(lire_borne(QDir(c.racine).filePath(x.archive), octets_reponse_max));
        if (!m)
            continue;
        // The orders are checked again from the archive, against the vehicles the game has now; if
        // they no longer pass, the earlier valid ones stay.
        const ordres_joueur oj =
            lire_ordres_reponse(*m, {x.vehicule, c.tour, lettre_envoyee(c.j.dossier, c.tour, x.vehicule)}, c.noms);
        if (oj.etat == ordres_joueur::issue::valide)
            derniers[x.vehicule] = oj.lignes;
    }
    int phase_max = 0;
    for (const auto& [v, lignes] : derniers)
        for (const auto& [n, l] : lignes)
            phase_max = std::max(phase_max, n);
    QString texte = QStringLiteral("# Tour %1, ordres reçus par courrier\n").arg(c.tour);
    // Each phase up to the highest gets its heading, even an empty one. If A orders in phases 1
    // and 3 and B in phase 1, the text runs: phase 1, A, B, phase 2, phase 3, A.
    for (int n = 1; n <= phase_max; ++n) {
        texte += QStringLiteral("phase %1\n").arg(n);
        for (const std::string& nom : c.noms) {
            const auto e = derniers.find(QString::fromStdString(nom));
            if (e != derniers.end())
                for (const auto& [k, l] : e->second)
                    if (k == n)
                        texte += l + QLatin1Char('\n');
        }
    }
    texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString ordres = c.j.chemin(QStringLiteral("ordres.txt"));
    if (const resultat r = ecrire_octets_dans(c.racine, ordres, vers_cp1252(texte.toStdString()), copie::garder); !r)
        b.echouer(r.message);
    else
        b.ecrits << ordres;
}

// The answers not sent yet, each recorded before it goes.
void envoyer_reponses(partie& p, const contexte_releve& c, const std::vector<recu>& recus, bilan& b)
{
    registre_envois registre(c.j.dossier);
    const registre_envois::etat deja = registre.lire(c.tour);
    std::vector<message_envoyable> a_envoyer;
    // Each answer's file from the game folder and its Message-ID, for its
    // journal line.
    std::map<QString, std::pair<QString, QByteArray>> notes;
    // Goes through all the records of the turn, not just those of this run, so answers prepared by
    // a run that did not send them go now.
    for (const recu& x : recus) {
        if (x.tour != c.tour)
            continue;
        // Takes off the four characters of ".eml": "003-x.eml" leads to "003-x.reponse.eml", the
        // name prendre gave the answer.
        const QString reponse = QDir(c.racine).filePath(x.archive).chopped(4) + QStringLiteral(".reponse.eml");
        // This name is the answer's key in the registry and in notes. It must stay the same from
        // run to run, or answers already sent would go again.
        const QString nom = QStringLiteral("recus/") + QFileInfo(reponse).fileName();
        if (deja.envoyes.contains(nom) || deja.douteux.contains(nom))
            continue;
        const QByteArray octets = lire_borne(reponse, octets_reponse_max);
        // Also the normal case for a message from an unknown address, for which prendre wrote no
        // answer file.
        if (octets.isEmpty())
            continue;
        const std::optional<message_recu> lu = lire_message_recu(octets);
        notes[nom] = {QDir(c.racine).relativeFilePath(reponse), lu ? lu->message_id : QByteArray()};
        a_envoyer.push_back({nom, x.joueur, octets});
    }
    conduite_envoi conduite;
    conduite.delai_ms = c.prefs.delai_envoi * 1000;
    const auto avant = [&](const message_envoyable& m) { return registre.debut(c.tour, m.fichier, m.octets); };
    const auto apres = [&](const envoi_joueur& e) {
        // The attempt is over by now, so a registry that cannot be written gives a warning;
        // whether the answer left is judged from e.issue alone.
        if (const resultat r = registre.fin(c.tour, e.fichier, e.issue.ok); !r)
            b.avertissements << r.message;
        const auto& [fichier, message_id] = notes[e.fichier];
        p.noter_reponse(e.joueur, fichier, message_id, e.issue.ok);
        if (e.issue.ok)
            b.envoyes << e.joueur;
        else
            b.echouer(QStringLiteral("La réponse à %1 n'est pas partie : %2").arg(e.joueur, e.issue.raison));
    };
    (void)envoyer_messages(a_envoyer, c.prefs.commande, apres, conduite, avant);
}

} // namespace

QString fichier_recus(const QString& dossier_jeu)
{
    return QDir(dossier_jeu.isEmpty() ? QStringLiteral(".") : dossier_jeu).filePath(QStringLiteral("courrier/recus.txt"));
}

releve_tour lire_releve(const partie& p)
{
    releve_tour r;
    const jeu& j = p.le_jeu();
    const QString racine = j.dossier.isEmpty() ? QDir::currentPath() : j.dossier;
    std::vector<joueur> joueurs;
    // An unreadable list of players does not stop the reading: the error is kept in the result for
    // the caller to show.
    if (const resultat e = lire_joueurs(fichier_joueurs(j.dossier), joueurs); !e)
        r.erreur = e.message;
    r.tour = tour_courrier(lire_journal(fichier_journal(j.dossier)));
    const std::vector<std::string> noms = noms_vehicules(j);
    const std::vector<recu> recus = lire_recus(j.dossier);
    for (const joueur& x : joueurs) {
        recus_joueur rj;
        rj.joueur = QString::fromStdString(x.nom);
        rj.vehicule = QString::fromStdString(x.vehicule);
        rj.indice_vehicule = indice_vehicule(noms, rj.vehicule);
        const formulaire f{rj.vehicule, r.tour, lettre_envoyee(j.dossier, r.tour, rj.vehicule)};
        for (const recu& y : recus) {
            // A message from another address on his thread is not his.
            if (y.tour != r.tour || y.vehicule != rj.vehicule || y.joueur != rj.joueur)
                continue;
            // Each later message overwrites the outcome, time, reason and text, while valides
            // changes only with another valid one. After a valid message and then a faulty one,
            // the row shows the faulty verdict beside the orders still in force.
            ++rj.messages;
            rj.issue = y.issue;
            rj.arrivee = QDateTime::fromMSecsSinceEpoch(y.arrivee);
            rj.raison = y.raison;
            // Cleared before the archive is read, so that a message that cannot be read does not
            // show the text of the one before.
            rj.texte.clear();
            const auto m = lire_message_recu(lire_borne(QDir(racine).filePath(y.archive), octets_reponse_max));
            if (!m)
                continue;
            for (const texte_recu& t : m->textes)
                for (const ligne_recue& l : lignes_ordres(t, f))
                    rj.texte << l.texte;
            // The index must be tested first: 0 would make verifier_ordres_joueur throw.
            if (y.issue == QLatin1String("valide") && rj.indice_vehicule > 0) {
                const ordres_joueur o = lire_ordres_reponse(*m, f, noms);
                if (o.etat == ordres_joueur::issue::valide) {
                    rj.valides = o.lignes;
                    rj.arrivee_valides = rj.arrivee;
                }
            }
        }
        r.joueurs.push_back(rj);
    }
    // What came from no player: no player's row would show it.
    if (r.erreur.isEmpty())
        for (const recu& y : recus) {
            if (y.tour != r.tour)
                continue;
            // Both name and vehicle must agree. A message from an unknown address bears that
            // address as its name, so it matches nobody and is listed apart. With an unreadable
            // list of players every record would look foreign, hence the test on erreur above.
            const bool sien = std::any_of(joueurs.begin(), joueurs.end(), [&](const joueur& x) {
                return QString::fromStdString(x.nom) == y.joueur && QString::fromStdString(x.vehicule) == y.vehicule;
            });
            if (!sien)
                r.etrangers.push_back({y.joueur, y.vehicule, QDateTime::fromMSecsSinceEpoch(y.arrivee), y.raison, y.archive});
        }
    return r;
}

bilan relever_courrier(partie& p, const preferences_courrier& prefs, const options_releve& o)
{
    bilan b;
    const jeu& j = p.le_jeu();
    if (prefs.boite.isEmpty())
        return b.echouer(QStringLiteral("La boîte aux lettres n'est pas réglée : aucun message n'a été relevé. "
                                        "Réglez-la dans la fenêtre « Joueurs… » (ou, sans fenêtre, par "
                                        "VORLAN_BOITE)."));
    // Taking a message and answering it are recorded in the game's folder:
    // only the run that holds the game (its journal) may do it, so that two
    // runs never take or answer a message twice.
    if (!p.journal().ouvert())
        return b.echouer(QStringLiteral("Les réponses des joueurs n'ont pas été relevées : le journal de la partie "
                                        "n'est pas ouvert (une autre fenêtre ou un autre Vorlan tient la partie)."));
    // The turn must be known before the prepared messages and the folder of replies, which are
    // both derived from it.
    contexte_releve c{j, prefs, o};
    if (const resultat r = lire_joueurs(fichier_joueurs(j.dossier), c.joueurs); !r)
        return b.echouer(r.message);
    // The replies answer the turn whose mail went: in a turn just begun
    // where nothing has moved, the one that ended.
    c.tour = tour_courrier(lire_journal(fichier_journal(j.dossier)));
    c.racine = j.dossier.isEmpty() ? QDir::currentPath() : j.dossier;
    // A missing secret is no failure: subject codes are then not tried, and replies are matched by
    // their thread alone.
    c.a_secret = secret_courrier(j.dossier, c.secret, false).ok;
    c.prepares = messages_prepares(j.dossier, c.tour);
    c.noms = noms_vehicules(j);
    c.dossier_recus = QDir(dossier_courrier(j.dossier, c.tour)).filePath(QStringLiteral("recus"));

    lecture_boite boite;
    if (const resultat r = lire_boite(prefs.boite, boite, octets_reponse_max); !r)
        return b.echouer(r.message);
    b.avertissements << boite.avertissements;

    std::vector<recu> recus = lire_recus(j.dossier);
    // Holds the hashes of every turn's records and of the messages taken below, so the same bytes
    // found twice in the box, or left from an earlier turn, are taken once.
    QSet<QByteArray> pris;
    for (const recu& x : recus)
        pris.insert(x.sha);
    bool nouveaux_valides = false;
    for (const message_boite& mb : boite.messages) {
        const QByteArray sha = sha256(mb.octets);
        if (pris.contains(sha)) {
            // Taken by a run stopped before it could mark it.
            if (!mb.vu())
                if (const resultat r = marquer_vu(prefs.boite, mb); !r)
                    b.avertissements << r.message;
            continue;
        }
        const std::optional<message_recu> m = lire_message_recu(mb.octets);
        // A message that cannot be parsed stays unmarked and unrecorded, and is looked at again by
        // the next run.
        if (!m)
            continue;
        std::optional<decision> d = de_qui(c, *m);
        if (!d)
            continue; // not this game's: left as it is
        juger(c, *m, mb, *d);
        if (const resultat r = prendre(p, c, *m, mb, sha, *d, recus, b); !r)
            return b.echouer(r.message);
        pris.insert(sha);
        nouveaux_valides = nouveaux_valides || d->ordres.etat == ordres_joueur::issue::valide;
    }
    ecrire_sommes_recus(c, b);
    // Without new valid orders ordres.txt is left as it stands, along with any change made to it
    // by hand.
    if (nouveaux_valides)
        rassembler_ordres(c, recus, b);
    if (o.repondre)
        envoyer_reponses(p, c, recus, b);
    // prendre adds exactly one line for each message taken, and champ keeps newlines out of its
    // fields, so counting them counts the messages, refused and late ones included.
    const int n = static_cast<int>(b.sortie.count(QLatin1Char('\n')));
    b.legende = n == 0 ? QStringLiteral("Aucune réponse nouvelle des joueurs.")
                       : QStringLiteral("%1 %2 des joueurs %3.").arg(n).arg(n > 1 ? QStringLiteral("réponses") : QStringLiteral("réponse"),
                                                                       n > 1 ? QStringLiteral("relevées") : QStringLiteral("relevée"));
    return b;
}

} // namespace vorlan
