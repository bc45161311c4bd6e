#include "courrier/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace vorlan {

namespace {

constexpr int taille_palette = 256;
// One entry is kept for the pixels a frame leaves as they were.
constexpr size_t couleurs_max = taille_palette - 1;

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

// The pixels of `images` as giflib's quantizer takes them, those of `sauf`
// left out; every other pixel of large pictures unless `tous`: the colours
// of a board are spread over far more pixels than that.
struct pixels_gif {
    std::vector<GifByteType> r, v, b;
    void ajouter(const std::vector<QImage>& images, bool tous, const std::unordered_set<QRgb>& sauf)
    {
        for (const QImage& brute : images) {
            if (brute.isNull())
                continue;
            const QImage img = brute.convertToFormat(QImage::Format_RGB32);
            const int pas = !tous && static_cast<long long>(img.width()) * img.height() > 200000 ? 2 : 1;
            for (int y = 0; y < img.height(); y += pas) {
                const QRgb* ligne = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int x = 0; x < img.width(); x += pas) {
                    if (sauf.count(ligne[x] | 0xff000000u))
                        continue;
                    r.push_back(static_cast<GifByteType>(qRed(ligne[x])));
                    v.push_back(static_cast<GifByteType>(qGreen(ligne[x])));
                    b.push_back(static_cast<GifByteType>(qBlue(ligne[x])));
                }
            }
        }
    }
};

// At most `demande` colours for `p` by giflib's median cut.
std::vector<QRgb> quantifier(pixels_gif& p, int demande)
{
    std::vector<QRgb> r;
    if (p.r.empty() || demande <= 0 || p.r.size() > UINT_MAX)
        return r;
    std::vector<GifByteType> sortie(p.r.size());
    std::vector<GifColorType> choisies(static_cast<size_t>(taille_palette));
    // giflib's quantizer sorts through a variable of its own shared by every
    // call: two players' palettes made at once would each come out as the
    // race left them.
    static std::mutex un_a_la_fois;
    const std::lock_guard<std::mutex> garde(un_a_la_fois);
    if (GifQuantizeBuffer(static_cast<unsigned>(p.r.size()), 1, &demande, p.r.data(), p.v.data(), p.b.data(),
                          sortie.data(), choisies.data())
        == GIF_OK)
        for (int k = 0; k < demande; ++k)
            r.push_back(qRgb(choisies[size_t(k)].Red, choisies[size_t(k)].Green, choisies[size_t(k)].Blue));
    return r;
}

// The colours of `images` not in `deja`, most frequent first, with their
// count; `plafond` distinct at most (one more says there are more).
std::vector<std::pair<QRgb, long long>> compter(const std::vector<QImage>& images,
                                                const std::unordered_set<QRgb>& deja, size_t plafond)
{
    std::unordered_map<QRgb, long long> n;
    // Counted until one more than `plafond`: beyond, the counts serve nobody.
    const auto lire = [&] {
        for (const QImage& brute : images) {
            if (brute.isNull())
                continue;
            const QImage img = brute.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y) {
                const QRgb* ligne = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb c = ligne[x] | 0xff000000u;
                    if (deja.count(c))
                        continue;
                    if (auto i = n.find(c); i != n.end())
                        ++i->second;
                    else if (n.size() <= plafond)
                        n.emplace(c, 1);
                    else
                        return;
                }
            }
        }
    };
    lire();
    std::vector<std::pair<QRgb, long long>> r(n.begin(), n.end());
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return r;
}

} // namespace

