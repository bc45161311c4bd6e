/*
 * Keeps a game's deadline settings, the record of what was done at each turn's deadline, and the
 * time the mail was last read. The settings are a small file that is read and written whole. The
 * record only grows: each action appends one line through ajouter, and lire rebuilds a turn's
 * state by going through the lines in order, so a later line overrides or adds to an earlier one.
 * Reader and writers share no state in memory, only the file and its field positions, so a change
 * to a line's layout has to be made on both sides.
 */
#include "courrier/echeance.h"

#include "files/champs.h"
#include "files/dossier_sur.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace vorlan {

namespace {

// 64 KB for the settings, 8 MB for the record. Beyond them the settings give an error, while the
// record reads as an empty state.
constexpr qint64 octets_reglages_max = qint64(64) << 10;
constexpr qint64 octets_registre_max = qint64(8) << 20;

// An empty game folder means the current directory.
QString racine_de(const QString& dossier_jeu)
{
    return dossier_jeu.isEmpty() ? QDir::currentPath() : dossier_jeu;
}

// Local time to the second, with no offset; lire parses it back as local time.
QByteArray maintenant_iso()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
}

// Gives nothing for text that is not a whole number, or for one outside 0 to 43200 (thirty days).
// Zero passes here because a grace of 0 is valid; the reminders refuse it themselves.
std::optional<int> lire_minutes(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > minutes_echeance_max)
        return std::nullopt;
    return n;
}

} // namespace

QString fichier_reglages_echeance(const QString& dossier_jeu)
{
    return QDir(racine_de(dossier_jeu)).filePath(QStringLiteral("echeances.txt"));
}

// These words are written to the settings file and compared exactly when it is read, so changing
// one makes existing files fail at their "retard" line.
QString nom_politique(politique_retard p)
{
    switch (p) {
    case politique_retard::ordres_defaut:
        return QStringLiteral("ordres par défaut");
    case politique_retard::apercu_arbitre:
        return QStringLiteral("aperçu de l'arbitre");
    case politique_retard::attendre:
        break;
    }
    return QStringLiteral("attendre");
}

// The record's own words, free of accents and spaces. lire matches them byte for byte, so lines
// already written depend on them.
QString mot_politique(politique_retard p)
{
    switch (p) {
    case politique_retard::ordres_defaut:
        return QStringLiteral("ordres_defaut");
    case politique_retard::apercu_arbitre:
        return QStringLiteral("apercu_arbitre");
    case politique_retard::attendre:
        break;
    }
    return QStringLiteral("attendre");
}

