// A game folder received from someone else, with symbolic links planted
// where Vorlan writes: each write is refused in French, naming the link,
// and nothing outside the folder changes. Then the folder replacement of
// the turn's mail: the target present at every instant, the leftovers of
// replacements cut short removed at the next one.
#include "files/dossier_sur.h"
#include "files/pieces.h"
#include "files/tirs.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlan {
namespace {

// Goes through plain QFile, so it follows links and needs the parent folder to exist; it is meant
// for laying out a scene, not for the writes under test. A failed ASSERT here returns from this
// helper alone, and the calling test runs on with the failure recorded.
void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    ASSERT_EQ(f.write(octets), octets.size());
}

// The "<absent>" marker keeps a file that can't be opened apart from an empty one, so comparing
// contents also notices a file that has vanished.
QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Every entry under `dossier` (links as links) with its bytes: what must
// stay the same outside the game folder.
std::map<QString, QByteArray> etat(const QString& dossier)
{
    // Keyed by relative path in a sorted map, so two snapshots compare with == whatever order the
    // directory iterator returned the entries in.
    std::map<QString, QByteArray> e;
    // QDir::System is what makes Qt list links whose target is missing. Subdirectories without
    // FollowSymlinks keeps the walk from entering linked folders.
    QDirIterator it(dossier, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString c = it.next();
        const QFileInfo f(c);
        const QString rel = QDir(dossier).relativeFilePath(c);
        // The link test has to come first: isDir() and lire() both follow a link, so a link to a
        // folder would be recorded as "dossier" and a change of its target would go unseen.
        e[rel] = f.isSymLink() ? "lien:" + f.symLinkTarget().toUtf8() : f.isDir() ? "dossier" : lire(c);
    }
    return e;
}

// The mask keeps the permission, setuid, setgid and sticky bits and drops the file type: a regular
// file of mode 0100600 gives 0600. A missing entry gives -1, which equals no real mode.
int droits(const QString& chemin)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Uses lstat, so a link to a missing target still counts as a link, where QFileInfo::exists would
// answer false.
bool est_lien(const QString& chemin)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A game folder "partie" and, beside it, what a planted link points to.
class liens : public ::testing::Test {
public:
    // Lays out the two sides that the tests compare: an empty "partie", and "dehors" holding a
    // file and a two-level tree. Both are in one temporary directory, so "../dehors" leads from
    // one to the other.
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(QDir(tmp_.path()).mkpath("partie"));
        ASSERT_TRUE(QDir(tmp_.path()).mkpath("dehors/arbre/sous"));
        ecrire(dehors("secret.txt"), "ne pas toucher\n");
        ecrire(dehors("arbre/a.txt"), "a\n");
        ecrire(dehors("arbre/sous/b.txt"), "b\n");
    }
    // An empty name gives the folder itself. filePath does not resolve "..", so a path such as
    // "../dehors/secret.txt" reaches the code under test as written. This helper, dehors and lien
    // are public because the table's functions call them through a liens&, which a derived test
    // may not do with protected members.
    QString partie(const QString& nom = {}) const
    {
        const QString p = QDir(tmp_.path()).filePath("partie");
        return nom.isEmpty() ? p : QDir(p).filePath(nom);
    }
    QString dehors(const QString& nom = {}) const
    {
        const QString d = QDir(tmp_.path()).filePath("dehors");
        return nom.isEmpty() ? d : QDir(d).filePath(nom);
    }
    // QFile::link takes the target first and the link's name second. The target may be missing,
    // which is how the dangling links are planted.
    void lien(const QString& nom, const QString& vers) const
    {
        ASSERT_TRUE(QFile::link(vers, partie(nom))) << nom.toStdString();
    }

protected:
    QTemporaryDir tmp_;
};

// One vehicle with fixed fields, so two saves in a row give identical bytes; the .bak check in the
// shortcut test relies on that.
voitures une_voiture()
{
    voitures v;
    v.Add({.Posx = 1, .Posy = 2, .Angle = 0, .w = 1, .h = 2, .Notes = "Rouge", .fichier = "r.png"});
    return v;
}

