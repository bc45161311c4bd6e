// Status line, measurement, the fire-line tool and the kept shots.
#include "faux_hote.h"

#include "files/nombre.h"
#include "model/pi.h"
#include "partie/ligne_etat.h"
#include "tools/tirs_outil.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <tuple>

namespace vorlan::test {
namespace {

using tirs = outils_test;

QByteArray lire(const QString& nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void ecrire(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// Exactly representable values, so the expected text is known: 10.2578125
// is cut (not rounded) to 10.257, -1.2578125 to -1.258.
TEST_F(tirs, status_line_text_with_both_separators)
{
    zepion& v = p.j.voitures.Item(1);
    v.set_Posx(10.2578125);
    v.set_Posy(-1.2578125);
    v.set_Angle(-0.5); // -28.6478... degrees, cut to -28.65
    v.set_Notes("Gévaudan");
    p.j.difficulte = 3;
    const double X = 10.2578125 + 3;
    const double Y = -1.2578125 + 4;
    EXPECT_EQ(ligne_etat(p.j, X, Y, QLatin1Char('.')),
              QStringLiteral("Gévaudan(10.257,-1.258,-28.65°) dist =5(-1)  difficulté = 3"));
    EXPECT_EQ(ligne_etat(p.j, X, Y, QLatin1Char(',')),
              QStringLiteral("Gévaudan(10,257 ; -1,258 ; -28,65°) dist =5(-1)  difficulté = 3"));

    v.set_Angle(-0.0);
    EXPECT_TRUE(ligne_etat(p.j, X, Y, QLatin1Char('.')).contains(QStringLiteral(",0°)")));
}

TEST_F(tirs, status_line_range_modifier)
{
    const struct {
        double dx;
        const char* attendu;
    } table[] = {
        {0, "dist =0(+4)"},        {0.5, "dist =0.5(+4)"}, {0.999, "dist =0.999(+4)"},
        {1, "dist =1(0)"},         {3.5, "dist =3.5(0)"},  {4, "dist =4(-1)"},
        {7.5, "dist =7.5(-1)"},    {8, "dist =8(-2)"},     {20, "dist =20(-5)"},
    };
    for (const auto& c : table) {
        const QString t = ligne_etat(p.j, 10 + c.dx, 10, QLatin1Char('.'));
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.attendu))) << t.toStdString();
    }
    EXPECT_EQ(modificateur_portee(0.999), QStringLiteral("+4"));
    EXPECT_EQ(modificateur_portee(1), QStringLiteral("0"));
    EXPECT_EQ(modificateur_portee(4), QStringLiteral("-1"));
    EXPECT_EQ(modificateur_portee(3.999), QStringLiteral("0"));
}

TEST_F(tirs, status_line_empty_without_vehicle)
{
    p.j.voiture_courante = 4;
    EXPECT_TRUE(ligne_etat(p.j, 1, 1, QLatin1Char('.')).isEmpty());
    p.j.voiture_courante = 0;
    EXPECT_TRUE(ligne_etat(p.j, 1, 1, QLatin1Char('.')).isEmpty());
}

TEST_F(tirs, measurement_from_click_to_pointer)
{
    armer_tir(e);
    armer_mesure(e); // abandons the fire line
    EXPECT_EQ(e.outil, outil_souris::mesure_attend_depart);
    bouge(20, 20);
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 0);

    clic(29, 18); // selects the vehicle at (30, 20)
    EXPECT_EQ(e.outil, outil_souris::mesure_en_cours);
    EXPECT_EQ(p.j.voiture_courante, 2);
    const int redessins = hote.redessins;
    const int titres = hote.titres;

    hote.tirages = {0.0, 0.999, 0.5};
    bouge(29 + 3, 18 + 4);
    EXPECT_TRUE(hote.minuterie);
    EXPECT_EQ(hote.titres, titres + 1); // the status line is not written in this state
    EXPECT_EQ(hote.titre, QStringLiteral("D=5 ") + ligne_etat(p.j, 32, 22, QLatin1Char('.')));
    EXPECT_TRUE(hote.titre.startsWith(QStringLiteral("D=5 Gévaudan(30,20,")));
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 1);
    // Colour from three draws: 0, 254.745 and 127.5 rounded, halves to even.
    EXPECT_EQ(p.Map.pixel(static_cast<int>(vx(30.5) / 15), static_cast<int>(vy(20) / 15)) & 0xffffff,
              0x00ff80u);
    EXPECT_TRUE(hote.tirages.empty());

    hote.sep = QLatin1Char(',');
    bouge(29.5, 18);
    EXPECT_TRUE(hote.titre.startsWith(QStringLiteral("D=0,5 "))) << hote.titre.toStdString();
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 2); // the lines build up

    clic(40, 5);
    EXPECT_EQ(e.outil, outil_souris::selection);
    EXPECT_FALSE(hote.minuterie);
    EXPECT_GT(hote.redessins, redessins);
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 0);
}

