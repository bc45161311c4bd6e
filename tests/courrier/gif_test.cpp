// The animation's coding is lossless: a viewer that decodes the GIF and
// draws each frame over the canvas as its disposal says sees exactly the
// frames the encoder was given.

#include "courrier/gif.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <QPainter>

#include <cstring>
#include <functional>
#include <random>

using namespace vorlan;

namespace {

struct image_lue {
    QImage image; // the canvas after this frame
    int centiemes = 0;
    QRect rectangle; // the part the frame stored
};

// giflib's read callback. UserData points at the buffer and the position reached in it. A request
// past the end is cut to the bytes left, so a truncated GIF gives a short count, which giflib
// takes as an error, rather than a read out of bounds.
int lire_octets(GifFileType* g, GifByteType* octets, int n)
{
    auto* source = static_cast<std::pair<const QByteArray*, int>*>(g->UserData);
    const int k = std::min(n, static_cast<int>(source->first->size()) - source->second);
    std::memcpy(octets, source->first->constData() + source->second, size_t(k));
    source->second += k;
    return k;
}

// Decodes `gif` with giflib and composites its frames as a viewer does.
std::vector<image_lue> composer(const QByteArray& gif)
{
    std::vector<image_lue> r;
    // Must outlast g: DGifOpen keeps only its address, and each read moves the position on.
    std::pair<const QByteArray*, int> source{&gif, 0};
    int erreur = 0;
    GifFileType* g = DGifOpen(&source, lire_octets, &erreur);
    // A GIF that cannot be opened or decoded gives an empty list, which the callers notice through
    // its size.
    if (!g)
        return r;
    if (DGifSlurp(g) != GIF_OK) {
        DGifCloseFile(g, &erreur);
        return r;
    }
    // RGB32 like the frames given, since QImage's == also compares formats.
    QImage canevas(g->SWidth, g->SHeight, QImage::Format_RGB32);
    canevas.fill(Qt::black);
    for (int k = 0; k < g->ImageCount; ++k) {
        const SavedImage& s = g->SavedImages[k];
        GraphicsControlBlock gcb{};
        // A frame without a graphics control block leaves gcb as it is set here. The zero from the
        // initialiser would make entry 0 transparent.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(g, k, &gcb);
        const ColorMapObject* carte = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : g->SColorMap;
        const GifImageDesc& d = s.ImageDesc;
        // Taken before drawing, for a frame whose disposal asks for the earlier canvas back.
        const QImage avant = canevas.copy();
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                // RasterBits is as wide as the frame, not the canvas: rows step by d.Width, and
                // the frame's offset comes in only when drawing.
                const int i = s.RasterBits[y * d.Width + x];
                if (i == gcb.TransparentColor)
                    continue;
                const GifColorType c = carte->Colors[i];
                canevas.setPixel(d.Left + x, d.Top + y, qRgb(c.Red, c.Green, c.Blue));
            }
        // Recorded before the disposal, which changes only what the next frame is drawn on. copy()
        // detaches the image from the canvas still being painted.
        r.push_back({canevas.copy(), gcb.DelayTime, QRect(d.Left, d.Top, d.Width, d.Height)});
        if (gcb.DisposalMode == DISPOSE_BACKGROUND)
            QPainter(&canevas).fillRect(r.back().rectangle, Qt::black);
        else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            canevas = avant;
    }
    DGifCloseFile(g, &erreur);
    return r;
}

// A board of the palette's own colours, mottled so that the coder has work.
QImage plateau(const palette_gif& p, int w, int h, unsigned graine)
{
    std::mt19937 g(graine);
    std::uniform_int_distribution<int> couleur(0, p.utiles() - 1);
    QImage img(w, h, QImage::Format_RGB32);
    // About two pixels in three repeat their left neighbour, giving runs for the coder to
    // compress. The first of a row has none, and x > 0 is tested first so that pixel(-1, y) is not
    // read.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x > 0 && g() % 3 ? img.pixel(x - 1, y) : p.couleurs()[size_t(couleur(g))]);
    return img;
}

palette_gif palette_essai()
{
    // 64 by 64 distinct colours, more than the 256 a GIF colour table can hold, so the palette has
    // to choose among them.
    QImage echantillon(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            echantillon.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 255));
    return palette_gif({echantillon}, {qRgb(255, 120, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)});
}

struct cas {
    const char* quoi;
    // Frame k of the animation, from the one before.
    std::function<QImage(const palette_gif&, const QImage&, int)> suivante;
};

} // namespace

