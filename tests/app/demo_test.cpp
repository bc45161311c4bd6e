/*
 * Tests the demo game's life on disk: finding it, choosing where its copy goes, copying it, and
 * renewing a copy already played on. Nothing is mocked: each copying test builds a small game in a
 * temporary folder, calls the function, then reads the files back. The two ways of copying differ
 * in what they leave behind: copier_demo lays the game over what is there, while renouveler_demo
 * first empties a folder it recognises as a copy. The refusals are therefore checked twice, by the
 * start of the French message and by the files that must have survived. Tests that depend on
 * environment variables go through a guard that restores them.
 */
#include "app/demo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <vector>

using vorlan::chercher_demo;
using vorlan::copier_demo;

namespace {

// Creates the parent folders first, so a test can name a file in a folder that does not exist yet.
// An existing file is overwritten. The file closes on return, so the code under test sees all its
// bytes. A failed ASSERT leaves only this helper: the failure is recorded but the calling test
// goes on.
void ecrire(const QString& nom, const QByteArray& octets)
{
    QDir().mkpath(QFileInfo(nom).absolutePath());
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nom.toStdString();
    f.write(octets);
}

// A file that cannot be opened gives "<absent>" and not an empty array, so a missing file is told
// apart from an empty one in a failure's output.
QByteArray lire(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// A small game: config, a picture, a vehicle file, and a file in a subfolder.
void faire_jeu(const QString& dossier)
{
    ecrire(dossier + "/config.txt", "48;32;0;0;plateau.png\r\n");
    // The length is given because the bytes hold zeros: read as a C string, the array would stop
    // after 8 of its 11 bytes. A copy that treated the picture as text would show here.
    ecrire(dossier + "/plateau.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11));
    ecrire(dossier + "/cars.txt", "6;7;0;1;2;Le Requin;bleu.png;0;0;0;0\r\n");
    ecrire(dossier + "/images/bleu.png", "bleu");
}

// Sets environment variables for the life of the object, then puts them back.
class environnement {
public:
    // No value means the variable is unset, which is not the same as setting it to an empty one.
    void mettre(const char* nom, const std::optional<QByteArray>& valeur)
    {
        // Only the first call for a name records the old value, so a variable changed several
        // times still returns to what it was before the test. Whether it was set is asked
        // separately, since qgetenv alone does not clearly tell unset from empty.
        if (!anciens_.count(nom))
            anciens_[nom] = qEnvironmentVariableIsSet(nom) ? std::optional<QByteArray>(qgetenv(nom)) : std::nullopt;
        if (valeur)
            qputenv(nom, *valeur);
        else
            qunsetenv(nom);
    }
    ~environnement()
    {
        for (const auto& [nom, valeur] : anciens_)
            valeur ? qputenv(nom.c_str(), *valeur) : qunsetenv(nom.c_str());
    }

private:
    // The value each touched variable had at first; nullopt if it was not set, in which case the
    // destructor unsets it again.
    std::map<std::string, std::optional<QByteArray>> anciens_;
};

} // namespace

TEST(copier_demo, copie_tout_le_jeu)
{
    QTemporaryDir t;
    const QString source = t.filePath("source");
    faire_jeu(source);
    // The owner's write bit is removed, as on an installed file. The check at the end reads the
    // permission bits and does not try to write, so it holds even when the tests run as root.
    QFile::setPermissions(source + "/cars.txt", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    // The "cache" folder does not exist yet: the copy has to create the parents too.
    const QString copie = t.filePath("cache/vorlan-demo");
    const vorlan::resultat r = copier_demo(source, copie);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    for (const char* nom : {"config.txt", "plateau.png", "cars.txt", "images/bleu.png"})
        EXPECT_EQ(lire(copie + "/" + nom), lire(source + "/" + nom)) << nom;
    // A read-only shipped file becomes a copy the referee can save over.
    EXPECT_TRUE(QFileInfo(copie + "/cars.txt").permissions() & QFile::WriteOwner);
}

TEST(copier_demo, remplace_les_fichiers_du_jeu_et_garde_les_autres)
{
    QTemporaryDir t;
    const QString source = t.filePath("source");
    faire_jeu(source);
    const QString copie = t.filePath("copie");
    ecrire(copie + "/cars.txt", "ancienne position\r\n");
    ecrire(copie + "/cars_cur.txt", "sauvegarde de l'arbitre\r\n");

    // cars.txt exists on both sides and takes the game's content; cars_cur.txt has no counterpart
    // in the source and must stay as it was.
    ASSERT_TRUE(copier_demo(source, copie).ok);
    EXPECT_EQ(lire(copie + "/cars.txt"), lire(source + "/cars.txt"));
    EXPECT_EQ(lire(copie + "/cars_cur.txt"), QByteArray("sauvegarde de l'arbitre\r\n"));
    // A second copy over the first is fine.
    EXPECT_TRUE(copier_demo(source, copie).ok);
}

TEST(renouveler_demo, une_copie_neuve_sans_la_soiree_precedente)
{
    QTemporaryDir t;
    const QString source = t.filePath("source");
    faire_jeu(source);
    // An earlier copy (named as the default one, or marked by a copy) where
    // the referee played: saves, journal, exports and a folder of his own.
    ecrire(t.filePath("autre/garde.txt"), "hors de la copie");
    // Two ways for a folder to be recognised as a copy: the first by its default name, with no
    // marker in it, the second by the .vorlan-demo marker alone.
    for (const QString& copie : {t.filePath("cache/vorlan-demo"), t.filePath("choisi")}) {
        if (!copie.endsWith("vorlan-demo"))
            ecrire(copie + "/.vorlan-demo", "");
        ecrire(copie + "/cars.txt", "ancienne position\r\n");
        ecrire(copie + "/cars_cur.txt", "sauvegarde de l'arbitre\r\n");
        ecrire(copie + "/journal.txt", "VORLAN-JOURNAL 1\r\n");
        ecrire(copie + "/courrier/tour1.txt", "lettre");
        // A link to a folder outside the copy: a recursive removal that went through it would
        // delete garde.txt.
        QFile::link(t.filePath("autre"), copie + "/lien");

        const vorlan::resultat r = vorlan::renouveler_demo(source, copie);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        QStringList tout;
        // Hidden is needed to list the .vorlan-demo marker; without it a dot file left behind
        // would also go unseen.
        QDirIterator it(copie, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            tout << QDir(copie).relativeFilePath(it.next());
        // The iterator promises no order, so the list is sorted before it is compared.
        tout.sort();
        // The exact list shows both that nothing of the evening is left and that the marker is
        // written, even in the first copy, which had none.
        EXPECT_EQ(tout, QStringList({".vorlan-demo", "cars.txt", "config.txt", "images", "images/bleu.png", "plateau.png"}))
            << copie.toStdString();
        EXPECT_EQ(lire(copie + "/cars.txt"), lire(source + "/cars.txt"));
        // The link was removed, not followed.
        EXPECT_EQ(lire(t.filePath("autre/garde.txt")), QByteArray("hors de la copie"));
        // The marked copy is emptied again next time.
        ecrire(copie + "/journal.txt", "VORLAN-JOURNAL 1\r\n");
        ASSERT_TRUE(vorlan::renouveler_demo(source, copie).ok);
        EXPECT_FALSE(QFileInfo::exists(copie + "/journal.txt"));
    }
}

TEST(renouveler_demo, ne_vide_que_ses_propres_copies)
{
    QTemporaryDir t;
    const QString source = t.filePath("source");
    faire_jeu(source);
    // This folder bears the default name, so it could be emptied: in the two cases without a demo,
    // only the missing source protects the save.
    ecrire(t.filePath("vorlan-demo/cars_cur.txt"), "sauvegarde\r\n");
    ecrire(t.filePath("mes-parties/tournoi/cars.txt"), "la partie du club\r\n");
    struct cas {
        QString source, destination, debut;
    };
    // Each refusal has to come before anything is deleted; the reads after the loop check that.
    const std::vector<cas> table = {
        // Not a copy: never emptied.
        {source, t.filePath("mes-parties"), "Le dossier « " + t.filePath("mes-parties") + " » n'est pas vide"},
        // No demo to copy: the old copy stays.
        {t.filePath("absent"), t.filePath("vorlan-demo"), "Partie de démonstration introuvable"},
        {QString(), t.filePath("vorlan-demo"), "Partie de démonstration introuvable"},
        // The source itself, or a folder inside it, is never emptied.
        {source, source, "La copie de la partie de démonstration irait sur la partie elle-même"},
        {source, source + "/images", "La copie de la partie de démonstration irait à l'intérieur"},
    };
    for (const cas& c : table) {
        const vorlan::resultat r = vorlan::renouveler_demo(c.source, c.destination);
        EXPECT_FALSE(r.ok) << c.destination.toStdString();
        EXPECT_TRUE(r.message.startsWith(c.debut)) << r.message.toStdString();
    }
    EXPECT_EQ(lire(t.filePath("mes-parties/tournoi/cars.txt")), QByteArray("la partie du club\r\n"));
    EXPECT_EQ(lire(t.filePath("vorlan-demo/cars_cur.txt")), QByteArray("sauvegarde\r\n"));
    EXPECT_EQ(lire(source + "/images/bleu.png"), QByteArray("bleu"));
    // A folder holding the source is not emptied either.
    EXPECT_TRUE(vorlan::renouveler_demo(t.filePath("source"), t.path()).ok);
    // This call succeeds, unlike those in the table, so it is the neighbouring game still being
    // there that shows the folder was not emptied.
    EXPECT_EQ(lire(t.filePath("mes-parties/tournoi/cars.txt")), QByteArray("la partie du club\r\n"));
}

// The default copy's name planted as a link to a folder of the user's: the
// folder it names is never emptied.
TEST(renouveler_demo, un_lien_a_la_place_de_la_copie_n_est_pas_suivi)
{
    QTemporaryDir t;
    const QString source = t.filePath("source");
    faire_jeu(source);
    ecrire(t.filePath("precieux/these.txt"), "trois ans de travail");
    // With the marker inside and the default name on the link, both signs of a copy are present:
    // only the link itself can be the reason to refuse.
    ecrire(t.filePath("precieux/.vorlan-demo"), "");
    // QFile::link does not create the parent folder of the link.
    QDir().mkpath(t.filePath("cache"));
    ASSERT_TRUE(QFile::link(t.filePath("precieux"), t.filePath("cache/vorlan-demo")));
    const vorlan::resultat r = vorlan::renouveler_demo(source, t.filePath("cache/vorlan-demo"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("lien symbolique"))) << r.message.toStdString();
    EXPECT_EQ(lire(t.filePath("precieux/these.txt")), QByteArray("trois ans de travail"));
}

TEST(copier_demo, refus_en_francais)
{
    QTemporaryDir t;
    const QString jeu = t.filePath("jeu");
    faire_jeu(jeu);
    QDir().mkpath(t.filePath("vide"));
    ecrire(t.filePath("fichier"), "x");

    // debut is only the start of the expected message; what follows it is left unchecked.
    struct cas {
        QString source, destination, debut;
    };
    // One row per refusal. "/./" names the game's own folder in another spelling, so comparing the
    // paths as plain text would miss it. /proc accepts no new folder, even from root, so that row
    // does not depend on the user's rights.
    const std::vector<cas> table = {
        {t.filePath("absent"), t.filePath("d1"), "Partie de démonstration introuvable : le dossier « "},
        {QString(), t.filePath("d1"), "Partie de démonstration introuvable : elle n'est pas installée"},
        {t.filePath("vide"), t.filePath("d2"), "Le dossier « " + t.filePath("vide") + " » ne contient pas"},
        {jeu, t.filePath("fichier"), "Impossible de copier la partie de démonstration : « " + t.filePath("fichier")},
        {jeu, jeu, "La copie de la partie de démonstration irait sur la partie elle-même"},
        {jeu, jeu + "/./", "La copie de la partie de démonstration irait sur la partie elle-même"},
        {jeu, jeu + "/copie", "La copie de la partie de démonstration irait à l'intérieur"},
        {jeu, "/proc/vorlan-demo", "Impossible de créer le dossier « /proc/vorlan-demo »"},
    };
    for (const cas& c : table) {
        const vorlan::resultat r = copier_demo(c.source, c.destination);
        EXPECT_FALSE(r.ok) << c.destination.toStdString();
        EXPECT_TRUE(r.message.startsWith(c.debut)) << r.message.toStdString();
    }
    // A refused copy leaves no trace: no destination folder half made, and the plain file in the
    // way untouched.
    EXPECT_FALSE(QFileInfo::exists(jeu + "/copie"));
    EXPECT_FALSE(QFileInfo::exists(t.filePath("d1")));
    EXPECT_FALSE(QFileInfo::exists(t.filePath("d2")));
    EXPECT_EQ(lire(t.filePath("fichier")), QByteArray("x"));
}

// The demo is looked for relative to the program's folder: from usr/bin, up one level and into
// share/vorlan/demo.
TEST(chercher_demo, a_cote_du_programme_installe)
{
    QTemporaryDir t;
    faire_jeu(t.filePath("usr/share/vorlan/demo"));
    QDir().mkpath(t.filePath("usr/bin"));
    EXPECT_EQ(chercher_demo(t.filePath("usr/bin")), QDir::cleanPath(t.filePath("usr/share/vorlan/demo")));
}

// Nothing lies beside opt/bin, so the search has to go on to the XDG folders. XDG_DATA_HOME points
// to an empty folder to keep the user's own data out of the result.
TEST(chercher_demo, dans_les_dossiers_de_donnees_du_systeme)
{
    QTemporaryDir t;
    QDir().mkpath(t.filePath("opt/bin"));
    QDir().mkpath(t.filePath("maison"));
    faire_jeu(t.filePath("donnees/vorlan/demo"));
    QDir().mkpath(t.filePath("sans/vorlan/demo")); // no config.txt: not a game
    environnement env;
    env.mettre("XDG_DATA_HOME", t.filePath("maison").toLocal8Bit());
    // The list is separated by colons. The folder without config.txt comes first, so the search
    // must pass over it and not stop at the first vorlan/demo that exists.
    env.mettre("XDG_DATA_DIRS", (t.filePath("sans") + ":" + t.filePath("donnees")).toLocal8Bit());
    EXPECT_EQ(chercher_demo(t.filePath("opt/bin")), QDir::cleanPath(t.filePath("donnees/vorlan/demo")));

    // With only the folder that is not a game left, the answer is an empty string.
    env.mettre("XDG_DATA_DIRS", t.filePath("sans").toLocal8Bit());
    EXPECT_EQ(chercher_demo(t.filePath("opt/bin")), QString());
}

TEST(chercher_demo, depuis_l_arbre_de_construction)
{
    // This test program is in the build tree: it finds the source tree's demo.
    const QString d = vorlan::dossier_demo();
    // Only the end of the path is compared, since the source tree can be anywhere.
    EXPECT_TRUE(d.endsWith(QStringLiteral("/examples/demo"))) << d.toStdString();
    EXPECT_TRUE(QFileInfo(d + "/config.txt").isFile()) << d.toStdString();
}

TEST(dossier_copie_demo, comme_le_script_de_demo)
{
    struct cas {
        std::optional<QByteArray> demo, cache, maison;
        QString attendu;
    };
    // The order of choice: VORLAN_DEMO_DIR as it stands, else vorlan-demo under XDG_CACHE_HOME,
    // else under .cache in HOME. An empty variable counts as unset: with XDG_CACHE_HOME empty and
    // HOME at /home/a, the result is /home/a/.cache/vorlan-demo.
    const std::vector<cas> table = {
        {"/tmp/ma-demo", "/tmp/cache", "/home/a", "/tmp/ma-demo"},
        {std::nullopt, "/tmp/cache", "/home/a", "/tmp/cache/vorlan-demo"},
        {"", "/tmp/cache", "/home/a", "/tmp/cache/vorlan-demo"},
        {std::nullopt, std::nullopt, "/home/a", "/home/a/.cache/vorlan-demo"},
        {std::nullopt, "", "/home/a", "/home/a/.cache/vorlan-demo"},
    };
    for (const cas& c : table) {
        // A new guard for each row: the variables are put back before the next one, and all three
        // are set or unset so that nothing comes from the real environment.
        environnement env;
        env.mettre("VORLAN_DEMO_DIR", c.demo);
        env.mettre("XDG_CACHE_HOME", c.cache);
        env.mettre("HOME", c.maison);
        EXPECT_EQ(vorlan::dossier_copie_demo(), c.attendu);
    }
}
