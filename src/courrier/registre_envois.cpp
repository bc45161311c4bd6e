/*
 * Keeps an append-only text record of the messages sent, and works out from it which ones went and
 * which are in doubt. A sending is framed by two calls, debut before the command runs and fin
 * after it; both go through ajouter, which returns only once the line is synced or has failed.
 * Nothing is held in memory but the path: lire replays the whole file at each call.
 */
#include "courrier/registre_envois.h"

#include "files/fichier_texte.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlan {

// Only the path is made here. The "courrier" folder must exist before the first line is written,
// as ajouter creates the file but not its folder.
registre_envois::registre_envois(const QString& dossier_jeu)
    : fichier_(QDir(dossier_jeu).filePath(QStringLiteral("courrier/envois.txt")))
{
}

// Replays the lines in order. A record that can't be opened, as before the first sending, gives an
// empty state.
registre_envois::etat registre_envois::lire(int tour) const
{
    etat e;
    QFile f(fichier_);
    if (!f.open(QIODevice::ReadOnly))
        return e;
    const QByteArray t = QByteArray::number(tour);
    QStringList commences;
    // A line cut by a crash, or of another turn, says nothing of this one.
    while (!f.atEnd()) {
        const QList<QByteArray> champs = f.readLine().trimmed().split(';');
        if (champs.size() < 4 || champs[1] != t)
            continue;
        const QString nom = QString::fromUtf8(champs[2]);
        if (champs[0] == "debut") {
            if (!commences.contains(nom))
                commences << nom;
        } else if (champs[0] == "fin") {
            // An end closes the doubt whatever its result, but only "ok" counts as sent. A failure
            // followed by a successful retry thus ends as sent; a message sent and then started
            // again without an end is in both lists.
            commences.removeAll(nom);
            if (champs[3] == "ok" && !e.envoyes.contains(nom))
                e.envoyes << nom;
        }
    }
    e.douteux = commences;
    return e;
}

// The fields are parted by ";" and not escaped, so a file name must not hold one. lire makes no
// use of the checksum, which records the exact bytes handed over.
resultat registre_envois::debut(int tour, const QString& fichier, const QByteArray& octets)
{
    const QByteArray somme = QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex();
    return ajouter("debut;" + QByteArray::number(tour) + ';' + fichier.toUtf8() + ';' + somme + ';'
                   + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\r\n");
}

resultat registre_envois::fin(int tour, const QString& fichier, bool envoye)
{
    return ajouter("fin;" + QByteArray::number(tour) + ';' + fichier.toUtf8() + ';' + (envoye ? "ok" : "echec") + ';'
                   + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\r\n");
}

// Appended and synced through a descriptor that never follows a link: the
// record is in a folder that may have come with the game from someone else.
resultat registre_envois::ajouter(const QByteArray& ligne)
{
    auto echec = [this](int erreur) {
        return resultat::echec(QStringLiteral("Le registre des envois « %1 » ne peut pas être écrit : %2.")
                                   .arg(QDir::toNativeSeparators(fichier_), raison_errno(erreur)));
    };
    struct stat s {};
    const QByteArray dossier = QFile::encodeName(QFileInfo(fichier_).path());
    // lstat looks at the folder itself and not at what a link points to. O_NOFOLLOW below covers
    // only the last part of the path, hence this separate check.
    if (::lstat(dossier.constData(), &s) != 0)
        return echec(errno);
    if (S_ISLNK(s.st_mode))
        return resultat::echec(QStringLiteral("« %1 » est un lien symbolique : Vorlan n'y écrit pas.")
                                   .arg(QDir::toNativeSeparators(QString::fromLocal8Bit(dossier))));
    // O_APPEND puts each write at the end of the file, O_CLOEXEC keeps the descriptor from
    // programs started meanwhile, and a new file is readable by its owner only.
    const int f = ::open(QFile::encodeName(fichier_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                         0600);
    if (f < 0)
        return errno == ELOOP ? resultat::echec(QStringLiteral("« %1 » est un lien symbolique : Vorlan n'y écrit pas.")
                                                    .arg(QDir::toNativeSeparators(fichier_)))
                              : echec(errno);
    qsizetype ecrit = 0;
    // write may take only part of the line, or be interrupted by a signal; the loop goes on from
    // the first byte not yet written.
    while (ecrit < ligne.size()) {
        const ssize_t n = ::write(f, ligne.constData() + ecrit, static_cast<size_t>(ligne.size() - ecrit));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // errno is saved first, as close may change it.
            const int e = errno;
            ::close(f);
            return echec(e);
        }
        ecrit += n;
    }
    // Until fsync succeeds the line may exist only in memory, and a power cut would lose the trace
    // of a sending.
    if (::fsync(f) != 0) {
        const int e = errno;
        ::close(f);
        return echec(e);
    }
    if (::close(f) != 0)
        return echec(errno);
    return resultat::succes();
}

} // namespace vorlan