// The colours are chosen once for every frame, so that the same colour has
// the same entry in every frame of every player's animation (no flicker
// from one frame to the next). A piece's colours on the board (its picture
// ANDed with what lies under it) come before the board's own: a yellow car
// on a grey board is olive in the view picture, and must not turn into the
// nearest entry the board's colours leave, an orange.
palette_gif::palette_gif(const std::vector<QImage>& echantillons, const std::vector<QRgb>& fixes,
                         const std::vector<QImage>& pieces)
{
    std::unordered_set<QRgb> pris;
    // The entries that are a colour of the pictures, not a median cut's
    // mean: only those need finding exactly.
    std::vector<bool> exactes;
    auto prendre = [&](QRgb c, bool exacte = true) {
        c |= 0xff000000u;
        if (couleurs_.size() < couleurs_max && pris.insert(c).second) {
            couleurs_.push_back(c);
            exactes.push_back(exacte);
        }
    };
    for (QRgb c : fixes)
        prendre(c);

    const size_t place = couleurs_max - couleurs_.size();
    // The pieces' pixels are few: all counted.
    const auto des_pieces = compter(pieces, pris, SIZE_MAX - 1);
    std::unordered_set<QRgb> avec_pieces = pris;
    for (const auto& [c, n] : des_pieces)
        avec_pieces.insert(c);
    const auto du_plateau = compter(echantillons, avec_pieces, place);
    if (des_pieces.size() + du_plateau.size() <= place) {
        // Few enough colours: each one its own entry.
        for (const auto& [c, n] : des_pieces)
            prendre(c);
        for (const auto& [c, n] : du_plateau)
            prendre(c);
    } else {
        const size_t part = std::min(des_pieces.size(), place / 4);
        if (des_pieces.size() <= part) {
            for (const auto& [c, n] : des_pieces)
                prendre(c);
        } else {
            // The commonest exactly (a body's flat colour), the rest by
            // median cut, which works at 5 bits a primary.
            for (size_t k = 0; k < part / 2; ++k)
                prendre(des_pieces[k].first);
            pixels_gif p;
            p.ajouter(pieces, true, pris);
            for (QRgb c : quantifier(p, static_cast<int>(part - part / 2)))
                prendre(c, false);
        }
        const size_t reste = couleurs_max - couleurs_.size();
        if (du_plateau.size() <= reste) {
            for (const auto& [c, n] : du_plateau)
                prendre(c);
        } else {
            pixels_gif p;
            p.ajouter(echantillons, false, {});
            for (QRgb c : quantifier(p, static_cast<int>(reste)))
                prendre(c, false);
        }
    }
    if (couleurs_.empty())
        couleurs_.push_back(qRgb(0, 0, 0));
    utiles_ = static_cast<int>(couleurs_.size());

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
    // Each cell's own entries, for the colours that must be found exactly.
    // A board's median cut leaves most cells with an entry: the others'
    // pixels keep the table's short way.
    debut_.assign(32769, 0);
    for (size_t i = 0; i < exactes.size(); ++i)
        if (exactes[i])
            ++debut_[cube(couleurs_[i]) + 1];
    for (size_t k = 0; k < 32768; ++k)
        debut_[k + 1] += debut_[k];
    dans_cube_.resize(debut_.back());
    std::vector<std::uint32_t> suite(debut_.begin(), debut_.end() - 1);
    for (size_t i = 0; i < exactes.size(); ++i)
        if (exactes[i])
            dans_cube_[suite[cube(couleurs_[i])]++] = static_cast<unsigned char>(i);
    while (couleurs_.size() < taille_palette)
        couleurs_.push_back(qRgb(0, 0, 0));
}

unsigned char palette_gif::chercher(QRgb c, size_t k) const
{
    unsigned char meilleur = table_[k];
    int d = distance(c, couleurs_[meilleur]);
    for (std::uint32_t i = debut_[k]; i < debut_[k + 1] && d > 0; ++i) {
        const unsigned char e = dans_cube_[i];
        const int di = distance(c, couleurs_[e]);
        if (di < d) {
            d = di;
            meilleur = e;
        }
    }
    return meilleur;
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
    // Reached with an open encoder only when terminer was not called. Closing still writes into
    // `octets`, which is alive because e_ is destroyed after this body.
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
