#include "export/image_vue.h"
#include "export/visibles.h"

#include "view/fond.h"

namespace vorlan {

couleurs_plateau::couleurs_plateau(const jeu& j, const repere& e, QRgb fond)
    : fond_(fond | 0xff000000u)
{
    auto est_sombre = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 90; };
    fond_sombre_ = est_sombre(fond_);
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
        mots_ = (static_cast<size_t>(image_.width()) + 63) / 64;
        bits_.assign(mots_ * static_cast<size_t>(image_.height()), 0);
        for (int y = 0; y < image_.height(); ++y) {
            const QRgb* l = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            uint64_t* b = bits_.data() + static_cast<size_t>(y) * mots_;
            for (int x = 0; x < image_.width(); ++x)
                if (est_sombre(l[x] | 0xff000000u))
                    b[x >> 6] |= uint64_t(1) << (x & 63);
        }
    }
    marquer_blocs();
}

// Which blocks of view pixels show a dark pixel, then each block's distance
// to the nearest such block (the largest of the two axes, in blocks, at
// most 255), by the two passes of a chamfer over the blocks. Blocks are
// single pixels on a view of up to 4 million pixels, 8 x 8 on a larger one.
void couleurs_plateau::marquer_blocs()
{
    const int w = static_cast<int>(largeur_), h = static_cast<int>(hauteur_);
    decalage_ = largeur_ * hauteur_ <= 4e6 ? 0 : 3;
    const int cote = 1 << decalage_;
    const int bw = (w + cote - 1) / cote, bh = (h + cote - 1) / cote;
    blocs_largeur_ = bw;
    blocs_.assign(static_cast<size_t>(bw) * static_cast<size_t>(bh), 255);
    // The distinct picture rows (columns) a block's view rows (columns)
    // show, in order: the same picture pixel is looked at once a block.
    auto distincts = [](const std::vector<int>& t, int debut, int fin, std::vector<int>& out) {
        out.clear();
        for (int i = debut; i < fin; ++i)
            if (out.empty() || out.back() != t[size_t(i)])
                out.push_back(t[size_t(i)]);
    };
    std::vector<int> rangs, cols;
    for (int by = 0; by < bh; ++by) {
        distincts(lignes_, by * cote, std::min(h, (by + 1) * cote), rangs);
        for (int bx = 0; bx < bw; ++bx) {
            distincts(colonnes_, bx * cote, std::min(w, (bx + 1) * cote), cols);
            bool noir = false;
            for (int sy : rangs) {
                for (int sx : cols) {
                    noir = sy < 0 || sx < 0 ? fond_sombre_
                                            : (bits_[size_t(sy) * mots_ + size_t(sx >> 6)] >> (sx & 63)) & 1u;
                    if (noir)
                        break;
                }
                if (noir)
                    break;
            }
            if (noir)
                blocs_[size_t(by) * size_t(bw) + size_t(bx)] = 0;
        }
    }
    auto at = [&](int x, int y) -> uint8_t& { return blocs_[size_t(y) * size_t(bw) + size_t(x)]; };
    auto plus_un = [](uint8_t v) { return static_cast<uint8_t>(std::min(255, v + 1)); };
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            uint8_t& d = at(x, y);
            if (x > 0) d = std::min(d, plus_un(at(x - 1, y)));
            if (y > 0) {
                d = std::min(d, plus_un(at(x, y - 1)));
                if (x > 0) d = std::min(d, plus_un(at(x - 1, y - 1)));
                if (x + 1 < bw) d = std::min(d, plus_un(at(x + 1, y - 1)));
            }
        }
    for (int y = bh - 1; y >= 0; --y)
        for (int x = bw - 1; x >= 0; --x) {
            uint8_t& d = at(x, y);
            if (x + 1 < bw) d = std::min(d, plus_un(at(x + 1, y)));
            if (y + 1 < bh) {
                d = std::min(d, plus_un(at(x, y + 1)));
                if (x + 1 < bw) d = std::min(d, plus_un(at(x + 1, y + 1)));
                if (x > 0) d = std::min(d, plus_un(at(x - 1, y + 1)));
            }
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
