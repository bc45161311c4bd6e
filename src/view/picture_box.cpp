#include "view/picture_box.h"

#include "view/parallele.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace vorlan {

namespace {
// The nearest-pixel stretch with its start and length in destination pixels.
int stretch_pixels(int p, double left, double width, int n)
{
    if (n <= 0)
        return -1;
    if (!(width > 0) || !std::isfinite(left) || !std::isfinite(width))
        return -1;
    // Sample at the destination pixel's centre.
    const double s = std::floor((p + 0.5 - left) * n / width);
    if (!(s >= 0) || s >= n)
        return -1;
    return static_cast<int>(s);
}
} // namespace

int stretch_source(int p, double debut, double longueur, int n)
{
    return stretch_pixels(p, debut / twips_par_pixel, longueur / twips_par_pixel, n);
}

int line_width(double k)
{
    if (!(k > 0) || !std::isfinite(k))
        return 1;
    return static_cast<int>(std::clamp<long>(nint(k / 3), 1, 1 << 16));
}

namespace {

// A window of 32-bit pixels standing for the surface pixels of `r`.
struct canvas {
    QRgb* bits = nullptr;
    qsizetype stride = 0; // pixels from one row to the next
    QRect r;              // surface pixels covered, inside the surface
    QSize surface;        // the surface's pixel size
    // Deferred pictures made for this paint, by operation.
    const std::unordered_map<const void*, QImage>* pretes = nullptr;
    QRgb* row(int y) const { return bits + (y - r.top()) * stride - r.left(); }
};

constexpr QRgb opaque = 0xff000000u;

int to_pixels(long v)
{
    return static_cast<int>(std::clamp<long>(v, 0, 1 << 30));
}

int64_t floor_div(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    if ((a % b) != 0 && a < 0)
        --q;
    return q;
}

// Cohen-Sutherland in double precision. The clipped coordinate is set to the
// boundary itself, so that end points 1e16 away keep the line exact where it
// crosses the surface.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin,
                  double xmax, double ymax)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    auto code = [&](double x, double y) {
        int c = 0;
        if (x < xmin) c |= 1;
        else if (x > xmax) c |= 2;
        if (y < ymin) c |= 4;
        else if (y > ymax) c |= 8;
        return c;
    };
    int c0 = code(x0, y0), c1 = code(x1, y1);
    for (int guard = 0; guard < 8; ++guard) {
        if ((c0 | c1) == 0)
            return true;
        if (c0 & c1)
            return false;
        const int c = c0 ? c0 : c1;
        double x, y;
        if (c & 1) {
            x = xmin;
            y = y0 + (y1 - y0) * ((xmin - x0) / (x1 - x0));
        } else if (c & 2) {
            x = xmax;
            y = y0 + (y1 - y0) * ((xmax - x0) / (x1 - x0));
        } else if (c & 4) {
            y = ymin;
            x = x0 + (x1 - x0) * ((ymin - y0) / (y1 - y0));
        } else {
            y = ymax;
            x = x0 + (x1 - x0) * ((ymax - y0) / (y1 - y0));
        }
        if (c == c0) {
            x0 = x; y0 = y; c0 = code(x0, y0);
        } else {
            x1 = x; y1 = y; c1 = code(x1, y1);
        }
    }
    return (c0 | c1) == 0;
}

// The integer end points of a line given in pixels (doubles): clipped to a
// rectangle m pixels larger than the surface all round, then floored.
bool integer_line(double x0, double y0, double x1, double y1, QSize surface, QLine& out,
                  double m = 2)
{
    if (!clip_segment(x0, y0, x1, y1, -m, -m, surface.width() + m, surface.height() + m))
        return false;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    out = QLine(static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)));
    return true;
}

QRect line_bounds(const QLine& l)
{
    return QRect(QPoint(std::min(l.x1(), l.x2()), std::min(l.y1(), l.y2())),
                 QPoint(std::max(l.x1(), l.x2()), std::max(l.y1(), l.y2())));
}

} // namespace

