/*
 * Writes, replaces, appends to and deletes what lies in the game folder, refusing to go through a
 * symbolic link below its root. A path is first cut by text into a root and components, then
 * opened one component at a time, and changes are made by name relative to the last folder's
 * descriptor, so a path renamed meanwhile cannot redirect them. File contents go to a temporary
 * beside the target, which takes the target's name once complete. Failures travel as French
 * reasons, an empty string meaning none, until an outer function puts them into a full sentence.
 */
#include "files/dossier_sur.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlan {

namespace {

QString raison_code(int code)
{
    const QFile sans_erreur; // errno alone tells the reason
    return raison_fichier(code, sans_erreur);
}

QString natif(const QString& chemin)
{
    return QDir::toNativeSeparators(chemin);
}

// A descriptor closed when it goes out of scope.
class descripteur {
public:
    // Takes ownership of `fd`. -1 means none, which is also what a failed open returns, so a
    // result can be wrapped before it is tested.
    explicit descripteur(int fd = -1) : fd_(fd) {}
    ~descripteur() { fermer(); }
    descripteur(descripteur&& d) noexcept : fd_(d.lacher()) {}
    descripteur& operator=(descripteur&& d) noexcept
    {
        // Without this test a self-move would close the descriptor it is about to take.
        if (this != &d) {
            fermer();
            fd_ = d.lacher();
        }
        return *this;
    }
    descripteur(const descripteur&) = delete;
    descripteur& operator=(const descripteur&) = delete;
    int fd() const { return fd_; }
    // Gives up ownership: from here on the caller has to close the descriptor.
    int lacher()
    {
        const int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    void fermer()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

// Six random letters of both cases, as QSaveFile's temporaries end, so
// that the clean-up at the next opening knows them. A draw that could be a
// typed word (all one case, or a capital first only) is drawn again.
QByteArray lettres_au_hasard(bool chiffres)
{
    // The 52 letters come first and the 10 digits last, so an upper index of 51 draws letters
    // alone and 61 admits digits.
    static constexpr char lettres[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread, seeded at its first use, so concurrent calls need no lock.
    thread_local std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> choix(0, chiffres ? 61 : 51);
    for (;;) {
        QByteArray s(6, 'a');
        int majuscules = 0;
        for (char& c : s) {
            c = lettres[choix(gen)];
            majuscules += (c >= 'A' && c <= 'Z') ? 1 : 0;
        }
        // "abcdef", "ABCDEF" and "Abcdef" are drawn again; "aBcdef" and "ABcdef" pass.
        const bool mot = majuscules == 0 || majuscules == 6 || (majuscules == 1 && s[0] >= 'A' && s[0] <= 'Z');
        // With digits any draw is accepted, as retirer_restes recognises every six-character mix
        // of letters and digits.
        if (chiffres || !mot)
            return s;
    }
}

// A path cut into the game folder and the components below it.
struct chemin_coupe {
    QString racine;                  // absolute, clean
    std::vector<QByteArray> parties; // encoded, at least one
    QString raison;                  // outside the folder, or the folder itself
    bool dehors = false;             // the path leads outside the folder
};

// Works on the text of the paths alone and looks at no link. A relative `chemin` is taken from the
// current directory, not from `racine`. With "/jeu" and "/jeu/a/../b/c.txt", the target becomes
// "/jeu/b/c.txt" and the parts are "b" and "c.txt". A refused path leaves `parties` empty and
// `raison` filled.
chemin_coupe couper(const QString& racine, const QString& chemin)
{
    chemin_coupe c;
    c.racine = QDir::cleanPath(QDir(racine.isEmpty() ? QStringLiteral(".") : racine).absolutePath());
    const QString cible = QDir::cleanPath(QFileInfo(chemin).absoluteFilePath());
    const QString relatif = QDir(c.racine).relativeFilePath(cible);
    if (relatif == QLatin1String(".") || relatif.isEmpty()) {
        c.raison = QStringLiteral("c'est le dossier de la partie lui-même");
        return c;
    }
    // The slash matters: a file named "..notes" inside the folder is allowed, while "../notes" is
    // not. relativeFilePath can also give back an absolute path when no relative one exists.
    if (relatif == QLatin1String("..") || relatif.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relatif)) {
        c.raison = QStringLiteral("le chemin mène hors du dossier de la partie \"%1\"").arg(natif(c.racine));
        c.dehors = true;
        return c;
    }
    for (const QString& p : relatif.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        c.parties.push_back(QFile::encodeName(p));
    return c;
}

// The folder holding a path's last component, opened from the game folder
// one component at a time, with no link on the way.
struct parent_ouvert {
    descripteur dossier;
    QByteArray feuille; // the last component
    QString raison;     // empty when opened
    int code = 0;
};

// `jusqua`: how many components of `c.parties` are folders to open (all
// but the last for a file). `creer`: missing folders are made.
parent_ouvert ouvrir_dossiers(const chemin_coupe& c, const QString& racine_donnee, const QString& chemin,
                              size_t jusqua, bool creer)
{
    parent_ouvert p;
    if (!c.raison.isEmpty()) {
        p.raison = c.raison;
        return p;
    }
    // The messages about a missing or wrong folder name the parent as the caller wrote it; the one
    // about a link names the component reached.
    const QString parent_affiche = natif(QFileInfo(chemin).path());
    errno = 0;
    // The root is opened without O_NOFOLLOW, so a game folder that is itself reached through a
    // link is accepted. Links are refused from the first component below it.
    p.dossier = descripteur(::open(QFile::encodeName(c.racine).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (p.dossier.fd() < 0) {
        p.code = errno;
        const QString vu = natif(racine_donnee.isEmpty() ? QStringLiteral(".") : racine_donnee);
        p.raison = p.code == ENOENT ? QStringLiteral("le dossier \"%1\" n'existe pas").arg(vu)
                 : p.code == ENOTDIR ? QStringLiteral("\"%1\" n'est pas un dossier").arg(vu)
                                     : raison_code(p.code);
        return p;
    }
    QString vu = c.racine;
    for (size_t k = 0; k < jusqua; ++k) {
        const QByteArray& nom = c.parties[k];
        vu = QDir(vu).filePath(QFile::decodeName(nom));
        int fd = -1;
        // The second try serves only to open a folder just made. If it has vanished again, the
        // error is returned instead of looping.
        for (int essai = 0; essai < 2 && fd < 0; ++essai) {
            errno = 0;
            fd = ::openat(p.dossier.fd(), nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                break;
            // Kept now, because the fstatat below may overwrite errno.
            const int code = errno;
            struct stat st {};
            // The open's error does not tell a link from a plain file: on Linux both give ENOTDIR
            // with these flags. The lstat decides which message is right.
            const bool existe = ::fstatat(p.dossier.fd(), nom.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (existe && S_ISLNK(st.st_mode)) {
                p.code = ELOOP;
                p.raison = raison_lien(vu, true);
                return p;
            }
            if (!existe && code == ENOENT && creer && essai == 0) {
                // The rights mkpath gives (the umask applies); EEXIST:
                // made meanwhile, opened next without following a link.
                if (::mkdirat(p.dossier.fd(), nom.constData(), 0777) != 0 && errno != EEXIST) {
                    p.code = errno;
                    p.raison = raison_code(p.code);
                    return p;
                }
                continue;
            }
            p.code = code;
            p.raison = code == ENOENT ? QStringLiteral("le dossier \"%1\" n'existe pas").arg(parent_affiche)
                     : code == ENOTDIR ? QStringLiteral("\"%1\" n'est pas un dossier").arg(parent_affiche)
                                       : raison_code(code);
            return p;
        }
        // The move closes the previous folder, so a single descriptor is held however deep the
        // path goes.
        p.dossier = descripteur(fd);
    }
    // When every component is a folder to open, as in creer_dossiers, there is no last name and
    // `feuille` stays empty.
    if (jusqua < c.parties.size())
        p.feuille = c.parties[jusqua];
    return p;
}

// Opens all the components but the last, which becomes `feuille`: for "b/c.txt" it opens "b" and
// keeps "c.txt". The last component itself is not examined here; each caller checks it in its own
// way.
parent_ouvert ouvrir_parent(const QString& racine, const QString& chemin, bool creer = false)
{
    const chemin_coupe c = couper(racine, chemin);
    // A refused path has no components, and size() - 1 would wrap round to a huge count.
    // ouvrir_dossiers then returns the refusal before opening anything.
    return ouvrir_dossiers(c, racine, chemin, c.parties.empty() ? 0 : c.parties.size() - 1, creer);
}

// lstat of a component in an open folder; false when it does not exist.
bool etat_de(int dossier, const QByteArray& nom, struct stat& st)
{
    return ::fstatat(dossier, nom.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// What stands at a file's place and forbids writing it; empty when the
// place is free or holds a plain file.
QString raison_feuille(int dossier, const QByteArray& nom, struct stat& st, bool& existe)
{
    // Both outputs serve the caller too: ecriture_sure takes the old file's rights from `st` when
    // `existe` is true.
    existe = etat_de(dossier, nom, st);
    if (!existe)
        return {};
    if (S_ISLNK(st.st_mode))
        return raison_lien({}, false);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("c'est un dossier");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("ce n'est pas un fichier ordinaire");
    return {};
}

// write may take fewer bytes than it is given, so the loop goes on from where it stopped. On
// failure `code` holds the errno and part of the bytes may already be in the file.
bool ecrire_tout(int fd, const QByteArray& octets, int& code)
{
    const char* p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        // At most 1 GiB per call, below what Linux transfers in one write: 2.5 GiB takes at least
        // three turns.
        const ssize_t n = ::write(fd, p, static_cast<size_t>(std::min<qsizetype>(reste, qsizetype(1) << 30)));
        if (n < 0) {
            // Interrupted by a signal before any byte was written: the same piece is tried again.
            if (errno == EINTR)
                continue;
            code = errno;
            return false;
        }
        p += n;
        reste -= n;
    }
    return true;
}

// Bounds the recursion of retirer_dossier, where each level keeps a descriptor open. The folder
// first asked for is level 0, so level 128 is still emptied and level 129 is refused.
constexpr int profondeur_maximum = 128;

// Empties the folder `nom` of `parent` (opened without following a link)
// and removes it. `vu`: its path, for the message. Returns the French
// reason of the first failure, empty on success.
QString retirer_dossier(int parent, const QByteArray& nom, const QString& vu, int profondeur)
{
    if (profondeur > profondeur_maximum)
        return QStringLiteral("\"%1\" : plus de %2 niveaux de dossiers").arg(natif(vu)).arg(profondeur_maximum);
    errno = 0;
    const int fd = ::openat(parent, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        // Turned into a link or a file meanwhile: removed as such.
        if ((code == ELOOP || code == ENOTDIR) && ::unlinkat(parent, nom.constData(), 0) == 0)
            return {};
        return QStringLiteral("\"%1\" : %2").arg(natif(vu), raison_code(code));
    }
    // On success the stream owns `fd`: it stays usable for the removals below and is closed by
    // closedir, not by close.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int code = errno;
        ::close(fd);
        return QStringLiteral("\"%1\" : %2").arg(natif(vu), raison_code(code));
    }
    // The names first, then the removals: the listing is not disturbed.
    std::vector<QByteArray> noms;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        // Without this test the recursion would enter the folder itself and then its parent.
        if (n != "." && n != "..")
            noms.push_back(n);
    }
    QString raison;
    for (const QByteArray& n : noms) {
        struct stat st {};
        if (!etat_de(fd, n, st))
            continue; // gone meanwhile
        const QString sous = QDir(vu).filePath(QFile::decodeName(n));
        // The state comes from an lstat, so a link to a folder is not a folder here: the link is
        // unlinked and its target is left alone.
        if (S_ISDIR(st.st_mode)) {
            raison = retirer_dossier(fd, n, sous, profondeur + 1);
        } else if (::unlinkat(fd, n.constData(), 0) != 0 && errno != ENOENT) {
            raison = QStringLiteral("\"%1\" : %2").arg(natif(sous), raison_code(errno));
        }
        // The first failure stops the work. What was already removed stays removed, and this
        // folder remains with the rest.
        if (!raison.isEmpty())
            break;
    }
    ::closedir(d);
    if (!raison.isEmpty())
        return raison;
    // This fails if an entry was added after the listing, since only an empty folder can be
    // removed. ENOENT means it is already gone, which is the result wanted.
    if (::unlinkat(parent, nom.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        return QStringLiteral("\"%1\" : %2").arg(natif(vu), raison_code(errno));
    return {};
}

QString message_suppression(const QString& chemin, const QString& raison)
{
    return QStringLiteral("Impossible de supprimer \"%1\" : %2.").arg(natif(chemin), raison);
}

// Codes taken to mean that the kernel or the file system does not support the renameat2 flag asked
// for, as opposed to a rename that really failed. Callers then fall back to plain renameat.
bool echange_refuse(int code)
{
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP || code == ENOTSUP || code == EXDEV;
}

// The hidden folders that replacements of `nom` cut short leave beside it:
// ".nom-XXXXXX" (the new folder being made, or the old one set aside) and
// ".nom-ancien"; `sauf` is the folder being put in place.
QString retirer_restes(int parent, const QByteArray& nom, const QByteArray& sauf, const QString& dossier_vu)
{
    // The name is escaped because it may hold pattern characters such as ".". For "partie",
    // ".partie-aB3x9Z" and ".partie-ancien" match, while ".partie-abc" does not.
    const QRegularExpression forme(QStringLiteral("^\\.%1-([A-Za-z0-9]{6}|ancien)$")
                                       .arg(QRegularExpression::escape(QFile::decodeName(nom))));
    // A new descriptor on the same folder: closedir would close `parent`, which belongs to the
    // caller, and a duplicate would share its reading position.
    const int fd = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be listed counts as having no leftovers, and the replacement goes on.
    if (fd < 0)
        return {};
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return {};
    }
    std::vector<QByteArray> restes;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        // The new folder may itself be named ".nom-XXXXXX"; without the test on `sauf` it would be
        // deleted just before being put in place.
        if (n != sauf && forme.match(QFile::decodeName(n)).hasMatch())
            restes.push_back(n);
    }
    ::closedir(d);
    for (const QByteArray& n : restes) {
        struct stat st {};
        if (!etat_de(parent, n, st))
            continue;
        const QString vu = QDir(dossier_vu).filePath(QFile::decodeName(n));
        QString raison;
        if (S_ISDIR(st.st_mode))
            raison = retirer_dossier(parent, n, vu, 0);
        else if (::unlinkat(parent, n.constData(), 0) != 0)
            raison = QStringLiteral("\"%1\" : %2").arg(natif(vu), raison_code(errno));
        if (!raison.isEmpty())
            return raison;
    }
    return {};
}

} // namespace

// `chemin` appears only in the wording for a folder; for a file, raison_feuille passes an empty
// one.
QString raison_lien(const QString& chemin, bool dossier)
{
    if (dossier)
        return QStringLiteral("le dossier \"%1\" est un lien symbolique, et Vorlan n'écrit pas à travers un lien")
            .arg(natif(chemin));
    return QStringLiteral("c'est un lien symbolique, et Vorlan n'écrit pas à travers un lien");
}

// A missing parent folder is a reason too, since nothing is created here, but a missing last
// component is not. The answer holds only for the moment of the call, so the functions that write
// walk the path again themselves.
QString raison_chemin_sur(const QString& racine, const QString& chemin)
{
    parent_ouvert p = ouvrir_parent(racine, chemin);
    if (!p.raison.isEmpty())
        return p.raison;
    struct stat st {};
    return etat_de(p.dossier.fd(), p.feuille, st) && S_ISLNK(st.st_mode) ? raison_lien(chemin, false) : QString();
}

// Checks the target's place and creates the temporary in the same folder, so that valider can put
// it in place with one rename. Missing folders are not made. On failure `raison_` says why, and
// ecrire and valider then do nothing more than report it.
ecriture_sure::ecriture_sure(const QString& racine, const QString& chemin)
{
    if (chemin.isEmpty()) {
        raison_ = QStringLiteral("nom de fichier vide");
        return;
    }
    parent_ouvert p = ouvrir_parent(racine, chemin);
    if (!p.raison.isEmpty()) {
        raison_ = p.raison;
        return;
    }
    struct stat st {};
    bool existe = false;
    raison_ = raison_feuille(p.dossier.fd(), p.feuille, st, existe);
    if (!raison_.isEmpty())
        return;
    // For "score.txt" the temporary is, say, "score.txt.aBcdEf". O_EXCL guarantees a file made by
    // this call, never one already there; only a name in use leads to another draw, 100 at most.
    for (int essai = 0; essai < 100 && fd_ < 0; ++essai) {
        temporaire_ = p.feuille + '.' + lettres_au_hasard(false);
        errno = 0;
        fd_ = ::openat(p.dossier.fd(), temporaire_.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        raison_ = raison_code(errno);
        return;
    }
    // The replaced file's rights stay, as QSaveFile keeps them.
    if (existe)
        (void)::fchmod(fd_, st.st_mode & 0777);
    // Handed over last: on the earlier returns `p` still owns the folder and closes it.
    dossier_ = p.dossier.lacher();
    feuille_ = p.feuille;
}

// A writer destroyed without valider removes its temporary, and the target is left as it was. The
// folder is closed last because abandonner needs it for the unlink.
ecriture_sure::~ecriture_sure()
{
    if (fd_ >= 0)
        abandonner(0);
    if (dossier_ >= 0)
        ::close(dossier_);
}

// Closes and removes the temporary; a second call finds `fd_` at -1 and does nothing to it. The
// first reason recorded is kept, and code 0 records none. `code` comes by value, so the close and
// the unlink cannot change it.
void ecriture_sure::abandonner(int code)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlinkat(dossier_, temporaire_.constData(), 0);
    }
    if (code != 0 && raison_.isEmpty())
        raison_ = raison_code(code);
}

// A failure gives up the whole write: part of the buffer may be in the temporary, so sending it
// again would repeat bytes.
bool ecriture_sure::vider()
{
    int code = 0;
    if (!ecrire_tout(fd_, tampon_, code)) {
        abandonner(code);
        return false;
    }
    tampon_.clear();
    return true;
}

// Gathers small pieces in `tampon_` and sends large ones straight to the file. True does not yet
// mean written: a buffered piece can still fail in a later call or in valider.
bool ecriture_sure::ecrire(const char* donnees, qint64 taille)
{
    if (!ok() || fd_ < 0)
        return false;
    constexpr qsizetype seuil = qsizetype(1) << 20;
    // The buffer goes out before a large piece bypasses it, which keeps the bytes in order. The
    // threshold is 1,048,576: with 1,000,000 bytes waiting, 100,000 more empty the buffer and then
    // wait in it, while 2,000,000 more empty it and are written directly.
    if (tampon_.size() + taille > seuil && !tampon_.isEmpty() && !vider())
        return false;
    if (taille >= seuil) {
        int code = 0;
        // fromRawData wraps the caller's bytes without copying them; they are needed only until
        // the call returns.
        if (!ecrire_tout(fd_, QByteArray::fromRawData(donnees, qsizetype(taille)), code)) {
            abandonner(code);
            return false;
        }
        return true;
    }
    tampon_.append(donnees, qsizetype(taille));
    return true;
}

// Ends the write: flush, sync, close, rename, in that order. Until the rename the old file stands
// untouched under its name. An empty string means success, and any later call reports the write as
// already finished.
QString ecriture_sure::valider()
{
    if (!ok() || fd_ < 0)
        return raison_.isEmpty() ? QStringLiteral("écriture déjà terminée") : raison_;
    if (!tampon_.isEmpty() && !vider())
        return raison_;
    // On the disk before it takes the file's name: a crash never leaves an
    // empty or cut file in place of a good one.
    if (::fdatasync(fd_) != 0) {
        abandonner(errno);
        return raison_;
    }
    const int f = fd_;
    // Cleared before the close, so that the destructor does not close the same number again. From
    // here abandonner no longer removes the temporary, hence the explicit unlinks below.
    fd_ = -1;
    if (::close(f) != 0) {
        // Saved before the unlink can overwrite errno.
        const int code = errno;
        ::unlinkat(dossier_, temporaire_.constData(), 0);
        raison_ = raison_code(code);
        return raison_;
    }
    // The rename replaces whatever name stands there, a link planted since
    // the check included, and never follows it.
    if (::renameat(dossier_, temporaire_.constData(), dossier_, feuille_.constData()) != 0) {
        const int code = errno;
        ::unlinkat(dossier_, temporaire_.constData(), 0);
        raison_ = raison_code(code);
        return raison_;
    }
    return {};
}

QString ecrire_sur_dans(const QString& racine, const QString& chemin, const QByteArray& octets)
{
    ecriture_sure e(racine, chemin);
    // ecrire also returns false when the constructor failed, so this one test covers both.
    if (!e.ecrire(octets.constData(), octets.size()))
        return e.raison();
    return e.valider();
}

// The order protects the old content: links are refused, then the copy is made, then the file is
// replaced. If the copy fails, the file is not touched.
resultat ecrire_octets_dans(const QString& racine, const QString& chemin, const QByteArray& octets, copie avant)
{
    if (chemin.isEmpty())
        return resultat::echec(message_ecriture(chemin, QStringLiteral("nom de fichier vide")));
    // A link is refused before anything is read through it: its target's
    // bytes would otherwise be copied into the ".bak".
    const QString refus = raison_chemin_sur(racine, chemin);
    if (!refus.isEmpty())
        return resultat::echec(message_ecriture(chemin, refus));
    // A save that replaces a file says first that the file is unchanged:
    // the referee's worry is the game, not the copy that failed.
    const bool remplace = avant == copie::garder && QFileInfo(chemin).isFile();
    if (remplace) {
        QByteArray ancien;
        const resultat lu = lire_octets(chemin, ancien, pour::ecrire);
        if (!lu)
            return lu;
        const QString bak = chemin + QStringLiteral(".bak");
        // "partie.txt" is copied to "partie.txt.bak" by the same temporary and rename, so an
        // earlier copy is replaced only by a complete one, and a link at that name is refused.
        const QString raison = ecrire_sur_dans(racine, bak, ancien);
        if (!raison.isEmpty())
            return resultat::echec(message_non_enregistre(
                chemin, QStringLiteral("sa copie \"%1\" n'a pas pu être écrite (%2)").arg(natif(bak), raison)));
    }
    const QString raison = ecrire_sur_dans(racine, chemin, octets);
    if (raison.isEmpty())
        return resultat::succes();
    return resultat::echec(remplace ? message_non_enregistre(chemin, raison) : message_ecriture(chemin, raison));
}

// On success the caller owns `fd`, whose writes go to the end of the file, and `cree` tells
// whether this call made the file. On failure `code` and `raison` are filled.
ajout ouvrir_ajout(const QString& racine, const QString& chemin)
{
    ajout a;
    parent_ouvert p = ouvrir_parent(racine, chemin);
    if (!p.raison.isEmpty()) {
        a.code = p.code;
        a.raison = p.raison;
        return a;
    }
    const int d = p.dossier.fd();
    // O_NONBLOCK: a pipe planted there would block the opening for good.
    constexpr int drapeaux = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    errno = 0;
    // A single open with O_CREAT alone would not tell whether the file is new. O_EXCL succeeds
    // only for a new one; EEXIST leads to a second open without O_CREAT.
    int f = ::openat(d, p.feuille.constData(), drapeaux | O_CREAT | O_EXCL, 0666);
    a.cree = f >= 0;
    if (f < 0 && errno == EEXIST)
        f = ::openat(d, p.feuille.constData(), drapeaux);
    if (f < 0) {
        // Saved before the lstat below. ENXIO is what a pipe without a reader gives when opened
        // for writing with O_NONBLOCK.
        a.code = errno;
        struct stat st {};
        if (etat_de(d, p.feuille, st) && S_ISLNK(st.st_mode))
            a.raison = raison_lien(chemin, false);
        else if (a.code == EISDIR || a.code == ENXIO)
            a.raison = a.code == EISDIR ? QStringLiteral("c'est un dossier")
                                        : QStringLiteral("ce n'est pas un fichier ordinaire");
        else
            a.raison = raison_code(a.code);
        return a;
    }
    struct stat st {};
    // A pipe that has a reader, or a device, does open. Asking the descriptor rather than the name
    // judges the very file that was opened.
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        a.code = EINVAL;
        a.raison = QStringLiteral("ce n'est pas un fichier ordinaire");
        return a;
    }
    ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK);
    a.fd = f;
    // The folder's descriptor is handed over only for a file made here; otherwise `p` closes it on
    // return.
    if (a.cree)
        a.dossier = p.dossier.lacher();
    return a;
}

// Deletes a file or a whole folder. Something already absent counts as success, a missing parent
// included, so the call can be repeated. The game folder itself is refused by couper.
resultat supprimer_arbre(const QString& racine, const QString& chemin)
{
    parent_ouvert p = ouvrir_parent(racine, chemin);
    if (!p.raison.isEmpty()) {
        if (p.code == ENOENT)
            return resultat::succes();
        return resultat::echec(message_suppression(chemin, p.raison));
    }
    struct stat st {};
    if (!etat_de(p.dossier.fd(), p.feuille, st))
        return resultat::succes();
    // A link named by the caller is refused, whereas links met inside the tree are simply unlinked
    // by retirer_dossier.
    if (S_ISLNK(st.st_mode))
        return resultat::echec(message_suppression(
            chemin, QStringLiteral("c'est un lien symbolique, et Vorlan ne supprime rien à travers un lien")));
    QString raison;
    if (S_ISDIR(st.st_mode))
        raison = retirer_dossier(p.dossier.fd(), p.feuille, chemin, 0);
    else if (::unlinkat(p.dossier.fd(), p.feuille.constData(), 0) != 0 && errno != ENOENT)
        raison = raison_code(errno);
    return raison.isEmpty() ? resultat::succes() : resultat::echec(message_suppression(chemin, raison));
}

// Stricter than supprimer_arbre: a missing file or parent is a failure, and so is a folder. A link
// in last place is removed itself, without touching its target.
resultat supprimer_fichier(const QString& racine, const QString& chemin)
{
    parent_ouvert p = ouvrir_parent(racine, chemin);
    if (!p.raison.isEmpty())
        return resultat::echec(message_suppression(chemin, p.raison));
    struct stat st {};
    if (etat_de(p.dossier.fd(), p.feuille, st) && S_ISDIR(st.st_mode))
        return resultat::echec(message_suppression(chemin, QStringLiteral("c'est un dossier")));
    if (::unlinkat(p.dossier.fd(), p.feuille.constData(), 0) != 0)
        return resultat::echec(message_suppression(chemin, raison_code(errno)));
    return resultat::succes();
}

// Here the last component is a folder as well, so all of them are opened or made. Those already
// there are accepted, and those made before a failure stay.
resultat creer_dossiers(const QString& racine, const QString& chemin)
{
    const chemin_coupe c = couper(racine, chemin);
    const parent_ouvert p = ouvrir_dossiers(c, racine, chemin, c.parties.size(), true);
    if (!p.raison.isEmpty())
        return resultat::echec(QStringLiteral("Impossible de créer le dossier \"%1\" : %2.").arg(natif(chemin), p.raison));
    return resultat::succes();
}

// Gives the folder `nouveau` the name of `cible`, then deletes the old tree. Leftovers go first,
// next comes the swap, and the deletion is last, so a failure before the swap leaves `cible` as it
// was.
resultat remplacer_dossier_sur(const QString& racine, const QString& nouveau, const QString& cible,
                               remplacement comment)
{
    auto echec = [&cible](const QString& raison) {
        return resultat::echec(
            QStringLiteral("Impossible de remplacer le dossier \"%1\" : %2.").arg(natif(cible), raison));
    };
    const QFileInfo fn(nouveau), fc(cible);
    // Both must have the same parent, because the single descriptor `d` serves for both names in
    // the renames below.
    if (QDir::cleanPath(fn.absolutePath()) != QDir::cleanPath(fc.absolutePath()))
        return echec(QStringLiteral("le nouveau dossier \"%1\" n'est pas à côté de lui").arg(natif(nouveau)));
    parent_ouvert p = ouvrir_parent(racine, cible);
    if (!p.raison.isEmpty())
        return echec(p.raison);
    const int d = p.dossier.fd();
    const QByteArray nom = p.feuille;
    const QByteArray neuf = QFile::encodeName(fn.fileName());
    struct stat st {};
    if (!etat_de(d, neuf, st) || !S_ISDIR(st.st_mode))
        return echec(QStringLiteral("le nouveau dossier \"%1\" n'est pas un dossier").arg(natif(nouveau)));

    const QString restes = retirer_restes(d, nom, neuf, fc.path());
    if (!restes.isEmpty())
        return echec(QStringLiteral("un reste d'un remplacement interrompu ne peut pas être supprimé (%1)").arg(restes));

    if (!etat_de(d, nom, st)) {
        // Nothing to replace: the new folder takes the name, unless one
        // appeared meanwhile.
        int r = ::renameat2(d, neuf.constData(), d, nom.constData(), RENAME_NOREPLACE);
        // The plain rename can replace at most an empty folder here, since a folder cannot be
        // renamed over a file or over a folder with content.
        if (r != 0 && echange_refuse(errno))
            r = ::renameat(d, neuf.constData(), d, nom.constData());
        return r == 0 ? resultat::succes() : echec(raison_code(errno));
    }
    if (S_ISLNK(st.st_mode))
        return echec(QStringLiteral("c'est un lien symbolique, et Vorlan ne remplace rien à travers un lien"));
    if (!S_ISDIR(st.st_mode))
        return echec(QStringLiteral("ce n'est pas un dossier"));

    // After an exchange the old tree bears the new folder's former name; the two-step way below
    // gives it a name of its own.
    QByteArray ancien = neuf; // where the old tree ends
    bool fait = false;
    // With an exchange the name `cible` exists at every moment. A refused flag leads to the
    // two-step way, while any other error returns with nothing moved.
    if (comment == remplacement::echange) {
        if (::renameat2(d, neuf.constData(), d, nom.constData(), RENAME_EXCHANGE) == 0)
            fait = true;
        else if (!echange_refuse(errno))
            return echec(raison_code(errno));
    }
    if (!fait) {
        // No exchange: the old folder aside under a name the next
        // replacement knows as a leftover, then the new one in.
        int code = EEXIST;
        // `code` starts at EEXIST to enter the loop, and only a name already taken, such as
        // ".partie-aB3x9Z", is drawn again.
        for (int essai = 0; essai < 100 && code == EEXIST; ++essai) {
            ancien = '.' + nom + '-' + lettres_au_hasard(true);
            code = ::renameat2(d, nom.constData(), d, ancien.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
            if (code != 0 && echange_refuse(code))
                code = ::renameat(d, nom.constData(), d, ancien.constData()) == 0 ? 0 : errno;
        }
        if (code != 0)
            return echec(raison_code(code));
        // Between the two renames nothing bears the name `cible`. If the second fails, the old
        // folder is put back where possible, and the error reported is that of the failed rename,
        // saved beforehand.
        if (::renameat(d, neuf.constData(), d, nom.constData()) != 0) {
            code = errno;
            (void)::renameat(d, ancien.constData(), d, nom.constData());
            return echec(raison_code(code));
        }
    }
    // The new folder is in place; an old tree that cannot be removed now is
    // a leftover the next replacement removes.
    (void)retirer_dossier(d, ancien, QDir(fc.path()).filePath(QFile::decodeName(ancien)), 0);
    return resultat::succes();
}

// Makes the missing folders down to `parent`, then a new one named `prefixe` plus six random
// characters. `parent` must lie below `racine`: couper refuses the root itself.
dossier_temporaire_sur::dossier_temporaire_sur(const QString& racine, const QString& parent, const QString& prefixe)
    : racine_(racine)
{
    const chemin_coupe c = couper(racine, parent);
    parent_ouvert p = ouvrir_dossiers(c, racine, parent, c.parties.size(), true);
    if (p.raison.isEmpty()) {
        for (int essai = 0; essai < 100; ++essai) {
            const QByteArray nom = QFile::encodeName(prefixe) + lettres_au_hasard(true);
            errno = 0;
            // mkdirat fails on any existing name, a link included, so the folder is new; 0700
            // keeps it to the current user.
            if (::mkdirat(p.dossier.fd(), nom.constData(), 0700) == 0) {
                chemin_ = QDir(parent).filePath(QFile::decodeName(nom));
                return;
            }
            if (errno != EEXIST)
                break;
        }
        // Reached after 100 names in use or at the first other error; success has already
        // returned.
        p.raison = raison_code(errno);
    }
    erreur_ = QStringLiteral("Impossible de créer un dossier dans \"%1\" : %2.").arg(natif(parent), p.raison);
}

// The path is walked again from `racine_`. A folder renamed into its final place meanwhile is no
// longer there, which supprimer_arbre counts as success. Other failures are ignored.
dossier_temporaire_sur::~dossier_temporaire_sur()
{
    if (valide() && !garde_)
        (void)supprimer_arbre(racine_, chemin_);
}

// The rule for reading is looser than for writing: a link is accepted as long as what it leads to
// lies in the game folder. The text of the path is judged first, then its real location; empty
// means no objection.
QString raison_lecture_hors(const QString& racine, const QString& chemin)
{
    const chemin_coupe c = couper(racine, chemin);
    if (c.dehors)
        return QStringLiteral("le chemin mène hors du dossier de la partie");
    if (!c.raison.isEmpty())
        return {};
    const QString reel = QFileInfo(chemin).canonicalFilePath();
    // A missing file or a broken link has no canonical path, so there is no outside location to
    // object to.
    if (reel.isEmpty())
        return {};
    const QString base = QFileInfo(c.racine).canonicalFilePath();
    // The final slash keeps "/jeu2/x" from passing as inside "/jeu"; a root of "/" already has it.
    const QString dedans = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (base.isEmpty() || !reel.startsWith(dedans))
        return QStringLiteral("c'est un lien qui mène hors du dossier de la partie");
    return {};
}

} // namespace vorlan
