#pragma once

// Helpers for the journal tests: a scratch folder, a small game, a clock
// that ticks one second per line, raw bytes of the journal.
#include "journal/journal_ecrivain.h"
#include "journal/ligne_journal.h"
#include "journal/lire_journal.h"
#include "journal/temoin_piece.h"
#include "model/collection.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace vorlan::test {

// Three vehicles (one with an accent and a ";"-free odd name) and two
// scenery pieces, at fixed poses.
inline void petit_jeu(voitures& v, decors& d)
{
    v.clean_collection();
    d.clean_collection();
    v.Add({6, 7, 0, 1, 2, "Le Requin", "bleu.png"});
    v.Add({15, 18, 1.5707963267949, 0.5, 1, "Vipère", "vert.png"});
    v.Add({37, 14.5, -2.5, 1.25, 2.5, "100% Brutus", "rouge.png"});
    d.Add({10, 24, 0, 4, 3, "Hangar", "hangar.png"});
    d.Add({30, 26, 0.3, 6, 2, "", "mur.png"});
}

// 2024-05-01 14:00:00 plus one second per call (up to ten hours).
struct horloge_test {
    int secondes = 0;
    std::function<horodatage()> f()
    {
        return [this] {
            const int s = secondes++;
            return 20240501140000LL + (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60;
        };
    }
};

inline QByteArray lire_octets_fichier(const QString& nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void ecrire_octets_fichier(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(octets), octets.size());
}

// The lines of a journal without their CR LF.
inline QList<QByteArray> lignes_de(const QByteArray& octets)
{
    QList<QByteArray> l = octets.split('\n');
    if (!l.isEmpty() && l.back().isEmpty())
        l.pop_back();
    for (QByteArray& x : l)
        if (x.endsWith('\r'))
            x.chop(1);
    return l;
}

inline QByteArray joindre(const QList<QByteArray>& lignes)
{
    QByteArray b;
    for (const QByteArray& l : lignes)
        b += l + "\r\n";
    return b;
}

// A line with its CRC made right again, as a careful hand would.
inline QByteArray resigner(QByteArray l)
{
    const qsizetype p = l.lastIndexOf(';');
    l.truncate(p);
    char fin[16];
    std::snprintf(fin, sizeof fin, ";%08X", static_cast<unsigned>(crc32(l.constData(), static_cast<std::size_t>(l.size()))));
    return l + fin;
}

// A journal writer in a temporary folder, with the test clock.
struct atelier {
    QTemporaryDir dossier;
    horloge_test horloge;
    journal_ecrivain j;

    atelier() { j.set_horloge(horloge.f()); }
    QString fichier() const { return fichier_journal(dossier.path()); }
    resultat ouvrir(QChar sep = QLatin1Char(',')) { return j.ouvrir(dossier.path(), sep); }
    QByteArray octets() const { return lire_octets_fichier(fichier()); }
    journal_lu lire() const { return lire_journal(fichier()); }
};

// Vehicle i moves an inch forward with "Avancer 1", written to j when it
// is open.
inline void avance(journal_ecrivain& j, voitures& v, int i)
{
    zepion& p = v.Item(i);
    const temoin_piece t(p);
    p.memo_position();
    p.avance(1);
    const resultat r = j.manoeuvre(i, p, "mnu_translate", QStringLiteral("Avancer 1"), 1, t.empilees(p));
    EXPECT_TRUE(r.ok || !j.ouvert()) << r.message.toStdString();
}

// The small game in v and d, and a run of the journal started on it.
inline void commencer(atelier& a, voitures& v, decors& d)
{
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    ASSERT_TRUE(a.j.debut("cars.txt", "decors.txt", v, d).ok);
}

} // namespace vorlan::test
