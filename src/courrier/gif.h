#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <array>
#include <memory>
#include <vector>

namespace vorlan {

// One palette of 256 colours for every frame of the animations of a turn:
// the colours of the program's own marks as given, the rest chosen from
// sample pictures of the board; any colour is mapped to its nearest entry
// through a table of 32,768 cells (5 bits a primary).
class palette_gif {
public:
    palette_gif(const std::vector<QImage>& echantillons, const std::vector<QRgb>& fixes);
    const std::vector<QRgb>& couleurs() const { return couleurs_; }
    unsigned char indice(QRgb c) const
    {
        return table_[((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3)];
    }

private:
    std::vector<QRgb> couleurs_;
    std::vector<unsigned char> table_;
};

// An animated GIF that loops, built frame by frame in memory by giflib. All
// frames have the size of the first; each is stored as the rectangle where
// it differs from the one before, which keeps frames that change little
// small.
class animation_gif {
public:
    animation_gif(int largeur, int hauteur, const palette_gif& palette);
    ~animation_gif();
    animation_gif(const animation_gif&) = delete;
    animation_gif& operator=(const animation_gif&) = delete;

    // Adds `image` (RGB32, the animation's size) shown `centiemes` hundredths
    // of a second. False when the encoder failed.
    bool ajouter(const QImage& image, int centiemes);
    // The file's bytes; empty when the encoder failed.
    QByteArray terminer();

private:
    struct etat;
    std::unique_ptr<etat> e_;
};

} // namespace vorlan
