// A vehicle has in every frame of a player's animation the colours it has
// in his view picture: the pieces' pixels, laid over the board by the
// game's AND, keep their exact colour through the GIF's palette.
#include "aide_courrier.h"

#include "courrier/animation.h"
#include "courrier/gif.h"
#include "courrier/tour_vu.h"
#include "courrier/vue_joueur.h"
#include "game/repere.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <random>
#include <string>

using namespace vorlan;

namespace {

// A car's picture: a vivid body, a black rim, a white windscreen (white
// leaves the board as it is).
void voiture(const QString& nom, QRgb corps)
{
    QImage img(20, 40, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.fillRect(2, 2, 16, 36, QColor::fromRgb(corps));
    p.fillRect(5, 6, 10, 6, Qt::white);
    p.end();
    ASSERT_TRUE(img.save(nom, "PNG"));
}

struct sol {
    const char* quoi;
    // The board picture, 48 x 32 pixels (one a square inch).
    std::function<QImage()> image;
};

QImage gris()
{
    QImage img(48, 32, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 128));
    QPainter(&img).fillRect(23, 6, 2, 20, Qt::black);
    return img;
}

// Patches of sand, grass and tarmac, with a wall.
QImage texture()
{
    std::mt19937 g(11);
    const QRgb teintes[] = {qRgb(214, 190, 140), qRgb(120, 160, 70), qRgb(150, 150, 156), qRgb(200, 200, 200),
                            qRgb(176, 120, 90), qRgb(90, 130, 200)};
    QImage img(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            img.setPixel(x, y, teintes[(x / 3 + y / 2 + g() % 2) % 6]);
    QPainter(&img).fillRect(23, 6, 2, 20, Qt::black);
    return img;
}

QImage png(const QByteArray& octets)
{
    return QImage::fromData(octets, "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage derniere_image(const QByteArray& gif)
{
    QBuffer b;
    b.setData(gif);
    QImageReader r(&b, "gif");
    QImage derniere;
    for (QImage i = r.read(); !i.isNull(); i = r.read())
        derniere = i.convertToFormat(QImage::Format_RGB32);
    return derniere;
}

// The colours of `img` inside `zone` ("#808000"), each with its count.
std::map<std::string, int> couleurs(const QImage& img, const QRect& zone)
{
    std::map<std::string, int> r;
    const QRect z = zone & img.rect();
    for (int y = z.top(); y <= z.bottom(); ++y)
        for (int x = z.left(); x <= z.right(); ++x)
            ++r[QColor(img.pixel(x, y)).name().toStdString()];
    return r;
}

// A car's part of a picture of `hauteur_image` pixels whose board, at the
// bottom, is the tour's t.w x t.h.
QRect zone(const tour_vu& t, const image_piece& p, int hauteur_image)
{
    return QRect(int(vers_pixels(p.left)), int(vers_pixels(p.top)), p.image.width(), p.image.height())
        .translated(0, hauteur_image - t.h);
}

} // namespace

TEST(couleurs_animation, each_car_has_in_the_animation_the_colours_of_the_view_picture)
{
    const sol sols[] = {{"a grey board", gris}, {"a textured board", texture}};
    const QRgb vives[] = {qRgb(0xE0, 0x7B, 0x12), qRgb(240, 208, 24), qRgb(40, 170, 230)};
    for (const sol& s : sols) {
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        essai::ecrire_partie(dossier.path());
        const QDir d(dossier.path());
        ASSERT_TRUE(s.image().save(d.filePath("plateau.png"), "PNG"));
        voiture(d.filePath("a.png"), vives[0]);
        voiture(d.filePath("b.png"), vives[1]);
        voiture(d.filePath("c.png"), vives[2]);
        const jeu j = essai::charger(dossier.path());
        const journal_lu lu = essai::journal(dossier.path());
        tour_vu t;
        ASSERT_TRUE(construire_tour(j, lu, t).ok);
        const instant_tour& fin = t.instants.back();
        int comparees = 0;
        for (int i = 1; i <= t.fin.voitures.Count(); ++i) {
            const vue_pilote v = voir_tour(t, i);
            const QImage vue = png(image_pilote(t, v, QDate(2027, 1, 5)));
            const QImage anim = derniere_image(animation_pilote(t, v, lu));
            ASSERT_FALSE(vue.isNull()) << s.quoi;
            ASSERT_FALSE(anim.isNull()) << s.quoi;
            ASSERT_EQ(vue.width(), anim.width()) << s.quoi << ": the animation at another scale";
            // The cars he sees (his own is drawn over his path in the
            // animation, and not in the picture).
            for (int g : v.vus_fin) {
                const image_piece& p = fin.rendus[size_t(g)];
                const std::map<std::string, int> a = couleurs(vue, zone(t, p, vue.height()));
                const std::map<std::string, int> b = couleurs(anim, zone(t, p, anim.height()));
                EXPECT_EQ(b, a) << s.quoi << ": vehicle " << g << " seen by vehicle " << i;
                // On the grey board the body is darkened, never turned into
                // another colour: the AND of #E07B12 with #808080 is #800000.
                if (&s == &sols[0] && g == 1) {
                    EXPECT_GT(a.count("#800000"), 0u) << "vehicle 1 seen by vehicle " << i;
                }
                ++comparees;
            }
        }
        EXPECT_GE(comparees, 2) << s.quoi;
    }
}