struct picture_box::operation {
    virtual ~operation() = default;
    virtual void paint(canvas& c) const = 0;
    // The same on the surface enlarged k times; the canvas is in its pixels.
    virtual void paint_scaled(canvas& c, double k) const = 0;
    virtual bool is_line() const { return false; }
};

namespace {

struct fill_op final : picture_box::operation {
    QRgb colour;
    explicit fill_op(QRgb c) : colour(c | opaque) {}
    void paint(canvas& c) const override
    {
        for (int y = c.r.top(); y <= c.r.bottom(); ++y) {
            QRgb* d = c.row(y);
            std::fill(d + c.r.left(), d + c.r.right() + 1, colour);
        }
    }
    void paint_scaled(canvas& c, double) const override { paint(c); }
};

// A line from the first point to the second, the last pixel excluded (so
// that the inverted edges of a closed outline invert each corner once).
// Pixels follow from the integer end points alone, whatever part is painted.
struct line_op final : picture_box::operation {
    double x0, y0, x1, y1; // pixels
    QRgb colour;
    pen_mode mode;
    line_op(double a, double b, double c, double d, QRgb col, pen_mode m)
        : x0(a), y0(b), x1(c), y1(d), colour(col | opaque), mode(m) {}
    bool is_line() const override { return true; }

    void plot(canvas& c, int x, int y) const
    {
        if (y < c.r.top() || y > c.r.bottom())
            return;
        QRgb& p = c.row(y)[x];
        p = mode == pen_mode::invert ? (p ^ 0x00ffffffu) | opaque : colour;
    }

    void paint(canvas& c) const override { draw(c, x0, y0, x1, y1, 1); }

    // Enlarged, the end points move with the surface and the pen keeps a
    // thickness of its own, in the enlarged pixels.
    void paint_scaled(canvas& c, double k) const override
    {
        draw(c, x0 * k, y0 * k, x1 * k, y1 * k, line_width(k));
    }

    // `t` pixels thick across the major axis, each pixel painted once, so
    // that the invert pen inverts every pixel of the line exactly once.
    void draw(canvas& c, double a0, double b0, double a1, double b1, int t) const
    {
        QLine l;
        if (!integer_line(a0, b0, a1, b1, c.surface, l, 2.0 + t))
            return;
        const int64_t X0 = l.x1(), Y0 = l.y1();
        const int64_t dx = l.x2() - X0, dy = l.y2() - Y0;
        const int64_t adx = std::abs(dx), ady = std::abs(dy);
        if (adx == 0 && ady == 0)
            return;
        const int64_t cx0 = c.r.left(), cx1 = c.r.right() + 1;
        const int64_t cy0 = c.r.top(), cy1 = c.r.bottom() + 1;
        // Step along the major axis; the other axis follows the rounded slope.
        if (adx >= ady)
            walk(X0, dx, Y0, dy, cx0, cx1, cy0, cy1, t,
                 [&](int64_t x, int64_t y) { plot(c, static_cast<int>(x), static_cast<int>(y)); });
        else
            walk(Y0, dy, X0, dx, cy0, cy1, cx0, cx1, t,
                 [&](int64_t y, int64_t x) { plot(c, static_cast<int>(x), static_cast<int>(y)); });
    }

