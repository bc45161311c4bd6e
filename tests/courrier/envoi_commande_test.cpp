// The sending command as Vorlan runs it: bounded in time, in what it says,
// and stoppable, whatever the command does.
#include "courrier/envoi.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>


using namespace vorlan;

namespace {

// Whether the process whose number the file holds still runs (a zombie
// left for whoever reaps it runs no more).
bool vivant(const QString& fichier_pid)
{
    QFile f(fichier_pid);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = f.readAll().trimmed();
    QFile etat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (pid.isEmpty() || !etat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = etat.readAll();
    const qsizetype fin = s.lastIndexOf(')');
    return fin > 0 && s.size() > fin + 2 && s[fin + 2] != 'Z' && s[fin + 2] != 'X';
}

} // namespace

TEST(envoi_commande, a_command_past_its_delay_is_ended_with_what_it_started)
{
    QTemporaryDir d;
    // The command leaves a child that would hold the pipes open for ever.
    const QString pid = d.filePath("pid");
    conduite_envoi c;
    // Long enough for the command to start and speak on a busy machine.
    c.delai_ms = 3000;
    QElapsedTimer t;
    t.start();
    const issue_envoi i = envoyer_message(
        "x", QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $! > '%1'; echo 'boîte pleine' >&2; wait").arg(pid)}, c);
    EXPECT_LT(t.elapsed(), 10'000);
    EXPECT_FALSE(i.ok);
    EXPECT_EQ(i.raison, QStringLiteral("« /bin/sh » ne répond plus après 3 s : boîte pleine"));
    // A killed process leaves the table a moment later on a busy machine.
    for (int k = 0; k < 100 && vivant(pid); ++k)
        QThread::msleep(20);
    EXPECT_FALSE(vivant(pid));
}

TEST(envoi_commande, only_the_start_of_a_flood_of_errors_is_kept_and_its_first_line_told)
{
    // 200 MB on the error output, then a failure.
    const issue_envoi i = envoyer_message(
        "x", QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("echo 'adresse inconnue' >&2; head -c 200000000 /dev/zero | tr '\\0' 'e' >&2; exit 5")});
    EXPECT_FALSE(i.ok);
    EXPECT_EQ(i.raison, QStringLiteral("code de sortie 5 : adresse inconnue"));
}

TEST(envoi_commande, the_referee_can_stop_a_command)
{
    int appels = 0;
    conduite_envoi c;
    c.continuer = [&] { return ++appels < 4; };
    QElapsedTimer t;
    t.start();
    const issue_envoi i = envoyer_message("x", QStringLiteral("/bin/sleep"), {QStringLiteral("300")}, c);
    EXPECT_LT(t.elapsed(), 10'000);
    EXPECT_FALSE(i.ok);
    EXPECT_EQ(i.raison, QStringLiteral("envoi interrompu par l'arbitre"));
    EXPECT_EQ(appels, 4);
}
