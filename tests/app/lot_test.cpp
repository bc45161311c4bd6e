// The batch modes and a stopped reading, a scale beyond the picture bound,
// a disk that refuses the pictures: the window's French words, an exit
// status that says it, and nothing half-written.
#include "app/ligne_commande.h"
#include "lot_aide.h"
#include "export/image_vue.h"
#include "fixture.h"
#include "view/picture_box.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include "../files/aide_fichiers.h"
#include "../game/aide_jeu.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

using namespace vorlan;
using vorlan::test::partie_test;

namespace {

// The batch run on the game of the working folder, as the window opens it.
options ligne(const QStringList& plus)
{
    QStringList a{QStringLiteral("vorlan")};
    a << plus;
    const options o = analyser_ligne(a);
    EXPECT_FALSE(o.terminer) << o.sortie.toStdString();
    return o;
}

// What the window says when it opens this game.
QStringList messages_fenetre(const partie_test& game)
{
    Vorlan w;
    QStringList messages;
    w.signaler = [&](const QString& m) { messages << m; };
    w.repondre = [](const QString&, const QString&) { return false; };
    EXPECT_TRUE(w.demarrer(QString()));
    return messages;
}

QStringList fichiers_ecrits(const partie_test& game)
{
    return QDir(QFileInfo(game.path(QStringLiteral("x"))).path())
        .entryList({QStringLiteral("vl_*"), QStringLiteral("img.bmp")}, QDir::Files, QDir::Name);
}

const QString six_voitures = QStringLiteral("10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                                            "30;16;0;2;4;Blanche;blanche.png;0;0;0;0\r\n"
                                            "12;20;0;2;4;Grise;grise.png;0;x;0;0\r\n"
                                            "14;20;0;2;4;Verte;verte.png;0;0;0;0\r\n"
                                            "16;20;0;2;4;Jaune;jaune.png;0;0;0;0\r\n"
                                            "18;20;0;2;4;Rose;rose.png;0;0;0;0\r\n");

} // namespace

TEST(lot, a_stopped_reading_writes_nothing_unless_partial_is_asked)
{
    struct cas {
        const char* nom;
        QString cars, decors;
        bool arretee;   // the reading stopped before the end of a file
        int vues;       // view files written when the run goes on
    };
    const cas table[] = {
        {"a bad third vehicle line", six_voitures, partie_test::default_decors(), true, 2},
        {"a scenery line of 31 fields", partie_test::default_cars(),
         QStringLiteral("24;8;0;2;1;Caisse;noire.png\r\n") + QString(30, QLatin1Char(';')) + "\r\n", true, 2},
        {"a scenery number kept from the line before", partie_test::default_cars(),
         QStringLiteral("24;8;0;2;1;Caisse;noire.png\r\n24;x;0;2;1;Mur;noire.png\r\n"), false, 2},
    };
    for (const cas& c : table) {
        for (const char* mode : {"--vues", "--image"}) {
            for (bool partiel : {false, true}) {
                SCOPED_TRACE(std::string(c.nom) + " " + mode + (partiel ? " --partiel" : ""));
                partie_test game(c.cars, c.decors);
                const QStringList fenetre = messages_fenetre(game);
                ASSERT_EQ(fenetre.size(), 1);
                // A view of an earlier run stays as it was when nothing is written.
                game.write(QStringLiteral("vl_ancienne.txt"), "avant\r\n");
                QStringList plus{QString::fromLatin1(mode)};
                if (partiel)
                    plus << QStringLiteral("--partiel");
                QStringList ecrits, avertissements;
                const resultat r = test::lancer_lot(ligne(plus), ecrits, avertissements);
                if (c.arretee && !partiel) {
                    EXPECT_FALSE(r);
                    // The window's message, then what the batch did not do.
                    EXPECT_TRUE(r.message.startsWith(fenetre.front() + QLatin1Char('\n'))) << r.message.toStdString();
                    EXPECT_TRUE(r.message.endsWith(QStringLiteral("Rien n'a été écrit ; avec --partiel, les fichiers "
                                                                  "des pièces lues sont écrits.")));
                    EXPECT_TRUE(ecrits.isEmpty());
                    EXPECT_EQ(fichiers_ecrits(game), QStringList{QStringLiteral("vl_ancienne.txt")});
                    EXPECT_EQ(game.read(QStringLiteral("vl_ancienne.txt")), QByteArray("avant\r\n"));
                    continue;
                }
                EXPECT_TRUE(r) << r.message.toStdString();
                EXPECT_EQ(avertissements, fenetre);
                if (QLatin1String(mode) == QLatin1String("--vues")) {
                    EXPECT_EQ(ecrits.filter(QStringLiteral(".txt")).size(), c.vues);
                } else {
                    EXPECT_EQ(ecrits, QStringList{QStringLiteral("img.bmp")});
                }
            }
        }
    }
}