TEST_F(tirs, fire_line_kept_then_another_then_dropped)
{
    armer_tir(e);
    clic(10, 12); // origin
    EXPECT_EQ(e.outil, outil_souris::tir_attend_visee);
    bouge(20, 14);
    bouge(21, 14);
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 2); // light red rubber lines
    EXPECT_EQ(p.Map.pixel(150, 190) & 0xffffff, 0xff8080u);

    clic(30, 12); // aim
    EXPECT_EQ(e.outil, outil_souris::tir_attend_arc);
    EXPECT_EQ(e.angle_secteur, 0);
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 1); // rubber lines wiped, aim line drawn
    hote.tirages = {0.1, 0.2, 0.3};
    bouge(30, 22);
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 2);
    EXPECT_TRUE(hote.tirages.empty()); // the random colour took three draws

    hote.reponses = {true, true};
    clic(30, 22); // arc edge, above the aim's end
    EXPECT_EQ(e.outil, outil_souris::tir_attend_origine);
    ASSERT_EQ(hote.questions.size(), 2u);
    EXPECT_EQ(hote.questions[0].first, QStringLiteral("veux tu garder ce tir ?"));
    EXPECT_EQ(hote.questions[0].second, QStringLiteral("C'est-y bon ?"));
    EXPECT_EQ(hote.questions[1].first, QStringLiteral("veux tu faire un autre tir ?"));
    EXPECT_EQ(hote.questions[1].second, QStringLiteral("On r'met ça ?"));
    EXPECT_EQ(hote.lignes_a_la_question[0], 301); // aim line and fan, transient
    EXPECT_EQ(hote.lignes_a_la_question[1], 0);   // wiped by the redraw
    EXPECT_EQ(p.Map.line_count(couche::persistante), 301);
    EXPECT_FALSE(p.Map.memoire());
    // The click lies 10 inches above a 20 inch aim line: S = -atan(1/2).
    EXPECT_NEAR(e.angle_secteur, -std::atan(0.5), 1e-12);

    const QList<QByteArray> lignes = lire(hote.fichier).split('\n');
    ASSERT_EQ(lignes.size(), 2);
    QList<QByteArray> champs = lignes[0].trimmed().split(';');
    ASSERT_EQ(champs.size(), 5);
    EXPECT_EQ(champs[0], "10");
    EXPECT_EQ(champs[1], "12");
    EXPECT_EQ(champs[2], "30");
    EXPECT_EQ(champs[3], "12");
    EXPECT_NEAR(lire_nombre(champs[4].toStdString()).valeur, -std::atan(0.5), 1e-14);
    EXPECT_TRUE(champs[4].startsWith("-0.4636476"));

    // Yes to "another": the next click is a new origin, no menu needed.
    hote.sep = QLatin1Char(',');
    clic(40, 30);
    EXPECT_EQ(e.outil, outil_souris::tir_attend_visee);
    clic(44, 30);
    EXPECT_EQ(e.outil, outil_souris::tir_attend_arc);
    hote.reponses = {false, false};
    clic(44, 31);
    EXPECT_EQ(e.outil, outil_souris::selection);
    EXPECT_EQ(hote.questions.size(), 4u);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 301); // not kept
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 0);   // and wiped
    EXPECT_EQ(lire(hote.fichier).count('\n'), 1);

    // Kept with a comma separator, declined another.
    armer_tir(e);
    clic(40, 30);
    clic(44, 30);
    hote.reponses = {true, false};
    clic(44, 29.5);
    EXPECT_EQ(e.outil, outil_souris::selection);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 602);
    const QList<QByteArray> toutes = lire(hote.fichier).split('\n');
    ASSERT_EQ(toutes.size(), 3);
    champs = toutes[1].trimmed().split(';');
    ASSERT_EQ(champs.size(), 5);
    EXPECT_EQ(champs[0], "40");
    EXPECT_EQ(champs[3], "30");
    EXPECT_TRUE(champs[4].startsWith("0,12435")) << champs[4].toStdString(); // atan(0.5/4)
}

