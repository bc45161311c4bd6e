/*
 * Records which messages were prepared for a turn and from which point of the journal, then
 * decides before a sending which of them may still go. manifeste_du_journal takes the journal's
 * present, ecrire_manifeste and lire_manifeste carry it to and from a text of ";" fields, and
 * verifier_manifeste compares it with the folder and the journal as they now stand. A fault in the
 * manifest or a journal that has moved on refuses the whole folder; a fault in one message refuses
 * that message alone.
 */
#include "courrier/manifeste.h"

#include "courrier/tour_vu.h"
#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace vorlan {

namespace {

// The leading "#" matters: lire_manifeste passes over such lines, so this one is for human readers
// only.
constexpr const char* entete = "# Vorlan : le courrier préparé, vérifié avant chaque envoi";
// A message is a few megabytes at most; a manifest a line a player.
constexpr qint64 octets_message_max = qint64(256) << 20;
constexpr qint64 octets_manifeste_max = qint64(4) << 20;

// The whole file, when it is no larger than `max` bytes.
resultat lire_borne(const QString& nom, qint64 max, QByteArray& octets)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return resultat::echec(QStringLiteral("« %1 » ne peut pas être lu.").arg(QDir::toNativeSeparators(nom)));
    if (f.size() > max)
        return resultat::echec(QStringLiteral("« %1 » est trop grand pour être un fichier du courrier.")
                                   .arg(QDir::toNativeSeparators(nom)));
    // The read has its own bound, so a file that grows after the size test still cannot bring in
    // more than max + 1 bytes.
    octets = f.read(max + 1);
    return resultat::succes();
}

QByteArray sha256(const QByteArray& octets)
{
    // toHex gives 64 lower-case digits, the length lire_manifeste requires and the form
    // verifier_manifeste compares as it stands.
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex();
}

// Whether an event may have moved a piece: a move, a load, a take-up, a
// phase undone.
bool peut_bouger(const evenement& e)
{
    return e.est_mouvement() || e.type == type_evenement::chargement || e.type == type_evenement::reprise
           || e.type == type_evenement::phase || e.type == type_evenement::debut;
}

// Pieces are matched by their place in the list, and poses compared without tolerance. That suits
// perime, where both lists come from replaying the same events.
bool memes_poses(const std::vector<piece_journal>& a, const std::vector<piece_journal>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pose.x != b[i].pose.x || a[i].pose.y != b[i].pose.y || a[i].pose.a != b[i].pose.a)
            return false;
    return true;
}

// Why the journal's present is no longer the one the mail was prepared
// for; empty when it is.
QString perime(const manifeste& m, const journal_lu& journal)
{
    if (m.tour != tour_courrier(journal))
        return QStringLiteral("le courrier a été préparé pour le tour %1 et le journal en est au tour %2")
            .arg(m.tour)
            .arg(journal.tour_en_cours());
    // k is the index of the last event the mail knew, -1 when there was none. The time is compared
    // as well as the number, so another event that now bears the same number is not taken for it.
    int k = m.evenement == 0 ? -1 : indice_du_numero(journal.evenements, m.evenement);
    if (m.evenement != 0 && (k < 0 || journal.evenements[size_t(k)].quand != m.quand))
        return QStringLiteral("le journal ne contient plus l'événement après lequel le courrier a été préparé");
    // Prepared before the game had a journal: from the pieces as the game's
    // files held them, which the first session's start records.
    if (m.evenement == 0 && !journal.evenements.empty() && journal.evenements.front().type == type_evenement::debut)
        k = 0;
    // Two replays in one pass: maintenant receives every event, alors only those up to k. With k
    // at 4, events 0 to 4 go to both, and a move at index 5 ends the check at once, even if a
    // later one would bring the piece back.
    etat_pieces alors, maintenant;
    for (int i = 0; i < static_cast<int>(journal.evenements.size()); ++i) {
        const evenement& e = journal.evenements[size_t(i)];
        appliquer_evenement(e, maintenant);
        if (i <= k)
            appliquer_evenement(e, alors);
        // A new session that starts where the pieces stood moves nothing.
        else if (peut_bouger(e) && e.type != type_evenement::debut)
            return QStringLiteral("une pièce a bougé après sa préparation (ligne %1 du journal)").arg(e.ligne);
    }
    // Reached when no event after k was of a moving kind other than a session start. This catches
    // a new session whose start records the pieces elsewhere.
    if (!memes_poses(alors.voitures, maintenant.voitures) || !memes_poses(alors.decors, maintenant.decors))
        return QStringLiteral("les pièces ne sont plus où elles étaient à sa préparation");
    return {};
}

