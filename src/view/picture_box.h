#pragma once

#include "game/repere.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vorlan {

enum class pen_mode { copy, invert };
enum class couche { persistante, transitoire };

// A picture made only when a paint needs it, by whoever knows how.
class image_differee {
public:
    virtual ~image_differee() = default;
    // The picture (RGB32 or null); may be called from several threads.
    virtual QImage image() const = 0;
};

// A drawing surface measured in twips (15 to a pixel) with a repaint memory:
// what is drawn while the memory is on goes to the persistent layer, what is
// drawn while it is off to the transient layer, which refresh() wipes.
//
// Each layer is an ordered list of drawing operations, replayed over any
// requested pixel rectangle, so that the cost of painting follows the part
// shown, not the size of the surface.
class picture_box {
public:
    picture_box();
    ~picture_box();
    picture_box(const picture_box&) = delete;
    picture_box& operator=(const picture_box&) = delete;

    // Size in twips (single precision, as the window system keeps it).
    void set_size(float largeur, float hauteur);
    float width() const { return width_; }
    float height() const { return height_; }
    // Pixel size: the twips divided by 15 and rounded (halves to even).
    int pixel_width() const;
    int pixel_height() const;

    void set_background(QRgb couleur) { background_ = couleur; }
    QRgb background() const { return background_; }

    void set_memoire(bool on) { memoire_ = on; }
    bool memoire() const { return memoire_; }

    // Repaint from the memory: wipes the transient layer.
    void refresh();
    // Clear: with the memory on, empties both layers (the surface shows its
    // background); with it off, wipes the transient layer only.
    void cls();
    // A surface of `largeur` x `hauteur` twips, white, its memory on and
    // cleared: the ground pictures are ANDed onto off the screen.
    void blanche_en_memoire(float largeur, float hauteur)
    {
        set_size(largeur, hauteur);
        set_background(0xffffffffu);
        set_memoire(true);
        cls();
    }

    // Straight line between two points in twips. Copy mode paints `couleur`;
    // invert mode inverts the pixels under the line and ignores `couleur`.
    void line(double x1, double y1, double x2, double y2, QRgb couleur,
              pen_mode mode = pen_mode::copy);

    // Picture stretched to (largeur x hauteur) twips with its top-left corner
    // at (gauche, haut), nearest pixel, plain copy. The picture is shared, not
    // copied.
    void paint_picture(std::shared_ptr<const QImage> image, double gauche, double haut,
                       double largeur, double hauteur);

    // Image at its own pixel size, top-left corner at (gauche, haut) twips,
    // each pixel ANDed with the one under it (white is transparent). The
    // operation keeps its own reference to the image as it is now.
    void paint_and(const QImage& image, double gauche, double haut);
    // The same for a picture of `taille` pixels made when a paint first
    // reaches it: the pictures a paint needs are made over the threads
    // before it lays them, in the order of the operations as always.
    void paint_and(std::shared_ptr<const image_differee> image, QSize taille, double gauche,
                   double haut);

    // Text whose top-left corner is at (gauche, haut) twips, no background.
    void print_text(const QString& texte, double gauche, double haut, QRgb couleur,
                    int points = 12);

    // Paints both layers, persistent then transient, into `cible`, whose
    // pixel (0, 0) is the surface's pixel `origine`. Pixels outside the
    // surface are left as they were.
    void render(QImage& cible, QPoint origine) const;
    // The same replay on the surface enlarged k times (k > 0), for devices
    // finer than the screen: `origine` is a pixel of the enlarged surface,
    // whose size is pixel_size(k). Lines stay thin (line_width(k) pixels),
    // text is set at k times its size, pictures and AND blits are stretched
    // with the nearest-pixel look. At k = 1 it paints what render does.
    void render(QImage& cible, QPoint origine, double k) const;
    // Pixel size of the surface enlarged k times.
    QSize pixel_size(double k) const;
    // The given pixel rectangle of the surface as an RGB32 image.
    QImage grab(const QRect& pixels) const;
    // Colour of one pixel, as painted; -1 (all bits set) outside the surface.
    QRgb pixel(int px, int py) const;

    // Number of operations held by a layer (a cleared layer holds one).
    int operation_count(couche c) const;
    int line_count(couche c) const;

    // Called with the pixel rectangle that changed, for the widget to repaint.
    void set_on_change(std::function<void(const QRect&)> f) { on_change_ = std::move(f); }

    struct operation;

private:
    void add(std::unique_ptr<operation> op, const QRect& pixels);
    float width_ = 0;
    float height_ = 0;
    QRgb background_ = 0xff3a4a5a;
    bool memoire_ = false;
    std::vector<std::unique_ptr<operation>> persistante_;
    std::vector<std::unique_ptr<operation>> transitoire_;
    std::function<void(const QRect&)> on_change_;
};


// The nearest-pixel stretch used for the board picture, and by anything that
// must read the same colour as painted: the source index (0..n-1) shown by
// destination pixel p when n source pixels are spread over `longueur` twips
// starting at `debut` twips; -1 when p falls outside the picture.
int stretch_source(int p, double debut, double longueur, int n);

// The image as opaque RGB32, any transparency laid over white: white is the
// neutral colour of an AND blit, so the board shows through it.
QImage opaque_rgb32(const QImage& image);

// Thickness in pixels of a line replayed k times enlarged: one pixel below
// k = 4.5, then a third of an enlarged pixel, so that a print stays visible.
int line_width(double k);

} // namespace vorlan