TEST(lot, a_scale_beyond_the_picture_bound_names_the_bound_and_the_largest_factor)
{
    partie_test game;
    QStringList ecrits, avertissements;
    const resultat r = test::lancer_lot(ligne({"--vues", "--echelle", "20"}), ecrits, avertissements);
    ASSERT_FALSE(r);
    EXPECT_TRUE(ecrits.isEmpty());
    EXPECT_TRUE(fichiers_ecrits(game).isEmpty());
    // The largest factor: its pictures fit, those a hundredth larger do not.
    Vorlan w;
    w.signaler = [](const QString&) {};
    ASSERT_TRUE(w.demarrer(QString()));
    plateau p(w.le_jeu());
    vue_initiale(p, largeur_fenetre_initiale, 1);
    const repere x1 = echelle_initiale(p);
    const double f = echelle_maximum(x1);
    auto pixels = [&](double k) {
        picture_box b;
        b.set_size(static_cast<float>(x1.W * k), static_cast<float>(x1.H * k));
        return qint64(b.pixel_width()) * b.pixel_height();
    };
    EXPECT_GT(f, 1);
    EXPECT_LT(f, 20);
    EXPECT_LE(pixels(f), pixels_maximum_vue);
    EXPECT_GT(pixels(f + 0.01), pixels_maximum_vue);
    const QLocale fr(QLocale::French, QLocale::France);
    EXPECT_EQ(r.message, QStringLiteral("Échelle 20 trop grande pour ce plateau : une image de vue a au plus 100 "
                                        "millions de pixels, et ici l'échelle va au plus jusqu'à %1.")
                             .arg(fr.toString(f, 'g', 6)));
    EXPECT_TRUE(texte_aide().contains(QStringLiteral("100 millions de pixels")));
}

namespace {
QMutex verrou_messages;
QStringList* messages_qt = nullptr;
void garder_message(QtMsgType, const QMessageLogContext&, const QString& m)
{
    QMutexLocker l(&verrou_messages);
    if (messages_qt)
        *messages_qt << m;
}
} // namespace

// A disk that refuses the view pictures: the French reason for each, and
// no English line from the picture encoder on the error output.
TEST(lot, a_view_picture_that_cannot_be_written_says_why_in_french_only)
{
    partie_test game;
    QStringList qt;
    messages_qt = &qt;
    const QtMessageHandler avant = qInstallMessageHandler(garder_message);
    resultat r;
    QStringList ecrits, avertissements;
    {
        // The view files (a few hundred bytes) fit; the pictures do not.
        test::limite_taille_fichier limite(4096);
        ASSERT_TRUE(limite.ok());
        r = test::lancer_lot(ligne({"--vues"}), ecrits, avertissements);
    }
    qInstallMessageHandler(avant);
    messages_qt = nullptr;
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Impossible d'enregistrer l'image de vue « %1 » : fichier trop grand")
                                       .arg(game.path(QStringLiteral("vl_noire.png")))))
        << r.message.toStdString();
    for (const QString& m : qt)
        EXPECT_FALSE(m.contains(QStringLiteral("libpng"))) << m.toStdString();
    EXPECT_FALSE(QFile::exists(game.path(QStringLiteral("vl_noire.png"))));
}

TEST(lot, the_window_tells_an_unreadable_piece_picture_once)
{
    partie_test game(QStringLiteral("10;16;0;2;4;Noire;trou.png;0;0;0;0\r\n30;16;0;2;4;Blanche;trou.png;0;0;0;0\r\n"),
                     QStringLiteral("24;8;0;2;1;Caisse;noire.png\r\n"));
    ASSERT_TRUE(QDir().mkdir(game.path(QStringLiteral("trou.png"))));
    const QStringList m = messages_fenetre(game);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.front(), QStringLiteral("Une image de pièce ne peut pas être lue ; ses pièces ne sont dessinées que "
                                        "par leur contour :\n• « trou.png » (« Noire », « Blanche ») : c'est un dossier"));
}

