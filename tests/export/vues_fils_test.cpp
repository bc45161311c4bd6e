/*
 * Checks that the number of threads given to ecrire_vues changes nothing in what it produces. Each
 * run builds the same vehicles from a seed, writes the views and copies files, marks, titles and
 * seen lists into a sortie before the next run overwrites the files. Runs with 1, 8 and 0 as the
 * thread count are compared, and the lists are also rebuilt by marking for one observer at a time.
 */
#include "export/visibles.h"

#include "files/pieces.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <random>

using namespace vorlan;

namespace {

// A 48 x 32 pixel board with dark blocks, read nearest-pixel over W x H twips.
QImage blocs(unsigned graine)
{
    QImage img(48, 32, QImage::Format_RGB32);
    img.fill(QColor(200, 210, 190));
    std::mt19937 gen(graine);
    std::uniform_int_distribution<int> x(0, 44), y(0, 28), t(1, 5);
    QPainter g(&img);
    // The block colour adds up to 70, under the 90 at which a sample stops being dark, so the
    // blocks hide what lies behind them. A block may start at 44 and be 5 wide; the painter clips
    // what passes the edge.
    for (int k = 0; k < 9; ++k)
        g.fillRect(x(gen), y(gen), t(gen), t(gen), QColor(20, 20, 30));
    return img;
}

echantillonneur lecture(const QImage& img, double W, double H)
{
    return [img, W, H](double x, double y) -> QRgb {
        const int px = static_cast<int>(std::floor(x * img.width() / W));
        const int py = static_cast<int>(std::floor(y * img.height() / H));
        if (!(x >= 0 && y >= 0) || px >= img.width() || py >= img.height())
            return 0xffffffffu;
        return img.pixel(px, py);
    };
}

// Vehicles spread with a fixed seed; some share a picture name.
void partie(voitures& v, unsigned graine, int n)
{
    std::mt19937 gen(graine);
    std::uniform_real_distribution<double> x(1, 47), y(1, 31), a(-3.1, 3.1);
    // Vehicles 11 and 22 get the picture name of vehicle 1, so 23 vehicles have 21 names and
    // vehicle 22 decides the view file of p1.
    for (int i = 1; i <= n; ++i) {
        const double px = x(gen), py = y(gen), pa = a(gen);
        v.Add({.Posx = px, .Posy = py, .Angle = pa, .w = 1, .h = 2, .Notes = "V" + std::to_string(i),
               .fichier = "p" + std::to_string(i % 11 == 0 ? 1 : i) + ".bmp"});
    }
}

QByteArray lire(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

struct sortie {
    std::vector<QByteArray> fichiers;
    std::vector<bool> marques;
    QStringList titres;
    resultat_visibles r;
};

sortie lancer(unsigned graine, const repere& e, const echantillonneur& c, int fils)
{
    // The vehicles are rebuilt for each run because ecrire_vues leaves its marks on them.
    voitures v;
    partie(v, graine, 23);
    sortie s;
    s.r = ecrire_vues(v, e, c, QChar(','), [&](const QString& t) { s.titres << t; }, {}, fils);
    for (const QString& n : s.r.fichiers)
        s.fichiers.push_back(lire(n));
    for (int i = 1; i <= v.Count(); ++i)
        s.marques.push_back(v.Item(i).is_touchable());
    return s;
}

TEST(ecrire_vues, eight_threads_write_the_files_of_one_and_leave_its_marks)
{
    QTemporaryDir d;
    const QString ancien = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(d.path()));
    for (unsigned graine : {1u, 2u, 3u}) {
        const repere e{7200, 4800, 48, 32};
        const echantillonneur c = lecture(blocs(graine), e.W, e.H);
        const sortie un = lancer(graine, e, c, 1), huit = lancer(graine, e, c, 8),
                     tous = lancer(graine, e, c, 0);
        EXPECT_EQ(un.r.fichiers, huit.r.fichiers);
        EXPECT_EQ(un.titres, huit.titres);
        EXPECT_EQ(un.fichiers, huit.fichiers);
        EXPECT_EQ(un.fichiers, tous.fichiers);
        EXPECT_EQ(un.marques, huit.marques);
        EXPECT_EQ(un.r.vus, huit.r.vus);

        // The reference: one observer after the other marking the shared
        // collection, as the command always did.
        voitures ref;
        partie(ref, graine, 23);
        for (int i = 1; i <= ref.Count(); ++i) {
            // This resets the marks of the others but leaves the observer's own, which is why the
            // list below tests o == i separately and why vehicle 23 ends with the mark observer 22
            // gave it.
            marquer_visibles(ref, i, e, c);
            std::vector<int> liste;
            for (int o = 1; o <= ref.Count(); ++o)
                if (o == i || ref.Item(o).is_touchable())
                    liste.push_back(o);
            // A vehicle whose picture's name a later one shares writes no
            // file of its own (that one's view ends in it): no list.
            const bool ecrit = derniers_du_nom(ref)[size_t(i) - 1] == i - 1;
            // For i = 1 the last holder of the name p1 is index 21, not 0, so vehicle 1 must have
            // an empty list.
            EXPECT_EQ(huit.r.vus[size_t(i) - 1], ecrit ? liste : std::vector<int>{})
                << "graine " << graine << " observateur " << i;
        }
        for (int i = 1; i <= ref.Count(); ++i)
            EXPECT_EQ(huit.marques[size_t(i) - 1], ref.Item(i).is_touchable()) << i;
        // Not a board where nobody or everybody sees everybody.
        size_t lignes = 0;
        for (const auto& l : huit.r.vus)
            lignes += l.size();
        // Each of the 21 lists holds at least its own observer, so passing 43 lines takes 23 or
        // more sightings of another vehicle.
        EXPECT_GT(lignes, 23u + 20);
        EXPECT_LT(lignes, 23u * 23 - 20);
    }
    QDir::setCurrent(ancien);
}

} // namespace
