#pragma once

// Helpers for the file tests: a scratch working directory and raw bytes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include "files/resultat.h"

namespace vorlan::test {

// The result's success, its message copied out for the assertions.
inline bool avec_message(const resultat& r, QString& message)
{
    message = r.message;
    return r.ok;
}


// Runs each test in a fresh temporary directory made current, since the
// vehicle reader falls back to "cars.txt" relative to it.
class dossier_temporaire : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ancien_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override { QDir::setCurrent(ancien_); }

    QString chemin(const QString& nom) const { return dir_.filePath(nom); }

    static void ecrire_brut(const QString& nom, const QByteArray& octets)
    {
        QFile f(nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << nom.toStdString();
        ASSERT_EQ(f.write(octets), octets.size());
    }

    static QByteArray lire_brut(const QString& nom)
    {
        QFile f(nom);
        if (!f.open(QIODevice::ReadOnly))
            return "<absent>";
        return f.readAll();
    }

    // Files in the directory, for checking that no temporary is left behind.
    QStringList contenu() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                           QDir::Name);
    }

private:
    QTemporaryDir dir_;
    QString ancien_;
};

// While alive, limits the size of any file the process writes, so that a
// write fails part-way even for root. SIGXFSZ is ignored so that the write
// fails with EFBIG instead of ending the program.
class limite_taille_fichier {
public:
    explicit limite_taille_fichier(rlim_t octets)
    {
        getrlimit(RLIMIT_FSIZE, &avant_);
        ancien_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = avant_;
        l.rlim_cur = octets;
        ok_ = setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    ~limite_taille_fichier()
    {
        setrlimit(RLIMIT_FSIZE, &avant_);
        std::signal(SIGXFSZ, ancien_signal_);
    }
    bool ok() const { return ok_; }

private:
    rlimit avant_{};
    void (*ancien_signal_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace vorlan::test
