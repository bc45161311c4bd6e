// The batch modes tell what the window tells: a vehicle's missing picture on
// standard error, and --ordres on a vehicle file read in part refuses to
// save unless --partiel says so.
#include "app/ligne_commande.h"
#include "fixture.h"
#include "lot_aide.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// Parses the options as the program would, then points the run at the test's own folder. A refused
// line is reported here through EXPECT, which doesn't stop the test.
options ligne_lot(const QStringList& plus, const jeu_test& game)
{
    QStringList a{QStringLiteral("vorlan")};
    a << plus;
    options o = analyser_ligne(a);
    EXPECT_FALSE(o.terminer) << o.sortie.toStdString();
    // `x` need not exist: `path()` only drops the last component, so "/a/b/x" gives "/a/b", the
    // folder of the game.
    o.dossier = QFileInfo(game.path(QStringLiteral("x"))).path();
    return o;
}

} // namespace

TEST(lot_signale, a_missing_vehicle_picture_is_named_on_standard_error)
{
    // Two vehicles so that the warning can be checked both ways: Fantome's picture must be named,
    // Noire's must not.
    jeu_test game(QStringLiteral("10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                                 "30;16;0;2;4;Fantome;fantome.png;0;0;0;0\r\n"));
    QStringList ecrits, avertissements;
    const resultat r = test::lancer_lot(ligne_lot({QStringLiteral("--vues")}, game), ecrits, avertissements);
    // A missing picture is a warning, not a failure: the run succeeds and the text comes back in
    // `avertissements`.
    ASSERT_TRUE(r) << r.message.toStdString();
    const QString tout = avertissements.join(QLatin1Char('\n'));
    EXPECT_TRUE(tout.contains(QStringLiteral("• « fantome.png » (« Fantome ») : fichier introuvable")))
        << tout.toStdString();
    EXPECT_FALSE(tout.contains(QStringLiteral("noire.png"))) << tout.toStdString();
}

TEST(lot_signale, orders_on_a_partial_vehicle_file_save_only_with_partiel)
{
    // Each pass builds its own game, so a `cars_cur.txt` saved by one cannot satisfy or spoil the
    // check of the other.
    for (bool partiel : {false, true}) {
        SCOPED_TRACE(partiel ? "--partiel" : "without --partiel");
        // The third line has 2 fields and stops the reading there. The fourth is well formed but
        // comes after the stop, so Grise must not appear in a save.
        jeu_test game(QStringLiteral("10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                                     "30;16;0;2;4;Blanche;blanche.png;0;0;0;0\r\n"
                                     "40;16\r\n"
                                     "40;20;0;2;4;Grise;noire.png;0;0;0;0\r\n"));
        game.write(QStringLiteral("o.txt"), "phase 1\r\nNoire : s\r\n");
        QStringList plus{QStringLiteral("--ordres"), game.path(QStringLiteral("o.txt"))};
        if (partiel)
            plus << QStringLiteral("--partiel");
        QString sortie, erreurs;
        const int code = test::lancer_ordres(ligne_lot(plus, game), sortie, erreurs);
        if (!partiel) {
            EXPECT_EQ(code, 1);
            EXPECT_TRUE(erreurs.contains(QStringLiteral("arrêtée à la ligne 3 : la ligne n'a que 2 champs")))
                << erreurs.toStdString();
            EXPECT_TRUE(erreurs.contains(QStringLiteral("avec --partiel"))) << erreurs.toStdString();
            // The refusal must come before the save: an exit status of 1 with a file left behind
            // would still lose vehicles.
            EXPECT_FALSE(QFileInfo::exists(game.path(QStringLiteral("cars_cur.txt"))));
        } else {
            EXPECT_EQ(code, 0) << erreurs.toStdString();
            // The two vehicles read, Noire moved on by its order.
            const QByteArray cur = game.read(QStringLiteral("cars_cur.txt"));
            // Noire starts at x = 10 with angle 0, and the order `s` takes it one inch along x, to
            // 11; y stays 16.
            EXPECT_TRUE(cur.startsWith("11;16;")) << cur.toStdString();
            // One line end for each vehicle saved: 2, not 3, shows that Grise was left out.
            EXPECT_EQ(cur.count("\r\n"), 2) << cur.toStdString();
        }
    }
}

TEST(lot_signale, partiel_goes_with_the_orders_too)
{
    // Parsing alone is tested: the test creates no `o.txt`, and nothing is run.
    const options o = analyser_ligne({QStringLiteral("vorlan"), QStringLiteral("--ordres"), QStringLiteral("o.txt"),
                                      QStringLiteral("--partiel")});
    EXPECT_FALSE(o.terminer) << o.sortie.toStdString();
    EXPECT_TRUE(o.partiel);
}