// On failure `r` holds the defaults plus whatever the lines before the fault had set, so a caller
// should use it only on success. When a key is repeated, its last line wins.
resultat lire_reglages_echeance(const QString& fichier, reglages_echeance& r)
{
    r = {};
    QFile f(fichier);
    if (!f.exists())
        return resultat::succes();
    const QString nom = QDir::toNativeSeparators(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return resultat::echec(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(nom));
    if (f.size() > octets_reglages_max)
        return resultat::echec(QStringLiteral("Le fichier « %1 » dépasse %2 Ko : il n'est pas lu.")
                                   .arg(nom)
                                   .arg(octets_reglages_max >> 10));
    const QString texte = QString::fromStdString(depuis_cp1252(f.read(octets_reglages_max)));
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (int i = 0; i < lignes.size(); ++i) {
        const QString l = QString(lignes[i]).remove(QLatin1Char('\r')).trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        auto faute = [&](const QString& quoi) {
            return resultat::echec(QStringLiteral("« %1 », ligne %2 : %3.").arg(nom).arg(i + 1).arg(quoi));
        };
        const QStringList c = l.split(QLatin1Char(';'));
        const QString cle = c.front().trimmed();
        if (cle == QLatin1String("rappels")) {
            // The line replaces the default reminders instead of adding to them.
            r.rappels_minutes.clear();
            for (const QString& v : c.mid(1)) {
                // An empty list is written as "rappels;", whose one empty field is skipped here,
                // so "no reminders" survives a save and a reading.
                if (v.trimmed().isEmpty())
                    continue;
                const auto n = lire_minutes(v);
                if (!n || *n == 0)
                    return faute(QStringLiteral("« %1 » n'est pas un nombre de minutes de 1 à %2")
                                     .arg(v.trimmed())
                                     .arg(minutes_echeance_max));
                r.rappels_minutes.push_back(*n);
            }
            // Sorted first because std::unique only drops equal neighbours: "rappels;60;1440;60"
            // becomes 1440, 60.
            std::sort(r.rappels_minutes.begin(), r.rappels_minutes.end(), std::greater<>());
            r.rappels_minutes.erase(std::unique(r.rappels_minutes.begin(), r.rappels_minutes.end()),
                                    r.rappels_minutes.end());
        } else if (cle == QLatin1String("grace")) {
            // Exactly one value is accepted: "grace;10;" splits into three fields and is refused.
            const auto n = c.size() == 2 ? lire_minutes(c[1]) : std::nullopt;
            if (!n)
                return faute(QStringLiteral("la grâce est un nombre de minutes de 0 à %1").arg(minutes_echeance_max));
            r.grace_minutes = *n;
        } else if (cle == QLatin1String("retard")) {
            // A wrong number of fields leaves `v` empty, which matches no policy and so ends in
            // the same message as an unknown word.
            const QString v = c.size() == 2 ? c[1].trimmed() : QString();
            bool trouve = false;
            for (politique_retard p : {politique_retard::attendre, politique_retard::ordres_defaut,
                                       politique_retard::apercu_arbitre})
                if (v == nom_politique(p)) {
                    r.retard = p;
                    trouve = true;
                }
            if (!trouve)
                return faute(QStringLiteral("la règle des retards est « attendre », « ordres par défaut » ou "
                                            "« aperçu de l'arbitre »"));
        } else {
            return faute(QStringLiteral("« %1 » n'est ni « rappels », ni « grace », ni « retard »").arg(cle));
        }
    }
    return resultat::succes();
}

QByteArray texte_reglages_echeance(const reglages_echeance& r)
{
    QStringList rappels;
    for (int m : r.rappels_minutes)
        rappels << QString::number(m);
    const QString t = QStringLiteral("rappels;%1\r\ngrace;%2\r\nretard;%3\r\n")
                          .arg(rappels.join(QLatin1Char(';')))
                          .arg(r.grace_minutes)
                          .arg(nom_politique(r.retard));
    // Encoded as the reader decodes it, or the accents of "ordres par défaut" would no longer
    // match.
    return vers_cp1252(t.toStdString());
}

resultat ecrire_reglages_echeance(const QString& dossier_jeu, const reglages_echeance& r)
{
    return ecrire_octets_dans(dossier_jeu, fichier_reglages_echeance(dossier_jeu), texte_reglages_echeance(r),
                              copie::garder);
}

std::optional<QDateTime> lire_date_echeance(const QString& texte)
{
    static const QRegularExpression forme(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = forme.match(texte.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only the digits' places; these objects check the ranges, so 2027-02-30 or
    // 24:00 is refused here.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime h(m.captured(4).toInt(), m.captured(5).toInt());
    if (!d.isValid() || !h.isValid())
        return std::nullopt;
    const QDateTime q(d, h, Qt::LocalTime);
    // Qt moves an hour skipped by summer time to one that exists: refused.
    if (!q.isValid() || q.date() != d || q.time() != h)
        return std::nullopt;
    return q;
}

QString texte_date_echeance(const QDateTime& quand)
{
    // Shown in local time with French names whatever the system's language. Only the minutes are
    // padded: 9:05 gives "9 h 05".
    const QDateTime l = quand.toLocalTime();
    return QStringLiteral("%1 à %2 h %3")
        .arg(QLocale(QLocale::French).toString(l.date(), QStringLiteral("dddd d MMMM yyyy")))
        .arg(l.time().hour())
        .arg(l.time().minute(), 2, 10, QLatin1Char('0'));
}

// `fichier_` is built from `racine_`, which must therefore stay declared before it in the class.
registre_echeances::registre_echeances(const QString& dossier_jeu)
    : racine_(racine_de(dossier_jeu)), fichier_(QDir(racine_).filePath(QStringLiteral("courrier/echeances.txt")))
{
}

// A record that is absent, unreadable or too large gives the same empty state as a turn with no
// lines; the caller is not told which.
registre_echeances::etat registre_echeances::lire(int tour) const
{
    etat e;
    QFile f(fichier_);
    if (!f.open(QIODevice::ReadOnly) || f.size() > octets_registre_max)
        return e;
    const QByteArray t = QByteArray::number(tour);
    // A line cut by a crash, or of another turn, says nothing of this one.
    for (const QByteArray& brut : f.read(octets_registre_max).split('\n')) {
        // The writers end each line with CR LF, so a piece without its CR was not written to its
        // end.
        if (!brut.endsWith('\r'))
            continue;
        const QList<QByteArray> c = brut.trimmed().split(';');
        if (c.size() < 3 || c[1] != t)
            continue;
        // The deadline is taken from the milliseconds in c[3]; the readable date in c[2] is not
        // used. Both lists grow together, so the same index in each speaks of the same line, with
        // an invalid date when the line has no fifth field.
        if (c[0] == "echeance" && c.size() >= 4) {
            bool ok = false;
            const qint64 ms = c[3].toLongLong(&ok);
            if (ok) {
                e.historique.push_back(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime());
                e.fixees.push_back(c.size() >= 5 ? QDateTime::fromString(QString::fromUtf8(c[4]), Qt::ISODate)
                                                 : QDateTime());
            }
        } else if (c[0] == "confirme") {
            e.confirme = true;
        } else if (c[0] == "retard" && c.size() >= 5) {
            // Vehicles are listed as often as they were noted, duplicates included. The policy in
            // c[3] is not read; the "applique" line gives it.
            e.retards << QString::fromUtf8(c[2]);
        } else if (c[0] == "applique") {
            // An unknown word still marks the turn as applied and leaves `politique` as it was.
            e.applique = true;
            for (politique_retard p : {politique_retard::attendre, politique_retard::ordres_defaut,
                                       politique_retard::apercu_arbitre})
                if (c[2] == mot_politique(p).toUtf8())
                    e.politique = p;
        }
    }
    return e;
}

// Setting a deadline again adds a line, which becomes the one standing. Earlier "confirme" and
// "applique" lines of the turn still count.
resultat registre_echeances::fixer(int tour, const QDateTime& quand)
{
    const QDateTime l = quand.toLocalTime();
    return ajouter("echeance;" + QByteArray::number(tour) + ';'
                   + l.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toUtf8() + ';'
                   + QByteArray::number(quand.toMSecsSinceEpoch()) + ';' + maintenant_iso() + "\r\n");
}

resultat registre_echeances::confirmer(int tour)
{
    return ajouter("confirme;" + QByteArray::number(tour) + ';' + maintenant_iso() + "\r\n");
}

resultat registre_echeances::noter_retard(int tour, const QString& vehicule, politique_retard p)
{
    // A separator or line break in the name would shift the fields or split the line. The recorded
    // name can thus differ from the game's: "Requin;2" is kept as "Requin,2".
    QString v = vehicule;
    v.replace(QLatin1Char(';'), QLatin1Char(',')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return ajouter("retard;" + QByteArray::number(tour) + ';' + v.toUtf8() + ';' + mot_politique(p).toUtf8() + ';'
                   + maintenant_iso() + "\r\n");
}

// Written after the late vehicles' lines, so a run stopped between them leaves `applique` false
// with some vehicles already listed.
resultat registre_echeances::noter_applique(int tour, politique_retard p)
{
    return ajouter("applique;" + QByteArray::number(tour) + ';' + mot_politique(p).toUtf8() + ';' + maintenant_iso()
                   + "\r\n");
}

// Appended and synced through descriptors that never follow a link.
resultat registre_echeances::ajouter(const QByteArray& ligne)
{
    // The folder may not exist yet when a deadline is set before any mail is made.
    if (const resultat r = creer_dossiers(racine_, QFileInfo(fichier_).path()); !r)
        return r;
    ajout a = ouvrir_ajout(racine_, fichier_);
    if (a.fd < 0)
        return resultat::echec(QStringLiteral("Le registre des échéances « %1 » ne peut pas être écrit : %2")
                                   .arg(QDir::toNativeSeparators(fichier_), a.raison));
    // Syncing the folder as well makes the name of a newly created file last through a crash. The
    // result is that of closing the file alone, closed last so that errno is its own.
    auto fermer = [&] {
        if (a.dossier >= 0) {
            ::fsync(a.dossier);
            ::close(a.dossier);
        }
        return ::close(a.fd);
    };
    qsizetype ecrit = 0;
    // write may take only part of the line or be interrupted by a signal, so it goes on from the
    // bytes already written.
    while (ecrit < ligne.size()) {
        const ssize_t n = ::write(a.fd, ligne.constData() + ecrit, static_cast<size_t>(ligne.size() - ecrit));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Saved before closing, whose own calls can change errno.
            const int e = errno;
            fermer();
            return resultat::echec(QStringLiteral("Le registre des échéances « %1 » ne peut pas être écrit : %2.")
                                       .arg(QDir::toNativeSeparators(fichier_), raison_errno(e)));
        }
        ecrit += n;
    }
    const bool synchro = ::fsync(a.fd) == 0;
    const int e = errno;
    // fermer comes first in the test so that the descriptors are closed even when the sync failed.
    // The message then uses the sync's saved error if there was one, otherwise that of the close.
    if (fermer() != 0 || !synchro)
        return resultat::echec(QStringLiteral("Le registre des échéances « %1 » ne peut pas être écrit : %2.")
                                   .arg(QDir::toNativeSeparators(fichier_), raison_errno(synchro ? errno : e)));
    return resultat::succes();
}

std::optional<QDateTime> dernier_releve(const QString& dossier_jeu)
{
    // One number of milliseconds fits well within 64 bytes; a larger file, or one that is not a
    // number, counts as no reading known.
    QFile f(QDir(racine_de(dossier_jeu)).filePath(QStringLiteral("courrier/releve.txt")));
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64)
        return std::nullopt;
    bool ok = false;
    const qint64 ms = f.readAll().trimmed().toLongLong(&ok);
    return ok ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(ms)) : std::nullopt;
}

resultat noter_releve(const QString& dossier_jeu, const QDateTime& quand)
{
    const QString racine = racine_de(dossier_jeu);
    // The folder is created first, since mail can be read before any turn's mail has been written
    // there.
    if (const resultat r = creer_dossiers(racine, QDir(racine).filePath(QStringLiteral("courrier"))); !r)
        return r;
    return ecrire_octets_dans(racine, QDir(racine).filePath(QStringLiteral("courrier/releve.txt")),
                              QByteArray::number(quand.toMSecsSinceEpoch()) + "\r\n");
}

QString fichier_ordres_defaut(const QString& dossier_jeu)
{
    return QDir(racine_de(dossier_jeu)).filePath(QStringLiteral("ordres_defaut.txt"));
}

} // namespace vorlan