// The shooter is the vehicle the origin's click selected, whatever the
// later clicks select; the target is the piece under the aimed point, a
// vehicle before a scenery piece, the shooter never.
TEST_F(tirs, a_fire_line_names_its_shooter_and_the_piece_aimed_at)
{
    struct cas {
        const char* nom;
        double ox, oy; // origin click
        double vx, vy; // aim click
        const char* tireur;
        const char* cible;
    };
    const cas table[] = {
        {"at a vehicle", 10.5, 10, 30, 20, "Bob", "Gévaudan"},
        {"at the edge of a turned vehicle", 10.5, 10, 30 + 0.9 * std::cos(1.0), 20 + 0.9 * std::sin(1.0), "Bob", "Gévaudan"},
        {"beside a turned vehicle", 10.5, 10, 30 + 0.9 * std::cos(1.0 + PI / 2), 20 + 0.9 * std::sin(1.0 + PI / 2), "Bob", ""},
        {"at a scenery piece", 10.5, 10, 20, 25, "Bob", "maison"},
        {"at the bare board", 10.5, 10, 5, 28, "Bob", ""},
        {"inside the shooter itself", 10.5, 10, 10.8, 10.2, "Bob", ""},
        {"from another vehicle", 39, 6, 10, 10, "Zed", "Bob"},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        hote.tirs.clear();
        armer_tir(e);
        clic(c.ox, c.oy);
        clic(c.vx, c.vy);
        hote.reponses = {false, false};
        clic(c.vx + 1, c.vy + 0.5); // the arc's click selects what lies nearest it
        ASSERT_EQ(hote.tirs.size(), 1u);
        EXPECT_EQ(hote.tirs[0].tireur, QString::fromUtf8(c.tireur));
        EXPECT_EQ(hote.tirs[0].cible, QString::fromUtf8(c.cible));
        EXPECT_NEAR(hote.tirs[0].t.X2, c.vx, 1e-4);
    }
    // Pieces without a name are named by their number.
    p.j.voitures.Item(1).set_Notes("");
    p.j.decors.Item(1).set_Notes("");
    for (const auto& [X, Y, cible] : {std::tuple{20.0, 25.0, "décor 1"}, std::tuple{30.0, 20.0, "Gévaudan"}}) {
        hote.tirs.clear();
        armer_tir(e);
        clic(10.5, 10);
        clic(X, Y);
        hote.reponses = {false, false};
        clic(X + 1, Y + 0.5);
        ASSERT_EQ(hote.tirs.size(), 1u);
        EXPECT_EQ(hote.tirs[0].tireur, QStringLiteral("véhicule 1"));
        EXPECT_EQ(hote.tirs[0].cible, QString::fromUtf8(cible));
    }
}

TEST_F(tirs, half_opening_is_brought_into_the_narrow_arc)
{
    // Aim straight up the screen, edge click just left of it: the plain
    // difference of the two directions is nearly a full turn.
    armer_tir(e);
    clic(24, 10);
    clic(24, 20);
    hote.reponses = {true, false};
    clic(24 - 1.0 / 15, 20); // one pixel left, 10 inches up
    const double attendu = -std::atan((1.0 / 15) / 10);
    EXPECT_NEAR(e.angle_secteur, attendu, 1e-9);
    // Below the origin the board stays bare: no whole disc.
    const QRgb fond = p.Map.background() & 0xffffff;
    EXPECT_EQ(p.Map.pixel(240, 220 + 30) & 0xffffff, fond);
    EXPECT_EQ(p.Map.pixel(240 + 30, 220) & 0xffffff, fond);
    EXPECT_EQ(p.Map.pixel(240, 220 - 50) & 0xffffff, 0xff8080u); // on the aim line

    const QList<QByteArray> champs = lire(hote.fichier).trimmed().split(';');
    ASSERT_EQ(champs.size(), 5);
    EXPECT_NEAR(lire_nombre(champs[4].toStdString()).valeur, attendu, 1e-9);
    EXPECT_NEAR(lire_nombre(champs[0].toStdString()).valeur, 24, 1e-9);
    EXPECT_NEAR(lire_nombre(champs[2].toStdString()).valeur, 24, 1e-9);

    EXPECT_NEAR(normaliser_ouverture(DEUX_PI - 0.01), -0.01, 1e-12);
    EXPECT_NEAR(normaliser_ouverture(-DEUX_PI + 0.01), 0.01, 1e-12);
    EXPECT_EQ(normaliser_ouverture(PI), PI);
    EXPECT_NEAR(normaliser_ouverture(-PI), PI, 1e-15);
    EXPECT_EQ(normaliser_ouverture(0.3), 0.3);
}