// Each case plants its links, takes a snapshot of both sides, attempts one write, then checks the
// message, the outside and the links. A new way of writing into the game folder is covered by
// adding a row.
TEST_F(liens, every_write_through_a_planted_link_is_refused_and_nothing_outside_changes)
{
    const struct cas {
        const char* nom;
        // Plants the links in the game folder.
        std::function<void(const liens&)> planter;
        // The write; its message, empty for a success.
        std::function<QString(const liens&)> ecrire;
        // What the message must hold: the file written and the link.
        std::vector<const char*> attendus;
    } cas_[] = {
        {"a vehicle save at a link to a file outside",
         [](const liens& t) { t.lien("cars_cur.txt", t.dehors("secret.txt")); },
         [](const liens& t) { return ecrire_voitures(t.partie("cars_cur.txt"), une_voiture(), QChar('.')).message; },
         {"cars_cur.txt\" : c'est un lien symbolique, et Vorlan n'écrit pas à travers un lien"}},
        {"a save at a link to a missing file outside (it would be made)",
         [](const liens& t) { t.lien("decors.txt", t.dehors("nouveau.txt")); },
         [](const liens& t) { return ecrire_decors(t.partie("decors.txt"), decors(), QChar('.')).message; },
         {"decors.txt\" : c'est un lien symbolique"}},
        {"the .bak of a vehicle save at a link",
         [](const liens& t) {
             // The copy is made from the file being replaced, so an earlier save must exist for
             // the write to reach the .bak at all.
             ecrire(t.partie("cars_cur.txt"), "5;5;0;1;2;Ancienne;a.png;0;0;0;0\r\n");
             t.lien("cars_cur.txt.bak", t.dehors("secret.txt"));
         },
         [](const liens& t) { return ecrire_voitures(t.partie("cars_cur.txt"), une_voiture(), QChar('.')).message; },
         {"n'a pas été enregistré et reste tel qu'il était", "cars_cur.txt.bak\" n'a pas pu être écrite (c'est un lien symbolique"}},
        {"a shot appended to tirs.txt at a link",
         [](const liens& t) { t.lien("tirs.txt", t.dehors("secret.txt")); },
         [](const liens& t) { return ajouter_tir(t.partie("tirs.txt"), tir{1, 2, 3, 4, 5}, QChar('.')).message; },
         {"tirs.txt\" : c'est un lien symbolique"}},
        {"ordres.txt at a link (the orders window writes it this way)",
         [](const liens& t) { t.lien("ordres.txt", t.dehors("secret.txt")); },
         [](const liens& t) { return ecrire_octets(t.partie("ordres.txt"), "Rouge : v\r\n").message; },
         {"ordres.txt\" : c'est un lien symbolique"}},
        {"the .bak of joueurs.txt at a link",
         [](const liens& t) {
             // As for the vehicles, there must be an old joueurs.txt to copy before the planted
             // .bak link comes into play.
             ecrire(t.partie("joueurs.txt"), "Rouge;Anne;anne@exemple.fr\r\n");
             t.lien("joueurs.txt.bak", t.dehors("secret.txt"));
         },
         [](const liens& t) {
             return ecrire_octets(t.partie("joueurs.txt"), "Rouge;Bob;bob@exemple.fr\r\n", copie::garder).message;
         },
         {"joueurs.txt.bak\" n'a pas pu être écrite (c'est un lien symbolique"}},
        {"img.bmp at a link, written in bands",
         [](const liens& t) { t.lien("img.bmp", t.dehors("secret.txt")); },
         [](const liens& t) {
             // && binds tighter than ?:, so a refusal at opening or at the write gives raison(),
             // and otherwise the message is whatever valider() returns. The case thus accepts a
             // refusal at whichever of the three steps it comes.
             ecriture_sure e(t.partie(), t.partie("img.bmp"));
             return e.ok() && e.ecrire("BM", 2) ? e.valider() : e.raison();
         },
         {"c'est un lien symbolique"}},
        {"a file below a folder that is a link",
         [](const liens& t) { t.lien("courrier", t.dehors("arbre")); },
         [](const liens& t) {
             // The link is two levels above the file, and dehors/arbre has no tour-1: going
             // through it would create a folder and a file outside, which the snapshot would show
             // as new entries.
             return ecrire_octets_dans(t.partie(), t.partie("courrier/tour-1/a.eml"), "Bcc: x\r\n").message;
         },
         {"le dossier \"", "courrier\" est un lien symbolique, et Vorlan n'écrit pas à travers un lien"}},
        {"a file directly in a folder that is a link",
         [](const liens& t) { t.lien("sous", t.dehors("arbre")); },
         [](const liens& t) { return ecrire_octets_dans(t.partie(), t.partie("sous/a.txt"), "remplacé\n").message; },
         {"sous\" est un lien symbolique"}},
        {"a path that leads outside the game folder",
         [](const liens&) {},
         [](const liens& t) {
             // No link is planted here; the refusal must come from the ".." in the path alone.
             return ecrire_octets_dans(t.partie(), t.partie("../dehors/secret.txt"), "remplacé\n").message;
         },
         {"le chemin mène hors du dossier de la partie"}},
        {"the journal appended to through a link",
         [](const liens& t) { t.lien("journal.txt", t.dehors("secret.txt")); },
         [](const liens& t) {
             const ajout a = ouvrir_ajout(t.partie(), t.partie("journal.txt"));
             // A refusal leaves fd negative and skips this block. Should a descriptor come back,
             // the append is tried for real, so that its success fails the test here and also
             // shows in the bytes of secret.txt.
             if (a.fd >= 0) {
                 EXPECT_LT(::write(a.fd, "$(touch x)\n", 11), 0);
                 ::close(a.fd);
             }
             return a.raison;
         },
         {"c'est un lien symbolique"}},
        {"the journal through a link to a missing file",
         [](const liens& t) { t.lien("journal.txt", t.dehors("bashrc")); },
         [](const liens& t) { return ouvrir_ajout(t.partie(), t.partie("journal.txt")).raison; },
         {"c'est un lien symbolique"}},
        {"a tree to remove that is a link",
         [](const liens& t) {
             // courrier is a real folder here, so the link is the very entry to remove. The next
             // case puts the link on the parent instead, with a real folder behind it.
             ASSERT_TRUE(QDir(t.partie()).mkpath("courrier"));
             t.lien("courrier/tour-1", t.dehors("arbre"));
         },
         [](const liens& t) { return supprimer_arbre(t.partie(), t.partie("courrier/tour-1")).message; },
         {"Impossible de supprimer \"", "tour-1\" : c'est un lien symbolique, et Vorlan ne supprime rien à travers un lien"}},
        {"a tree to remove below a folder that is a link",
         [](const liens& t) { t.lien("courrier", t.dehors()); },
         [](const liens& t) { return supprimer_arbre(t.partie(), t.partie("courrier/arbre")).message; },
         {"courrier\" est un lien symbolique"}},
        {"a temporary folder made under a link",
         [](const liens& t) { t.lien("courrier", t.dehors("arbre")); },
         [](const liens& t) {
             dossier_temporaire_sur d(t.partie(), t.partie("courrier"), QStringLiteral(".tour-1-"));
             return d.valide() ? QString() : d.erreur();
         },
         {"Impossible de créer un dossier dans \"", "courrier\" est un lien symbolique"}},
        {"the missing folders made under a link",
         [](const liens& t) { t.lien("courrier", t.dehors("arbre")); },
         [](const liens& t) { return creer_dossiers(t.partie(), t.partie("courrier/tour-3/x")).message; },
         {"courrier\" est un lien symbolique"}},
        {"a turn folder replaced where a link stands",
         [](const liens& t) {
             // The new folder is ready under a temporary name, so the only obstacle left is the
             // link standing at the target's name.
             ASSERT_TRUE(QDir(t.partie()).mkpath("courrier/.tour-1-AbC123"));
             ecrire(t.partie("courrier/.tour-1-AbC123/a.eml"), "neuf\n");
             t.lien("courrier/tour-1", t.dehors("arbre"));
         },
         [](const liens& t) {
             return remplacer_dossier_sur(t.partie(), t.partie("courrier/.tour-1-AbC123"), t.partie("courrier/tour-1"))
                 .message;
         },
         {"Impossible de remplacer le dossier \"", "tour-1\" : c'est un lien symbolique"}},
    };
    for (const cas& c : cas_) {
        SCOPED_TRACE(c.nom);
        // A fresh game folder for each case.
        ASSERT_TRUE(QDir(partie()).removeRecursively());
        // removeRecursively takes the folder itself away too, hence the mkpath. "dehors" is not
        // rebuilt: it serves all the cases in turn, so its snapshot is taken again for each one.
        ASSERT_TRUE(QDir(tmp_.path()).mkpath("partie"));
        c.planter(*this);
        const auto avant = etat(dehors());
        // Taken after planting and before the write, to know which entries were links.
        const auto liens_avant = etat(partie());
        const QString m = c.ecrire(*this);
        // An empty message means success. ASSERT leaves the whole test, so the cases after a write
        // that went through are not run.
        ASSERT_FALSE(m.isEmpty()) << "the write went through";
        // The fragments start at the file or folder name, not at the full path, because the
        // temporary directory's name changes from run to run.
        for (const char* a : c.attendus)
            EXPECT_TRUE(m.contains(QString::fromUtf8(a))) << m.toStdString() << "\nmissing: " << a;
        EXPECT_EQ(etat(dehors()), avant);
        // The two missing targets: an open that creates files and follows a dangling link would
        // have made them.
        EXPECT_FALSE(QFile::exists(dehors("nouveau.txt")));
        EXPECT_FALSE(QFile::exists(dehors("bashrc")));
        // The links themselves stay links, where they were.
        for (const auto& [nom, octets] : liens_avant) {
            // Only the links are looked at again. A rename over a link would leave a regular file
            // in its place without touching the outside, and est_lien is what would notice it.
            if (octets.startsWith("lien:")) {
                EXPECT_TRUE(est_lien(partie(nom))) << nom.toStdString();
            }
        }
    }
}

