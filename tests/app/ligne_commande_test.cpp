/*
 * Checks how a command line becomes an options value: argument lists go through analyser_ligne,
 * and the fields, exit code and text that come back are compared with tables of expected rows. The
 * fixture builds a temporary working folder with two game folders, because a lone name is taken as
 * a folder or as a vehicle file depending on what exists there. A line that ends the program sets
 * terminer, with code 0 for help and version and code_erreur_ligne for a refusal. The last test
 * uses no fixture: it starts from raw argv bytes and follows them through arguments_programme and
 * analyser_ligne to sans_fenetre.
 */
#include "app/ligne_commande.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <optional>
#include <vector>

using vorlan::analyser_ligne;
using vorlan::options;

namespace {

// A working folder holding a game folder "partie" and a game folder with a
// blank in its name, for the folder forms.
class ligne : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("partie")));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("ma partie")));
        // Kept before the move, because the working folder belongs to the whole process and the
        // tests that run later share it.
        precedent_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    // Runs before dir_ is destroyed, so the process has already left the temporary folder when
    // QTemporaryDir deletes it.
    void TearDown() override { QDir::setCurrent(precedent_); }

    // Gives the expected form of a folder: absolute, without "." parts or a trailing slash. That
    // is why "./partie/" and "partie" in the table below share one expected path.
    QString chemin(const QString& nom) const { return QDir::cleanPath(QDir(dir_.path()).absoluteFilePath(nom)); }

    // The parser expects the program name first, as in argv, so {"--vues"} is passed as {"vorlan",
    // "--vues"}. The list is taken by value, which leaves the caller's table row as it was.
    static options analyser(QStringList arguments)
    {
        arguments.prepend(QStringLiteral("vorlan"));
        return analyser_ligne(arguments);
    }

    QTemporaryDir dir_;
    QString precedent_;
};

// One row: the arguments after the program name, and the folder and two file names they must give.
// quoi labels the row in a failure message.
struct cas_jeu {
    const char* quoi;
    QStringList arguments;
    QString dossier; // relative to the working folder; empty: none
    QString voitures;
    QString decors;
};

} // namespace

TEST_F(ligne, quel_jeu_ouvrir)
{
    // The first name is the vehicle file and what follows is joined with single blanks into the
    // scenery name: "v.txt", "mes", "decors.txt" gives "v.txt" and "mes decors.txt". An empty name
    // counts only when another follows it, so {""} falls back to cars.txt while {"", "d.txt"}
    // keeps the empty vehicle name.
    const std::vector<cas_jeu> cas = {
        {"nothing: the working folder's files", {}, {}, "cars.txt", "decors.txt"},
        {"one name: the vehicles, the default scenery", {"cars_cur.txt"}, {}, "cars_cur.txt", "decors.txt"},
        {"two names", {"v.txt", "d.txt"}, {}, "v.txt", "d.txt"},
        {"a quoted name keeps its blanks", {"mes voitures.txt"}, {}, "mes voitures.txt", "decors.txt"},
        {"two quoted names", {"mes voitures.txt", "mes décors.txt"}, {}, "mes voitures.txt", "mes décors.txt"},
        {"unquoted blanks go to the scenery name", {"v.txt", "mes", "decors.txt"}, {}, "v.txt", "mes decors.txt"},
        {"an empty first name stays empty", {"", "d.txt"}, {}, "", "d.txt"},
        {"a lone empty name is no name", {""}, {}, "cars.txt", "decors.txt"},
        {"a folder", {"partie"}, "partie", "cars.txt", "decors.txt"},
        {"a folder with a blank", {"ma partie"}, "ma partie", "cars.txt", "decors.txt"},
        {"a folder spelt untidily", {"./partie/"}, "partie", "cars.txt", "decors.txt"},
        {"a file named like an option, after --", {"--", "--vues"}, {}, "--vues", "decors.txt"},
    };
    for (const cas_jeu& c : cas) {
        const options o = analyser(c.arguments);
        EXPECT_FALSE(o.terminer) << c.quoi << ": " << o.sortie.toStdString();
        // An empty expected folder is compared as an empty string, since chemin("") would give the
        // working folder itself.
        EXPECT_EQ(o.dossier, c.dossier.isEmpty() ? QString() : chemin(c.dossier)) << c.quoi;
        EXPECT_EQ(o.fichier_voitures, c.voitures) << c.quoi;
        EXPECT_EQ(o.fichier_decors, c.decors) << c.quoi;
        // Names alone must switch no mode on. This matters for the row after "--", where "--vues"
        // is a file name; zoom is an optional and counts as true once it holds a value, whatever
        // the value.
        EXPECT_FALSE(o.vues || o.image || o.demo || o.zoom) << c.quoi;
    }
}

