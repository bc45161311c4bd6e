#include "courrier/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace vorlan {

namespace {

constexpr int taille_palette = 256;
// One entry is kept for the pixels a frame leaves as they were.
constexpr size_t couleurs_max = taille_palette - 1;

int ecrire(GifFileType* g, const GifByteType* octets, int n)
{
    static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(octets), n);
    return n;
}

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
    for (QRgb c : fixes)
        if (couleurs_.size() < couleurs_max && std::find(couleurs_.begin(), couleurs_.end(), c | 0xff000000u) == couleurs_.end())
            couleurs_.push_back(c | 0xff000000u);

    std::vector<GifByteType> r, v, b;
    for (const QImage& brute : echantillons) {
        if (brute.isNull())
            continue;
        const QImage img = brute.convertToFormat(QImage::Format_RGB32);
        // Every other pixel of large samples: the colours of a board are
        // spread over far more pixels than that.
        const int pas = static_cast<long long>(img.width()) * img.height() > 200000 ? 2 : 1;
        for (int y = 0; y < img.height(); y += pas) {
            const QRgb* ligne = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); x += pas) {
                r.push_back(static_cast<GifByteType>(qRed(ligne[x])));
                v.push_back(static_cast<GifByteType>(qGreen(ligne[x])));
                b.push_back(static_cast<GifByteType>(qBlue(ligne[x])));
            }
        }
    }
    int demande = static_cast<int>(couleurs_max - couleurs_.size());
    if (!r.empty() && demande > 0 && r.size() <= UINT_MAX) {
        std::vector<GifByteType> sortie(r.size());
        std::vector<GifColorType> choisies(static_cast<size_t>(taille_palette));
        if (GifQuantizeBuffer(static_cast<unsigned>(r.size()), 1, &demande, r.data(), v.data(), b.data(),
                              sortie.data(), choisies.data())
            == GIF_OK)
            for (int k = 0; k < demande && couleurs_.size() < couleurs_max; ++k)
                couleurs_.push_back(qRgb(choisies[size_t(k)].Red, choisies[size_t(k)].Green, choisies[size_t(k)].Blue));
    }
    if (couleurs_.empty())
        couleurs_.push_back(qRgb(0, 0, 0));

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
    utiles_ = static_cast<int>(couleurs_.size());
    while (couleurs_.size() < taille_palette)
        couleurs_.push_back(qRgb(0, 0, 0));
}

// What giflib's LZW coder does with a string of indices, followed closely
// enough to choose, for each pixel that a frame leaves as it was, the index
// (its own colour or the transparent one) that lengthens the string being
// matched: the same table of strings, cleared when it holds 4,096 codes. A
// wrong guess costs bytes, never pixels.
class choix_lzw {
public:
    explicit choix_lzw(int bits) : premier_libre_((1 << bits) + 2), cases_(taille_table) {}

    // As new, for the next frame: only the strings written are wiped.
    void recommencer()
    {
        vider();
        courant_ = -1;
    }

    // The index written for the next pixel: `propre` when `libre` is false;
    // otherwise `propre` or `transparent`, whichever continues the string.
    unsigned char suivant(unsigned char propre, unsigned char transparent, bool libre)
    {
        unsigned char choisi = propre;
        // Transparent unless only his own colour goes on with the string:
        // runs of it make long strings of their own.
        if (libre && (courant_ < 0 || suite(transparent) || !suite(propre)))
            choisi = transparent;
        avancer(choisi);
        return choisi;
    }

private:
    // The strings as a small hash table (at most 4,096 of them, keyed by
    // the code and the index that follows it), as giflib keeps them: a
    // table of every code and index would be 2 MB a player.
    static constexpr size_t taille_table = 8192;
    struct case_lzw {
        uint32_t cle = 0; // code * 256 + index, plus one; 0: empty
        uint16_t code = 0;
    };

