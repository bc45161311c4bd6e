/*
 * Checks the command that writes, for each vehicle on a board, a text file listing that vehicle
 * and those it sees. A colour reader turns a small picture into samples, ecrire_vues judges the
 * sight lines by them, and the bytes written are compared with lines built from the same
 * collection. View files get relative names, so the tests that write run inside a temporary
 * folder. The board tests go through sauver_visibles instead, and the last test tries a crowd.
 */
#include "export/visibles.h"

#include "files/pieces.h"
#include "view/plateau.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace vorlan;

namespace {

constexpr double haut_quart = 1.5707963267948966;

// Runs a test inside a fresh, empty working directory.
class dans_un_dossier : public ::testing::Test {
protected:
    // The old directory is noted before the switch because TearDown needs it; a failed assertion
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dossier_.isValid());
        ancien_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dossier_.path()));
    }
    // Steps out of the folder first, since dossier_ deletes it when the fixture is destroyed,
    // which happens after TearDown.
    void TearDown() override { QDir::setCurrent(ancien_); }

    static QByteArray contenu(const QString& nom)
    {
        QFile f(nom);
        if (!f.open(QIODevice::ReadOnly))
            return "<absent>";
        return f.readAll();
    }

    // The expected bytes of a view file: the given vehicles' lines, CR LF.
    static QByteArray lignes(const voitures& v, std::initializer_list<int> quels, QChar sep)
    {
        // Lines come from ligne_voiture itself, so these comparisons test which vehicles are
        // listed and in what order; Item counts from 1.
        QByteArray b;
        for (int i : quels)
            b += QByteArray::fromStdString(ligne_voiture(v.Item(i), sep)) + "\r\n";
        return b;
    }

    QTemporaryDir dossier_;
    QString ancien_;
};