TEST_F(ligne, un_dossier_absolu)
{
    // An absolute path must come back as it is, not appended to the working folder.
    const options o = analyser({chemin(QStringLiteral("partie"))});
    EXPECT_FALSE(o.terminer);
    EXPECT_EQ(o.dossier, chemin(QStringLiteral("partie")));
}

TEST_F(ligne, les_modes)
{
    // The last three fields default to false, so a row may stop after its vehicle file. An empty
    // zoom means that none was given, which is not the same as a zoom of 1.
    struct cas {
        const char* quoi;
        QStringList arguments;
        bool vues, image, demo;
        std::optional<double> zoom;
        QString voitures;
        bool partiel = false;
        bool depart = false;
        bool nommees = false; // the vehicle file named on the line
    };
    // Options may stand before or after the names and take one dash or two. A value may follow a
    // blank or "=", "0,5" reads as 0.5, and a repeated zoom keeps the last one, so 2 then 3 gives
    // 3.
    const std::vector<cas> table = {
        {"views", {"--vues"}, true, false, false, {}, "cars.txt"},
        {"image with files", {"--image", "v.txt", "d.txt"}, false, true, false, {}, "v.txt", false, false, true},
        {"options after the names", {"v.txt", "--vues", "--image"}, true, true, false, {}, "v.txt", false, false, true},
        {"views from the start positions", {"--vues", "--depart"}, true, false, false, {}, "cars.txt", false, true},
        {"image from the start, one dash", {"-depart", "--image"}, false, true, false, {}, "cars.txt", false, true},
        {"demo", {"--demo"}, false, false, true, {}, "cars.txt"},
        {"zoom one half", {"--image", "--zoom", "0.5"}, false, true, false, 0.5, "cars.txt"},
        {"zoom with a decimal comma", {"--zoom", "0,5"}, false, false, false, 0.5, "cars.txt"},
        {"zoom with =", {"--zoom=20"}, false, false, false, 20.0, "cars.txt"},
        {"zoom 1.0 is 1", {"--zoom", "1.0"}, false, false, false, 1.0, "cars.txt"},
        {"zoom with one dash", {"-zoom", "10"}, false, false, false, 10.0, "cars.txt"},
        {"the last zoom counts", {"--zoom", "2", "--zoom", "3"}, false, false, false, 3.0, "cars.txt"},
        {"partial views", {"--vues", "--partiel"}, true, false, false, {}, "cars.txt", true},
        {"partial image, one dash", {"-partiel", "--image"}, false, true, false, {}, "cars.txt", true},
    };
    for (const cas& c : table) {
        const options o = analyser(c.arguments);
        EXPECT_FALSE(o.terminer) << c.quoi << ": " << o.sortie.toStdString();
        EXPECT_EQ(o.vues, c.vues) << c.quoi;
        EXPECT_EQ(o.image, c.image) << c.quoi;
        EXPECT_EQ(o.demo, c.demo) << c.quoi;
        // Two optionals are compared, so a row without a zoom also fails if the parser fills in a
        // default.
        EXPECT_EQ(o.zoom, c.zoom) << c.quoi;
        EXPECT_EQ(o.fichier_voitures, c.voitures) << c.quoi;
        EXPECT_EQ(o.partiel, c.partiel) << c.quoi;
        EXPECT_EQ(o.depart, c.depart) << c.quoi;
        EXPECT_EQ(o.voitures_nommees, c.nommees) << c.quoi;
    }
}

