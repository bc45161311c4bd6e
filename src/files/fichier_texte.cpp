#include "files/fichier_texte.h"

#include "files/champs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace vorlan {

namespace {

// The system's own reason, in French. errno is read right after the failing
// call; when it says nothing useful the Qt error code is phrased instead.
QString raison_systeme(int code, QFileDevice::FileError erreur, const QString& detail)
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
    default: break;
    }
    QString base;
    switch (erreur) {
    case QFileDevice::ReadError: base = QStringLiteral("erreur de lecture"); break;
    case QFileDevice::WriteError: base = QStringLiteral("erreur d'écriture"); break;
    case QFileDevice::OpenError: base = QStringLiteral("ouverture impossible"); break;
    case QFileDevice::RenameError:
        base = QStringLiteral("impossible de remplacer l'ancien fichier");
        break;
    case QFileDevice::PermissionsError: base = QStringLiteral("Permission non accordée"); break;
    case QFileDevice::ResourceError: base = QStringLiteral("ressources du système épuisées"); break;
    default: base = QStringLiteral("erreur inconnue"); break;
    }
    if (!detail.isEmpty())
        base += QStringLiteral(" (") + detail + QLatin1Char(')');
    return base;
}

// Reasons that can be told from the path alone, before asking the system.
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

} // namespace

QString raison_echec(int code, QFileDevice::FileError erreur, const QString& detail)
{
    return raison_systeme(code, erreur, detail);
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

bool lire_octets(const QString& nom, QByteArray& octets, QString* raison)
{
    octets.clear();
    auto dire = [raison](const QString& r) {
        if (raison)
            *raison = r;
        return false;
    };
    if (nom.isEmpty())
        return dire(QStringLiteral("nom de fichier vide"));
    const QFileInfo fi(nom);
    if (!fi.exists())
        return dire(QStringLiteral("fichier introuvable"));
    if (fi.isDir())
        return dire(QStringLiteral("c'est un dossier"));
    // A pipe or a device could block the program or never end.
    if (!fi.isFile())
        return dire(QStringLiteral("ce n'est pas un fichier ordinaire"));
    QFile f(nom);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int code = errno;
        return dire(raison_systeme(code, f.error(), f.errorString()));
    }
    octets = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        // Keep the complete lines only: a cut line is not data.
        const qsizetype fin = octets.lastIndexOf('\n');
        octets.truncate(fin < 0 ? 0 : fin + 1);
    }
    return true;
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
    return true;
}

resultat_ecriture ecrire_octets(const QString& nom, const QByteArray& octets)
{
    resultat_ecriture r;
    auto echec = [&](int code, const QFileDevice& f) {
        QString raison = raison_chemin_ecriture(nom);
        if (raison.isEmpty())
            raison = raison_systeme(code, f.error(), f.errorString());
        r.ok = false;
        r.message = message_ecriture(nom, raison);
        return r;
    };
    if (nom.isEmpty()) {
        r.ok = false;
        r.message = message_ecriture(nom, QStringLiteral("nom de fichier vide"));
        return r;
    }
    QSaveFile f(nom);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        return echec(errno, f);
    // The data is flushed and checked here: a write error met while commit()
    // flushes its buffer does not always stop it from replacing the file.
    errno = 0;
    if (f.write(octets) != octets.size() || !f.flush() || f.error() != QFileDevice::NoError) {
        const int code = errno;
        f.cancelWriting();
        return echec(code, f);
    }
    errno = 0;
    if (!f.commit())
        return echec(errno, f);
    return r;
}

} // namespace vorlan
