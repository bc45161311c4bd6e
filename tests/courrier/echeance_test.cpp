// The deadline settings file, the deadline's local time across summer time,
// and the record that keeps each turn's deadlines.
#include "courrier/echeance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <cstdlib>

using namespace vorlan;

namespace {

// The assertion ends only this helper on failure, not the calling test. The bytes reach the disk
// when f is destroyed, so a caller can read the file as soon as this returns.
void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// The referee in Paris: summer time begins on 28 March 2027 and ends on
// 31 October 2027.
struct echeance_paris : ::testing::Test {
    // TZ alone is not enough: tzset makes the C library take the new zone. Paris is one hour ahead
    // of UTC in winter and two in summer, which the expected times below rely on.
    void SetUp() override
    {
        ::setenv("TZ", "Europe/Paris", 1);
        ::tzset();
    }
};

} // namespace

TEST(echeance, the_settings_file_reads_its_keys_and_names_the_line_of_a_fault)
{
    QTemporaryDir d;
    const QString f = fichier_reglages_echeance(d.path());
    reglages_echeance r;
    ASSERT_TRUE(lire_reglages_echeance(f, r).ok); // missing: the defaults
    EXPECT_EQ(r.rappels_minutes, (std::vector<int>{1440, 240}));
    EXPECT_EQ(r.grace_minutes, 0);
    EXPECT_EQ(r.retard, politique_retard::attendre);

    struct cas {
        QByteArray texte;
        std::vector<int> rappels;
        int grace;
        politique_retard retard;
        const char* faute; // the start of the message's reason, or null
    };
    const std::vector<cas> table = {
        {"# r\xe9glages\r\nrappels;60;2880;60\r\n\r\ngrace;90\r\nretard;ordres par d\xe9" "faut\r\n", {2880, 60}, 90,
         politique_retard::ordres_defaut, nullptr},
        {"rappels;\r\nretard;aper\xe7u de l'arbitre\r\n", {}, 0, politique_retard::apercu_arbitre, nullptr},
        {"grace;10\r\nrappels;0\r\n", {}, 0, {}, "ligne 2 : « 0 »"},
        {"retard;plus tard\r\n", {}, 0, {}, "ligne 1 : la règle"},
        {"grace;43201\r\n", {}, 0, {}, "ligne 1 : la grâce"},
        {"\r\ndelai;4\r\n", {}, 0, {}, "ligne 2 : « delai »"},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.texte.toStdString());
        ecrire(f, c.texte);
        // r is reused from row to row: the first leaves a grace of 90 and the second, which gives
        // none, expects 0, so a reading must start from the defaults.
        const resultat lu = lire_reglages_echeance(f, r);
        // The other expected fields of a refused row are fillers; r is not looked at after a
        // failure.
        if (c.faute) {
            ASSERT_FALSE(lu.ok);
            EXPECT_TRUE(lu.message.contains(QString::fromUtf8(c.faute))) << lu.message.toStdString();
            continue;
        }
        ASSERT_TRUE(lu.ok) << lu.message.toStdString();
        EXPECT_EQ(r.rappels_minutes, c.rappels);
        EXPECT_EQ(r.grace_minutes, c.grace);
        EXPECT_EQ(r.retard, c.retard);
        // Written back and read again, the same.
        ASSERT_TRUE(ecrire_reglages_echeance(d.path(), r).ok);
        reglages_echeance relu;
        ASSERT_TRUE(lire_reglages_echeance(f, relu).ok);
        EXPECT_EQ(relu.rappels_minutes, r.rappels_minutes);
        EXPECT_EQ(relu.grace_minutes, r.grace_minutes);
        EXPECT_EQ(relu.retard, r.retard);
    }
    // An empty list must still be written as a bare "rappels;" line: without it the next reading
    // would fall back on 1440 and 240.
    r = {{}, 0, politique_retard::apercu_arbitre};
    ASSERT_TRUE(ecrire_reglages_echeance(d.path(), r).ok);
    QFile lu(f);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lu.readAll(), QByteArray("rappels;\r\ngrace;0\r\nretard;aper\xe7u de l'arbitre\r\n"));
}