TEST_F(ligne, chaque_zoom_du_menu_et_rien_d_autre)
{
    for (const char* k : {"0.5", "1", "2", "3", "4", "5", "10", "20"}) {
        const options o = analyser({QStringLiteral("--zoom"), QString::fromLatin1(k)});
        EXPECT_FALSE(o.terminer) << k;
        // Stops the test here if there is no zoom, because the next line dereferences it.
        ASSERT_TRUE(o.zoom) << k;
        // Exact equality holds: 0.5 and the small whole numbers have exact double values.
        EXPECT_EQ(*o.zoom, QString::fromLatin1(k).toDouble()) << k;
    }
    for (const char* k : {"0", "7", "-1", "0.25", "1.5", "30", "abc", "", "nan", "inf", "2x"}) {
        const options o = analyser({QStringLiteral("--zoom"), QString::fromLatin1(k)});
        EXPECT_TRUE(o.terminer) << k;
        EXPECT_EQ(o.code, vorlan::code_erreur_ligne) << k;
        // The refusal quotes the value as it was typed, "2x" for instance, and the next check
        // wants the accepted values listed too.
        EXPECT_TRUE(o.sortie.contains(QStringLiteral("zoom « %1 » impossible").arg(QString::fromLatin1(k))))
            << o.sortie.toStdString();
        EXPECT_TRUE(o.sortie.contains(QStringLiteral("0.5, 1, 2, 3, 4, 5, 10 ou 20"))) << k;
    }
}

TEST_F(ligne, le_courrier_du_tour)
{
    // The order of the two options does not matter, and --courrier may go with --vues. --envoyer
    // alone is refused, as it only adds to --courrier.
    const struct {
        QStringList arguments;
        bool courrier, envoyer;
        const char* refus; // nullptr when the line is read
    } cas[] = {
        {{"--courrier"}, true, false, nullptr},
        {{"--courrier", "--envoyer"}, true, true, nullptr},
        {{"--envoyer", "--courrier"}, true, true, nullptr},
        {{"--courrier", "--vues"}, true, false, nullptr},
        {{"--envoyer"}, false, false, "--envoyer envoie le courrier du tour : il ne sert qu'avec --courrier"},
        {{"--courrier=oui"}, false, false, "l'option --courrier ne prend pas de valeur"},
    };
    for (const auto& c : cas) {
        const options o = analyser(c.arguments);
        const std::string quoi = c.arguments.join(' ').toStdString();
        // A refused line is judged by its code and message; the two flags are compared only for a
        // line that was read.
        if (c.refus) {
            EXPECT_TRUE(o.terminer) << quoi;
            EXPECT_EQ(o.code, vorlan::code_erreur_ligne) << quoi;
            EXPECT_TRUE(o.sortie.contains(QString::fromUtf8(c.refus))) << o.sortie.toStdString();
            continue;
        }
        EXPECT_FALSE(o.terminer) << quoi << ": " << o.sortie.toStdString();
        EXPECT_EQ(o.courrier, c.courrier) << quoi;
        EXPECT_EQ(o.envoyer, c.envoyer) << quoi;
    }
    // The help names both, and the variables that override the preferences.
    for (const char* mot : {"--courrier", "--envoyer", "VORLAN_EXPEDITEUR", "VORLAN_ENVOI", "/usr/sbin/sendmail -t -oi"})
        EXPECT_TRUE(vorlan::texte_aide().contains(QString::fromUtf8(mot))) << mot;
}

TEST_F(ligne, l_echelle_des_images_de_vue)
{
    struct cas {
        QStringList arguments;
        std::optional<double> echelle; // empty: refused
        const char* message;
    };
    // Unlike the zoom, the scale is a range and not a list: 2.5 passes, 20 is still accepted, 21
    // is refused, and so are 0 and negative values. The last two rows have a good value but no
    // --vues, and are refused for that reason, even with --image.
    const std::vector<cas> table = {
        {{"--vues", "--echelle", "2"}, 2.0, nullptr},
        {{"--vues", "--echelle", "2,5"}, 2.5, nullptr},
        {{"--vues", "--echelle=0.5"}, 0.5, nullptr},
        {{"--vues", "--echelle", "20"}, 20.0, nullptr},
        {{"--vues", "--echelle", "3", "--echelle", "1.5"}, 1.5, nullptr},
        {{"--vues", "--echelle", "0"}, {}, "échelle « 0 » impossible"},
        {{"--vues", "--echelle", "-1"}, {}, "échelle « -1 » impossible"},
        {{"--vues", "--echelle", "21"}, {}, "échelle « 21 » impossible"},
        {{"--vues", "--echelle", "nan"}, {}, "échelle « nan » impossible"},
        {{"--vues", "--echelle", "inf"}, {}, "échelle « inf » impossible"},
        {{"--vues", "--echelle", "deux"}, {}, "échelle « deux » impossible"},
        {{"--vues", "--echelle"}, {}, "l'option --echelle attend une valeur"},
        {{"--echelle", "2"}, {}, "--echelle donne la taille des images de vue"},
        {{"--image", "--echelle", "2"}, {}, "--echelle donne la taille des images de vue"},
    };
    for (const cas& c : table) {
        const options o = analyser(c.arguments);
        const std::string quoi = c.arguments.join(' ').toStdString();
        // The optional picks the branch: a value must be read back exactly, an empty one means the
        // line must be refused.
        if (c.echelle) {
            EXPECT_FALSE(o.terminer) << quoi << ": " << o.sortie.toStdString();
            EXPECT_EQ(o.echelle, c.echelle) << quoi;
        } else {
            EXPECT_TRUE(o.terminer) << quoi;
            EXPECT_EQ(o.code, vorlan::code_erreur_ligne) << quoi;
            // Only the start is compared, so the message may go on after the quoted words.
            EXPECT_TRUE(o.sortie.startsWith(QStringLiteral("vorlan : ") + QString::fromUtf8(c.message)))
                << o.sortie.toStdString();
        }
    }
    EXPECT_TRUE(vorlan::texte_aide().contains(QStringLiteral("--echelle F")));
}