    static uint32_t cle(int code, unsigned char c) { return (uint32_t(code) << 8 | c) + 1; }
    size_t place(uint32_t k) const
    {
        size_t i = (k * 2654435761u) >> 19 & (taille_table - 1);
        while (cases_[i].cle != 0 && cases_[i].cle != k)
            i = (i + 1) & (taille_table - 1);
        return i;
    }
    uint16_t suite(unsigned char c) const { return cases_[place(cle(courant_, c))].code; }
    void vider()
    {
        for (size_t u : remplis_)
            cases_[u] = {};
        remplis_.clear();
        prochain_ = premier_libre_;
    }
    void avancer(unsigned char c)
    {
        if (courant_ < 0) {
            courant_ = c;
            return;
        }
        const uint32_t k = cle(courant_, c);
        const size_t i = place(k);
        if (cases_[i].cle == k) {
            courant_ = cases_[i].code;
            return;
        }
        // giflib clears its table when the next code would be the 4,095th.
        if (prochain_ >= 4095) {
            vider();
        } else {
            cases_[i] = {k, static_cast<uint16_t>(prochain_++)};
            remplis_.push_back(i);
        }
        courant_ = c;
    }

    int premier_libre_;
    int prochain_ = premier_libre_;
    int courant_ = -1;
    std::vector<case_lzw> cases_;
    std::vector<size_t> remplis_;
};

struct animation_gif::etat {
    QByteArray octets;
    GifFileType* g = nullptr;
    int largeur = 0, hauteur = 0;
    int bits = 8;                  // bits an index of the global table takes
    unsigned char transparent = 0; // an entry no colour maps to
    std::vector<unsigned char> avant; // what a viewer shows after the frame before
    std::vector<unsigned char> neuf;  // the frame being added, as indices
    std::unique_ptr<choix_lzw> lzw;   // made once, started again for each frame
    // The palette's table of the nearest entries, read by the frames'
    // loop through a pointer of its own (a byte written could otherwise be
    // the palette's, and its address would be read again for every pixel).
    std::vector<unsigned char> plus_proches;
    bool premier = true;
    bool echec = false;
};

animation_gif::animation_gif(int largeur, int hauteur, const palette_gif& palette) : e_(std::make_unique<etat>())
{
    e_->largeur = largeur;
    e_->hauteur = hauteur;
    int erreur = 0;
    e_->g = EGifOpen(&e_->octets, ecrire, &erreur);
    if (!e_->g || largeur <= 0 || hauteur <= 0 || largeur > 65535 || hauteur > 65535) {
        e_->echec = true;
        return;
    }
    EGifSetGifVersion(e_->g, true);
    // The table as small as the colours and the transparent entry allow:
    // the LZW codes start one bit shorter for every halving.
    const int utiles = palette.utiles();
    e_->transparent = static_cast<unsigned char>(utiles);
    while (e_->bits > 1 && (1 << (e_->bits - 1)) > utiles)
        --e_->bits;
    std::vector<GifColorType> couleurs;
    for (int k = 0; k < (1 << e_->bits); ++k) {
        const QRgb c = palette.couleurs()[size_t(k)];
        couleurs.push_back({static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                            static_cast<GifByteType>(qBlue(c))});
    }
    ColorMapObject* carte = GifMakeMapObject(1 << e_->bits, couleurs.data());
    const bool ok = carte && EGifPutScreenDesc(e_->g, largeur, hauteur, e_->bits, 0, carte) == GIF_OK;
    GifFreeMapObject(carte);
    // Played over and over, as the mail programs expect of an animation.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType boucle[] = {1, 0, 0};
    e_->echec = !ok || EGifPutExtensionLeader(e_->g, APPLICATION_EXT_FUNC_CODE) != GIF_OK
                || EGifPutExtensionBlock(e_->g, 11, netscape) != GIF_OK
                || EGifPutExtensionBlock(e_->g, 3, boucle) != GIF_OK || EGifPutExtensionTrailer(e_->g) != GIF_OK;
    e_->avant.assign(static_cast<size_t>(largeur) * static_cast<size_t>(hauteur), 0);
    e_->plus_proches.resize(32768);
    for (int k = 0; k < 32768; ++k)
        e_->plus_proches[size_t(k)] = palette.indice(qRgb((k >> 10) << 3, ((k >> 5) & 31) << 3, (k & 31) << 3));
}

