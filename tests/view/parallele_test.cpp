/*
 * Checks that work shared between threads gives the same result as work done by one. en_parallele
 * is tested first on its own, for coverage of the indices, exceptions and nested calls. Then two
 * identical games are rebuilt with different thread counts through reconstruire_si_zoom, and their
 * piece boxes and Map pixels are compared; drawing piece by piece and turning a single image are
 * compared in the same way. The comparisons are exact, so a piece or band painted in another order
 * or with other rounding shows up.
 */
#include "model/pi.h"
#include "view/dessin.h"
#include "view/parallele.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include "surfaces.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vorlan;

namespace {

TEST(en_parallele, every_index_once_whatever_the_thread_count)
{
    // Covers a count of 0, a single thread, and more threads than indices, as with 100 threads for
    // 7. With n = 0 the function must not be called.
    for (int fils : {0, 1, 2, 8, 100}) {
        for (int n : {0, 1, 7, 1000}) {
            // Atomics can be neither copied nor moved, so the vector gets its full size at once,
            // with the counters at zero.
            std::vector<std::atomic<int>> fois(static_cast<size_t>(n));
            std::atomic<int> hors{0};
            en_parallele(n, fils, [&](int i) {
                // A stray index is counted instead of being used, which would write outside the
                // vector.
                if (i < 0 || i >= n)
                    ++hors;
                else
                    ++fois[static_cast<size_t>(i)];
            });
            EXPECT_EQ(hors.load(), 0);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(fois[static_cast<size_t>(i)].load(), 1) << "n " << n << " fils " << fils;
        }
    }
}

TEST(en_parallele, uses_several_threads_and_passes_on_an_exception)
{
    std::mutex m;
    std::vector<std::thread::id> ids;
    en_parallele(64, 4, [&](int) {
        // The pause keeps one thread from finishing all 64 indices before the others have started.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // ids is shared by the running threads, and both the search and the insertion need the
        // lock.
        const std::lock_guard<std::mutex> l(m);
        if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end())
            ids.push_back(std::this_thread::get_id());
    });
    EXPECT_GT(ids.size(), 1u);
    EXPECT_LE(ids.size(), 4u);

    // The exception is thrown inside the work function, possibly on a helper thread, and has to
    // surface in the calling thread.
    EXPECT_THROW(en_parallele(100, 8, [](int i) {
                     if (i == 37)
                         throw std::runtime_error("trente-sept");
                 }),
                 std::runtime_error);
    // An explicit count is kept as given; 0 still has to yield at least one thread.
    EXPECT_EQ(nombre_fils(3), 3);
    EXPECT_GE(nombre_fils(0), 1);
}

// Calls made from inside calls, many times over, with every thread of the
// kept pool busy: each finishes with every index done once (a call that
// waited for a helper busy in its own caller would never return).
TEST(en_parallele, calls_inside_calls_finish)
{
    for (int tour = 0; tour < 200; ++tour) {
        std::vector<std::atomic<int>> fois(8 * 16);
        en_parallele(8, 8, [&](int i) {
            // i * 16 + j gives each pair its own counter, so a lost or repeated inner index can be
            // located.
            en_parallele(16, 8, [&](int j) { ++fois[static_cast<size_t>(i * 16 + j)]; });
        });
        for (size_t k = 0; k < fois.size(); ++k)
            ASSERT_EQ(fois[k].load(), 1) << "tour " << tour << " index " << k;
    }
    // An exception inside an inner call reaches the outer caller.
    EXPECT_THROW(en_parallele(4, 4, [](int i) {
                     // A single pair out of 16 throws, and the exception has to pass through two
                     // levels of en_parallele.
                     en_parallele(4, 4, [i](int j) {
                         if (i == 2 && j == 3)
                             throw std::runtime_error("dedans");
                     });
                 }),
                 std::runtime_error);
}

// A board with pieces of several sizes, headings and pictures, some shared,
// one missing, shown at `zoom` pixels per inch.
struct partie {
    // Declared first and so destroyed last: the picture files remain while the game and board
    // exist.
    QTemporaryDir dir;
    jeu j;
    // Bound to j, which must therefore be declared before it; the constructor fills j afterwards.
    plateau p{j};

    std::string picture(const QString& nom, QRgb a, QRgb b, int w, int h)
    {
        return test::enregistrer_piece(dir.path(), nom, a, b, w, h);
    }