TEST(animation_gif, every_frame_composited_is_the_frame_given)
{
    const palette_gif p = palette_essai();
    // At most 255 colours leave one of a GIF's 256 indices free for transparency.
    ASSERT_GE(p.utiles(), 200);
    ASSERT_LE(p.utiles(), 255);
    // The functions below repeat 160 and 90 as literals, so a new size must be changed there too.
    const int w = 160, h = 90;
    const cas cases[] = {
        {"a block moves over the board",
         [](const palette_gif& p, const QImage& avant, int k) {
             // Redrawing the board wipes the block's earlier place. At k = 1 it covers x 19 to 30
             // and at k = 2 x 28 to 39, so the change takes in the old place as well as the new.
             QImage img = plateau(p, 160, 90, 7);
             QPainter(&img).fillRect(10 + 9 * k, 20 + 3 * k, 12, 20, QColor::fromRgb(p.couleurs()[0]));
             (void)avant;
             return img;
         }},
        {"a band above changes, then nothing",
         [](const palette_gif& p, const QImage& avant, int k) {
             // Rows 0 to 7 take entries 10, 17 and 24 for k = 1 to 3; from k = 4 the frame equals
             // the one before, the case of an empty change.
             QImage img = avant.copy();
             if (k < 4)
                 QPainter(&img).fillRect(0, 0, 160, 8, QColor::fromRgb(p.couleurs()[size_t(k * 7 + 3)]));
             return img;
         }},
        {"the whole board changes",
         [](const palette_gif& p, const QImage&, int k) { return plateau(p, 160, 90, 100 + unsigned(k)); }},
        {"a shade falls over half the board, some pixels keep their colour",
         [](const palette_gif& p, const QImage& avant, int k) {
             // The shade reaches x = 89 at k = 1 and 139 at k = 6. Pixels where x + y divides by 3
             // stay and the others move on one entry a frame, which leaves holes inside the
             // changed rectangle.
             QImage img = avant.copy();
             for (int y = 0; y < 90; ++y)
                 for (int x = 0; x < 80 + 10 * k; ++x)
                     if ((x + y) % 3)
                         img.setPixel(x, y, p.couleurs()[size_t((x * y + k) % p.utiles())]);
             return img;
         }},
    };
    for (const cas& c : cases) {
        animation_gif a(w, h, p);
        std::vector<QImage> donnees{plateau(p, w, h, 7)};
        for (int k = 1; k < 7; ++k)
            donnees.push_back(c.suivante(p, donnees.back(), k));
        // Each frame has its own delay, 50 to 56 hundredths, so a shifted or swapped frame shows.
        for (size_t k = 0; k < donnees.size(); ++k)
            ASSERT_TRUE(a.ajouter(donnees[k], 50 + int(k))) << c.quoi;
        const QByteArray gif = a.terminer();
        ASSERT_FALSE(gif.isEmpty()) << c.quoi;
        // Given the frame before, the coder skips the rows that did not
        // change, and writes the same file.
        animation_gif b(w, h, p);
        // The first frame has none before it. The pointers stay good because donnees no longer
        // grows.
        for (size_t k = 0; k < donnees.size(); ++k)
            ASSERT_TRUE(b.ajouter(donnees[k], 50 + int(k), k ? &donnees[k - 1] : nullptr)) << c.quoi;
        EXPECT_EQ(b.terminer(), gif) << c.quoi;
        const std::vector<image_lue> lues = composer(gif);
        ASSERT_EQ(lues.size(), donnees.size()) << c.quoi;
        for (size_t k = 0; k < lues.size(); ++k) {
            EXPECT_EQ(lues[k].centiemes, 50 + int(k)) << c.quoi << ", frame " << k;
            EXPECT_EQ(lues[k].image, donnees[k]) << c.quoi << ", frame " << k;
            // Nothing is stored outside the part that changed.
            if (k > 0) {
                QRect change;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (donnees[k].pixel(x, y) != donnees[k - 1].pixel(x, y))
                            change |= QRect(x, y, 1, 1);
                // An unchanged frame is still stored, as a single pixel, since its delay has to be
                // played.
                if (change.isEmpty())
                    EXPECT_EQ(lues[k].rectangle.width() * lues[k].rectangle.height(), 1) << c.quoi << ", frame " << k;
                else
                    EXPECT_EQ(lues[k].rectangle, change) << c.quoi << ", frame " << k;
            }
        }
    }
}