namespace {

struct sortie_programme {
    int code = -1;
    QString sortie, erreurs;
};

// The program run on the game of the working folder, as a referee runs it.
sortie_programme lancer(const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A runtime folder of its own, or Qt says in English that it has none.
    static const QTemporaryDir execution;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), execution.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VORLAN_PROGRAMME), arguments);
    EXPECT_TRUE(p.waitForFinished(60'000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

// What the referee reads on the terminal: the window's French message on
// the error output, the exit status, no English line from Qt or the picture
// libraries.
TEST(lot, the_program_tells_a_stopped_reading_on_its_error_output)
{
    partie_test game(six_voitures, partie_test::default_decors());
    game.write(QStringLiteral("geante.png"), test::png_geant(60000));
    game.write(QStringLiteral("decors.txt"), "24;8;0;2;1;Caisse;geante.png\r\n");
    const QStringList fenetre = messages_fenetre(game);
    ASSERT_EQ(fenetre.size(), 2);
    const struct {
        const char* nom;
        QStringList arguments;
        int code;
        QString erreurs;
        bool ecrit;
    } cas[] = {
        {"views", {"--vues"}, 1,
         "vorlan : " + fenetre.join('\n')
             + "\nRien n'a été écrit ; avec --partiel, les fichiers des pièces lues sont écrits.\n",
         false},
        {"image", {"--image"}, 1,
         "vorlan : " + fenetre.join('\n')
             + "\nRien n'a été écrit ; avec --partiel, les fichiers des pièces lues sont écrits.\n",
         false},
        {"partial views", {"--vues", "--partiel"}, 0, "vorlan : " + fenetre[0] + "\nvorlan : " + fenetre[1] + "\n",
         true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QFile::remove(game.path(QStringLiteral("vl_noire.txt")));
        const sortie_programme s = lancer(c.arguments);
        EXPECT_EQ(s.code, c.code);
        EXPECT_EQ(s.erreurs, c.erreurs);
        EXPECT_EQ(QFile::exists(game.path(QStringLiteral("vl_noire.txt"))), c.ecrit);
        EXPECT_EQ(s.sortie.isEmpty(), !c.ecrit) << s.sortie.toStdString();
    }
}

TEST(lot, the_program_tells_a_full_disk_without_the_encoders_words)
{
    partie_test game;
    sortie_programme s;
    {
        // Inherited by the program: its view files fit, its pictures do not.
        test::limite_taille_fichier limite(4096);
        ASSERT_TRUE(limite.ok());
        s = lancer({QStringLiteral("--vues")});
    }
    EXPECT_EQ(s.code, 1);
    // The libraries may say something of their own (a font cache that the
    // file size limit keeps from being written): the program's own message
    // is the first of its lines.
    const QStringList lignes = s.erreurs.split(QLatin1Char('\n')).filter(QStringLiteral("vorlan : "));
    ASSERT_FALSE(lignes.isEmpty()) << s.erreurs.toStdString();
    EXPECT_TRUE(lignes.front().startsWith(QStringLiteral("vorlan : Impossible d'enregistrer l'image de vue")))
        << s.erreurs.toStdString();
    EXPECT_TRUE(s.erreurs.contains(QStringLiteral("fichier trop grand")));
    EXPECT_FALSE(s.erreurs.contains(QStringLiteral("libpng"))) << s.erreurs.toStdString();
    EXPECT_FALSE(s.erreurs.contains(QStringLiteral("Error"))) << s.erreurs.toStdString();
}

// "&Save" and "Save Objects" in the window on a full disk: the box says
// first that the game's file was not saved and stays as it was.
TEST(lot, the_windows_saves_on_a_full_disk_say_the_file_is_unchanged)
{
    const struct {
        const char* action;
        const char* fichier;
    } cas[] = {{"mnu_scenario_Save", "cars_cur.txt"}, {"mnu_save_objects", "decors.txt"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.action);
        partie_test game;
        game.write(QString::fromLatin1(c.fichier), "1;2;0;1;2;Ancienne;noire.png\r\n");
        {
            // Older than the start file: the opening offers no take-up of it.
            QFile f(game.path(QString::fromLatin1(c.fichier)));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        auto w = game.start();
        ASSERT_TRUE(w);
        QStringList messages;
        w->signaler = [&](const QString& m) { messages << m; };
        {
            // A save cut at its first block stands for the full disk.
            test::limite_taille_fichier limite(16);
            ASSERT_TRUE(limite.ok());
            w->action(QString::fromLatin1(c.action))->trigger();
        }
        // The game of the working folder: its files by their plain names.
        const QString tete = QStringLiteral("Le fichier \"%1\" n'a pas été enregistré et reste tel qu'il était : ")
                                 .arg(QString::fromLatin1(c.fichier));
        // The journal, on the same disk, tells its own failure beside it.
        const auto sauvegarde = std::count_if(messages.begin(), messages.end(),
                                              [&](const QString& m) { return m.startsWith(tete); });
        EXPECT_EQ(sauvegarde, 1) << messages.join('\n').toStdString();
        EXPECT_EQ(game.read(QString::fromLatin1(c.fichier)), QByteArray("1;2;0;1;2;Ancienne;noire.png\r\n"));
    }
}

// The exports start where the window's "Reprendre" would: the save newer
// than the start file, then the journal's moves; --depart keeps the start.
TEST(lot, the_exports_work_on_the_taken_up_positions_unless_the_start_is_asked)
{
    partie_test game;
    {
        Vorlan w;
        w.signaler = [](const QString&) {};
        w.repondre = [](const QString&, const QString&) { return false; };
        ASSERT_TRUE(w.demarrer(QString()));
        w.action(QStringLiteral("mnu_translate"))->trigger();
        w.action(QStringLiteral("mnu_scenario_Save"))->trigger();
        w.action(QStringLiteral("mnu_translate"))->trigger(); // past the save: in the journal only
        w.close();
    }
    QFile depart(game.path(QStringLiteral("cars.txt")));
    ASSERT_TRUE(depart.open(QIODevice::ReadWrite));
    ASSERT_TRUE(depart.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    depart.close();
    auto ligne_de_noire = [&](const QStringList& plus) {
        QStringList ecrits, avertissements;
        const resultat r = test::lancer_lot(ligne(QStringList{QStringLiteral("--vues")} + plus), ecrits, avertissements);
        EXPECT_TRUE(r) << r.message.toStdString();
        QFile f(game.path(QStringLiteral("vl_noire.txt")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readLine();
    };
    // Noire starts at (10, 16) heading up: two moves of one inch.
    EXPECT_TRUE(ligne_de_noire({}).startsWith("10;18;")) << ligne_de_noire({}).toStdString();
    EXPECT_TRUE(ligne_de_noire({QStringLiteral("--depart")}).startsWith("10;16;"));
}

// --ordres plays from where "Reprendre" would start, a second run going on
// from the first; with --depart, from the start positions again.
TEST(lot, the_orders_play_from_the_taken_up_positions_unless_the_start_is_asked)
{
    partie_test game;
    game.write(QStringLiteral("o.txt"), "phase 1\r\nNoire : s\r\n");
    options o = ligne({QStringLiteral("--ordres"), game.path(QStringLiteral("o.txt"))});
    o.dossier = game.path(QString());
    QString premiere, seconde, depart, erreurs;
    ASSERT_EQ(test::lancer_ordres(o, premiere, erreurs), 0) << erreurs.toStdString();
    {
        // The start file older than the save the first run wrote.
        QFile f(game.path(QStringLiteral("cars.txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(test::lancer_ordres(o, seconde, erreurs), 0) << erreurs.toStdString();
    EXPECT_NE(seconde, premiere);
    EXPECT_TRUE(premiere.contains(QStringLiteral("pose;Noire;10;17;"))) << premiere.toStdString();
    EXPECT_TRUE(seconde.contains(QStringLiteral("pose;Noire;10;18;"))) << seconde.toStdString();
    o.depart = true;
    ASSERT_EQ(test::lancer_ordres(o, depart, erreurs), 0) << erreurs.toStdString();
    EXPECT_EQ(depart, premiere);
}
