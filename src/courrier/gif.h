#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <array>
#include <memory>
#include <vector>

namespace vorlan {

// One palette for every frame of an animation: the colours of the
// program's own marks as given, the rest chosen from sample pictures of the
// board, at most 255 in all; any colour is mapped to its nearest entry
// through a table of 32,768 cells (5 bits a primary). The entries from
// utiles() on (up to 256) are black and no colour maps to them.
class palette_gif {
public:
    palette_gif(const std::vector<QImage>& echantillons, const std::vector<QRgb>& fixes);
    const std::vector<QRgb>& couleurs() const { return couleurs_; }
    int utiles() const { return utiles_; }
    unsigned char indice(QRgb c) const
    {
        return table_[((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3)];
    }

private:
    std::vector<QRgb> couleurs_;
    std::vector<unsigned char> table_;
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
