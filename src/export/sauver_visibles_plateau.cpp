#include "export/image_vue.h"
#include "export/visibles.h"

#include "game/pixels_sombres.h"

#include "view/fond.h"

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
    auto noir = [&](int sy, int sx) {
        return sy < 0 || sx < 0 ? fond_sombre_ : ((bits_[size_t(sy) * mots_ + size_t(sx >> 6)] >> (sx & 63)) & 1u) != 0;
    };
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

// Kept in a file of its own so that the rest of the export links without
// the board view.
resultat_visibles sauver_visibles(jeu& j, const repere& e, QRgb fond, QChar separateur,
                                  const std::function<void(const QString&)>& titre,
                                  const options_vue& o)
{
    // The colours couleur_fond gives, without a call through a std::function
    // per sample: the sight lines read millions of them.
    const couleurs_plateau couleur(j, e, fond);
    resultat_visibles r = ecrire_vues(j.voitures, e, couleur, separateur, titre, j.dossier, o.fils);
    if (o.image.vide())
        return r;
    // The pictures show exactly who the view files list.
    const resultat_visibles images = ecrire_images_vues(j, fond, r.vus, o);
    r.images = images.images;
    r.erreurs += images.erreurs;
    return r;
}

} // namespace vorlan