TEST_F(tirs, arc_click_on_the_origin_x_stays_defined)
{
    armer_tir(e);
    clic(10, 10);
    clic(10, 20); // aim straight above the origin
    hote.reponses = {true, false};
    clic(10, 25); // and the edge too: S = 0
    EXPECT_TRUE(std::isfinite(e.angle_secteur));
    EXPECT_NEAR(e.angle_secteur, 0, 1e-6);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 301);
    const QList<QByteArray> champs = lire(hote.fichier).trimmed().split(';');
    ASSERT_EQ(champs.size(), 5);
    for (const QByteArray& c : champs)
        EXPECT_TRUE(lire_nombre(c.toStdString())) << c.toStdString(); // a number, and finite
}

TEST_F(tirs, reading_the_shots_file)
{
    const struct {
        const char* contenu;
        int lignes;
    } table[] = {
        {"10;12;30;12\r\n", 301},                                 // four numbers: S = 0
        {"10;12;30;12;0.1;note\r\n", 301},                        // a sixth field
        {"10;12;30;12;0,1\r\n10;20;30;20;-1E-01\r\n", 602},       // both separators, exponent
        {"10;12;30;12;0.1;a;b\r\n10;20;30;20;0.1\r\n", 0},        // a seventh field stops there
        {"10;12;30;12;0.1\r\n10;12;30;12;0.1;a;b\r\n10;20;30;20\r\n", 301},
        {"10;12;30;12;0.1\r\n10;12;10;20;0.1\r\n10;20;30;20\r\n", 301}, // same view x
        {"10;12;30;12;0.1\r\nx;1;2;3;4\r\n10;20;30;20\r\n", 301}, // not a number
        {"", 0},
    };
    for (const auto& c : table) {
        p.Map.set_memoire(true);
        p.Map.cls();
        p.Map.set_memoire(false);
        ecrire(hote.fichier, c.contenu);
        relire_tirs(p, hote);
        EXPECT_EQ(p.Map.line_count(couche::persistante), c.lignes) << c.contenu;
        EXPECT_FALSE(p.Map.memoire());
    }
    EXPECT_TRUE(hote.erreurs.isEmpty());
}

TEST_F(tirs, kept_shot_colours_and_fan)
{
    // Origin (10, 12) and aim (30, 12) are pixels (100, 200) and (300, 200).
    const QRgb fond = p.Map.background() & 0xffffff;
    ecrire(hote.fichier, "10;12;30;12\r\n");
    relire_tirs(p, hote);
    EXPECT_EQ(p.Map.pixel(200, 200) & 0xffffff, 0xff8080u); // fan over the aim line
    EXPECT_EQ(p.Map.pixel(250, 190) & 0xffffff, fond);      // S = 0: nothing beside it

    p.Map.set_memoire(true);
    p.Map.cls();
    p.Map.set_memoire(false);
    ecrire(hote.fichier, "10;12;30;12;0.1\r\n");
    relire_tirs(p, hote);
    EXPECT_EQ(p.Map.pixel(250, 190) & 0xffffff, 0xff8080u); // inside the arc
    EXPECT_EQ(p.Map.pixel(250, 170) & 0xffffff, fond);      // outside it
    EXPECT_EQ(p.Map.pixel(250, 230) & 0xffffff, fond);

    // A file keeps the S it holds: near a full turn is a whole disc.
    p.Map.set_memoire(true);
    p.Map.cls();
    p.Map.set_memoire(false);
    ecrire(hote.fichier, "10;12;30;12;3.1\r\n");
    relire_tirs(p, hote);
    EXPECT_EQ(p.Map.pixel(100, 230) & 0xffffff, 0xff8080u); // below the origin
    EXPECT_EQ(p.Map.pixel(100, 170) & 0xffffff, 0xff8080u); // above it
}

