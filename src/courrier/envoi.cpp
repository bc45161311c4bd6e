/*
 * Hands mail messages one at a time to an external command and turns what happens into French text
 * for the user. envoyer_messages splits the command once, then passes each message to
 * envoyer_message, which feeds it to a child process and polls until it ends, is stopped or runs
 * out of time. Failures travel back as a reason in the result, which legende_envoi joins into one
 * caption. messages_envoyes works from the journal instead, listing what already went for a turn.
 */
#include "courrier/envoi.h"

#include "courrier/courrier_tour.h"
#include "courrier/message.h"
#include "courrier/preferences.h"
#include "files/fichier_texte.h"
#include "journal/lire_journal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace vorlan {

namespace {

// Blank lines are skipped and the ends trimmed: "\n  refused \nbye" gives "refused". Empty when
// there is no text at all.
QString premiere_ligne(const QByteArray& sortie)
{
    for (const QByteArray& l : sortie.split('\n')) {
        const QString t = QString::fromLocal8Bit(l).trimmed();
        if (!t.isEmpty())
            return t;
    }
    return {};
}

QString avec_ligne(const QString& debut, const QByteArray& erreurs)
{
    const QString l = premiere_ligne(erreurs);
    return l.isEmpty() ? debut : debut + QStringLiteral(" : ") + l;
}

} // namespace

namespace {

// Ends the command and whatever it started: its own process group,
// terminated first, killed if it lingers.
void arreter(QProcess& p)
{
    // Read before any wait, since QProcess forgets the pid once the process has ended. The
    // negative pid addresses the whole group, whose number is the child's pid because of the
    // setsid at launch.
    const qint64 pid = p.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGTERM);
    if (!p.waitForFinished(2000)) {
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

issue_envoi envoyer_message(const QByteArray& message, const QString& programme, const QStringList& arguments,
                            const conduite_envoi& c)
{
    QByteArray local = message;
    local.replace("\r\n", "\n");
    QProcess p;
    p.setProgram(programme);
    p.setArguments(arguments);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setReadChannel(QProcess::StandardError);
    // A group of its own, so that ending it ends what it started too.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start(QIODevice::ReadWrite);
    if (!p.waitForStarted(10000))
        return {false, QStringLiteral("impossible de lancer « %1 » (%2)").arg(programme, p.errorString())};
    // The write is only buffered here; the waits below push it out. Closing the channel lets the
    // command see the end of its input once everything is written.
    p.write(local);
    p.closeWriteChannel();
    QByteArray erreurs;
    // Reads even when the quota is full, so the surplus is dropped instead of piling up. With
    // 65,000 bytes kept and 1,000 read, 536 are added to reach 65,536.
    auto garder = [&] {
        const QByteArray lu = p.readAllStandardError();
        if (erreurs.size() < erreurs_gardees)
            erreurs += lu.left(erreurs_gardees - erreurs.size());
    };
    QElapsedTimer temps;
    temps.start();
    while (!p.waitForFinished(25)) {
        garder();
        // waitForFinished also returns false for a process that has already ended; without this
        // test the loop could run on to the delay and report a timeout.
        if (p.state() == QProcess::NotRunning)
            break;
        if (c.continuer && !c.continuer()) {
            arreter(p);
            garder();
            return {false, avec_ligne(QStringLiteral("envoi interrompu par l'arbitre"), erreurs)};
        }
        if (temps.elapsed() >= c.delai_ms) {
            arreter(p);
            garder();
            return {false, avec_ligne(QStringLiteral("« %1 » ne répond plus après %2 s")
                                          .arg(programme)
                                          .arg(c.delai_ms / 1000),
                                      erreurs)};
        }
    }
    garder();
    // Tested before the exit code, which means nothing after a crash.
    if (p.exitStatus() != QProcess::NormalExit)
        return {false, avec_ligne(QStringLiteral("« %1 » s'est arrêté brutalement").arg(programme), erreurs)};
    if (p.exitCode() != 0)
        return {false, avec_ligne(QStringLiteral("code de sortie %1").arg(p.exitCode()), erreurs)};
    return {true, {}};
}

QStringList messages_du_dossier(const QString& dossier)
{
    return QDir(dossier).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

std::vector<envoi_joueur> envoyer_messages(const std::vector<message_envoyable>& messages, const QString& commande,
                                           const std::function<void(const envoi_joueur&)>& apres,
                                           const conduite_envoi& conduite,
                                           const std::function<resultat(const message_envoyable&)>& avant)
{
    std::vector<envoi_joueur> r;
    QString programme;
    QStringList arguments;
    // A command that cannot be split does not return early: every message still gets an outcome
    // and its call to `apres`.
    const resultat c = decouper_commande(commande, programme, arguments);
    QString arret; // why nothing more goes
    for (const message_envoyable& m : messages) {
        envoi_joueur e{m.fichier, m.joueur.isEmpty() ? m.fichier : m.joueur, {}};
        if (!arret.isEmpty())
            e.issue = {false, arret};
        else if (!c)
            e.issue = {false, c.message};
        else if (const resultat a = avant ? avant(m) : resultat::succes(); !a) {
            // Once set, later messages take the first branch and `avant` is not called again. A
            // failed sending leaves it empty, so the next message is still tried.
            arret = a.message;
            e.issue = {false, arret};
        } else
            e.issue = envoyer_message(m.octets, programme, arguments, conduite);
        if (apres)
            apres(e);
        // Moved only after `apres` has seen it.
        r.push_back(std::move(e));
    }
    return r;
}

QStringList messages_envoyes(const journal_lu& journal, int tour)
{
    // The final slash keeps out a folder whose name merely begins the same way.
    const QString dossier = dossier_courrier({}, tour) + QLatin1Char('/');
    QStringList r;
    for (const evenement& e : journal.evenements) {
        const auto* c = std::get_if<courrier_journal>(&e.donnees);
        if (!c || !c->reussi)
            continue;
        const QString f = QString::fromStdString(c->fichier);
        if (f.startsWith(dossier) && !r.contains(f.mid(dossier.size())))
            r << f.mid(dossier.size());
    }
    return r;
}

QString legende_envoi(const std::vector<envoi_joueur>& envois)
{
    int reussis = 0;
    QStringList echecs;
    for (const envoi_joueur& e : envois) {
        if (e.issue.ok)
            ++reussis;
        else
            echecs << QStringLiteral("échec pour %1 : %2").arg(e.joueur, e.issue.raison);
    }
    const int n = static_cast<int>(envois.size());
    QString t = QStringLiteral("Courrier envoyé à %1 %2 sur %3")
                    .arg(reussis)
                    .arg(reussis > 1 ? QStringLiteral("joueurs") : QStringLiteral("joueur"))
                    .arg(n);
    // Appended, not passed through arg(), so a "%1" inside a reason stays as it is.
    for (const QString& e : echecs)
        t += QStringLiteral(" ; ") + e;
    return t;
}


} // namespace vorlan