    // The steps i of a line whose major axis goes from M0 by dm (|dm| >= |dn|
    // on the minor axis from N0), kept to the window [m0, m1) x [n0, n1):
    // only the steps whose major coordinate lies in the window are visited.
    // Each step paints t pixels across, centred on the minor coordinate.
    template <class Plot>
    static void walk(int64_t M0, int64_t dm, int64_t N0, int64_t dn, int64_t m0, int64_t m1,
                     int64_t n0, int64_t n1, int t, Plot put)
    {
        const int64_t adm = std::abs(dm);
        int64_t i0, i1;
        if (dm > 0) {
            i0 = std::max<int64_t>(0, m0 - M0);
            i1 = std::min<int64_t>(adm, m1 - M0);
        } else {
            i0 = std::max<int64_t>(0, M0 - m1 + 1);
            i1 = std::min<int64_t>(adm, M0 - m0 + 1);
        }
        const int64_t sm = dm > 0 ? 1 : -1;
        const int64_t below = (t - 1) / 2, above = t / 2;
        for (int64_t i = i0; i < i1; ++i) {
            const int64_t n = N0 + floor_div(2 * i * dn + adm, 2 * adm);
            const int64_t lo = std::max(n - below, n0), hi = std::min(n + above, n1 - 1);
            for (int64_t j = lo; j <= hi; ++j)
                put(M0 + sm * i, j);
        }
    }
};

struct picture_op final : picture_box::operation {
    std::shared_ptr<const QImage> image; // RGB32
    double gauche, haut, largeur, hauteur; // twips
    // The picture as the surface shows it, when the surface is much smaller
    // than the picture: the stretch then reads one contiguous copy instead
    // of a few pixels of every source row, which misses the cache on every
    // pixel of a large board. `copie` holds surface pixels `zone` of a
    // surface `pour` pixels large; the same pixels either way.
    QImage copie;
    QRect zone;
    QSize pour;

    void paint(canvas& c) const override
    {
        if (!copie.isNull() && c.surface == pour) {
            const QRect area = zone & c.r;
            for (int y = area.top(); y <= area.bottom(); ++y)
                std::memcpy(c.row(y) + area.left(),
                            reinterpret_cast<const QRgb*>(copie.constScanLine(y - zone.top()))
                                + (area.left() - zone.left()),
                            size_t(area.width()) * sizeof(QRgb));
            return;
        }
        stretch(c, 1);
    }
    void paint_scaled(canvas& c, double k) const override { stretch(c, k); }

    // The source columns (rows) of the surface pixels 0..n-1, and the run
    // of them the picture reaches.
    static std::vector<int> sources(int n, double debut, double longueur, int sn, int& a, int& b)
    {
        std::vector<int> v(static_cast<size_t>(std::max(0, n)));
        a = -1;
        b = -2;
        for (int x = 0; x < n; ++x) {
            v[size_t(x)] = stretch_pixels(x, debut, longueur, sn);
            if (v[size_t(x)] >= 0) {
                if (a < 0)
                    a = x;
                b = x;
            }
        }
        return v;
    }

    // Makes `copie` for a surface of that size when it is at most a quarter
    // of the picture's pixels.
    void copier_pour(QSize surface)
    {
        const double px = double(surface.width()) * surface.height();
        if (px <= 0 || px * 4 > double(image->width()) * image->height())
            return;
        int x0, x1, y0, y1;
        const std::vector<int> cols = sources(surface.width(), gauche / twips_par_pixel,
                                              largeur / twips_par_pixel, image->width(), x0, x1);
        const std::vector<int> rows = sources(surface.height(), haut / twips_par_pixel,
                                              hauteur / twips_par_pixel, image->height(), y0, y1);
        if (x0 < 0 || y0 < 0)
            return;
        QImage out(x1 - x0 + 1, y1 - y0 + 1, QImage::Format_RGB32);
        if (out.isNull())
            return;
        for (int y = y0; y <= y1; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(image->constScanLine(rows[size_t(y)]));
            QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y - y0)) - x0;
            for (int x = x0; x <= x1; ++x)
                d[x] = s[cols[size_t(x)]] | opaque;
        }
        copie = std::move(out);
        zone = QRect(QPoint(x0, y0), QPoint(x1, y1));
        pour = surface;
    }

    void stretch(canvas& c, double k) const
    {
        const int sw = image->width(), sh = image->height();
        const double left = gauche / twips_par_pixel * k, top = haut / twips_par_pixel * k;
        const double width = largeur / twips_par_pixel * k, height = hauteur / twips_par_pixel * k;
        // Columns of the window that the picture reaches, and their sources.
        std::vector<int> cols(c.r.width());
        int first = -1, last = -2;
        for (int x = c.r.left(); x <= c.r.right(); ++x) {
            const int s = stretch_pixels(x, left, width, sw);
            cols[x - c.r.left()] = s;
            if (s >= 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            return;
        for (int y = c.r.top(); y <= c.r.bottom(); ++y) {
            const int sy = stretch_pixels(y, top, height, sh);
            if (sy < 0)
                continue;
            const QRgb* s = reinterpret_cast<const QRgb*>(image->constScanLine(sy));
            QRgb* d = c.row(y);
            const int* m = cols.data() - c.r.left();
            for (int x = first; x <= last; ++x)
                d[x] = s[m[x]] | opaque;
        }
    }
};

// Each pixel of the image ANDed with the one under it.
void and_blit(canvas& c, const QImage& image, QPoint at)
{
    const QRect area = QRect(at, image.size()) & c.r;
    if (area.isEmpty())
        return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(image.constScanLine(y - at.y())) - at.x();
        QRgb* d = c.row(y);
        for (int x = area.left(); x <= area.right(); ++x)
            d[x] &= s[x] | opaque;
    }
}