TEST(animation_gif, colours_off_the_palette_come_out_as_their_nearest_entry)
{
    const palette_gif p = palette_essai();
    QImage libre(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            libre.setPixel(x, y, qRgb(x * 6 + 1, y * 8 + 3, 77));
    QImage deuxieme = libre.copy();
    QPainter(&deuxieme).fillRect(5, 5, 10, 10, QColor(13, 200, 91));
    animation_gif a(40, 30, p);
    ASSERT_TRUE(a.ajouter(libre, 10));
    ASSERT_TRUE(a.ajouter(deuxieme, 10));
    const std::vector<image_lue> lues = composer(a.terminer());
    ASSERT_EQ(lues.size(), 2u);
    const QImage* donnees[] = {&libre, &deuxieme};
    // The expectation comes from indice() itself: it shows that the coder and the palette agree on
    // every pixel. How near an entry lies is bounded in the palette test.
    for (size_t k = 0; k < 2; ++k)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(lues[k].image.pixel(x, y), p.couleurs()[p.indice(donnees[k]->pixel(x, y))])
                    << "frame " << k << " at " << x << "," << y;
}

TEST(animation_gif, transparency_makes_a_frame_that_changes_a_scatter_of_pixels_smaller)
{
    // Half the pixels of a mottled board change: stored whole, the
    // unchanged half would cost as much as the first frame.
    const palette_gif p = palette_essai();
    const QImage premier = plateau(p, 200, 200, 3);
    QImage second = premier.copy();
    // Every other column changes over the whole board, so the changed rectangle spares almost
    // nothing and only transparency can save bytes.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; x += 2)
            second.setPixel(x, y, p.couleurs()[0]);
    animation_gif un(200, 200, p), deux(200, 200, p);
    ASSERT_TRUE(un.ajouter(premier, 10));
    ASSERT_TRUE(deux.ajouter(premier, 10));
    ASSERT_TRUE(deux.ajouter(second, 10));
    // The two files differ by the second frame alone, so avec - seul is its cost; it must stay
    // under half of a file holding the whole board.
    const qsizetype seul = un.terminer().size(), avec = deux.terminer().size();
    EXPECT_LT(avec - seul, seul / 2);
}

TEST(palette_gif, the_pieces_colours_are_entries_found_exactly_or_their_near_neighbours)
{
    // A board of 4,096 colours: far more than a palette holds.
    QImage plateau(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            plateau.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 255));
    // A yellow car ANDed over grey and over tarmac, an orange one over grey:
    // olive and dark red, colours the board's median cut never gives.
    auto piece = [](int n, const std::function<QRgb(int)>& couleur) {
        QImage img(n, 1, QImage::Format_RGB32);
        for (int k = 0; k < n; ++k)
            img.setPixel(k, 0, couleur(k));
        return img;
    };
    // Green rises with k, so all 24 colours differ, and the margin of 0 asks for each as an exact
    // entry.
    const QImage peu = piece(24, [](int k) { return qRgb(128 + (k % 3), 128 + k, k / 4); });
    // Many shades of one orange: more than the room left.
    const QImage beaucoup = piece(1200, [](int k) { return qRgb(120 + k % 100, 40 + k / 40, k % 7); });
    struct cas {
        const char* quoi;
        QImage pieces;
        int ecart; // the largest difference of a primary allowed
    } cases[] = {{"a few colours", peu, 0}, {"more colours than the palette holds", beaucoup, 12}};
    for (const cas& c : cases) {
        const palette_gif p({plateau}, {qRgb(255, 120, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)}, {c.pieces});
        ASSERT_LE(p.utiles(), 255) << c.quoi;
        for (int k = 0; k < c.pieces.width(); ++k) {
            // Goes through the palette and back: indice() picks the entry, couleurs() gives its
            // colour. Each primary is judged apart, so one of the 1,200 orange shades may be off
            // by up to 12 in all three.
            const QRgb voulu = c.pieces.pixel(k, 0);
            const QRgb eu = p.couleurs()[p.indice(voulu)];
            ASSERT_LE(std::abs(qRed(eu) - qRed(voulu)), c.ecart) << c.quoi << ", colour " << k;
            ASSERT_LE(std::abs(qGreen(eu) - qGreen(voulu)), c.ecart) << c.quoi << ", colour " << k;
            ASSERT_LE(std::abs(qBlue(eu) - qBlue(voulu)), c.ecart) << c.quoi << ", colour " << k;
        }
        // The marks' colours found exactly; with room for all, every entry.
        for (int i = 0; i < (c.ecart == 0 ? p.utiles() : 3); ++i)
            ASSERT_EQ(p.couleurs()[p.indice(p.couleurs()[size_t(i)])], p.couleurs()[size_t(i)]) << c.quoi << ", entry " << i;
    }
}