// Three links at three depths: one to a folder, one to a file and one to nothing. A removal that
// followed the first would empty dehors/arbre, and one that skipped the dangling link could not
// remove the folder holding it.
TEST_F(liens, a_tree_is_removed_without_descending_through_its_links)
{
    ASSERT_TRUE(QDir(partie()).mkpath("vieux/sous/plus"));
    ecrire(partie("vieux/a.txt"), "a\n");
    ecrire(partie("vieux/sous/plus/b.txt"), "b\n");
    lien("vieux/vers_arbre", dehors("arbre"));
    lien("vieux/sous/vers_secret", dehors("secret.txt"));
    lien("vieux/sous/plus/vers_rien", dehors("absent"));
    const auto avant = etat(dehors());
    const resultat r = supprimer_arbre(partie(), partie("vieux"));
    EXPECT_TRUE(r) << r.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(partie("vieux")));
    // exists() follows links and would also answer false for a dangling one, so lstat confirms
    // that the name is really free.
    EXPECT_FALSE(est_lien(partie("vieux")));
    EXPECT_EQ(etat(dehors()), avant);
    // Missing is done already.
    EXPECT_TRUE(supprimer_arbre(partie(), partie("vieux")));
}

// Sets the limit of the rule: a link is refused below the game folder, not at the root the caller
// gives. The same kind of path is refused when "partie" is the root and the link lies under it.
TEST_F(liens, the_game_folder_itself_may_be_reached_through_a_link)
{
    // The user chose it: a link to the game folder is the folder.
    ASSERT_TRUE(QFile::link(partie(), QDir(tmp_.path()).filePath("raccourci")));
    const QString racine = QDir(tmp_.path()).filePath("raccourci");
    const QString nom = QDir(racine).filePath("cars_cur.txt");
    ASSERT_TRUE(ecrire_voitures(nom, une_voiture(), QChar('.')));
    // The second save gives the first one something to copy, which is how the .bak compared below
    // comes to exist.
    ASSERT_TRUE(ecrire_voitures(nom, une_voiture(), QChar('.')));
    EXPECT_TRUE(lire(partie("cars_cur.txt")).startsWith("1;2;0;1;2;Rouge;r.png"));
    EXPECT_EQ(lire(partie("cars_cur.txt.bak")), lire(partie("cars_cur.txt")));
    const ajout a = ouvrir_ajout(racine, QDir(racine).filePath("journal.txt"));
    ASSERT_GE(a.fd, 0) << a.raison.toStdString();
    // journal.txt did not exist, so the opening reports that it made it. The result also carries a
    // descriptor on the folder, and the caller closes both.
    EXPECT_TRUE(a.cree);
    EXPECT_GE(a.dossier, 0);
    ::close(a.fd);
    ::close(a.dossier);
    EXPECT_TRUE(QFileInfo(partie("journal.txt")).isFile());
}