// The enlarged pixels whose centres fall in n pixels from p0, on one axis.
std::pair<double, double> span(int p0, int n, double k)
{
    return {std::ceil(p0 * k - 0.5), std::ceil((double(p0) + n) * k - 0.5) - 1};
}

QRect enlarged(int x0, int w, int y0, int h, double k)
{
    const auto [l, r] = span(x0, w, k);
    const auto [t, b] = span(y0, h, k);
    const double lim = 1 << 30;
    auto c = [lim](double v) { return static_cast<int>(std::clamp(v, -lim, lim)); };
    if (r < l || b < t)
        return QRect();
    return QRect(QPoint(c(l), c(t)), QPoint(c(r), c(b)));
}

int enlarged_source(int p, double k, int p0, int n)
{
    const double s = std::floor((p + 0.5) / k) - p0;
    return static_cast<int>(std::clamp(s, 0.0, double(n - 1)));
}

// The AND blit enlarged k times: each enlarged pixel takes the image pixel
// under its centre.
void and_blit_scaled(canvas& c, const QImage& image, QPoint at, double k)
{
    const QRect area = enlarged(at.x(), image.width(), at.y(), image.height(), k) & c.r;
    if (area.isEmpty())
        return;
    std::vector<int> cols(area.width());
    for (int x = area.left(); x <= area.right(); ++x)
        cols[x - area.left()] = enlarged_source(x, k, at.x(), image.width());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(
            image.constScanLine(enlarged_source(y, k, at.y(), image.height())));
        QRgb* d = c.row(y) + area.left();
        for (int i = 0; i < area.width(); ++i)
            d[i] &= s[cols[i]] | opaque;
    }
}

struct and_op final : picture_box::operation {
    QImage image; // RGB32
    QPoint at;    // pixels
    void paint(canvas& c) const override { and_blit(c, image, at); }
    void paint_scaled(canvas& c, double k) const override { and_blit_scaled(c, image, at, k); }
};

// An AND blit whose picture is asked for when a paint reaches its box.
struct deferred_and_op final : picture_box::operation {
    std::shared_ptr<const image_differee> source;
    QPoint at;   // pixels
    QSize taille; // pixels
    bool touches(const canvas& c, double k) const
    {
        const QRect box = k == 1 ? QRect(at, taille)
                                 : enlarged(at.x(), taille.width(), at.y(), taille.height(), k);
        return box.intersects(c.r);
    }
    QImage image(const canvas& c) const
    {
        if (c.pretes) {
            const auto it = c.pretes->find(this);
            if (it != c.pretes->end())
                return it->second;
        }
        return source->image();
    }
    void paint(canvas& c) const override
    {
        if (touches(c, 1))
            and_blit(c, image(c), at);
    }
    void paint_scaled(canvas& c, double k) const override
    {
        if (touches(c, k))
            and_blit_scaled(c, image(c), at, k);
    }
};