    explicit partie(double zoom)
    {
        QImage board(48, 32, QImage::Format_RGB32);
        board.fill(QColor(220, 230, 200));
        QPainter(&board).fillRect(10, 10, 8, 8, QColor(90, 40, 40));
        j.Lefond = std::make_shared<const QImage>(board);
        j.largeur_plateau = 48;
        j.hauteur_plateau = 32;
        p.largeur_carte = 720;
        p.hauteur_carte = 480;
        p.zoom = zoom;
        // With 720 twips for 48 inches, zoom 1 is 15 twips or one pixel per inch. Zoom 200 makes
        // Map 9600 x 6400 pixels.
        p.Map.set_size(static_cast<float>(zoom * p.largeur_carte), static_cast<float>(p.hauteur_carte * zoom));
        const std::string r = picture("r.png", qRgb(200, 30, 30), qRgb(250, 250, 0), 30, 60);
        const std::string b = picture("b.png", qRgb(30, 30, 200), qRgb(0, 250, 250), 40, 90);
        const std::string o = picture("o.png", qRgb(90, 90, 90), qRgb(10, 120, 10), 60, 60);
        // The files rotate by i % 3, so cars share two pictures and four of the twelve name a
        // missing one. Angles and sizes differ from car to car, and positions stay on the 48 x 32
        // board.
        for (int i = 0; i < 12; ++i)
            j.voitures.Add({.Posx = 3 + 3.7 * i, .Posy = 4 + 2.1 * i, .Angle = 0.37 * i - 1,
                            .w = 0.8 + 0.1 * i, .h = 1.5 + 0.2 * i, .Notes = "V" + std::to_string(i),
                            .fichier = i % 3 == 0 ? r : (i % 3 == 1 ? b : "absent.png")});
        for (int i = 0; i < 5; ++i)
            j.decors.Add({.Posx = 5.0 + 8 * i, .Posy = 26.0 - 3 * i, .Angle = -0.5 * i, .w = 2.0 + i,
                          .h = 1.5, .Notes = "D", .fichier = o});
        // An object must be selected, as no object is rendered while objet_courant is 0.
        j.objet_courant = 1;
        p.grille = true;
    }

    // Forces a full rebuild by clearing the remembered zoom and the rendered marks, so that
    // nothing is taken over from an earlier call.
    void reconstruire(int fils)
    {
        p.zoom_rendu = 0;
        for (auto& box : p.imgcars)
            box.rendu = false;
        for (auto& box : p.imgobjs)
            box.rendu = false;
        // ASSERT in a helper leaves only the helper, so the calling test goes on to its
        // comparisons after a failure here.
        ASSERT_TRUE(reconstruire_si_zoom(p, {}, fils));
    }

    QImage tout() const { return p.Map.grab(QRect(0, 0, p.Map.pixel_width(), p.Map.pixel_height())); }
};

// Compares two boxes field by field, naming the kind and number of the piece on failure.
void meme_boite(const image_piece& a, const image_piece& b, const char* quoi, int i)
{
    EXPECT_TRUE(a.image == b.image) << quoi << " " << i;
    EXPECT_EQ(a.width, b.width) << quoi << " " << i;
    EXPECT_EQ(a.height, b.height) << quoi << " " << i;
    EXPECT_EQ(a.left, b.left) << quoi << " " << i;
    EXPECT_EQ(a.top, b.top) << quoi << " " << i;
    // The decoded picture's key differs from one game to another.
    image_piece::cle ka = a.source, kb = b.source;
    // Only the local copies are changed; the rest of the key still has to match.
    ka.picture = kb.picture = 0;
    EXPECT_TRUE(ka == kb) << quoi << " " << i;
    EXPECT_EQ(a.rendu, b.rendu) << quoi << " " << i;
}

TEST(reconstruire_si_zoom, threads_give_the_layer_of_one_thread)
{
    for (double zoom : {1.0, 3.0}) {
        // Two separate games with the same content, so neither can reuse pictures or boxes made by
        // the other.
        partie un(zoom), huit(zoom);
        un.reconstruire(1);
        huit.reconstruire(8);
        EXPECT_EQ(un.p.Map.operation_count(couche::persistante),
                  huit.p.Map.operation_count(couche::persistante));
        EXPECT_EQ(un.p.Map.line_count(couche::persistante), huit.p.Map.line_count(couche::persistante));
        ASSERT_EQ(un.p.imgcars.size(), huit.p.imgcars.size());
        ASSERT_EQ(un.p.imgobjs.size(), huit.p.imgobjs.size());
        // Element 0 is not a piece, so the comparison starts at 1.
        for (size_t i = 1; i < un.p.imgcars.size(); ++i)
            meme_boite(un.p.imgcars[i], huit.p.imgcars[i], "voiture", int(i));
        for (size_t i = 1; i < un.p.imgobjs.size(); ++i)
            meme_boite(un.p.imgobjs[i], huit.p.imgobjs[i], "objet", int(i));
        const QImage a = un.tout(), b = huit.tout();
        EXPECT_TRUE(a == b) << "zoom " << zoom;
        // The pieces are really there: the layer is not the bare board.
        EXPECT_GT(huit.p.Map.operation_count(couche::persistante), 12 + 5);
    }
}

