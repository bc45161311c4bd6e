#include "export/image_vue.h"
#include "export/visibles.h"

#include "game/pixels_sombres.h"

#include "view/fond.h"

#include <algorithm>

namespace vorlan {

couleurs_plateau::couleurs_plateau(const jeu& j, const repere& e, QRgb fond)
    : fond_(fond | 0xff000000u)
{
    fond_sombre_ = couleur_sombre(fond_);
    correspondance_fond c = correspondance(j, e);
    largeur_ = c.largeur;
    hauteur_ = c.hauteur;
    colonnes_ = std::move(c.colonnes);
    lignes_ = std::move(c.lignes);
    if (j.Lefond && !j.Lefond->isNull()) {
        // Read as QImage::pixel reads it: 32-bit pixels as they are, any
        // other format through its conversion to ARGB32.
        const QImage& img = *j.Lefond;
        image_ = img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32
                     ? img
                     : img.convertToFormat(QImage::Format_ARGB32);
        pixels_sombres s = lire_pixels_sombres(image_);
        mots_ = s.mots;
        bits_ = std::move(s.bits);
    }
    marquer_blocs();
}

// Which blocks of view pixels show a dark pixel, then each block's distance
// to the nearest such block (the largest of the two axes, in blocks, at
// most 255), by the two passes of a chamfer over the blocks. Blocks are
// 2 x 2 pixels on a view of up to 4 million pixels, 8 x 8 on a larger one.
void couleurs_plateau::marquer_blocs()
{
    const int w = static_cast<int>(largeur_), h = static_cast<int>(hauteur_);
    decalage_ = largeur_ * hauteur_ <= 4e6 ? 1 : 3;
    const int cote = 1 << decalage_;
    const int bw = (w + cote - 1) / cote, bh = (h + cote - 1) / cote;
    blocs_largeur_ = bw;
    blocs_.assign(static_cast<size_t>(bw) * static_cast<size_t>(bh), 255);
    // The distinct picture rows (columns) each block's view rows (columns)
    // show, in order, worked out once: the same picture pixel is looked at
    // once a block.
    auto distincts = [cote](const std::vector<int>& t, int n, std::vector<int>& debut, std::vector<int>& out) {
        debut.assign(1, 0);
        for (int b = 0; b * cote < n; ++b) {
            const size_t premier = out.size();
            for (int i = b * cote; i < std::min(n, (b + 1) * cote); ++i)
                if (out.size() == premier || out.back() != t[size_t(i)])
                    out.push_back(t[size_t(i)]);
            debut.push_back(static_cast<int>(out.size()));
        }
    };
    std::vector<int> debut_rangs, rangs, debut_cols, cols;
    distincts(lignes_, h, debut_rangs, rangs);
    distincts(colonnes_, w, debut_cols, cols);
    for (int by = 0; by < bh; ++by) {
        uint8_t* ligne = blocs_.data() + size_t(by) * size_t(bw);
        for (int r = debut_rangs[size_t(by)]; r < debut_rangs[size_t(by) + 1]; ++r) {
            const int sy = rangs[size_t(r)];
            for (int bx = 0; bx < bw; ++bx) {
                if (ligne[bx] == 0)
                    continue;
                for (int k = debut_cols[size_t(bx)]; k < debut_cols[size_t(bx) + 1]; ++k)
                    if (noir(sy, cols[size_t(k)])) {
                        ligne[bx] = 0;
                        break;
                    }
            }
        }
    }
    // Each pass: from the row before (no dependence along the row, so the
    // compiler vectorises it), then along the row.
    auto un_de_plus = [](uint8_t v) { return static_cast<uint8_t>(v == 255 ? 255 : v + 1); };
    auto passe = [&](uint8_t* d, const uint8_t* avant, int sens) {
        if (avant) {
            for (int x = 0; x < bw; ++x) {
                uint8_t m = avant[x];
                if (x > 0)
                    m = std::min(m, avant[x - 1]);
                if (x + 1 < bw)
                    m = std::min(m, avant[x + 1]);
                d[x] = std::min(d[x], un_de_plus(m));
            }
        }
        if (sens > 0)
            for (int x = 1; x < bw; ++x)
                d[x] = std::min(d[x], un_de_plus(d[x - 1]));
        else
            for (int x = bw - 2; x >= 0; --x)
                d[x] = std::min(d[x], un_de_plus(d[x + 1]));
    };
    uint8_t* base = blocs_.data();
    for (int y = 0; y < bh; ++y)
        passe(base + size_t(y) * size_t(bw), y > 0 ? base + size_t(y - 1) * size_t(bw) : nullptr, 1);
    for (int y = bh - 1; y >= 0; --y)
        passe(base + size_t(y) * size_t(bw), y + 1 < bh ? base + size_t(y + 1) * size_t(bw) : nullptr, -1);
}

// The dark pixels of the view with a neighbour (of eight) that is not dark
// or lies beyond the view's edge, row by row from three rows of bits: a
// pixel is inside a dark area when the 3 x 3 pixels about it are all dark.
// View rows that show the same picture row are read once. Past a few
// thousand such pixels they are grouped in squares of 2, 4, ... pixels,
// the squares that hold one, from bitmaps of squares halved in size level
// by level, so that neither what this costs in memory nor what each
// observer's rayons_libres costs grows with the view.
void couleurs_plateau::marquer_bords() const
{
    bords_.clear();
    const int w = static_cast<int>(largeur_), h = static_cast<int>(hauteur_);
    if (w <= 0 || h <= 0)
        return;
    constexpr size_t au_plus = 6000;
    constexpr int niveaux = 10; // squares of up to 1024 pixels a side
    const size_t mots = (static_cast<size_t>(w) + 63) / 64;
    const int cote_bloc = 1 << decalage_;
    // One view row's dark pixels, read only in the blocks that hold one; a
    // row showing the same picture row as the last one read is a copy.
    std::vector<uint64_t> dernier(mots);
    int sy_dernier = -2;
    auto lire_rang = [&](int y, std::vector<uint64_t>& rang) {
        if (y < 0 || y >= h) {
            std::fill(rang.begin(), rang.end(), 0);
            return;
        }
        const int sy = lignes_[size_t(y)];
        // The blocks only tell where no dark pixel is, so the same picture
        // row reads the same whatever the row of blocks.
        if (sy != sy_dernier) {
            std::fill(dernier.begin(), dernier.end(), 0);
            const uint8_t* blocs = blocs_.data() + size_t(y >> decalage_) * size_t(blocs_largeur_);
            for (int bx = 0; bx < blocs_largeur_; ++bx) {
                if (blocs[bx] != 0)
                    continue;
                for (int x = bx * cote_bloc; x < std::min(w, (bx + 1) * cote_bloc); ++x)
                    if (noir(sy, colonnes_[size_t(x)]))
                        dernier[size_t(x) >> 6] |= uint64_t(1) << (x & 63);
            }
            sy_dernier = sy;
        }
        rang = dernier;
    };
    // Level d >= 1: one bit a square of 2^d pixels, rows of squares of
    // `largeur_mots[d]` words.
    std::vector<std::vector<uint64_t>> niveau(niveaux + 1);
    std::vector<size_t> largeur_mots(niveaux + 1);
    std::vector<int> lignes_niveau(niveaux + 1);
    for (int d = 1; d <= niveaux; ++d) {
        const int bw = ((w - 1) >> d) + 1, bh = ((h - 1) >> d) + 1;
        largeur_mots[size_t(d)] = (size_t(bw) + 63) / 64;
        lignes_niveau[size_t(d)] = bh;
        niveau[size_t(d)].assign(largeur_mots[size_t(d)] * size_t(bh), 0);
    }
    std::vector<carre> pixels; // level 0, while there are few
    size_t nombre = 0;
    std::vector<uint64_t> avant(mots), ici(mots), apres(mots), v(mots);
    lire_rang(0, ici);
    for (int y = 0; y < h; ++y) {
        lire_rang(y + 1, apres);
        for (size_t k = 0; k < mots; ++k)
            v[k] = avant[k] & ici[k] & apres[k];
        uint64_t* n1 = niveau[1].data() + size_t(y >> 1) * largeur_mots[1];
        for (size_t k = 0; k < mots; ++k) {
            const uint64_t gauche = (v[k] << 1) | (k > 0 ? v[k - 1] >> 63 : 0);
            const uint64_t droite = (v[k] >> 1) | (k + 1 < mots ? v[k + 1] << 63 : 0);
            uint64_t bord = ici[k] & ~(v[k] & gauche & droite);
            for (; bord; bord &= bord - 1) {
                const int x = static_cast<int>(k * 64 + size_t(__builtin_ctzll(bord)));
                if (++nombre <= au_plus)
                    pixels.push_back({x, y, 1});
                n1[size_t(x >> 1) >> 6] |= uint64_t(1) << ((x >> 1) & 63);
            }
        }
        std::swap(avant, ici);
        std::swap(ici, apres);
    }
    if (nombre <= au_plus) {
        bords_ = std::move(pixels);
        return;
    }
    // Each level from the one below: a square holds a dark edge when one of
    // its four halves does.
    auto compter = [&](int d) {
        size_t c = 0;
        for (const uint64_t m : niveau[size_t(d)])
            c += size_t(__builtin_popcountll(m));
        return c;
    };
    int d = 1;
    for (; d < niveaux && compter(d) > au_plus; ++d) {
        const std::vector<uint64_t>& bas = niveau[size_t(d)];
        std::vector<uint64_t>& haut = niveau[size_t(d) + 1];
        const size_t mb = largeur_mots[size_t(d)], mh = largeur_mots[size_t(d) + 1];
        for (int r = 0; r < lignes_niveau[size_t(d)]; ++r)
            for (size_t k = 0; k < mb; ++k)
                for (uint64_t m = bas[size_t(r) * mb + k]; m; m &= m - 1) {
                    const size_t b = (k * 64 + size_t(__builtin_ctzll(m))) >> 1;
                    haut[size_t(r >> 1) * mh + (b >> 6)] |= uint64_t(1) << (b & 63);
                }
    }
    const size_t md = largeur_mots[size_t(d)];
    bords_.reserve(compter(d));
    for (int r = 0; r < lignes_niveau[size_t(d)]; ++r)
        for (size_t k = 0; k < md; ++k)
            for (uint64_t m = niveau[size_t(d)][size_t(r) * md + k]; m; m &= m - 1) {
                const int b = static_cast<int>(k * 64 + size_t(__builtin_ctzll(m)));
                bords_.push_back({b << d, r << d, int32_t(1) << d});
            }
}

// Kept in a file of its own so that the rest of the export links without
// the board view.
resultat_visibles sauver_visibles(jeu& j, const repere& e, QRgb fond, QChar separateur,
                                  const std::function<void(const QString&)>& titre,
                                  const options_vue& o)
{
    // The colours couleur_fond gives, without a call through a std::function
    // per sample: the sight lines read millions of them.
    const couleurs_plateau couleur(j, e, fond);
    resultat_visibles r = ecrire_vues(j.voitures, e, couleur, separateur, titre, j.dossier, o.fils, o.progres);
    if (o.image.vide())
        return r;
    // The pictures show exactly who the view files list.
    const resultat_visibles images = ecrire_images_vues(j, fond, r.vus, o);
    r.images = images.images;
    r.erreurs += images.erreurs;
    return r;
}

} // namespace vorlan
