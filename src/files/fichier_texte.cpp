#include "files/fichier_texte.h"

#include "files/champs.h"
#include "files/dossier_sur.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace vorlan {

namespace {

// errno is read right after the failing call; when it says nothing useful
// the Qt error code is phrased instead. Qt's own error strings are English
// and never reach the user.
QString raison_systeme(int code, QFileDevice::FileError erreur)
{
    switch (code) {
    case EACCES:
    case EPERM: return QStringLiteral("Permission non accordée");
    case ENOENT: return QStringLiteral("fichier ou dossier introuvable");
    case ENOTDIR: return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EISDIR: return QStringLiteral("c'est un dossier");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("plus de place sur le disque");
    case EROFS: return QStringLiteral("système de fichiers en lecture seule");
    case EFBIG: return QStringLiteral("fichier trop grand");
    case EIO: return QStringLiteral("erreur d'entrée-sortie du disque");
    case EMFILE:
    case ENFILE: return QStringLiteral("trop de fichiers ouverts");
    case ENAMETOOLONG: return QStringLiteral("nom de fichier trop long");
    case ELOOP: return QStringLiteral("trop de niveaux de liens symboliques (une boucle de liens ?)");
    default: break;
    }
    switch (erreur) {
    case QFileDevice::ReadError: return QStringLiteral("erreur de lecture");
    case QFileDevice::WriteError: return QStringLiteral("erreur d'écriture");
    case QFileDevice::OpenError: return QStringLiteral("ouverture impossible");
    case QFileDevice::RenameError: return QStringLiteral("impossible de remplacer l'ancien fichier");
    case QFileDevice::PermissionsError: return QStringLiteral("Permission non accordée");
    case QFileDevice::ResourceError: return QStringLiteral("ressources du système épuisées");
    default: return QStringLiteral("erreur inconnue du système de fichiers");
    }
}

} // namespace

QString raison_fichier(int code, const QFileDevice& f)
{
    return raison_systeme(code, f.error());
}

QString raison_errno(int code)
{
    return raison_systeme(code, QFileDevice::UnspecifiedError);
}

QString raison_chemin_ecriture(const QString& nom)
{
    const QFileInfo fi(nom);
    if (fi.isDir())
        return QStringLiteral("c'est un dossier");
    const QFileInfo dossier(fi.absolutePath());
    if (!dossier.exists())
        return QStringLiteral("le dossier \"%1\" n'existe pas").arg(QDir::toNativeSeparators(fi.path()));
    if (!dossier.isDir())
        return QStringLiteral("\"%1\" n'est pas un dossier").arg(QDir::toNativeSeparators(fi.path()));
    return {};
}

QString raison_ecriture(const QString& nom, int code, const QFileDevice& f)
{
    const QString chemin = raison_chemin_ecriture(nom);
    return chemin.isEmpty() ? raison_fichier(code, f) : chemin;
}

QString message_ecriture(const QString& nom, const QString& raison)
{
    return QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2")
        .arg(QDir::toNativeSeparators(nom), raison);
}

QString message_lecture(const QString& nom, const QString& raison)
{
    return QStringLiteral("Impossible de lire le fichier \"%1\" : %2")
        .arg(QDir::toNativeSeparators(nom), raison);
}

QString message_non_enregistre(const QString& nom, const QString& raison)
{
    return QStringLiteral("Le fichier \"%1\" n'a pas été enregistré et reste tel qu'il était : %2")
        .arg(QDir::toNativeSeparators(nom), raison);
}

namespace {

// What stat() says of a file about to be read: empty when it is a plain
// file. Asked of the system, so that a loop of links or a folder that may
// not be searched is told as such, not as a missing file.
QString raison_etat(const QString& nom)
{
    if (nom.isEmpty())
        return QStringLiteral("nom de fichier vide");
    struct stat st {};
    errno = 0;
    if (::stat(QFile::encodeName(nom).constData(), &st) != 0) {
        const int code = errno;
        return code == ENOENT ? QStringLiteral("fichier introuvable")
                              : raison_systeme(code, QFileDevice::OpenError);
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("c'est un dossier");
    // A pipe or a device could block the program or never end.
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("ce n'est pas un fichier ordinaire");
    return {};
}

// `limite` < 0: no limit.
resultat lire(const QString& nom, QByteArray& octets, pour but, qint64 limite, bool& tronque)
{
    octets.clear();
    tronque = false;
    auto echec = [&nom, but](const QString& raison) {
        return resultat::echec(but == pour::lire ? message_lecture(nom, raison)
                                                 : message_ecriture(nom, raison));
    };
    const QString etat = raison_etat(nom);
    if (!etat.isEmpty())
        return echec(etat);
    QFile f(nom);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int code = errno;
        return echec(raison_systeme(code, f.error()));
    }
    if (limite >= 0) {
        // One byte more than the limit tells a file that holds more.
        octets = f.read(limite + 1);
        tronque = octets.size() > limite;
    } else {
        octets = f.readAll();
    }
    if (tronque || f.error() != QFileDevice::NoError) {
        // Keep the complete lines only: a cut line is not data.
        if (tronque)
            octets.truncate(limite);
        const qsizetype fin = octets.isEmpty() ? -1 : octets.lastIndexOf('\n');
        octets.truncate(fin < 0 ? 0 : fin + 1);
    }
    return resultat::succes();
}

} // namespace

resultat lire_octets(const QString& nom, QByteArray& octets, pour but)
{
    bool tronque = false;
    return lire(nom, octets, but, -1, tronque);
}

resultat lire_debut(const QString& nom, QByteArray& octets, qint64 limite, bool& tronque)
{
    return lire(nom, octets, pour::lire, std::max<qint64>(limite, 0), tronque);
}

QString raison_lecture(const QString& nom)
{
    const QString etat = raison_etat(nom);
    if (!etat.isEmpty())
        return etat;
    QFile f(nom);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int code = errno;
        return raison_systeme(code, f.error());
    }
    return {};
}

bool lecteur_lignes::suivante(std::string& ligne)
{
    const qsizetype n = octets_.size();
    if (pos_ >= n)
        return false;
    qsizetype fin = octets_.indexOf('\n', pos_);
    const qsizetype suite = fin < 0 ? n : fin + 1;
    if (fin < 0)
        fin = n;
    if (fin > pos_ && octets_.at(fin - 1) == '\r')
        --fin; // CR of a CR LF, or of a last line cut after its CR
    ligne = depuis_cp1252(QByteArray::fromRawData(octets_.constData() + pos_, fin - pos_));
    pos_ = suite;
    ++numero_;
    return true;
}

// The parent folder is the game folder's stand-in: the file itself must
// not be a link. Writers that write below the game folder pass it.
QString ecrire_sur(const QString& nom, const QByteArray& octets)
{
    return ecrire_sur_dans(QFileInfo(nom).path(), nom, octets);
}

resultat ecrire_octets(const QString& nom, const QByteArray& octets, copie avant)
{
    return ecrire_octets_dans(QFileInfo(nom).path(), nom, octets, avant);
}

QString texte_court(const std::string& champ)
{
    QString t = QString::fromStdString(champ);
    return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

} // namespace vorlan
