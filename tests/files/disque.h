#pragma once

// Faults of the machine for the tests: a small disk that can be filled or
// made read-only, and a folder the test gives up its rights to.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlan::test {

// A 64 KiB tmpfs mounted on `dossier` (made if needed) when the process may
// mount one; otherwise a plain folder, and the test injects its failures.
class petit_disque {
public:
    explicit petit_disque(const QString& dossier) : dossier_(dossier)
    {
        QDir().mkpath(dossier_);
        monte_ = ::mount("tmpfs", QFile::encodeName(dossier_).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~petit_disque()
    {
        if (monte_)
            ::umount2(QFile::encodeName(dossier_).constData(), MNT_DETACH);
        else if (protege_)
            ::chmod(QFile::encodeName(dossier_).constData(), 0755);
    }
    petit_disque(const petit_disque&) = delete;
    petit_disque& operator=(const petit_disque&) = delete;

    bool monte() const { return monte_; }
    const QString& dossier() const { return dossier_; }

    // Fills the disk to its last block with the file "remplissage".
    void remplir() const
    {
        QFile f(QDir(dossier_).filePath(QStringLiteral("remplissage")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray bloc(512, 'x');
        while (f.write(bloc) == bloc.size()) {
        }
    }

    // Makes the folder read-only: the tmpfs remounted so, or, for a user
    // other than root, the folder's write right taken away. The reason the
    // system will give, empty when neither is possible.
    QString lecture_seule()
    {
        const QByteArray d = QFile::encodeName(dossier_);
        if (monte_ && ::mount(nullptr, d.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
            return QStringLiteral("système de fichiers en lecture seule");
        if (!monte_ && ::geteuid() != 0 && ::chmod(d.constData(), 0555) == 0) {
            protege_ = true;
            return QStringLiteral("Permission non accordée");
        }
        return {};
    }

private:
    QString dossier_;
    bool monte_ = false;
    bool protege_ = false;
};

// While alive, the process may not search `dossier`: root gives up its
// rights (its effective user becomes "nobody"), another user takes the
// folder's rights away. Nothing for an empty name.
class sans_droits {
public:
    explicit sans_droits(const QString& dossier) : dossier_(QFile::encodeName(dossier))
    {
        if (dossier.isEmpty()) {
            ok_ = true;
        } else if (::geteuid() == 0) {
            racine_ = true;
            ok_ = ::seteuid(65534) == 0;
        } else {
            ok_ = ::chmod(dossier_.constData(), 0) == 0;
        }
    }
    ~sans_droits()
    {
        if (!ok_ || dossier_.isEmpty())
            return;
        if (racine_)
            (void)::seteuid(0);
        else
            ::chmod(dossier_.constData(), 0755);
    }
    sans_droits(const sans_droits&) = delete;
    sans_droits& operator=(const sans_droits&) = delete;
    bool ok() const { return ok_; }

private:
    QByteArray dossier_;
    bool racine_ = false;
    bool ok_ = false;
};

} // namespace vorlan::test