// A 48 x 32 board with a black band across it between board y = 14 and 18:
// vehicles below it and above it cannot see each other.
QImage bande()
{
    QImage img(48, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter(&img).fillRect(0, 14, 48, 4, Qt::black);
    return img;
}

QImage blanc()
{
    QImage img(48, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Nearest-pixel reading of a 48 x 32 picture stretched over W x H twips.
echantillonneur lecture(const QImage& img, double W, double H)
{
    // The lambda keeps its own QImage, so a temporary such as bande() may be passed. Twips become
    // screen pixels at 15 to a pixel: x = 6000 with W = 12000 gives pixel 400 of 800.
    return [img, W, H](double x, double y) -> QRgb {
        const double px = std::floor(x / 15), py = std::floor(y / 15);
        // Written as a negated test so that a NaN coordinate, which fails these comparisons, also
        // counts as outside and does not reach the casts to int.
        if (!(px >= 0 && py >= 0 && px < std::nearbyint(W / 15) && py < std::nearbyint(H / 15)))
            return 0xffffffffu;
        const int sx = stretch_source(static_cast<int>(px), 0, W, img.width());
        const int sy = stretch_source(static_cast<int>(py), 0, H, img.height());
        // A pixel with no source gets a colour whose channels add up to 58 + 74 + 90 = 222, well
        // above the sum of 90 under which a sample is dark, so it hides nobody.
        if (sx < 0 || sy < 0)
            return 0xff3a4a5au;
        return img.pixel(sx, sy);
    };
}

const repere zoom1{12000, 8000, 48, 32};

// A and B share y = 8 and C sits at y = 24, so on bande() A and B see each other and C sees
// nobody, while on blanc() all three see one another. The fractional glissade values make the
// decimal separator show in the lines.
void trois(voitures& v, const char* fa = "a.bmp", const char* fb = "b.bmp",
           const char* fc = "c.gif")
{
    v.Add({.Posx = 10, .Posy = 8, .Angle = haut_quart, .w = 1, .h = 2, .Notes = "Alpha", .fichier = fa, .glissade1 = 3, .glissade2 = 1.25, .glissade4 = 0.5});
    v.Add({.Posx = 38, .Posy = 8, .Angle = 0.3, .w = 1.2, .h = 2.5, .Notes = "Bravo", .fichier = fb});
    v.Add({.Posx = 10, .Posy = 24, .Angle = -2, .w = 1, .h = 2, .Notes = "Charlie", .fichier = fc, .glissade3 = 7});
}

TEST(nom_fichier_vue, stem_up_to_the_last_dot)
{
    // The root keeps its dot and the view name is vl_ + root + txt, so a name without a dot gives
    // vl_txt. The prefix goes in front of the whole path: pions/vert.jpg leads into a folder
    // vl_pions.
    struct { const char* fichier; const char* racine; const char* vue; } table[] = {
        {"rouge.bmp", "rouge.", "vl_rouge.txt"},
        {"a.b.gif", "a.b.", "vl_a.b.txt"},
        {"sans", "", "vl_txt"},
        {"", "", "vl_txt"},
        {"point.", "point.", "vl_point.txt"},
        {"pions/vert.jpg", "pions/vert.", "vl_pions/vert.txt"},
        {"voiture é.bmp", "voiture é.", "vl_voiture é.txt"},
    };
    for (const auto& c : table) {
        EXPECT_EQ(racine_vue(c.fichier), QString::fromUtf8(c.racine)) << c.fichier;
        EXPECT_EQ(nom_fichier_vue(c.fichier), QString::fromUtf8(c.vue)) << c.fichier;
    }
}

TEST_F(dans_un_dossier, each_vehicle_gets_itself_and_what_it_sees)
{
    voitures v;
    trois(v);
    QStringList titres;
    const auto r = ecrire_vues(v, zoom1, lecture(bande(), 12000, 8000), QChar(','),
                                   [&](const QString& t) { titres << t; });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(titres, (QStringList{"a.", "b.", "c."}));
    EXPECT_EQ(r.fichiers, (QStringList{"vl_a.txt", "vl_b.txt", "vl_c.txt"}));
    EXPECT_EQ(contenu("vl_a.txt"), lignes(v, {1, 2}, ','));
    EXPECT_EQ(contenu("vl_b.txt"), lignes(v, {1, 2}, ','));
    EXPECT_EQ(contenu("vl_c.txt"), lignes(v, {3}, ','));
    // The marks are those of the last observer, who saw nobody.
    EXPECT_FALSE(v.Item(1).is_touchable());
    EXPECT_FALSE(v.Item(2).is_touchable());
}

TEST_F(dans_un_dossier, marks_stay_as_the_last_observer_left_them)
{
    voitures v;
    trois(v);
    ecrire_vues(v, zoom1, lecture(blanc(), 12000, 8000), QChar('.'));
    EXPECT_TRUE(v.Item(1).is_touchable());
    EXPECT_TRUE(v.Item(2).is_touchable());
    EXPECT_EQ(contenu("vl_c.txt"), lignes(v, {1, 2, 3}, '.'));
}

TEST_F(dans_un_dossier, a_view_file_reads_back_as_a_vehicle_file)
{
    voitures v;
    trois(v);
    v.Item(1).set_Posx(10.123456789012345);
    v.Item(1).set_Notes("Élan");
    for (QChar sep : {QChar('.'), QChar(',')}) {
        ASSERT_TRUE(ecrire_vues(v, zoom1, lecture(bande(), 12000, 8000), sep).ok());
        voitures relu;
        // The reader is not told which separator was used. Each round overwrites vl_a.txt, and the
        // band hides C from A, hence the count of 2.
        ASSERT_TRUE(lire_fichier_voitures("vl_a.txt", relu));
        ASSERT_EQ(relu.Count(), 2);
        for (int i = 1; i <= 2; ++i) {
            const zepion& a = v.Item(i);
            const zepion& b = relu.Item(i);
            EXPECT_NEAR(b.Posx(), a.Posx(), 1e-12);
            EXPECT_NEAR(b.Posy(), a.Posy(), 1e-12);
            EXPECT_NEAR(b.Angle(), a.Angle(), 1e-12);
            EXPECT_DOUBLE_EQ(b.w(), a.w());
            EXPECT_DOUBLE_EQ(b.h(), a.h());
            EXPECT_EQ(b.Notes(), a.Notes());
            EXPECT_EQ(b.fichier(), a.fichier());
            EXPECT_DOUBLE_EQ(b.glissade1(), a.glissade1());
            EXPECT_DOUBLE_EQ(b.glissade2(), a.glissade2());
            EXPECT_DOUBLE_EQ(b.glissade3(), a.glissade3());
            EXPECT_DOUBLE_EQ(b.glissade4(), a.glissade4());
        }
    }
}

TEST_F(dans_un_dossier, a_shared_picture_file_shares_the_view_file_last_observer_wins)
{
    voitures v;
    trois(v, "x.bmp", "b.bmp", "x.bmp");
    const auto r = ecrire_vues(v, zoom1, lecture(bande(), 12000, 8000), QChar('.'));
    EXPECT_TRUE(r.ok());
    // One entry per vehicle, so the shared name appears twice; the contents are C's list alone,
    // not joined to A's.
    EXPECT_EQ(r.fichiers, (QStringList{"vl_x.txt", "vl_b.txt", "vl_x.txt"}));
    EXPECT_EQ(contenu("vl_x.txt"), lignes(v, {3}, '.'));
    EXPECT_EQ(contenu("vl_b.txt"), lignes(v, {1, 2}, '.'));
}

TEST_F(dans_un_dossier, a_name_without_a_dot_gives_vl_txt)
{
    voitures v;
    trois(v, "sans_point");
    ecrire_vues(v, zoom1, lecture(bande(), 12000, 8000), QChar('.'));
    EXPECT_EQ(contenu("vl_txt"), lignes(v, {1, 2}, '.'));
}

TEST_F(dans_un_dossier, an_old_view_file_is_replaced_whole)
{
    {
        // The inner block closes and flushes the old file before ecrire_vues opens it. Twenty
        // lines are longer than the single new one, so old text would remain at the end if the
        // file were not truncated.
        QFile f("vl_c.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 20; ++i)
            f.write("1;2;3;4;5;ancien;vieux.bmp;0;0;0;0\r\n");
    }
    voitures v;
    trois(v);
    ecrire_vues(v, zoom1, lecture(bande(), 12000, 8000), QChar('.'));
    EXPECT_EQ(contenu("vl_c.txt"), lignes(v, {3}, '.'));
}

TEST_F(dans_un_dossier, a_file_that_cannot_be_written_is_reported_and_the_others_written)
{
    voitures v;
    trois(v, "absent/a.bmp");
    QStringList titres;
    const auto r = ecrire_vues(v, zoom1, lecture(bande(), 12000, 8000), QChar('.'),
                                   [&](const QString& t) { titres << t; });
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.erreurs.size(), 1);
    EXPECT_TRUE(r.erreurs[0].contains("vl_absent/a.txt")) << r.erreurs[0].toStdString();
    EXPECT_EQ(r.fichiers, (QStringList{"vl_b.txt", "vl_c.txt"}));
    // The title callback runs for the failed vehicle too, whereas fichiers holds only what was
    // written.
    EXPECT_EQ(titres.size(), 3);
    EXPECT_EQ(contenu("vl_b.txt"), lignes(v, {1, 2}, '.'));
    EXPECT_EQ(contenu("vl_c.txt"), lignes(v, {3}, '.'));
    EXPECT_FALSE(QDir("vl_absent").exists());
}

TEST_F(dans_un_dossier, on_the_board_an_unwritable_file_gives_a_message)
{
    jeu jeu_p;
    plateau p{jeu_p};
    p.j.Lefond = std::make_shared<const QImage>(blanc());
    p.Map.set_size(12000, 8000);
    trois(p.j.voitures, "a.bmp", "absent/b.bmp");
    const QStringList erreurs = sauver_visibles(p.j, p.echelle(), p.Map.background(), QChar('.')).erreurs;
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].contains("vl_absent/b.txt")) << erreurs[0].toStdString();
    EXPECT_EQ(contenu("vl_a.txt"), lignes(p.j.voitures, {1, 2, 3}, '.'));
}

TEST_F(dans_un_dossier, on_the_board_the_bare_picture_decides_and_scenery_is_not_listed)
{
    jeu jeu_p;
    plateau p{jeu_p};
    p.j.largeur_plateau = 48;
    p.j.hauteur_plateau = 32;
    p.j.Lefond = std::make_shared<const QImage>(bande());
    p.Map.set_size(12000, 8000);
    trois(p.j.voitures);
    // Scenery right between A and B, and the persistent layer holding a
    // black ghost there: neither is part of the bare board.
    p.j.decors.Add({.Posx = 24, .Posy = 8, .Angle = 0, .w = 6, .h = 6, .Notes = "Rocher", .fichier = "rocher.bmp"});
    // 200 pixels are 3000 twips, or 12 inches at 250 twips each, and 1500 is half of that, so the
    // black square is centred on the board point (24, 8), right on the line from A to B.
    QImage fantome(200, 200, QImage::Format_RGB32);
    fantome.fill(Qt::black);
    p.Map.set_memoire(true);
    p.Map.paint_and(fantome, 24 * 250 - 1500, 8000 - 8 * 250 - 1500);
    p.Map.set_memoire(false);
    // The point (24, 8) is at twips 6000, 6000, thus pixel 400, 400. Without black here the ghost
    // would not be on the Map and the expectations below would prove nothing about it.
    ASSERT_EQ(qRed(p.Map.pixel(400, 400)), 0);

    const QStringList erreurs = sauver_visibles(p.j, p.echelle(), p.Map.background(), QChar('.')).erreurs;
    EXPECT_TRUE(erreurs.isEmpty());
    EXPECT_EQ(contenu("vl_a.txt"), lignes(p.j.voitures, {1, 2}, '.'));
    EXPECT_EQ(contenu("vl_b.txt"), lignes(p.j.voitures, {1, 2}, '.'));
    EXPECT_EQ(contenu("vl_c.txt"), lignes(p.j.voitures, {3}, '.'));
    EXPECT_FALSE(contenu("vl_a.txt").contains("Rocher"));
}

} // namespace

