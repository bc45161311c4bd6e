/*
 * Reads the messages of a Maildir into memory and marks one as seen by renaming its file. Reading
 * opens new/ and then cur/, lists each folder, opens the files relative to the folder's descriptor
 * and sorts the result by arrival. Marking takes a message from such a reading and uses only its
 * folder and file name to find the file again. Nothing is kept between calls, so the file may have
 * gone in the meantime, and marking checks for it first.
 */
#include "courrier/boite.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlan {

namespace {

// A descriptor closed when it goes.
struct descripteur {
    int fd = -1;
    explicit descripteur(int f) : fd(f) {}
    ~descripteur()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Two copies would close the same descriptor number twice, and the second close could hit a
    // file opened since.
    descripteur(const descripteur&) = delete;
    descripteur& operator=(const descripteur&) = delete;
};

QString natif(const QString& c)
{
    return QDir::toNativeSeparators(c);
}

// The sub-folder `nom` of the Maildir, never through a link (the Maildir
// itself may be one: the referee chose it).
int ouvrir_sous_dossier(const QString& boite, const char* nom)
{
    descripteur racine(::open(QFile::encodeName(boite).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (racine.fd < 0)
        return -1;
    // The descriptor returned stays valid after `racine` is closed on return. O_NOFOLLOW covers
    // only the last component, `nom`, so a link at the Maildir's own path is still followed.
    return ::openat(racine.fd, nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

QStringList noms(int dossier)
{
    QStringList r;
    // closedir() also closes the descriptor given to fdopendir(), so the listing works on a
    // duplicate and the caller can go on using `dossier` with openat().
    const int copie = ::dup(dossier);
    if (copie < 0)
        return r;
    DIR* d = ::fdopendir(copie);
    if (!d) {
        ::close(copie);
        return r;
    }
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue; // ".", "..", and the hidden files mail programs keep
        r << QFile::decodeName(e->d_name);
        if (r.size() > 100000)
            break;
    }
    ::closedir(d);
    return r;
}

} // namespace

bool message_boite::vu() const
{
    // The last ":2," counts, and the 3 skipped are its own characters: "a:2,FS" leaves "FS", which
    // holds S. A name without that mark has no flags and is not seen.
    const qsizetype k = nom.lastIndexOf(QLatin1String(":2,"));
    return k >= 0 && nom.mid(k + 3).contains(QLatin1Char('S'));
}

resultat lire_boite(const QString& boite, lecture_boite& lu, qint64 octets_max)
{
    lu = {};
    for (const char* sous : {"new", "cur"}) {
        // Held open for the whole pass over the folder, since each file below is opened relative
        // to it.
        descripteur d(ouvrir_sous_dossier(boite, sous));
        if (d.fd < 0)
            return resultat::echec(QStringLiteral("« %1 » n'est pas une boîte Maildir lisible : son dossier « %2 » "
                                                  "manque, est un lien ou ne peut pas être ouvert.")
                                       .arg(natif(boite), QString::fromLatin1(sous)));
        for (const QString& nom : noms(d.fd)) {
            const QString chemin = QStringLiteral("%1/%2").arg(QString::fromLatin1(sous), nom);
            // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer; the
            // S_ISREG test then passes it over. That test is made on the open descriptor, so it
            // concerns the very file that is read.
            descripteur f(::openat(d.fd, QFile::encodeName(nom).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat st {};
            if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                lu.avertissements << QStringLiteral("« %1 » n'est pas un message (un lien, un dossier ou un fichier "
                                                    "illisible) : il est laissé.")
                                         .arg(chemin);
                continue;
            }
            // Tested before the buffer is allocated. A file of exactly `octets_max` bytes is
            // accepted.
            if (st.st_size > octets_max) {
                lu.avertissements << QStringLiteral("« %1 » est trop grand pour une réponse (%2 Mo au plus) : il est "
                                                    "laissé.")
                                         .arg(chemin)
                                         .arg(octets_max >> 20);
                continue;
            }
            QByteArray octets(static_cast<qsizetype>(st.st_size), '\0');
            qsizetype faits = 0;
            // read() may return fewer bytes than asked, so it goes on until the buffer is full. An
            // interrupted call is tried again; end of file or another error stops the loop, and
            // the truncation then drops the unread zeros.
            while (faits < octets.size()) {
                const ssize_t n = ::read(f.fd, octets.data() + faits, static_cast<size_t>(octets.size() - faits));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                faits += n;
            }
            octets.truncate(faits);
            message_boite m;
            m.sous_dossier = QString::fromLatin1(sous);
            m.nom = nom;
            // Seconds and nanoseconds brought to milliseconds: 1700000000 s and 250000000 ns give
            // 1700000000250.
            m.arrivee = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
            m.octets = std::move(octets);
            lu.messages.push_back(std::move(m));
        }
    }
    // Files that arrived in the same millisecond are ordered by name. With equal names too, the
    // stable sort keeps the one from new/ first, as it was read first.
    std::stable_sort(lu.messages.begin(), lu.messages.end(), [](const message_boite& a, const message_boite& b) {
        if (a.arrivee != b.arrivee)
            return a.arrivee < b.arrivee;
        return a.nom < b.nom;
    });
    return resultat::succes();
}

// Applying it twice changes nothing more: "a:2,RF" gives "a:2,FRS", which gives itself. marquer_vu
// relies on this to recognise a message already marked.
QString nom_vu(const QString& nom)
{
    const qsizetype k = nom.lastIndexOf(QLatin1String(":2,"));
    const QString base = k < 0 ? nom : nom.left(k);
    QString drapeaux = k < 0 ? QString() : nom.mid(k + 3);
    if (!drapeaux.contains(QLatin1Char('S')))
        drapeaux += QLatin1Char('S');
    std::sort(drapeaux.begin(), drapeaux.end());
    return base + QStringLiteral(":2,") + drapeaux;
}

// `m` keeps its old folder and name after a success, so a second call with the same message from
// new/ normally finds no file and fails.
resultat marquer_vu(const QString& boite, const message_boite& m)
{
    const auto echec = [&](const QString& raison) {
        return resultat::echec(QStringLiteral("« %1/%2 » n'a pas pu être marqué comme lu : %3.")
                                   .arg(m.sous_dossier, m.nom, raison));
    };
    // A slash in the name would let the calls below reach outside the opened folder.
    if (m.nom.contains(QLatin1Char('/')) || (m.sous_dossier != QLatin1String("new") && m.sous_dossier != QLatin1String("cur")))
        return echec(QStringLiteral("ce nom n'est pas celui d'un message"));
    const QString cible = nom_vu(m.nom);
    // Already in place under its final name: success without opening the Maildir.
    if (m.sous_dossier == QLatin1String("cur") && cible == m.nom)
        return resultat::succes();
    descripteur depuis(ouvrir_sous_dossier(boite, m.sous_dossier == QLatin1String("new") ? "new" : "cur"));
    descripteur vers(ouvrir_sous_dossier(boite, "cur"));
    if (depuis.fd < 0 || vers.fd < 0)
        return echec(QStringLiteral("la boîte ne peut pas être ouverte"));
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW describes a link itself rather than its target, so a link fails the
    // regular file test.
    if (::fstatat(depuis.fd, QFile::encodeName(m.nom).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return echec(QStringLiteral("il n'est plus là, ou n'est plus un fichier"));
    // Never over another message: a link() then unlink() would do the
    // same, but renameat2's RENAME_NOREPLACE says it in one step.
    if (::renameat2(depuis.fd, QFile::encodeName(m.nom).constData(), vers.fd, QFile::encodeName(cible).constData(),
                    RENAME_NOREPLACE)
        != 0)
        return echec(QString::fromLocal8Bit(std::strerror(errno)));
    ::fsync(vers.fd);
    ::fsync(depuis.fd);
    return resultat::succes();
}

} // namespace vorlan
