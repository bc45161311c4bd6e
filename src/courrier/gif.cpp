/*
 * Builds looping GIF animations in memory through giflib. A palette_gif is made first from sample
 * pictures and fixed colours; each animation_gif then writes that palette as its global colour map
 * and turns every frame into indices through it. The indices of the previous frame are kept, so
 * that ajouter can store only the rectangle that changed. Any failure sticks in `echec` and makes
 * terminer return nothing, so a caller may add all its frames and test only the final bytes.
 */
#include "courrier/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>

namespace vorlan {

namespace {

constexpr int taille_palette = 256;

// giflib's output callback: UserData is the QByteArray given to EGifOpen. Returning n tells giflib
// that all the bytes were taken.
int ecrire(GifFileType* g, const GifByteType* octets, int n)
{
    static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(octets), n);
    return n;
}

// Squared distance, enough for finding the nearest colour without a root; its maximum, 3 × 255² =
// 195,075, fits an int.
int distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), v = qGreen(a) - qGreen(b), c = qBlue(a) - qBlue(b);
    return r * r + v * v + c * c;
}

} // namespace

// The board's colours are chosen once by giflib's median-cut quantizer over
// every sample pixel; frames are then mapped through one shared table, so
// that the same board colour has the same entry in every frame of every
// player's animation (no flicker from one frame to the next) and the marks
// keep their exact colours.
palette_gif::palette_gif(const std::vector<QImage>& echantillons, const std::vector<QRgb>& fixes)
{
    // Fixed colours go in first, in their given order, and take the lowest indices. Forcing the
    // alpha to opaque makes two colours that differ only in alpha count as one.
    for (QRgb c : fixes)
        if (couleurs_.size() < taille_palette && std::find(couleurs_.begin(), couleurs_.end(), c | 0xff000000u) == couleurs_.end())
            couleurs_.push_back(c | 0xff000000u);

    std::vector<GifByteType> r, v, b;
    for (const QImage& brute : echantillons) {
        if (brute.isNull())
            continue;
        const QImage img = brute.convertToFormat(QImage::Format_RGB32);
        // Every other pixel of large samples: the colours of a board are
        // spread over far more pixels than that.
        const int pas = static_cast<long long>(img.width()) * img.height() > 200000 ? 2 : 1;
        // The step applies to both axes, so a large sample gives a quarter of its pixels: 800 ×
        // 600 is over the limit and yields 400 × 300 = 120,000 samples.
        for (int y = 0; y < img.height(); y += pas) {
            const QRgb* ligne = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); x += pas) {
                r.push_back(static_cast<GifByteType>(qRed(ligne[x])));
                v.push_back(static_cast<GifByteType>(qGreen(ligne[x])));
                b.push_back(static_cast<GifByteType>(qBlue(ligne[x])));
            }
        }
    }
    // In and out: giflib receives the number of free entries and puts back how many colours it
    // really chose, which bounds the copying loop below.
    int demande = taille_palette - static_cast<int>(couleurs_.size());
    if (!r.empty() && demande > 0 && r.size() <= UINT_MAX) {
        std::vector<GifByteType> sortie(r.size());
        std::vector<GifColorType> choisies(static_cast<size_t>(taille_palette));
        if (GifQuantizeBuffer(static_cast<unsigned>(r.size()), 1, &demande, r.data(), v.data(), b.data(),
                              sortie.data(), choisies.data())
            == GIF_OK)
            for (int k = 0; k < demande && couleurs_.size() < taille_palette; ++k)
                couleurs_.push_back(qRgb(choisies[size_t(k)].Red, choisies[size_t(k)].Green, choisies[size_t(k)].Blue));
    }
    if (couleurs_.empty())
        couleurs_.push_back(qRgb(0, 0, 0));

    // Each cell k packs 5 bits of red, green and blue, and is matched by the middle of the 8
    // values a primary covers: 31 stands for 248 to 255 and is compared as 252. The strict `<`
    // leaves ties to the lowest index, hence to the fixed colours.
    table_.resize(32768);
    for (int k = 0; k < 32768; ++k) {
        const QRgb centre = qRgb(((k >> 10) << 3) | 4, (((k >> 5) & 31) << 3) | 4, ((k & 31) << 3) | 4);
        int meilleur = 0, d = INT_MAX;
        for (size_t i = 0; i < couleurs_.size(); ++i) {
            const int di = distance(centre, couleurs_[i]);
            if (di < d) {
                d = di;
                meilleur = static_cast<int>(i);
            }
        }
        table_[size_t(k)] = static_cast<unsigned char>(meilleur);
    }
    // Filled up only after the table is built, so no cell points to a padding entry. The full 256
    // are needed because animation_gif gives giflib that many colours, and GifMakeMapObject takes
    // only powers of two.
    while (couleurs_.size() < taille_palette)
        couleurs_.push_back(qRgb(0, 0, 0));
}

