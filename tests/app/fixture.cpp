/*
 * Builds a small playable game on disk and opens the main window on it with callbacks that never
 * wait for a user. The constructor draws the pictures, writes the text files and then makes the
 * temporary directory current; start() relies on that, since its default line holds bare file
 * names. Mail settings are optional and added by a separate call, and the destructor puts the
 * former working directory back.
 */
#include "fixture.h"

#include "courrier/preferences.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace vorlan::test {

QString jeu_test::default_cars()
{
    return QStringLiteral("10;16;1.570796326794895;2;4;Noire;noire.png;0;0;0;0\r\n"
                          "30;16;1.570796326794895;2;4;Blanche;blanche.png;0;0;0;0\r\n");
}

QString jeu_test::default_decors()
{
    return QStringLiteral("24;8;0;2;1;Caisse;noire.png\r\n");
}

jeu_test::jeu_test(const QString& cars, const QString& decors) : previous_(QDir::currentPath())
{
    QImage board(48, 32, QImage::Format_RGB32);
    board.fill(sand());
    {
        // The painter must end before the board is saved, hence the inner block.
        QPainter painter(&board);
        painter.fillRect(0, 20, 48, 2, qRgb(110, 110, 115)); // a road
    }
    board.save(dir_.filePath(QStringLiteral("board.png")));
    QImage black(8, 16, QImage::Format_RGB32);
    black.fill(Qt::black);
    black.save(dir_.filePath(QStringLiteral("noire.png")));
    QImage white(8, 16, QImage::Format_RGB32);
    white.fill(Qt::white);
    white.save(dir_.filePath(QStringLiteral("blanche.png")));
    write(QStringLiteral("config.txt"), "48;32;0;0;board.png\r\n");
    write(QStringLiteral("cars.txt"), cars.toLatin1());
    // A null string leaves decors.txt out altogether; an empty one still writes an empty file.
    if (!decors.isNull())
        write(QStringLiteral("decors.txt"), decors.toLatin1());
    QDir::setCurrent(dir_.path());
}

jeu_test::~jeu_test()
{
    // Runs before the members are destroyed, so the process has left the directory when dir_
    // removes it.
    QDir::setCurrent(previous_);
}

void jeu_test::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(dir_.filePath(name));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

void jeu_test::mettre_courrier(const QByteArray& joueurs, const QString& recus, bool boite) const
{
    write("joueurs.txt", joueurs);
    write("envoi.sh", "cat >> \"$1\"; echo >> \"$1\"\n");
    preferences_courrier p;
    p.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
    // The script gets the path of `recus` as its $1 and appends its standard input there, with a
    // newline after each message.
    p.commande = QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(path("envoi.sh"), path(recus));
    if (boite) {
        for (const char* d : {"boite/new", "boite/cur", "boite/tmp"})
            QDir().mkpath(path(QString::fromLatin1(d)));
        p.boite = path("boite");
    }
    ecrire_preferences(p, path("reglages.ini"));
}

QByteArray jeu_test::read(const QString& name) const
{
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

std::unique_ptr<Vorlan> jeu_test::start(const QString& ligne) const
{
    auto w = std::make_unique<Vorlan>();
    w->regler_separateur(QLatin1Char('.'));
    // Set before demarrer(), so that a message or question during loading is already handled.
    w->signaler = [](const QString&) {};
    // A test that expects a question answers it itself; any other would
    // block on a message box.
    w->repondre = [](const QString& prompt, const QString&) {
        ADD_FAILURE() << "unexpected question: " << prompt.toStdString();
        return false;
    };
    if (!w->demarrer(ligne))
        return nullptr;
    w->show();
    w->Resize();
    return w;
}

void trigger(Vorlan& w, const char* name)
{
    QAction* a = w.action(QString::fromLatin1(name));
    // In a void helper this returns from here only: the test is marked failed but the caller goes
    // on.
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
}

} // namespace vorlan::test