// A text drawn into its own small premultiplied image, and where that
// image's corner lies from the text's top-left corner.
struct glyph_image {
    QImage glyphs; // ARGB32_Premultiplied
    QPoint offset;
};

glyph_image make_glyphs(const QString& texte, QRgb couleur, int pixel_size)
{
    QFont font;
    font.setPixelSize(pixel_size);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(font);
    const QRect box = fm.boundingRect(texte).united(
        QRect(0, -fm.ascent(), std::max(1, fm.horizontalAdvance(texte)), fm.height()));
    QImage glyphs(box.size(), QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter p(&glyphs);
        p.setFont(font);
        p.setPen(QColor::fromRgb(couleur | opaque));
        p.drawText(-box.left(), -box.top(), texte);
    }
    // The text box's top-left corner at the point: baseline one ascent lower.
    return {std::move(glyphs), QPoint(box.left(), fm.ascent() + box.top())};
}

// make_glyphs through a cache shared by the threads: the same text, colour
// and size always make the same glyphs (the application's font never
// changes once it runs), and the view pictures write the same names again
// and again; a QFont made for each of them would wait on Qt's lock of the
// application font, the threads in turn.
glyph_image glyphs_de(const QString& texte, QRgb couleur, int pixel_size)
{
    struct cle {
        QString texte;
        QRgb couleur;
        int taille;
        bool operator==(const cle& o) const { return taille == o.taille && couleur == o.couleur && texte == o.texte; }
    };
    struct hachage {
        size_t operator()(const cle& k) const
        {
            return qHash(k.texte) ^ (size_t(k.couleur) * 0x9e3779b97f4a7c15ull) ^ (size_t(k.taille) << 1);
        }
    };
    static std::shared_mutex garde_cache;
    static std::unordered_map<cle, glyph_image, hachage> faits;
    static qsizetype octets = 0;
    cle k{texte, couleur, pixel_size};
    {
        std::shared_lock<std::shared_mutex> lecture(garde_cache);
        if (const auto it = faits.find(k); it != faits.end())
            return it->second;
    }
    glyph_image g = make_glyphs(texte, couleur, pixel_size);
    std::unique_lock<std::shared_mutex> ecriture(garde_cache);
    // A bound on what is kept: some ten thousand names.
    if (octets + g.glyphs.sizeInBytes() > (qsizetype(64) << 20)) {
        faits.clear();
        octets = 0;
    }
    if (faits.emplace(std::move(k), g).second)
        octets += g.glyphs.sizeInBytes();
    return g;
}

// Points at a fixed 96 dots per inch, whatever the screen says.
int text_pixels(int points, double k)
{
    return static_cast<int>(std::clamp<long>(nint(points * 96.0 / 72.0 * k), 1, 1 << 16));
}

void blend(canvas& c, const QImage& glyphs, QPoint at)
{
    const QRect area = QRect(at, glyphs.size()) & c.r;
    if (area.isEmpty())
        return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y - at.y())) - at.x();
        QRgb* d = c.row(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = s[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            if (a == 255) {
                d[x] = p | opaque;
                continue;
            }
            const QRgb q = d[x];
            auto mix = [a](int sc, int dc) { return sc + (dc * (255 - a) + 127) / 255; };
            d[x] = qRgb(mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)),
                        mix(qBlue(p), qBlue(q)));
        }
    }
}