TEST_F(tirs, drawn_shot_is_301_lines_then_a_refresh)
{
    p.Map.set_memoire(true);
    dessiner_tir(p.Map, 1500, 3000, 4500, 3000, 0.2);
    p.Map.set_memoire(false);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 301);
    // Rightward direction inside the arc: it is covered on both sides.
    EXPECT_EQ(p.Map.pixel(250, 185) & 0xffffff, 0xff8080u);
    EXPECT_EQ(p.Map.pixel(250, 215) & 0xffffff, 0xff8080u);

    // It ends with a refresh, which wipes the transient marks.
    p.Map.line(0, 0, 1500, 1500, 0xff00ff00);
    ASSERT_EQ(p.Map.line_count(couche::transitoire), 1);
    p.Map.set_memoire(true);
    dessiner_tir(p.Map, 1500, 3000, 4500, 3000, 0);
    p.Map.set_memoire(false);
    EXPECT_EQ(p.Map.line_count(couche::transitoire), 0);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 602);
}

TEST_F(tirs, show_clear_and_hide)
{
    QString attente;
    int fermetures = 0;
    p.renommer = [&](const QString& t) { attente = t; };
    p.fermer_attente = [&] { ++fermetures; };

    ecrire(hote.fichier, "10;12;30;12;0.1\r\n10;20;30;20;0.1\r\n");
    afficher_tirs(p, hote);
    EXPECT_TRUE(p.afficher_tirs);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 602);
    EXPECT_EQ(hote.redessins, 1);

    effacer_tirs(hote);
    EXPECT_EQ(lire(hote.fichier).size(), 0);
    EXPECT_TRUE(QFile::exists(hote.fichier));
    EXPECT_EQ(hote.redessins, 1); // nothing redrawn
    EXPECT_EQ(p.Map.line_count(couche::persistante), 602);

    p.grille = true;
    afficher_tirs(p, hote);
    EXPECT_FALSE(p.afficher_tirs);
    EXPECT_EQ(attente, QStringLiteral("Patientez le temps de redimentionner l'image"));
    EXPECT_GE(fermetures, 1);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 32 + 48); // bare board and grid
    EXPECT_FALSE(p.Map.memoire());
    EXPECT_EQ(hote.redessins, 2);

    afficher_tirs(p, hote); // the emptied file draws nothing
    EXPECT_EQ(p.Map.line_count(couche::persistante), 32 + 48);
    EXPECT_TRUE(hote.erreurs.isEmpty());
}

TEST_F(tirs, missing_file_is_created_empty)
{
    ASSERT_FALSE(QFile::exists(hote.fichier));
    relire_tirs(p, hote);
    EXPECT_TRUE(QFile::exists(hote.fichier));
    EXPECT_EQ(p.Map.line_count(couche::persistante), 0);

    QFile::remove(hote.fichier);
    effacer_tirs(hote);
    EXPECT_TRUE(QFile::exists(hote.fichier));
    EXPECT_TRUE(hote.erreurs.isEmpty());
}

TEST_F(tirs, unusable_file_shows_a_message_and_changes_nothing)
{
    hote.fichier = dossier.filePath(QStringLiteral("absent/tirs.txt"));
    // Showing only reads: no shots file, nothing shown, no write error.
    relire_tirs(p, hote);
    EXPECT_EQ(hote.erreurs.size(), 0);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 0);

    // Writing it does fail, and says so.
    effacer_tirs(hote);
    EXPECT_EQ(hote.erreurs.size(), 1);
    hote.erreurs.clear();
    effacer_tirs(hote);
    EXPECT_EQ(hote.erreurs.size(), 1);

    armer_tir(e);
    clic(10, 12);
    clic(30, 12);
    hote.reponses = {true, true};
    clic(30, 14);
    EXPECT_EQ(hote.erreurs.size(), 2);
    EXPECT_EQ(p.Map.line_count(couche::persistante), 0); // not kept, not drawn as kept
    EXPECT_EQ(e.outil, outil_souris::tir_attend_origine);                               // the tool goes on
    EXPECT_FALSE(QDir(dossier.filePath(QStringLiteral("absent"))).exists());
    for (const QString& m : hote.erreurs)
        EXPECT_FALSE(m.isEmpty());
}

} // namespace
} // namespace vorlan::test