animation_gif::~animation_gif()
{
    if (e_->g) {
        int erreur = 0;
        EGifCloseFile(e_->g, &erreur);
    }
}

// Each frame is drawn over the one before (disposal "do not"): only the
// rectangle where it differs is stored, and inside it a pixel left as it
// was may take the transparent index, where that makes the LZW strings
// longer.
bool animation_gif::ajouter(const QImage& brute, int centiemes, const QImage* precedente)
{
    etat& e = *e_;
    if (e.echec || brute.width() != e.largeur || brute.height() != e.hauteur)
        return !(e.echec = true);
    const QImage image = brute.convertToFormat(QImage::Format_RGB32);
    const size_t w_ = size_t(e.largeur);
    e.neuf.resize(e.avant.size());
    // The frame before, as given: a row of the same colours has the same
    // indices, those a viewer shows now.
    const bool avant_connue = !e.premier && precedente && precedente->format() == QImage::Format_RGB32
                              && precedente->size() == image.size();
    int x0 = e.largeur, y0 = e.hauteur, x1 = -1, y1 = -1;
    for (int y = 0; y < e.hauteur; ++y) {
        const QRgb* ligne = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* d = e.neuf.data() + size_t(y) * w_;
        const unsigned char* a = e.avant.data() + size_t(y) * w_;
        if (avant_connue && std::memcmp(ligne, precedente->constScanLine(y), w_ * 4) == 0) {
            std::memcpy(d, a, w_);
            continue;
        }
        // The indices first, in a loop of their own, then where they differ:
        // most rows of a frame are those of the one before.
        {
            const unsigned char* const table = e.plus_proches.data();
            const int largeur = e.largeur;
            unsigned char* __restrict indices = d;
            for (int x = 0; x < largeur; ++x) {
                const QRgb c = ligne[x];
                indices[x] = table[((c >> 9) & 0x7c00) | ((c >> 6) & 0x3e0) | ((c >> 3) & 0x1f)];
            }
        }
        int gauche = -1, droite = -1;
        if (std::memcmp(d, a, w_) != 0) {
            gauche = 0;
            while (d[gauche] == a[gauche])
                ++gauche;
            droite = e.largeur - 1;
            while (d[droite] == a[droite])
                --droite;
        }
        if (gauche >= 0 || e.premier) {
            x0 = std::min(x0, e.premier ? 0 : gauche);
            x1 = std::max(x1, e.premier ? e.largeur - 1 : droite);
            y0 = std::min(y0, y);
            y1 = y;
        }
    }
    // A frame equal to the one before still holds its time: one pixel,
    // transparent.
    if (x1 < 0)
        x0 = x1 = y0 = y1 = 0;

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::clamp(centiemes, 0, 65535);
    gcb.TransparentColor = e.premier ? NO_TRANSPARENT_COLOR : e.transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    bool ok = EGifPutExtension(e.g, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
              && EGifPutImageDesc(e.g, x0, y0, w, h, false, nullptr) == GIF_OK;
    if (!e.lzw)
        e.lzw = std::make_unique<choix_lzw>(std::max(e.bits, 2));
    choix_lzw& lzw = *e.lzw;
    lzw.recommencer();
    std::vector<unsigned char> ligne(static_cast<size_t>(w));
    const unsigned char transparent = e.transparent;
    const bool premier = e.premier;
    for (int y = y0; ok && y <= y1; ++y) {
        const unsigned char* d = e.neuf.data() + size_t(y) * w_ + size_t(x0);
        const unsigned char* a = e.avant.data() + size_t(y) * w_ + size_t(x0);
        {
            // Written through a pointer that nothing else reaches, so that
            // the chooser's table stays where it was read.
            unsigned char* __restrict sortie = ligne.data();
            for (int x = 0; x < w; ++x)
                sortie[x] = lzw.suivant(d[x], transparent, !premier && d[x] == a[x]);
        }
        ok = EGifPutLine(e.g, ligne.data(), w) == GIF_OK;
    }
    std::swap(e.avant, e.neuf);
    e.premier = false;
    e.echec = !ok;
    return ok;
}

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