TEST_F(ligne, aide_et_version_arretent_sans_erreur)
{
    struct cas {
        QStringList arguments;
        QString sortie;
    };
    const QString aide = vorlan::texte_aide();
    // Help wins over the rest of the line: "--zoom 7" is an error by itself, yet with --help
    // before it the answer is the help text and code 0. A folder name in front of --version does
    // not matter either.
    const std::vector<cas> table = {
        {{"--version"}, "Vorlan 1.3.0\n"},
        {{"-v"}, "Vorlan 1.3.0\n"},
        {{"--help"}, aide},
        {{"-h"}, aide},
        {{"--vues", "--help", "--zoom", "7"}, aide},
        {{"partie", "--version"}, "Vorlan 1.3.0\n"},
    };
    for (const cas& c : table) {
        const options o = analyser(c.arguments);
        EXPECT_TRUE(o.terminer) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(o.code, 0) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(o.sortie, c.sortie) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(ligne, erreurs_en_francais)
{
    struct cas {
        QStringList arguments;
        QString message;
    };
    // Unknown options are named without their dashes and gathered in one message. A single dash
    // starts a whole word, so "-style" is the option "style" and not a run of letters. The slash
    // in "absente/" marks a folder, which must exist, whereas a plain missing name passes as a
    // vehicle file. "--ordres=" gives an empty value, which has its own message, apart from the
    // one for a missing value.
    const std::vector<cas> table = {
        {{"--bidule"}, "option inconnue : bidule"},
        {{"--bidule", "--truc"}, "options inconnues : bidule, truc"},
        {{"-x"}, "option inconnue : x"},
        {{"-style", "fusion"}, "option inconnue : style"},
        {{"--zoom"}, "l'option --zoom attend une valeur"},
        {{"--vues=oui"}, "l'option --vues ne prend pas de valeur"},
        {{"absente/"}, "le dossier « absente/ » n'existe pas"},
        {{"partie", "decors.txt"}, "« partie » est un dossier"},
        {{"cars.txt", "partie"}, "« partie » est un dossier"},
        {{"--demo", "partie"}, "--demo ouvre la partie de démonstration"},
        {{"--demo", "cars.txt"}, "--demo ouvre la partie de démonstration"},
        {{"--depart"}, "--depart choisit les positions des exports"},
        {{"--depart", "--demo"}, "--depart choisit les positions des exports"},
        {{"--ordres"}, "l'option --ordres attend une valeur"},
        {{"--ordres="}, "--ordres attend le nom d'un fichier d'ordres"},
        {{"--ordres", "o.txt", "--vues"}, "--ordres se joue seul"},
        {{"--ordres", "o.txt", "--image"}, "--ordres se joue seul"},
        {{"--ordres", "o.txt", "--demo"}, "--ordres se joue seul"},
        {{"--ordres", "o.txt", "--courrier"}, "--ordres se joue seul"},
    };
    for (const cas& c : table) {
        const options o = analyser(c.arguments);
        const std::string quoi = c.arguments.join(' ').toStdString();
        EXPECT_TRUE(o.terminer) << quoi;
        EXPECT_EQ(o.code, vorlan::code_erreur_ligne) << quoi;
        EXPECT_TRUE(o.sortie.startsWith(QStringLiteral("vorlan : ") + c.message)) << o.sortie.toStdString();
        // Each refusal ends by pointing to the help, with a final newline.
        EXPECT_TRUE(o.sortie.endsWith(QStringLiteral("Pour l'aide : vorlan --help\n"))) << quoi;
    }
}

// Every option the parser takes is in the help, and the help names no option
// the parser refuses.
TEST_F(ligne, l_aide_decrit_les_options_acceptees)
{
    const QString aide = vorlan::texte_aide();
    EXPECT_TRUE(aide.startsWith(QStringLiteral("Utilisation : vorlan [options] [DOSSIER | VÉHICULES [DÉCORS]]\n")));
    for (const char* nom : {"vues", "image", "demo", "help", "version"}) {
        const QString option = QStringLiteral("--") + QString::fromLatin1(nom);
        // The blank after the name stops a longer option with the same beginning from passing for
        // this one.
        EXPECT_TRUE(aide.contains(option + QLatin1Char(' '))) << nom;
        const options o = analyser({option});
        // help and version also set terminer, but with code 0, so only a non-zero code counts as a
        // refusal.
        EXPECT_FALSE(o.terminer && o.code != 0) << nom << ": " << o.sortie.toStdString();
    }
    EXPECT_TRUE(aide.contains(QStringLiteral("--zoom K")));
    EXPECT_TRUE(aide.contains(QStringLiteral("--partiel ")));
    EXPECT_TRUE(aide.contains(QStringLiteral("--depart ")));
    EXPECT_TRUE(aide.contains(QStringLiteral("--ordres FICHIER")));
    // --ordres takes the argument after it as its file, which leaves "partie" to be read as the
    // game folder; the two checks look at each half of the same line.
    EXPECT_EQ(analyser({QStringLiteral("--ordres"), QStringLiteral("o.txt"), QStringLiteral("partie")}).ordres,
              QStringLiteral("o.txt"));
    EXPECT_EQ(analyser({QStringLiteral("--ordres"), QStringLiteral("o.txt"), QStringLiteral("partie")}).dossier,
              chemin(QStringLiteral("partie")));
    // Kept out of the loop because --zoom alone is refused for want of a value.
    EXPECT_FALSE(analyser({QStringLiteral("--zoom"), QStringLiteral("2")}).terminer);
    EXPECT_TRUE(aide.contains(QStringLiteral("-h, --help")));
    EXPECT_TRUE(aide.contains(QStringLiteral("-v, --version")));
}

TEST(sans_fenetre, choisit_avant_l_application)
{
    struct cas {
        std::vector<const char*> arguments;
        bool attendu;
    };
    // True where the line runs an export, the mail or an orders file, or ends at once. Refused
    // lines such as "--zoom 7" or "--bidule" are true as well, since they only print their
    // message. A zoom or the demo alone still opens a window, and "--vues" after "--" is a file
    // name, so that row is false.
    const std::vector<cas> table = {
        {{}, false},
        {{"cars.txt", "decors.txt"}, false},
        {{"--vues"}, true},
        {{"--image", "--zoom", "2"}, true},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--version"}, true},
        {{"--zoom", "2"}, false},
        {{"--demo"}, false},
        {{"--bidule"}, true},
        {{"--zoom", "7"}, true},
        {{"--", "--vues"}, false},
        {{"-style", "fusion"}, true},
        {{"mes véhicules.txt", "décors d'été.txt"}, false},
        {{"--courrier"}, true},
        {{"--courrier", "--envoyer"}, true},
        {{"--envoyer"}, true},
        {{"--ordres", "o.txt"}, true},
    };
    for (const cas& c : table) {
        // octets owns the bytes that argv points to, so it has to outlive the calls below.
        std::vector<QByteArray> octets{"vorlan"};
        QStringList attendus{QStringLiteral("vorlan")};
        for (const char* a : c.arguments) {
            octets.emplace_back(a);
            attendus << QString::fromUtf8(a);
        }
        // The pointers are taken only once octets is complete, and through a reference: data() on
        // a copy would detach and point to bytes that die with the copy.
        std::vector<char*> argv;
        for (QByteArray& o : octets)
            argv.push_back(o.data());
        const int argc = static_cast<int>(argv.size());
        const vorlan::options o = vorlan::analyser_ligne(vorlan::arguments_programme(argc, argv.data()));
        EXPECT_EQ(vorlan::sans_fenetre(o), c.attendu) << (c.arguments.empty() ? "(none)" : c.arguments.front());
        // Accents and blanks must survive the way from bytes to strings: "mes véhicules.txt" stays
        // one argument, with its é decoded from UTF-8.
        EXPECT_EQ(vorlan::arguments_programme(argc, argv.data()), attendus);
    }
}
