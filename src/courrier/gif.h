#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <vector>

namespace vorlan {

// One palette for every frame of an animation: the colours of the
// program's own marks as given, then the colours the pieces take on the
// board, then the board's, at most 255 in all. Every colour of these that
// fits is an entry of its own, found exactly; when they do not all fit,
// the pieces' colours keep up to a quarter of the room left (their
// commonest exactly), the board the rest, and each colour goes to its
// nearest entry. The entries from utiles() on (up to
// 256) are black and no colour maps to them.
class palette_gif {
public:
    // `echantillons`: pictures of the board; `pieces`: the pieces as they
    // are drawn over it, white where there is no piece.
    palette_gif(const std::vector<QImage>& echantillons, const std::vector<QRgb>& fixes,
                const std::vector<QImage>& pieces = {});
    const std::vector<QRgb>& couleurs() const { return couleurs_; }
    int utiles() const { return utiles_; }
    unsigned char indice(QRgb c) const
    {
        const size_t k = cube(c);
        return debut_[k] == debut_[k + 1] ? table_[k] : chercher(c, k);
    }

private:
    // The cell of 5 bits a primary that holds `c`.
    static size_t cube(QRgb c) { return size_t(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3)); }
    // `c` in a cell that holds entries: its own entry, or the nearest.
    unsigned char chercher(QRgb c, size_t k) const;

    std::vector<QRgb> couleurs_;
    std::vector<unsigned char> table_;     // by cell: the entry nearest its centre
    std::vector<std::uint32_t> debut_;     // by cell: where its entries start in `dans_cube_`
    std::vector<unsigned char> dans_cube_; // the entries, cell by cell
    int utiles_ = 0;
};

// An animated GIF that loops, built frame by frame in memory by giflib. All
// frames have the size of the first; each is stored as the rectangle where
// it differs from the one before, drawn over it, its unchanged pixels
// transparent where that codes shorter: what a viewer composites is the
// frames given, each pixel in its palette colour.
class animation_gif {
public:
    animation_gif(int largeur, int hauteur, const palette_gif& palette);
    ~animation_gif();
    animation_gif(const animation_gif&) = delete;
    animation_gif& operator=(const animation_gif&) = delete;

    // Adds `image` (RGB32, the animation's size) shown `centiemes` hundredths
    // of a second. `precedente`, when given, is the frame added just before,
    // as it was given: the rows equal to its rows are not looked up in the
    // palette again. False when the encoder failed.
    bool ajouter(const QImage& image, int centiemes, const QImage* precedente = nullptr);
    // The file's bytes; empty when the encoder failed.
    QByteArray terminer();

private:
    struct etat;
    std::unique_ptr<etat> e_;
};

} // namespace vorlan