// Text drawn once into its own small image, then blended as it stands: the
// same pixels whatever part of the surface is painted. Enlarged, it is set
// again at the enlarged size (kept for the last size asked, since a print
// asks for the same one band after band).
struct text_op final : picture_box::operation {
    QImage glyphs; // ARGB32_Premultiplied
    QPoint at;     // pixels
    QString texte;
    QRgb couleur = 0;
    int points = 12;
    QPoint coin; // the text's top-left corner, pixels

    mutable std::mutex garde;
    mutable int taille = 0; // pixel size of `agrandi`
    mutable glyph_image agrandi;

    void paint(canvas& c) const override { blend(c, glyphs, at); }

    void paint_scaled(canvas& c, double k) const override
    {
        const QPointF corner = QPointF(coin) * k;
        // Skip the setting when the text cannot reach the window: its box
        // at k times its size, with room for the font's own rounding.
        const QRectF near(QPointF(at - coin - QPoint(2, 2)) * k + corner,
                          QSizeF(glyphs.size() + QSize(4, 4)) * k);
        if (!near.intersects(QRectF(c.r).adjusted(-4, -4, 5, 5)))
            return;
        const int size = text_pixels(points, k);
        glyph_image g;
        {
            std::lock_guard<std::mutex> lock(garde);
            if (taille != size) {
                agrandi = make_glyphs(texte, couleur, size);
                taille = size;
            }
            g = agrandi;
        }
        const double lim = INT_MAX / 2;
        const QPoint origin(static_cast<int>(std::clamp(std::floor(corner.x()), -lim, lim)),
                            static_cast<int>(std::clamp(std::floor(corner.y()), -lim, lim)));
        blend(c, g.glyphs, origin + g.offset);
    }
};


} // namespace