TEST(reconstruire_si_zoom, large_pieces_turned_in_bands_give_the_pictures_of_one_thread)
{
    // At 200 pixels per inch the larger pieces are cut into bands.
    partie un(200), huit(200);
    un.reconstruire(1);
    huit.reconstruire(8);
    for (size_t i = 1; i < un.p.imgcars.size(); ++i)
        meme_boite(un.p.imgcars[i], huit.p.imgcars[i], "voiture", int(i));
    for (size_t i = 1; i < un.p.imgobjs.size(); ++i)
        meme_boite(un.p.imgobjs[i], huit.p.imgobjs[i], "objet", int(i));
    // Built with i = 11: 1.9 by 3.7 inches is 380 by 740 pixels, or 281200, and turning by 3.07
    // radians enlarges the enclosing box past 300000. Its file is the missing one, so a piece
    // without a picture still gets an image of full size.
    const image_piece& gros = huit.p.imgcars[12];
    EXPECT_GT(double(gros.image.width()) * gros.image.height(), 300000.0);
    // A corner of the board where pieces lie, painted by both.
    const QRect coin(0, 800, 1200, 1200);
    // The whole Map would be over 61 million pixels, so a 1200 x 1200 part stands for it.
    EXPECT_TRUE(un.p.Map.grab(coin) == huit.p.Map.grab(coin));
}

TEST(reconstruire_si_zoom, threads_render_as_the_piece_by_piece_path)
{
    // dessiner_voiture and dessiner_objet, one piece at a time, are the
    // reference the threaded rebuild must match.
    partie ref(2), fils(2);
    for (int i = 1; i <= ref.j.voitures.Count(); ++i)
        dessiner_voiture(ref.p, i);
    for (int i = 1; i <= ref.j.decors.Count(); ++i)
        dessiner_objet(ref.p, i);
    // Passes 0 as the thread count, where the other tests name 1 or 8.
    fils.reconstruire(0);
    for (int i = 1; i <= ref.j.voitures.Count(); ++i)
        meme_boite(ref.p.imgcars[size_t(i)], fils.p.imgcars[size_t(i)], "voiture", i);
    for (int i = 1; i <= ref.j.decors.Count(); ++i)
        meme_boite(ref.p.imgobjs[size_t(i)], fils.p.imgobjs[size_t(i)], "objet", i);
}

TEST(reconstruire_si_zoom, no_object_selected_still_renders_no_object_with_threads)
{
    partie g(2);
    // Undoes the selection made by the constructor before anything is rendered; the cars must not
    // be affected.
    g.j.objet_courant = 0;
    g.reconstruire(8);
    for (size_t i = 1; i < g.p.imgobjs.size(); ++i)
        EXPECT_FALSE(g.p.imgobjs[i].rendu) << i;
    for (int i = 1; i <= g.j.voitures.Count(); ++i)
        EXPECT_TRUE(g.p.imgcars[size_t(i)].rendu) << i;
}

TEST(tourner_image, threads_turn_a_large_picture_bit_for_bit_as_one)
{
    std::mt19937 gen(99);
    auto image = [&](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(int(gen() % 256), int(gen() % 256), int(gen() % 256)));
        return img;
    };
    // Mixes exact quarter turns, ordinary angles, and angles so close to 0 or a quarter turn that
    // a shortcut for straight turns might wrongly apply.
    const double angles[] = {0, PI / 2, -PI / 2, PI, PI / 6, PI / 4, -3 * PI / 4, 1e-9,
                             PI / 2 - 1e-4, 2.2};
    for (auto [w, h] : {std::pair{400, 700}, std::pair{733, 401}}) {
        const QImage src = image(w, h);
        // Boxes whose twips are not a whole number of pixels, as at a zoom.
        const float Ws = w * 15.3f, Hs = h * 14.8f;
        for (double a : angles) {
            const image_tournee un = tourner_image(src, Ws, Hs, a, 1);
            // Two null images would compare equal, so the reference has to be a real picture
            // before the loop means anything.
            ASSERT_FALSE(un.image.isNull());
            // Three threads do not divide the rows evenly, which tests the joins between unequal
            // shares.
            for (int fils : {2, 3, 8}) {
                const image_tournee plusieurs = tourner_image(src, Ws, Hs, a, fils);
                EXPECT_EQ(plusieurs.width, un.width);
                EXPECT_EQ(plusieurs.height, un.height);
                ASSERT_TRUE(plusieurs.image == un.image) << w << "x" << h << " angle " << a << " fils " << fils;
            }
        }
    }
}

TEST(rendre_image, is_the_box_of_the_board_at_any_size)
{
    partie g(3);
    // Fills imgcars[2] through the board; rendre_image then has to give the same box from just the
    // picture, the piece and the scale.
    dessiner_voiture(g.p, 2);
    const zepion& v = g.j.voitures.Item(2);
    const image_piece r = rendre_image(g.p.picture(QString::fromStdString(v.fichier())), v, g.p.echelle());
    meme_boite(g.p.imgcars[2], r, "voiture", 2);
    // At twice the size, the piece covers about twice as many pixels each way.
    const image_piece d = rendre_image(g.p.picture(QString::fromStdString(v.fichier())), v,
                                       {2 * g.p.W(), 2 * g.p.H(), 48, 32});
    // Sizes are rounded to whole pixels at both scales, so doubling can be off by a little. The 30
    // allowed for left is the same margin in twips: 2 pixels of 15.
    EXPECT_NEAR(d.image.width(), 2 * r.image.width(), 2);
    EXPECT_NEAR(d.image.height(), 2 * r.image.height(), 2);
    EXPECT_NEAR(d.left, 2 * r.left, 30);
}

} // namespace