QString champ(const QString& s)
{
    // Names never hold ";" or a line end (joueurs.txt, the vehicle files).
    QString r = s;
    // A ";" would add a field and a line end would cut the record in two, and lire_manifeste
    // counts both. They are replaced, not escaped, so such a name would not read back as it was.
    r.replace(QLatin1Char(';'), QLatin1Char(',')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r.replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

QString fichier_manifeste(const QString& dossier)
{
    return QDir(dossier).filePath(QStringLiteral("manifeste.txt"));
}

manifeste manifeste_du_journal(const journal_lu& journal)
{
    manifeste m;
    m.tour = tour_courrier(journal);
    // With an empty journal the number and time stay 0, which perime reads as prepared before any
    // event. The messages are left for the caller to add.
    if (!journal.evenements.empty()) {
        m.evenement = journal.evenements.back().numero;
        m.quand = journal.evenements.back().quand;
    }
    return m;
}

QByteArray ecrire_manifeste(const manifeste& m)
{
    QByteArray t = QByteArray(entete) + '\n';
    t += "tour;" + QByteArray::number(m.tour) + '\n';
    t += "evenement;" + QByteArray::number(m.evenement) + ';' + QByteArray::number(m.quand) + '\n';
    // The Message-ID is written with its separator or not at all, since lire_manifeste takes six
    // fields but refuses an empty seventh. The hash and the Message-ID are written as they are,
    // without champ.
    for (const message_manifeste& x : m.messages)
        t += "message;" + champ(x.fichier).toUtf8() + ';' + x.sha256 + ';' + champ(x.vehicule).toUtf8() + ';'
             + champ(x.joueur).toUtf8() + ';' + champ(x.adresse).toUtf8()
             + (x.message_id.isEmpty() ? QByteArray() : ';' + x.message_id) + '\n';
    return t;
}

resultat lire_manifeste(const QByteArray& octets, manifeste& m)
{
    m = {};
    const QList<QByteArray> lignes = octets.split('\n');
    // Set once each line has been read soundly. A second "tour" or "evenement" line then matches
    // no branch, leaves ok false and is refused, as an unknown keyword is.
    bool tour = false, evenement = false;
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QByteArray& l = lignes[n];
        const auto faute = [&] { return resultat::echec(QStringLiteral("Manifeste du courrier illisible à la ligne %1.").arg(n + 1)); };
        // The text ends with a line end, so the split leaves an empty last piece that must not
        // count as a fault.
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        const QList<QByteArray> c = l.split(';');
        bool ok = false;
        if (c[0] == "tour" && c.size() == 2 && !tour) {
            m.tour = c[1].toInt(&ok);
            tour = ok;
        } else if (c[0] == "evenement" && c.size() == 3 && !evenement) {
            bool ok2 = false;
            m.evenement = c[1].toLongLong(&ok);
            m.quand = c[2].toLongLong(&ok2);
            evenement = ok = ok && ok2;
        } else if (c[0] == "message" && (c.size() == 6 || c.size() == 7) && c[2].size() == 64) {
            // The Message-ID came later, as a seventh field: older
            // manifests read as they were.
            m.messages.push_back({QString::fromUtf8(c[1]), c[2], QString::fromUtf8(c[3]), QString::fromUtf8(c[4]),
                                  QString::fromUtf8(c[5]), c.size() == 7 ? c[6] : QByteArray()});
            // The file name is joined to the folder by verifier_manifeste, so one with a slash is
            // refused. The Message-ID is kept bare, hence no space or "<".
            ok = !m.messages.back().fichier.contains(QLatin1Char('/'))
                 && (c.size() == 6 || (!c[6].isEmpty() && !c[6].contains(' ') && !c[6].contains('<')));
        }
        if (!ok)
            return faute();
    }
    if (!tour || !evenement)
        return resultat::echec(QStringLiteral("Manifeste du courrier incomplet : le tour ou l'événement manque."));
    return resultat::succes();
}

verification_envoi verifier_manifeste(const QString& dossier, const journal_lu& journal)
{
    verification_envoi v;
    // For faults that concern the whole folder: nothing stays sendable, and a_preparer tells the
    // caller that only a new preparation helps. Refusals of single messages further down leave
    // that flag false.
    const auto refuser_tout = [&](const QString& raison) {
        v.envoyables.clear();
        v.a_preparer = true;
        v.refus << QStringLiteral("Le courrier de « %1 » ne peut pas être envoyé : %2. Préparez-le à nouveau.")
                       .arg(QDir::toNativeSeparators(dossier), raison);
        return v;
    };
    QByteArray octets;
    manifeste m;
    if (!QFile::exists(fichier_manifeste(dossier)))
        return refuser_tout(QStringLiteral("il n'a pas de manifeste"));
    if (const resultat r = lire_borne(fichier_manifeste(dossier), octets_manifeste_max, octets); !r)
        return refuser_tout(r.message);
    if (const resultat r = lire_manifeste(octets, m); !r)
        return refuser_tout(r.message);
    // Comes last of the checks on the whole folder because it needs a manifest already read, and
    // before any message file is opened.
    if (const QString raison = perime(m, journal); !raison.isEmpty())
        return refuser_tout(raison);

    QStringList listes;
    for (const message_manifeste& x : m.messages) {
        // Listed before the file is checked, so a message refused here is not named again by the
        // search for unlisted files.
        listes << x.fichier;
        QByteArray eml;
        const QString nom = QDir(dossier).filePath(x.fichier);
        if (!QFile::exists(nom))
            v.refus << QStringLiteral("« %1 » manque : il n'est pas envoyé.").arg(x.fichier);
        else if (const resultat r = lire_borne(nom, octets_message_max, eml); !r)
            v.refus << r.message;
        else if (sha256(eml) != x.sha256)
            v.refus << QStringLiteral("« %1 » a changé depuis sa préparation : il n'est pas envoyé.").arg(x.fichier);
        else
            v.envoyables.push_back({x.fichier, x.joueur, eml});
    }
    // Hidden files are searched too, so that every unlisted .eml is named. It only adds to refus:
    // the listed messages already accepted stay in envoyables, though ok() is then false.
    for (const QString& f : QDir(dossier).entryList({QStringLiteral("*.eml")}, QDir::Files | QDir::Hidden, QDir::Name))
        if (!listes.contains(f))
            v.refus << QStringLiteral("« %1 » n'a pas été préparé par Vorlan (il n'est pas au manifeste) : il n'est pas "
                                      "envoyé.")
                           .arg(f);
    return v;
}

} // namespace vorlan