// The encoder holds the address of `octets`, so this state must stay in place while `g` is open.
// The palette is only pointed to and has to outlive the last call of ajouter.
struct animation_gif::etat {
    QByteArray octets;
    GifFileType* g = nullptr;
    const palette_gif* palette = nullptr;
    int largeur = 0, hauteur = 0;
    std::vector<unsigned char> avant; // the indices of the frame before
    bool premier = true;
    bool echec = false;
};

animation_gif::animation_gif(int largeur, int hauteur, const palette_gif& palette) : e_(std::make_unique<etat>())
{
    e_->palette = &palette;
    e_->largeur = largeur;
    e_->hauteur = hauteur;
    int erreur = 0;
    e_->g = EGifOpen(&e_->octets, ecrire, &erreur);
    // GIF stores sizes in 16 bits, hence the upper bound. An encoder opened before a refusal here
    // is still closed by the destructor.
    if (!e_->g || largeur <= 0 || hauteur <= 0 || largeur > 65535 || hauteur > 65535) {
        e_->echec = true;
        return;
    }
    // Set before the screen descriptor because the version is part of the header written with it;
    // the extensions used here belong to GIF89a.
    EGifSetGifVersion(e_->g, true);
    std::vector<GifColorType> couleurs;
    for (QRgb c : palette.couleurs())
        couleurs.push_back({static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                            static_cast<GifByteType>(qBlue(c))});
    ColorMapObject* carte = GifMakeMapObject(taille_palette, couleurs.data());
    const bool ok = carte && EGifPutScreenDesc(e_->g, largeur, hauteur, 8, 0, carte) == GIF_OK;
    GifFreeMapObject(carte);
    // Played over and over, as the mail programs expect of an animation.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    // Sub-block 1, then the repeat count on two bytes, low byte first; zero repeats without end.
    static const GifByteType boucle[] = {1, 0, 0};
    e_->echec = !ok || EGifPutExtensionLeader(e_->g, APPLICATION_EXT_FUNC_CODE) != GIF_OK
                || EGifPutExtensionBlock(e_->g, 11, netscape) != GIF_OK
                || EGifPutExtensionBlock(e_->g, 3, boucle) != GIF_OK || EGifPutExtensionTrailer(e_->g) != GIF_OK;
    e_->avant.assign(static_cast<size_t>(largeur) * static_cast<size_t>(hauteur), 0);
}

animation_gif::~animation_gif()
{
    // Reached with an open encoder only when terminer was not called. Closing still writes into
    // `octets`, which is alive because e_ is destroyed after this body.
    if (e_->g) {
        int erreur = 0;
        EGifCloseFile(e_->g, &erreur);
    }
}

bool animation_gif::ajouter(const QImage& brute, int centiemes)
{
    etat& e = *e_;
    // A frame of the wrong size condemns the whole animation, not just itself.
    if (e.echec || brute.width() != e.largeur || brute.height() != e.hauteur)
        return !(e.echec = true);
    const QImage image = brute.convertToFormat(QImage::Format_RGB32);
    std::vector<unsigned char> indices(e.avant.size());
    // Starts as an empty box, with x1 = -1 meaning that nothing changed. Changes at (3,5) and
    // (10,7) give x 3 to 10 and y 5 to 7, so an 8 × 3 image. `premier` forces the whole first
    // frame in, whatever the zeros in `avant`.
    int x0 = e.largeur, y0 = e.hauteur, x1 = -1, y1 = -1;
    for (int y = 0; y < e.hauteur; ++y) {
        const QRgb* ligne = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* d = indices.data() + size_t(y) * size_t(e.largeur);
        const unsigned char* a = e.avant.data() + size_t(y) * size_t(e.largeur);
        for (int x = 0; x < e.largeur; ++x) {
            d[x] = e.palette->indice(ligne[x]);
            if (d[x] != a[x] || e.premier) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    // A frame equal to the one before still holds its time: one pixel.
    if (x1 < 0)
        x0 = x1 = y0 = y1 = 0;

    GraphicsControlBlock gcb{};
    // The earlier picture must stay on screen, since only the changed rectangle is drawn over it.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::clamp(centiemes, 0, 65535);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    bool ok = EGifPutExtension(e.g, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
              && EGifPutImageDesc(e.g, x0, y0, w, h, false, nullptr) == GIF_OK;
    for (int y = y0; ok && y <= y1; ++y)
        ok = EGifPutLine(e.g, indices.data() + size_t(y) * size_t(e.largeur) + size_t(x0), w) == GIF_OK;
    e.avant = std::move(indices);
    e.premier = false;
    e.echec = !ok;
    return ok;
}

// Closing writes the GIF trailer, so the bytes are complete only after it. Clearing `g` keeps the
// destructor from closing a second time; no frame may be added afterwards. An animation without
// frames gives empty bytes.
QByteArray animation_gif::terminer()
{
    etat& e = *e_;
    if (!e.g)
        return {};
    int erreur = 0;
    const bool ok = EGifCloseFile(e.g, &erreur) == GIF_OK;
    e.g = nullptr;
    if (!ok || e.echec || e.premier)
        return {};
    return e.octets;
}

} // namespace vorlan