TEST_F(echeance_paris, a_deadline_is_local_time_on_either_side_of_summer_time)
{
    struct cas {
        const char* texte;
        const char* utc; // null: refused
    };
    // Noon on 27 March is 11:00 UTC and on the 28th 10:00, the clocks having gone from 02:00 to
    // 03:00 in between; 02:30 that day names no moment. A T may stand for the space.
    const std::vector<cas> table = {
        {"2027-03-27 12:00", "2027-03-27T11:00:00Z"},
        {"2027-03-28 12:00", "2027-03-28T10:00:00Z"},
        {"2027-03-28 02:30", nullptr}, // skipped by the change
        {"2027-10-31 12:00", "2027-10-31T11:00:00Z"},
        {"2027-11-07T20:05", "2027-11-07T19:05:00Z"},
        {"2027-02-30 10:00", nullptr},
        {"2027-03-28 24:00", nullptr},
        {"28/03/2027 12:00", nullptr},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.texte);
        const auto q = lire_date_echeance(QString::fromLatin1(c.texte));
        ASSERT_EQ(q.has_value(), c.utc != nullptr);
        if (q)
            EXPECT_EQ(q->toUTC().toString(Qt::ISODate), QString::fromLatin1(c.utc));
    }
    EXPECT_EQ(texte_date_echeance(*lire_date_echeance(QStringLiteral("2027-03-28 12:00"))),
              QStringLiteral("dimanche 28 mars 2027 à 12 h 00"));
}

TEST_F(echeance_paris, the_record_keeps_every_deadline_of_a_turn_and_what_was_done_at_it)
{
    QTemporaryDir d;
    registre_echeances r(d.path());
    EXPECT_FALSE(r.lire(1).echeance());
    const QDateTime a = *lire_date_echeance(QStringLiteral("2027-03-28 12:00"));
    const QDateTime b = *lire_date_echeance(QStringLiteral("2027-03-29 20:00"));
    ASSERT_TRUE(r.fixer(1, a).ok);
    ASSERT_TRUE(r.fixer(2, a).ok);
    // A second deadline for turn 1 is added after the first, not put in its place: historique
    // keeps a then b, and echeance() gives b.
    ASSERT_TRUE(r.fixer(1, b).ok);
    // The semicolon in the name would read as a field separator, so it is expected back as a
    // comma.
    ASSERT_TRUE(r.noter_retard(1, QStringLiteral("Brutus; le grand"), politique_retard::ordres_defaut).ok);
    ASSERT_TRUE(r.noter_applique(1, politique_retard::ordres_defaut).ok);
    // A line cut by a crash says nothing.
    QFile f(r.fichier());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("confirme;1;2027");
    f.close();
    const registre_echeances::etat un = r.lire(1);
    ASSERT_EQ(un.historique.size(), 2u);
    EXPECT_EQ(un.historique[0], a);
    EXPECT_EQ(*un.echeance(), b);
    EXPECT_EQ(un.retards, QStringList{QStringLiteral("Brutus, le grand")});
    EXPECT_TRUE(un.applique);
    EXPECT_FALSE(un.confirme);
    const registre_echeances::etat deux = r.lire(2);
    EXPECT_EQ(*deux.echeance(), a);
    EXPECT_FALSE(deux.applique);
    EXPECT_TRUE(deux.retards.isEmpty());
}

TEST(echeance, the_record_is_never_written_through_a_link)
{
    QTemporaryDir d, ailleurs;
    ASSERT_TRUE(QDir(d.path()).mkdir(QStringLiteral("courrier")));
    const QString cible = QDir(ailleurs.path()).filePath(QStringLiteral("vole.txt"));
    // The link dangles: its target does not exist yet, so writing through it would create vole.txt
    // in the other folder. The last check looks for exactly that.
    ASSERT_TRUE(QFile::link(cible, QDir(d.path()).filePath(QStringLiteral("courrier/echeances.txt"))));
    registre_echeances r(d.path());
    const resultat e = r.confirmer(1);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.message.contains(QStringLiteral("lien"))) << e.message.toStdString();
    EXPECT_FALSE(QFile::exists(cible));
}