QImage opaque_rgb32(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (image.hasAlphaChannel()) {
        // Transparent parts count as white, the neutral colour of an AND.
        QImage out(image.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, image);
        return out;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

picture_box::picture_box() = default;
picture_box::~picture_box() = default;

int picture_box::pixel_width() const
{
    return to_pixels(nint(static_cast<double>(width_) / twips_par_pixel));
}

int picture_box::pixel_height() const
{
    return to_pixels(nint(static_cast<double>(height_) / twips_par_pixel));
}

void picture_box::set_size(float largeur, float hauteur)
{
    if (largeur == width_ && hauteur == height_)
        return;
    width_ = largeur;
    height_ = hauteur;
    if (on_change_)
        on_change_(QRect(0, 0, pixel_width(), pixel_height()));
}

void picture_box::add(std::unique_ptr<operation> op, const QRect& pixels)
{
    (memoire_ ? persistante_ : transitoire_).push_back(std::move(op));
    if (on_change_) {
        const QRect r = pixels & QRect(0, 0, pixel_width(), pixel_height());
        if (!r.isEmpty())
            on_change_(r);
    }
}

void picture_box::refresh()
{
    transitoire_.clear();
    if (on_change_)
        on_change_(QRect(0, 0, pixel_width(), pixel_height()));
}

void picture_box::cls()
{
    transitoire_.clear();
    if (memoire_) {
        persistante_.clear();
        persistante_.push_back(std::make_unique<fill_op>(background_));
    }
    if (on_change_)
        on_change_(QRect(0, 0, pixel_width(), pixel_height()));
}

void picture_box::line(double x1, double y1, double x2, double y2, QRgb couleur, pen_mode mode)
{
    auto op = std::make_unique<line_op>(x1 / twips_par_pixel, y1 / twips_par_pixel, x2 / twips_par_pixel, y2 / twips_par_pixel, couleur, mode);
    QLine l;
    QRect touched;
    if (integer_line(op->x0, op->y0, op->x1, op->y1, QSize(pixel_width(), pixel_height()), l))
        touched = line_bounds(l);
    add(std::move(op), touched);
}

void picture_box::paint_picture(std::shared_ptr<const QImage> image, double gauche, double haut,
                                double largeur, double hauteur)
{
    if (!image || image->isNull())
        return;
    auto op = std::make_unique<picture_op>();
    if (image->format() == QImage::Format_RGB32)
        op->image = std::move(image);
    else
        op->image = std::make_shared<const QImage>(opaque_rgb32(*image));
    op->gauche = gauche;
    op->haut = haut;
    op->largeur = largeur;
    op->hauteur = hauteur;
    op->copier_pour(QSize(pixel_width(), pixel_height()));
    QRect touched;
    const double l = gauche / twips_par_pixel, t = haut / twips_par_pixel, w = largeur / twips_par_pixel, h = hauteur / twips_par_pixel;
    if (std::isfinite(l) && std::isfinite(t) && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) {
        const double lim = 1 << 30;
        auto c = [lim](double v) { return static_cast<int>(std::clamp(v, -lim, lim)); };
        touched = QRect(QPoint(c(std::floor(l) - 1), c(std::floor(t) - 1)),
                        QPoint(c(std::ceil(l + w) + 1), c(std::ceil(t + h) + 1)));
    }
    add(std::move(op), touched);
}

void picture_box::paint_and(const QImage& image, double gauche, double haut)
{
    if (image.isNull())
        return;
    auto op = std::make_unique<and_op>();
    op->image = opaque_rgb32(image);
    op->at = QPoint(static_cast<int>(std::clamp<long>(nint(gauche / twips_par_pixel), INT_MIN / 2, INT_MAX / 2)),
                    static_cast<int>(std::clamp<long>(nint(haut / twips_par_pixel), INT_MIN / 2, INT_MAX / 2)));
    const QRect touched(op->at, op->image.size());
    add(std::move(op), touched);
}

void picture_box::paint_and(std::shared_ptr<const image_differee> image, QSize taille,
                            double gauche, double haut)
{
    if (!image || taille.isEmpty())
        return;
    auto op = std::make_unique<deferred_and_op>();
    op->source = std::move(image);
    op->taille = taille;
    op->at = QPoint(static_cast<int>(std::clamp<long>(nint(gauche / twips_par_pixel), INT_MIN / 2, INT_MAX / 2)),
                    static_cast<int>(std::clamp<long>(nint(haut / twips_par_pixel), INT_MIN / 2, INT_MAX / 2)));
    const QRect touched(op->at, op->taille);
    add(std::move(op), touched);
}

void picture_box::print_text(const QString& texte, double gauche, double haut, QRgb couleur,
                             int points)
{
    if (texte.isEmpty() || points <= 0 || !std::isfinite(gauche) || !std::isfinite(haut))
        return;
    glyph_image g = glyphs_de(texte, couleur, text_pixels(points, 1));
    const double lim = INT_MAX / 4;
    const int x = static_cast<int>(std::clamp(std::floor(gauche / twips_par_pixel), -lim, lim));
    const int y = static_cast<int>(std::clamp(std::floor(haut / twips_par_pixel), -lim, lim));
    auto op = std::make_unique<text_op>();
    op->glyphs = std::move(g.glyphs);
    op->at = QPoint(x, y) + g.offset;
    op->texte = texte;
    op->couleur = couleur;
    op->points = points;
    op->coin = QPoint(x, y);
    // Set again on a denser screen, the glyphs may reach a little further.
    const QRect touched = QRect(op->at, op->glyphs.size()).adjusted(-2, -2, 2, 2);
    add(std::move(op), touched);
}

namespace {

using operations = std::vector<std::unique_ptr<picture_box::operation>>;

// Both layers, persistent then transient, over the part of `cible` that
// falls in a surface of `size` pixels; `paint` paints one operation.
template <class Paint>
void replay(QImage& cible, QPoint origine, QSize size, QRgb background, const operations& persistante,
            const operations& transitoire, double k, Paint paint)
{
    const QRect surface(QPoint(0, 0), size);
    const QRect area = QRect(origine, cible.size()) & surface;
    if (area.isEmpty())
        return;
    const auto f = cible.format();
    const bool direct = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32
                        || f == QImage::Format_ARGB32_Premultiplied;
    QImage temp;
    canvas c;
    c.r = area;
    c.surface = surface.size();
    if (direct) {
        c.stride = cible.bytesPerLine() / 4;
        c.bits = reinterpret_cast<QRgb*>(cible.scanLine(area.top() - origine.y()))
                 + (area.left() - origine.x());
    } else {
        temp = QImage(area.size(), QImage::Format_RGB32);
        c.stride = temp.bytesPerLine() / 4;
        c.bits = reinterpret_cast<QRgb*>(temp.bits());
    }
    // The deferred pictures this paint reaches, made over the threads first
    // (each on its own), then laid in order with the other operations.
    std::unordered_map<const void*, QImage> pretes;
    {
        std::vector<const deferred_and_op*> besoin;
        for (const operations* ops : {&persistante, &transitoire})
            for (const auto& op : *ops)
                if (const auto* d = dynamic_cast<const deferred_and_op*>(op.get()); d && d->touches(c, k))
                    besoin.push_back(d);
        std::vector<QImage> faites(besoin.size());
        en_parallele(static_cast<int>(besoin.size()), 0,
                     [&](int i) { faites[size_t(i)] = besoin[size_t(i)]->source->image(); });
        for (size_t i = 0; i < besoin.size(); ++i)
            pretes.emplace(besoin[i], std::move(faites[i]));
        c.pretes = &pretes;
    }
    // A surface never cleared shows its background.
    if (persistante.empty() || !dynamic_cast<const fill_op*>(persistante.front().get()))
        fill_op(background).paint(c);
    for (const auto& op : persistante)
        paint(*op, c);
    for (const auto& op : transitoire)
        paint(*op, c);
    if (!direct) {
        QPainter p(&cible);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(area.topLeft() - origine, temp);
    }
}

} // namespace

void picture_box::render(QImage& cible, QPoint origine) const
{
    replay(cible, origine, QSize(pixel_width(), pixel_height()), background_, persistante_,
           transitoire_, 1, [](const operation& op, canvas& c) { op.paint(c); });
}

QSize picture_box::pixel_size(double k) const
{
    if (!(k > 0) || !std::isfinite(k))
        return QSize();
    // A hair below the product, so that k = 2 gives exactly twice the size.
    auto f = [k](int n) {
        return static_cast<int>(std::clamp(std::ceil(n * k - 1e-7), 0.0, double(1 << 30)));
    };
    return QSize(f(pixel_width()), f(pixel_height()));
}

void picture_box::render(QImage& cible, QPoint origine, double k) const
{
    if (!(k > 0) || !std::isfinite(k))
        return;
    replay(cible, origine, pixel_size(k), background_, persistante_, transitoire_, k,
           [k](const operation& op, canvas& c) { op.paint_scaled(c, k); });
}

QImage picture_box::grab(const QRect& pixels) const
{
    if (pixels.isEmpty())
        return QImage();
    QImage image(pixels.size(), QImage::Format_RGB32);
    image.fill(0xffffffffu);
    render(image, pixels.topLeft());
    return image;
}

QRgb picture_box::pixel(int px, int py) const
{
    if (px < 0 || py < 0 || px >= pixel_width() || py >= pixel_height())
        return 0xffffffffu;
    QImage one(1, 1, QImage::Format_RGB32);
    render(one, QPoint(px, py));
    return one.pixel(0, 0);
}

int picture_box::operation_count(couche c) const
{
    return static_cast<int>((c == couche::persistante ? persistante_ : transitoire_).size());
}

int picture_box::line_count(couche c) const
{
    const auto& ops = c == couche::persistante ? persistante_ : transitoire_;
    return static_cast<int>(std::count_if(ops.begin(), ops.end(),
                                          [](const auto& op) { return op->is_line(); }));
}

} // namespace vorlan