// The safe writer keeps what QSaveFile gave: the previous file whole on a
// failure, its rights, and no temporary left behind.
TEST_F(liens, a_replaced_file_keeps_its_rights_and_leaves_no_temporary)
{
    const QString nom = partie("cars_cur.txt");
    ecrire(nom, "ancien\r\n");
    // Rights of 0600 are narrower than a new file usually gets, so a replacement that took default
    // rights would show in the check below.
    ASSERT_TRUE(QFile::setPermissions(nom, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(ecrire_octets_dans(partie(), nom, "nouveau\r\n", copie::garder));
    EXPECT_EQ(lire(nom), QByteArray("nouveau\r\n"));
    EXPECT_EQ(lire(nom + ".bak"), QByteArray("ancien\r\n"));
    EXPECT_EQ(droits(nom), 0600);
    // The exact list, hidden entries included, is what shows that no temporary file stayed.
    EXPECT_EQ(QDir(partie()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"cars_cur.txt", "cars_cur.txt.bak"}));
    // A folder at the name: refused, nothing left.
    ASSERT_TRUE(QDir(partie()).mkdir("img.bmp"));
    // The refusal comes from the constructor, before a byte is written, and the reason can be read
    // at once.
    ecriture_sure e(partie(), partie("img.bmp"));
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.raison(), QStringLiteral("c'est un dossier"));
    // Written, then given up: the target stays, the temporary goes.
    {
        ecriture_sure f(partie(), nom);
        // "moitié" is 7 bytes in UTF-8, the é taking two. valider() is not called, so leaving the
        // block must drop the temporary file and leave the target as it was.
        ASSERT_TRUE(f.ecrire("moitié", 7));
    }
    EXPECT_EQ(lire(nom), QByteArray("nouveau\r\n"));
    // QDir::Files leaves out the img.bmp folder, so the two are cars_cur.txt and its .bak.
    EXPECT_EQ(QDir(partie()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The turn's mail: a new folder made beside the old one, then put in its place.
struct remplacement_a_tester {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* nom;
    remplacement comment;
};

// Joins the folders of liens to a parameter, so that the same checks run for both ways of
// replacing.
class remplacements : public liens, public ::testing::WithParamInterface<remplacement_a_tester> {};

TEST_P(remplacements, the_new_folder_takes_the_place_and_the_leftovers_go)
{
    const QString courrier = partie("courrier");
    ASSERT_TRUE(QDir(partie()).mkpath("courrier/tour-1"));
    ecrire(partie("courrier/tour-1/ancien.eml"), "ancien\n");
    // What earlier replacements cut short left, one holding a link outside.
    for (const char* reste : {".tour-1-AbC123", ".tour-1-zz9zz9", ".tour-1-ancien"}) {
        // Each name is ".tour-1-" followed by six characters, the shape of a temporary folder's
        // name. They hold a subfolder with a file, so a plain rmdir would not be enough to remove
        // them.
        ASSERT_TRUE(QDir(courrier).mkpath(QString::fromLatin1(reste) + "/sous"));
        ecrire(QDir(courrier).filePath(QString::fromLatin1(reste) + "/sous/x.eml"), "reste\n");
    }
    ASSERT_TRUE(QFile::link(dehors("arbre"), partie("courrier/.tour-1-zz9zz9/vers_dehors")));
    // Not a leftover of this folder: another turn's, a referee's own folder.
    const QStringList gardes = {".tour-2-AbC123", ".tour-1-notes", "tour-1-copie"};
    for (const QString& g : gardes)
        ASSERT_TRUE(QDir(courrier).mkpath(g));
    const auto avant = etat(dehors());

    // Made inside courrier, next to its target, because a rename cannot cross file systems.
    dossier_temporaire_sur nouveau(partie(), courrier, QStringLiteral(".tour-1-"));
    ASSERT_TRUE(nouveau.valide()) << nouveau.erreur().toStdString();
    EXPECT_TRUE(QFileInfo(nouveau.chemin()).fileName().startsWith(".tour-1-"));
    // The prefix ".tour-1-" is 8 characters and the random part 6, hence 14. The clean-up
    // recognises leftovers by this shape, so the two must change together.
    EXPECT_EQ(QFileInfo(nouveau.chemin()).fileName().size(), 14);
    ASSERT_TRUE(ecrire_octets_dans(partie(), QDir(nouveau.chemin()).filePath("a.eml"), "neuf\n"));
    const resultat r = remplacer_dossier_sur(partie(), nouveau.chemin(), partie("courrier/tour-1"), GetParam().comment);
    ASSERT_TRUE(r) << r.message.toStdString();
    // The content now lives under tour-1, so the object must stop owning it: without garder() its
    // destructor removes the folder it made.
    nouveau.garder();
    // ancien.eml is gone: the folder is replaced whole, not merged.
    EXPECT_EQ(QDir(partie("courrier/tour-1")).entryList(QDir::Files), QStringList{"a.eml"});
    QStringList attendus = gardes;
    attendus << "tour-1";
    // entryList sorts by name, so the expected list has to be sorted the same way.
    attendus.sort();
    EXPECT_EQ(QDir(courrier).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), attendus);
    EXPECT_EQ(etat(dehors()), avant);

    // The first turn folder: nothing to replace.
    dossier_temporaire_sur deux(partie(), courrier, QStringLiteral(".tour-2-"));
    ASSERT_TRUE(deux.valide());
    // Comes after the listing above on purpose, since .tour-2-AbC123 has the shape of a leftover
    // of this second folder.
    ASSERT_TRUE(remplacer_dossier_sur(partie(), deux.chemin(), partie("courrier/tour-2"), GetParam().comment));
    deux.garder();
    EXPECT_TRUE(QFileInfo(partie("courrier/tour-2")).isDir());
}

INSTANTIATE_TEST_SUITE_P(deux_facons, remplacements,
                         ::testing::Values(remplacement_a_tester{"echange", remplacement::echange},
                                           remplacement_a_tester{"deux_renommages", remplacement::deux_renommages}),
                         [](const auto& i) { return std::string(i.param.nom); });

TEST_F(liens, a_temporary_folder_not_kept_goes_with_what_it_holds)
{
    QString chemin;
    {
        // courrier does not exist yet in this test, so the constructor has to make it as well.
        // une_version counts on the same thing.
        dossier_temporaire_sur d(partie(), partie("courrier"), QStringLiteral(".tour-4-"));
        ASSERT_TRUE(d.valide()) << d.erreur().toStdString();
        chemin = d.chemin();
        ecrire(QDir(chemin).filePath("a.eml"), "a\n");
        ASSERT_TRUE(QFile::link(dehors("arbre"), QDir(chemin).filePath("vers_dehors")));
        EXPECT_EQ(droits(chemin), 0700); // the mail of the turn is private
    }
    EXPECT_FALSE(QFileInfo::exists(chemin));
    // The link inside went with the folder, and what it points to stayed.
    EXPECT_TRUE(QFileInfo(dehors("arbre/a.txt")).isFile());
}

bool echange_possible(const QString& dossier)
{
    const QByteArray a = QFile::encodeName(QDir(dossier).filePath("essai_a"));
    const QByteArray b = QFile::encodeName(QDir(dossier).filePath("essai_b"));
    ::mkdir(a.constData(), 0700);
    ::mkdir(b.constData(), 0700);
    // RENAME_EXCHANGE swaps two existing names in one step, and some file systems refuse it. Both
    // names still exist after a swap, so the two rmdir calls hold in either case.
    const bool ok = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0;
    ::rmdir(a.constData());
    ::rmdir(b.constData());
    return ok;
}

// One replacement of the turn folder by a version holding two files of the
// same generation: what a run of the mail does, in a loop.
resultat une_version(const QString& racine, int generation)
{
    const QString courrier = QDir(racine).filePath("courrier");
    dossier_temporaire_sur nouveau(racine, courrier, QStringLiteral(".tour-1-"));
    if (!nouveau.valide())
        return resultat::echec(nouveau.erreur());
    // The same bytes go into both files, so equal contents mean one generation. With 4096 x's
    // after the number, each file is over 4 KiB.
    const QByteArray g = QByteArray::number(generation) + '\n';
    for (const char* f : {"a.eml", "b.eml"}) {
        // Leaving early on a failed write lets the destructor of nouveau remove the half-filled
        // folder.
        const resultat w = ecrire_octets_dans(racine, QDir(nouveau.chemin()).filePath(f), g + QByteArray(4096, 'x'));
        if (!w)
            return w;
    }
    const resultat r = remplacer_dossier_sur(racine, nouveau.chemin(), QDir(courrier).filePath("tour-1"));
    // Kept only on success; after a failure the destructor takes the new folder away and the old
    // one remains the turn's.
    if (r)
        nouveau.garder();
    return r;
}

// The two files of the turn folder are of one generation: never half one,
// half another.
void verifier_version(const QString& racine)
{
    const QString t = QDir(racine).filePath("courrier/tour-1");
    // The files are opened one after the other by name, so no replacement may be running: a swap
    // between the two reads would mix generations. The callers first join the thread or reap the
    // child.
    const QByteArray a = lire(QDir(t).filePath("a.eml")), b = lire(QDir(t).filePath("b.eml"));
    // Two missing files would compare equal, so presence is checked separately.
    EXPECT_NE(a, QByteArray("<absent>"));
    EXPECT_EQ(a, b);
}

TEST_F(liens, the_turn_folder_is_present_at_every_instant_to_an_observer)
{
    // Without the exchange, a replacement takes two renames, with a moment between them when
    // tour-1 does not exist; this test would then count absences.
    if (!echange_possible(partie()))
        GTEST_SKIP() << "this file system refuses the atomic exchange";
    // The first version must be in place before the observer starts, or its first looks would
    // count as absences.
    ASSERT_TRUE(une_version(partie(), 0));
    const QByteArray cible = QFile::encodeName(partie("courrier/tour-1/a.eml"));
    std::atomic<bool> fin{false};
    std::atomic<int> absences{0}, vues{0};
    std::thread observateur([&] {
        while (!fin.load()) {
            // The folder and what it holds, by name, as a reader of the
            // mail finds them.
            const int fd = ::open(cible.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                ++absences;
            else
                ::close(fd);
            // Counts each look, found or not, so that the check below can tell that the observer
            // really ran.
            ++vues;
        }
    });
    for (int k = 1; k <= 200; ++k)
        ASSERT_TRUE(une_version(partie(), k));
    fin = true;
    observateur.join();
    // More looks than replacements; with hardly any looks, zero absences would prove nothing.
    EXPECT_GT(vues.load(), 200);
    EXPECT_EQ(absences.load(), 0);
    verifier_version(partie());
    EXPECT_EQ(QDir(partie("courrier")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"tour-1"});
}

TEST_F(liens, kills_during_replacements_leave_a_whole_turn_folder_and_the_next_one_cleans_up)
{
    if (!echange_possible(partie()))
        GTEST_SKIP() << "this file system refuses the atomic exchange";
    ASSERT_TRUE(une_version(partie(), 0));
    // The fixed seed repeats the same delays at each run, though where a kill lands still depends
    // on the machine.
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> delai(0, 15);
    int restes_vus = 0;
    for (int k = 0; k < 20; ++k) {
        // A child that replaces the turn folder without end, as runs of the
        // mail do, killed at a random moment once it has started.
        int tube[2];
        ASSERT_EQ(::pipe(tube), 0);
        const pid_t enfant = ::fork();
        ASSERT_GE(enfant, 0);
        // The child must not leave this block: returning would run the fixture's destructor in it
        // and delete the folder the parent is still testing.
        if (enfant == 0) {
            ::close(tube[0]);
            for (int g = 1;; ++g) {
                (void)une_version(partie(), g);
                // The byte goes out after the first pass only, so the parent's delay counts from a
                // child already in its loop and not from the fork.
                if (g == 1 && ::write(tube[1], "p", 1) != 1)
                    ::_exit(2);
            }
        }
        ::close(tube[1]);
        char pret = 0;
        // The parent has closed its own writing end, so a child that dies early gives 0 here
        // instead of blocking the read for good.
        ASSERT_EQ(::read(tube[0], &pret, 1), 1);
        ::close(tube[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delai(gen)));
        ASSERT_EQ(::kill(enfant, SIGKILL), 0);
        int statut = 0;
        ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
        // Shows that the child was still running when the signal came, and had not left through
        // _exit.
        ASSERT_TRUE(WIFSIGNALED(statut));
        // Killed anywhere: a whole turn folder, old or new.
        verifier_version(partie());
        // Minus one for tour-1 itself: a listing of tour-1 and one .tour-1- folder adds 1. Each
        // child completes a pass before it is killed, so what is seen here comes from the latest
        // kill.
        restes_vus += int(QDir(partie("courrier")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size()) - 1;
    }
    // The next replacement removes what the kills left.
    ASSERT_TRUE(une_version(partie(), 1000));
    EXPECT_EQ(QDir(partie("courrier")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"tour-1"});
    verifier_version(partie());
    // Only recorded in the test report, not checked: a kill may fall at a moment that leaves
    // nothing behind.
    RecordProperty("restes_apres_les_coupures", restes_vus);
}

// Reading is looser than writing: a link is accepted as long as it ends inside the game folder.
// Two reasons tell the rest apart, one for a path that leaves by itself and one for a link that
// leads out, be it the last name or a folder on the way, as in arbre/a.txt.
TEST_F(liens, a_read_outside_the_game_folder_is_told)
{
    ASSERT_TRUE(QDir(partie()).mkpath("images"));
    ecrire(partie("images/dedans.png"), "x");
    lien("vers_dedans.png", partie("images/dedans.png"));
    lien("vers_dehors.png", dehors("secret.txt"));
    lien("arbre", dehors("arbre"));
    const struct {
        QString chemin;
        const char* raison; // empty: inside
    } cas[] = {
        {partie("images/dedans.png"), ""},
        {partie("vers_dedans.png"), ""},
        {partie("absente.png"), ""}, // nothing there: the reading tells
        {partie("../dehors/secret.txt"), "le chemin mène hors du dossier de la partie"},
        {dehors("secret.txt"), "le chemin mène hors du dossier de la partie"},
        {partie("vers_dehors.png"), "c'est un lien qui mène hors du dossier de la partie"},
        {partie("arbre/a.txt"), "c'est un lien qui mène hors du dossier de la partie"},
        {partie("images/../../dehors/secret.txt"), "le chemin mène hors du dossier de la partie"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(raison_lecture_hors(partie(), c.chemin), QString::fromUtf8(c.raison)) << c.chemin.toStdString();
}

} // namespace
} // namespace vorlan
