#pragma once

// Helpers for the tests of the game in progress: a small game folder, a
// game opened on it, and what its signals said.
#include "partie/partie.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace vorlan::test {

// A 48 x 32 inch game in a folder of its own: two vehicles and one
// scenery piece, as the window tests have them.
class dossier_partie {
public:
    dossier_partie()
    {
        QImage board(48, 32, QImage::Format_RGB32);
        board.fill(qRgb(200, 190, 150));
        board.save(chemin("board.png"));
        QImage noire(8, 16, QImage::Format_RGB32);
        noire.fill(Qt::black);
        noire.save(chemin("noire.png"));
        noire.fill(Qt::white);
        noire.save(chemin("blanche.png"));
        ecrire("config.txt", "48;32;0;0;board.png\r\n");
        ecrire("cars.txt", "10;16;1.570796326794895;2;4;Noire;noire.png;0;0;0;0\r\n"
                           "30;16;1.570796326794895;2;4;Blanche;blanche.png;0;0;0;0\r\n");
        ecrire("decors.txt", "24;8;0;2;1;Caisse;noire.png\r\n");
    }

    QString dossier() const { return dir_.path(); }
    QString chemin(const char* nom) const { return dir_.filePath(QString::fromLatin1(nom)); }
    void ecrire(const char* nom, const QByteArray& octets) const
    {
        QFile f(chemin(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    QByteArray lire(const char* nom) const
    {
        QFile f(chemin(nom));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};

// Everything a game in progress said by its signals, in order.
struct ecoute {
    std::vector<changement> poses;
    QStringList legendes;
    QStringList titres;
    QStringList avertissements;
    int selections = 0;
    int journal = 0;
    std::vector<bool> passe;

    explicit ecoute(partie& p)
    {
        QObject::connect(&p, &partie::poses_changees, [this](const changement& c) { poses.push_back(c); });
        QObject::connect(&p, &partie::legende, [this](const QString& t) { legendes << t; });
        QObject::connect(&p, &partie::titre, [this](const QString& t) { titres << t; });
        QObject::connect(&p, &partie::avertissement, [this](const QString& t) { avertissements << t; });
        QObject::connect(&p, &partie::selection_changee, [this] { ++selections; });
        QObject::connect(&p, &partie::journal_ecrit, [this] { ++journal; });
        QObject::connect(&p, &partie::passe_montre, [this](bool b) { passe.push_back(b); });
    }
};

// A game in progress opened on `d` with the "." separator, drawing from
// its own generator seeded with `graine`; questions are answered by
// `reponse`.
struct partie_ouverte {
    generateur g;
    partie p{g};
    explicit partie_ouverte(const dossier_partie& d, std::uint64_t graine = 1, bool reponse = false) : g(graine)
    {
        p.regler_separateur(QLatin1Char('.'));
        p.demander = [reponse](const QString&, const QString&) { return reponse; };
        const resultat r = p.ouvrir(d.dossier(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt"));
        EXPECT_TRUE(r) << r.message.toStdString();
    }
    jeu& j() { return p.le_jeu(); }
    zepion& voiture(int i) { return p.le_jeu().voitures.Item(i); }
};

// x, y and heading of every vehicle, then of every scenery piece.
inline std::vector<double> toutes_poses(const jeu& j)
{
    std::vector<double> v;
    for (const collection* c : {static_cast<const collection*>(&j.voitures), static_cast<const collection*>(&j.decors)})
        for (const zepion& z : *c)
            v.insert(v.end(), {z.Posx(), z.Posy(), z.Angle()});
    return v;
}

// The first word of every line of a journal.
inline QStringList mots(const QByteArray& journal)
{
    QStringList m;
    for (const QByteArray& l : journal.split('\n'))
        if (!l.trimmed().isEmpty())
            m << QString::fromLatin1(l.left(l.indexOf(';')));
    return m;
}

} // namespace vorlan::test