// A crowd: vehicles sharing a few pictures cost a view for each picture's
// last vehicle only, so 20,000 of them under three pictures stay within the
// pairs' bound; as many with a picture each are refused before any work.
TEST_F(dans_un_dossier, a_crowd_costs_one_view_a_picture_name_and_the_pairs_are_bounded)
{
    // Both rounds share one folder. Three names need 3 observers against 20,000 vehicles, about
    // 60,000 pairs; 20,000 names would need 400 million.
    for (int noms : {3, 20'000}) {
        SCOPED_TRACE(noms);
        voitures v;
        for (int i = 0; i < 20'000; ++i) {
            fiche_piece f;
            // The crowd stands on a grid of 46 x 30 = 1380 points within the 48 x 32 board, so 14
            // or 15 vehicles share each point.
            f.Posx = 1 + (i % 46);
            f.Posy = 1 + (i / 46) % 30;
            f.w = 0.1;
            f.h = 0.2;
            f.Notes = "v" + std::to_string(i);
            f.fichier = "p" + std::to_string(i % noms) + ".png";
            v.Add(f);
        }
        std::vector<std::pair<int, int>> progres;
        const auto r = ecrire_vues(v, zoom1, lecture(blanc(), 12000, 8000), QChar('.'), {}, {}, 0,
                                   [&](int fait, int total) { progres.emplace_back(fait, total); });
        if (noms == 3) {
            EXPECT_TRUE(r.ok()) << r.erreurs.join('\n').toStdString();
            EXPECT_EQ(QDir().entryList({"vl_*.txt"}, QDir::Files).size(), 3);
            // The last vehicle of "p2" (the 19,998th) sees most of the
            // crowd on the white board, and its file lists what it saw.
            ASSERT_EQ(r.vus.size(), 20'000u);
            // The entries of vus count from 0, so vehicle 19,998 is entry 19,997, and 19,997 % 3 =
            // 2 makes its picture p2.
            EXPECT_GT(r.vus[19'997].size(), 19'000u);
            EXPECT_EQ(contenu("vl_p2.txt").count("\r\n"), qsizetype(r.vus[19'997].size()));
            // Vehicle 1 shares p0 with later ones, so it gets no view of its own, yet it keeps an
            // empty entry in vus.
            EXPECT_TRUE(r.vus[0].empty());
            ASSERT_FALSE(progres.empty());
            EXPECT_EQ(progres.back().first, progres.back().second);
            continue;
        }
        ASSERT_EQ(r.erreurs.size(), 1);
        EXPECT_TRUE(r.erreurs[0].startsWith(QStringLiteral("Trop de vues à calculer : 20000 véhicules, dont 20000 ont un "
                                                           "fichier de vue à eux")))
            << r.erreurs[0].toStdString();
        EXPECT_TRUE(r.fichiers.isEmpty());
        EXPECT_TRUE(progres.empty());
        EXPECT_EQ(QDir().entryList({"vl_p*.txt"}, QDir::Files).size(), 3); // only the first round's files
    }
}
