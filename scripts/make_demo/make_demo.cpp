// Draws the bundled demo game: the board picture, the vehicle and scenery
// pictures, and the text files that place them.
//
//   vorlan_make_demo <output folder>
//
// Everything is deterministic: no clock, no system randomness, no text
// rendering (fonts differ between machines). The board is 48 x 32 inches at
// 30 pixels per inch; piece pictures are 60 pixels per inch, drawn facing the
// top of the picture on white (white is transparent once ANDed on the board).
// Dark areas of the board (red + green + blue below 90) block sight lines, so
// buildings and walls use colours well under that and everything else well
// above it.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Fifteen significant digits, as many as num writes, so a heading of PI reaches the text files as
// 3.14159265358979 with nothing rounded away.
constexpr double PI = 3.14159265358979;
// The board size is written a second time as literal text in the config.txt line of main, and the
// drawing coordinates below assume it, so the two must change together.
constexpr double BOARD_W = 48;
constexpr double BOARD_H = 32;
constexpr int BOARD_PPI = 30;
// The piece functions draw in pixels that assume this scale: raising it alone would enlarge the
// canvas but not the drawing on it.
constexpr int PIECE_PPI = 60;

// xorshift32: the same sequence on every platform, unlike the standard
// library's distributions.
struct Rng {
    // The state must start nonzero: shifts and exclusive ors of zero give zero, so a zero seed
    // would return zero for ever.
    std::uint32_t s;
    std::uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Dividing by 2 to the power 32 keeps the fraction in [0, 1), so b itself is not reached. A
    // draw of 2147483648 gives the middle: uni(0, 1.2) is then 0.6.
    double uni(double a, double b) { return a + (b - a) * (next() / 4294967296.0); }
};

// Takes two opposite corners in either order. On the board y grows upwards, so top() of the result
// is the smaller y, the edge nearer the bottom of the picture.
QRectF box(double x0, double y0, double x1, double y1)
{
    return QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized();
}

// ---------------------------------------------------------------- board

const QColor ASPHALT(122, 122, 127);
const QColor KERB(234, 234, 228);
const QColor PAVEMENT(190, 186, 178);
const QColor SAND(239, 223, 185);
const QColor GRASS(191, 221, 159);
const QColor GRASS_DARKER(175, 209, 143);
// 127 has its seven low bits set, so a piece colour of at most 127 per channel comes through the
// AND unchanged on this ground: 58 AND 127 is still 58.
const QColor CARPARK(127, 127, 127);
const QColor CONCRETE(223, 223, 219);
const QColor LINE_WHITE(250, 250, 250);
const QColor LINE_YELLOW(236, 196, 40);
// Sight blockers: every one of these sums well below 90.
const QColor BUILDING(24, 24, 28);
const QColor ROOF_EDGE(8, 8, 10);
// The blocker nearest the limit: 40 + 32 + 12 = 84. Lightening it by six or more in total would
// open holes in the sight blocking of the roof.
const QColor ROOF_UNIT(40, 32, 12);
const QColor SKYLIGHT(16, 22, 42);
const QColor WALL(30, 27, 24);

// fillRect ignores the current pen and brush and leaves them as they were, so it can be mixed with
// other drawing. The line helper below does replace the pen.
void fill(QPainter& p, const QRectF& r, const QColor& c)
{
    p.fillRect(r, c);
}

// The width is in the painter's units, so 0.14 on the board is 0.14 * 30 = 4.2 pixels. The flat
// cap ends a stroke exactly at its end points; a square one would lengthen the dashes and eat
// their gaps.
void line(QPainter& p, QPointF a, QPointF b, const QColor& c, double width,
          Qt::PenCapStyle cap = Qt::FlatCap)
{
    p.setPen(QPen(c, width, Qt::SolidLine, cap));
    p.drawLine(a, b);
}

// A city block: kerb, pavement, then its ground, with rounded corners.
QRectF block(QPainter& p, const QRectF& r, const QColor& ground)
{
    // The three rectangles are painted from the largest to the smallest, each leaving a rim of the
    // one before. The radius shrinks by the same inset as the sides (1.6, 1.44, 0.75), which keeps
    // the corners concentric and the rims even.
    const double R = 1.6, kerb = 0.16, pav = 0.85;
    p.setPen(Qt::NoPen);
    p.setBrush(KERB);
    p.drawRoundedRect(r, R, R);
    p.setBrush(PAVEMENT);
    p.drawRoundedRect(r.adjusted(kerb, kerb, -kerb, -kerb), R - kerb, R - kerb);
    // Returned so that the caller can lay out details within the ground, clear of the pavement.
    const QRectF inner = r.adjusted(pav, pav, -pav, -pav);
    p.setBrush(ground);
    p.drawRoundedRect(inner, R - pav, R - pav);
    return inner;
}

// The ends must differ, because the direction is divided by the distance between them.
void dashes(QPainter& p, QPointF a, QPointF b, const QColor& c)
{
    const double dash = 1.0, gap = 0.8, width = 0.12;
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    // The last dash is cut at b. From x = 39 to 47 the length is 8, the fifth dash starts at 7.2
    // and would end at 8.2, so it is drawn 0.8 long.
    for (double s = 0; s < len; s += dash + gap)
        line(p, a + u * s, a + u * std::min(len, s + dash), c, width);
}

// Zebra crossing: stripes along the traffic, stacked across the road.
void zebra(QPainter& p, const QRectF& r, bool road_horizontal)
{
    p.setPen(Qt::NoPen);
    p.setBrush(LINE_WHITE);
    if (road_horizontal) {
        // Stripes that would not fit whole are left out. For a road from y = 6 to 10 they start at
        // 6.2, 7.0, 7.8, 8.6 and 9.4; the next would start at 10.2, beyond the road.
        for (double y = r.top() + 0.2; y + 0.4 <= r.bottom() - 0.1; y += 0.8)
            p.drawRect(box(r.left(), y, r.right(), y + 0.4));
    } else {
        for (double x = r.left() + 0.2; x + 0.4 <= r.right() - 0.1; x += 0.8)
            p.drawRect(box(x, r.top(), x + 0.4, r.bottom()));
    }
}

// c is the centre. Turning about it needs its own transform, and the save and restore pair keeps
// that, the pen and the brush from leaking into later drawing. With y upwards a positive angle
// turns anticlockwise in the picture.
void crate(QPainter& p, QPointF c, double size, double angle_deg)
{
    p.save();
    p.translate(c);
    p.rotate(angle_deg);
    const QRectF r(-size / 2, -size / 2, size, size);
    p.setPen(QPen(QColor(128, 88, 44), 0.07));
    p.setBrush(QColor(204, 160, 100));
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.09, 0.09, -0.09, -0.09));
    p.restore();
}

// The hole is painted in SAND rather than left open, so a stack looks right only on sandy ground.
// The rim sums to 214, too light to block a sight line.
void tyres(QPainter& p, QPointF c)
{
    p.setPen(QPen(QColor(70, 70, 74), 0.12));
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(c, 0.38, 0.38);
    p.setBrush(SAND);
    p.drawEllipse(c, 0.16, 0.16);
}

// A flat-roofed building: dark roof, parapet line inside its edge, and on
// big roofs skylight strips and a few plant boxes.
void building(QPainter& p, const QPolygonF& outline, const QPolygonF& parapet, Rng& rng,
              bool big)
{
    // The parapet is passed in beside the outline because an L shape cannot be inset by shrinking
    // one rectangle. The generator is drawn from only when big is true.
    p.setPen(Qt::NoPen);
    p.setBrush(BUILDING);
    p.drawPolygon(outline);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ROOF_EDGE, 0.14));
    p.drawPolygon(parapet);
    if (!big)
        return;
    // The roof details are spread over the bounding box, so big suits a rectangular outline; on an
    // L shape some would land in the notch.
    const QRectF r = outline.boundingRect();
    // For the depot, 9.4 high, (9.4 - 1.6) / 1.6 = 4.875 gives four strips, starting at y = 12.5,
    // 14.1, 15.7 and 17.3. A roof lower than 3.2 gets none.
    const int n = static_cast<int>((r.height() - 1.6) / 1.6);
    for (int i = 0; i < n; ++i) {
        const double y = r.top() + 1.2 + i * 1.6;
        // Stopping 3.6 short of the right side leaves a free band for the plant boxes, which begin
        // at least 2.6 from that side.
        fill(p, box(r.left() + 1.0, y, r.right() - 3.6, y + 0.45), SKYLIGHT);
    }
    for (int i = 0; i < 3; ++i) {
        const double x = r.right() - 2.6 + rng.uni(0, 1.2);
        // Each box has a third of the usable height. On the depot that is 2.6, more than the 0.4
        // of random shift plus the 0.7 of box, so the boxes cannot overlap.
        const double y = r.top() + 0.8 + i * (r.height() - 1.6) / 3 + rng.uni(0, 0.4);
        fill(p, box(x, y, x + 1.0, y + 0.7), ROOF_UNIT);
        p.setPen(QPen(ROOF_EDGE, 0.06));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x + 0.5, y + 0.35), 0.22, 0.22);
    }
}

void building(QPainter& p, const QRectF& r, Rng& rng, bool big)
{
    // The inset of 0.22 exceeds half the 0.14 parapet pen, so a rim of plain roof stays visible
    // outside the line.
    const QRectF in = r.adjusted(0.22, 0.22, -0.22, -0.22);
    building(p, QPolygonF(r), QPolygonF(in), rng, big);
}

// The area bounds the centres, not the blobs: the second ellipse reaches 1.3 * rx to the right, up
// to 2.34 past the area.
void patches(QPainter& p, const QRectF& area, const QColor& c, int n, Rng& rng)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < n; ++i) {
        // Each random value is drawn in a declaration of its own, which fixes the order. As
        // arguments of one call they could be evaluated in another order by another compiler, and
        // the picture would differ.
        const double x = rng.uni(area.left(), area.right());
        const double y = rng.uni(area.top(), area.bottom());
        const double rx = rng.uni(0.6, 1.8), ry = rng.uni(0.4, 1.2);
        p.drawEllipse(QPointF(x, y), rx, ry);
        p.drawEllipse(QPointF(x + rx * 0.6, y + ry * 0.3), rx * 0.7, ry * 0.8);
    }
}

QImage draw_board()
{
    // 48 x 32 inches at 30 pixels give 1440 x 960 pixels.
    QImage img(int(BOARD_W * BOARD_PPI), int(BOARD_H * BOARD_PPI), QImage::Format_RGB32);
    img.fill(ASPHALT);
    QPainter p(&img);
    // Smoothed edges mix a shape with what lies under it, so the outermost pixels of a dark
    // building can be lighter than its colour and stay above the blocking limit.
    p.setRenderHint(QPainter::Antialiasing);
    // Board inches, y upwards from the bottom edge.
    p.setTransform(QTransform(BOARD_PPI, 0, 0, -BOARD_PPI, 0, BOARD_H * BOARD_PPI));
    // One generator serves the grass, the depot roof and the sand in that order. Adding or
    // removing a draw changes what comes after it, even when the seed stays the same.
    Rng rng{20240611u};

    // Roads: two across (centres y = 8 and 24), two up (x = 14 and 36), each
    // 4 inches wide. The blocks between them are drawn over the asphalt.
    const double xs[3][2] = {{-3, 12}, {16, 34}, {38, 51}};
    // The outer blocks run three inches past the board, which puts their outer kerbs and rounded
    // corners outside the picture: the ground simply continues to the edge.
    const double ys[3][2] = {{-3, 6}, {10, 22}, {26, 35}};
    // Indexed by column from the left, then by row from the bottom, as is the colour table below;
    // inner[1][2] is thus the top middle block.
    QRectF inner[3][3];
    const QColor grounds[3][3] = {
        {GRASS, CARPARK, SAND},  // left column: bottom, middle, top
        {SAND, SAND, GRASS},     // middle column
        {SAND, SAND, CONCRETE},  // right column
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inner[i][j] = block(p, box(xs[i][0], ys[j][0], xs[i][1], ys[j][1]), grounds[i][j]);

    // Centre lines, stop lines, a box junction and two zebra crossings.
    const double cx[2] = {14, 36}, cy[2] = {8, 24};
    const double runs[3][2] = {{0, 12}, {16, 34}, {38, 48}};
    const double runs_y[3][2] = {{0, 6}, {10, 22}, {26, 32}};
    // A dashed run keeps one inch clear of a junction but starts 0.2 from the board's edge: the
    // first goes from x = 0.2 to 11, the second from 17 to 33.
    for (double y : cy)
        for (const auto& r : runs)
            dashes(p, QPointF(r[0] + (r[0] > 0 ? 1.0 : 0.2), y), QPointF(r[1] - 1.0, y), LINE_WHITE);
    for (double x : cx)
        for (const auto& r : runs_y)
            dashes(p, QPointF(x, r[0] + (r[0] > 0 ? 1.0 : 0.2)), QPointF(x, r[1] - 1.0), LINE_WHITE);
    for (double x : cx)
        for (double y : cy) {
            // Stop lines stand 2.5 from the crossing's centre, half an inch before the junction,
            // and cover just the half of the road that arrives there. At (14, 8) the eastbound one
            // is at x = 11.5, from y = 6.15 to 8.
            const double st = 0.18;
            line(p, QPointF(x - 2.5, y - 1.85), QPointF(x - 2.5, y), LINE_WHITE, st); // eastbound
            line(p, QPointF(x + 2.5, y), QPointF(x + 2.5, y + 1.85), LINE_WHITE, st); // westbound
            line(p, QPointF(x, y - 2.5), QPointF(x + 1.85, y - 2.5), LINE_WHITE, st); // northbound
            line(p, QPointF(x - 1.85, y + 2.5), QPointF(x, y + 2.5), LINE_WHITE, st); // southbound
        }
    {
        const QRectF j = box(12.25, 6.25, 15.75, 9.75);
        p.save();
        // The diagonals are longer than the box is wide, so without the clip they would run over
        // the road around it.
        p.setClipRect(j);
        // The shift must span at least -3.5 to 3.5 for the lines to reach the corners of the box;
        // -4 to 4 covers that.
        for (double k = -4; k <= 4; k += 0.7) {
            line(p, QPointF(12 + k, 6), QPointF(16 + k, 10), LINE_YELLOW, 0.1);
            line(p, QPointF(12 + k, 10), QPointF(16 + k, 6), LINE_YELLOW, 0.1);
        }
        // The clip is lifted before the border is drawn, or the outer half of its stroke would be
        // cut off.
        p.restore();
        p.setPen(QPen(LINE_YELLOW, 0.14));
        p.setBrush(Qt::NoBrush);
        p.drawRect(j);
    }
    // This crossing spans the full width of the road at y = 8, the next one that of the road at x
    // = 36. The flag has to match the road, since it decides which way the stripes lie.
    zebra(p, box(27.0, 6.0, 28.6, 10.0), true);
    zebra(p, box(34.0, 28.6, 38.0, 30.2), false);

    // Bottom left: grass with a stack of crates and a shed of pallets.
    patches(p, box(0.5, 0.5, 10.5, 4.8), GRASS_DARKER, 5, rng);
    crate(p, QPointF(3.0, 2.2), 1.0, 0);
    crate(p, QPointF(4.1, 2.3), 1.0, 6);
    crate(p, QPointF(3.6, 3.35), 1.0, -10);
    crate(p, QPointF(8.2, 1.6), 0.8, 20);

    // Left middle: car park, its entrance on the road at x = 14.
    {
        // The block's ground stops at x = 11.15, so this strip is laid over the pavement and kerb
        // to join it to the road's edge at x = 12.
        fill(p, box(10.8, 15.4, 12.0, 17.2), CARPARK);
        // Drawn 0.16 in from the road, where the kerb's inner edge was, so the border still shows
        // across the opening.
        line(p, QPointF(11.84, 15.4), QPointF(11.84, 17.2), PAVEMENT, 0.14);
        // Draws n bays of 1.4 each: n + 1 dividers, and a line joining them along x0. The x1 side
        // stays open.
        auto bays = [&](double x0, double x1, double y0, int n) {
            for (int k = 0; k <= n; ++k)
                line(p, QPointF(x0, y0 + 1.4 * k), QPointF(x1, y0 + 1.4 * k), LINE_YELLOW, 0.09);
            line(p, QPointF(x0, y0), QPointF(x0, y0 + 1.4 * n), LINE_YELLOW, 0.09);
        };
        bays(0.6, 3.2, 11.4, 7);
        // These three bays end at y = 15.5 and the next two begin at 17.3, which leaves the way
        // free in front of the entrance at 15.4 to 17.2.
        bays(7.4, 9.9, 11.3, 3);
        bays(7.4, 9.9, 17.3, 2);
        // Oil stains, light enough not to hide anything.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(118, 118, 124));
        p.drawEllipse(QPointF(1.9, 13.5), 0.35, 0.25);
        p.drawEllipse(QPointF(2.2, 17.7), 0.3, 0.2);
        p.drawEllipse(QPointF(8.5, 12.0), 0.28, 0.22);
        // Direction arrows in the aisle.
        p.setBrush(LINE_WHITE);
        // The tip is at y + 0.9 and the tail at y - 0.7, so both arrows point up the picture.
        for (double y : {13.0, 19.0}) {
            QPolygonF a;
            a << QPointF(5.1, y + 0.9) << QPointF(4.65, y + 0.3) << QPointF(4.95, y + 0.3)
              << QPointF(4.95, y - 0.7) << QPointF(5.25, y - 0.7) << QPointF(5.25, y + 0.3)
              << QPointF(5.55, y + 0.3);
            p.drawPolygon(a);
        }
    }

    // Top left: an L-shaped block of flats.
    {
        // Both polygons go up to y = 32.5, past the board's edge at 32, so the block seems to
        // continue off the picture and no parapet line is drawn along the edge.
        QPolygonF l, in;
        l << QPointF(1.0, 27.9) << QPointF(9.6, 27.9) << QPointF(9.6, 30.5)
          << QPointF(4.4, 30.5) << QPointF(4.4, 32.5) << QPointF(1.0, 32.5);
        in << QPointF(1.22, 28.12) << QPointF(9.38, 28.12) << QPointF(9.38, 30.28)
           << QPointF(4.18, 30.28) << QPointF(4.18, 32.5) << QPointF(1.22, 32.5);
        // Not marked big: the third plant box would start near y = 30.7, in the notch where the
        // lawn goes.
        building(p, l, in, rng, false);
        p.setPen(Qt::NoPen);
        p.setBrush(GRASS);
        p.drawEllipse(QPointF(7.4, 31.4), 1.6, 0.45);
    }

    // Centre: the big depot that hides the two main roads from each other.
    building(p, box(17.3, 11.3, 32.7, 20.7), rng, true);

    // Bottom middle: a walled yard, its gate facing the road.
    {
        // The wall pieces overlap at the corners, which does not show as they share one colour.
        // The two upper pieces stop at x = 23.4 and 26.6, leaving a gate 3.2 wide.
        const double t = 0.8;
        fill(p, box(18.0, 0.6, 32.0, 0.6 + t), WALL);
        fill(p, box(18.0, 0.6, 18.0 + t, 4.8), WALL);
        fill(p, box(32.0 - t, 0.6, 32.0, 4.8), WALL);
        fill(p, box(18.0, 4.8 - t, 23.4, 4.8), WALL);
        fill(p, box(26.6, 4.8 - t, 32.0, 4.8), WALL);
        // Coping line along the top of the wall.
        QPainterPath coping;
        // One open path from one side of the gate round to the other, half a thickness inside the
        // walls so that it follows their middle.
        coping.moveTo(23.4, 4.8 - t / 2);
        coping.lineTo(18.0 + t / 2, 4.8 - t / 2);
        coping.lineTo(18.0 + t / 2, 0.6 + t / 2);
        coping.lineTo(32.0 - t / 2, 0.6 + t / 2);
        coping.lineTo(32.0 - t / 2, 4.8 - t / 2);
        coping.lineTo(26.6, 4.8 - t / 2);
        p.setPen(QPen(ROOF_EDGE, 0.1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        // Qt fills an open path as if it were closed, so a brush left set here would paint over
        // the whole yard.
        p.setBrush(Qt::NoBrush);
        p.drawPath(coping);
        crate(p, QPointF(28.0, 2.2), 0.9, 0);
        crate(p, QPointF(29.1, 2.25), 0.9, 4);
        crate(p, QPointF(28.5, 3.2), 0.9, -8);
        crate(p, QPointF(25.0, 2.3), 0.8, 30);
    }

    // Bottom right: a warehouse with its loading bay.
    {
        const QRectF w = box(39.8, 0.4, 47.2, 4.4);
        fill(p, w, BUILDING);
        // The ribs, at 14 + 14 + 17 = 45, are darker than the roof, so the warehouse still blocks
        // sight over its whole surface.
        for (double y = 0.8; y < 4.2; y += 0.45)
            line(p, QPointF(40.0, y), QPointF(47.0, y), QColor(14, 14, 17), 0.06);
        line(p, QPointF(39.8, 2.4), QPointF(47.2, 2.4), ROOF_EDGE, 0.16);
        // Hatched apron in front of the doors.
        p.save();
        const QRectF apron = box(41.0, 4.4, 46.0, 5.1);
        p.setClipRect(apron);
        fill(p, apron, LINE_YELLOW);
        // The stripes lean 0.7 to the right, so they start left of the apron: the one from x =
        // 40.5 ends at 41.2 and fills its left corner. Their grey sums to 180 and does not block
        // sight.
        for (double k = 40; k < 47; k += 0.5)
            line(p, QPointF(k, 4.4), QPointF(k + 0.7, 5.1), QColor(60, 60, 60), 0.16);
        p.restore();
    }

    // Right middle: an open sand lot with tyre stacks.
    patches(p, box(40.0, 11.0, 47.0, 21.0), QColor(232, 214, 172), 4, rng);
    // Placed after the sand patches, which could otherwise cover them.
    tyres(p, QPointF(46.2, 11.6));
    tyres(p, QPointF(47.0, 12.2));
    tyres(p, QPointF(46.4, 12.6));
    tyres(p, QPointF(40.2, 20.7));

    // Top middle: a small park with a fountain.
    {
        const QRectF g = inner[1][2];
        // The two paths cross at (25, 29.5), the fountain's centre; the fountain is drawn later
        // and hides the crossing.
        fill(p, box(g.left(), 29.1, g.right(), 29.9), SAND);
        fill(p, box(24.6, g.top(), 25.4, 32.0), SAND);
        p.setPen(QPen(QColor(176, 172, 162), 0.12));
        p.setBrush(QColor(214, 210, 200));
        p.drawEllipse(QPointF(25, 29.5), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(140, 186, 222));
        p.drawEllipse(QPointF(25, 29.5), 1.15, 1.15);
        p.setBrush(LINE_WHITE);
        p.drawEllipse(QPointF(25, 29.5), 0.25, 0.25);
        // The beds and the benches mirror each other about the fountain: 5.5 across and 1.6 up or
        // down for the beds, 2.5 and 0.75 for the benches.
        p.setBrush(QColor(226, 156, 176));
        for (QPointF c : {QPointF(19.5, 27.9), QPointF(30.5, 27.9), QPointF(19.5, 31.1),
                          QPointF(30.5, 31.1)})
            p.drawEllipse(c, 1.4, 0.5);
        p.setBrush(QColor(160, 112, 60));
        for (QPointF c : {QPointF(22.5, 28.75), QPointF(27.5, 28.75), QPointF(22.5, 30.25),
                          QPointF(27.5, 30.25)})
            p.drawRect(QRectF(c.x() - 0.5, c.y() - 0.1, 1.0, 0.2));
    }

    // Top right: a filling station with its shop.
    {
        p.setPen(QPen(QColor(150, 150, 146), 0.08, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box(39.6, 27.6, 43.8, 31.4));
        // Two pump islands, each with a pair of red pumps. The red sums to 276, so the station
        // stays open to sight and only its shop blocks.
        for (double x : {40.8, 42.6}) {
            p.setPen(QPen(QColor(170, 170, 166), 0.06));
            p.setBrush(QColor(244, 244, 240));
            p.drawRoundedRect(box(x - 0.3, 28.2, x + 0.3, 30.8), 0.2, 0.2);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(196, 40, 40));
            p.drawRect(box(x - 0.2, 28.7, x + 0.2, 29.1));
            p.drawRect(box(x - 0.2, 29.9, x + 0.2, 30.3));
        }
        building(p, box(44.8, 29.4, 47.8, 31.6), rng, false);
    }
    // Painting ends here so that the returned image no longer has a painter working on it.
    p.end();
    return img;
}

// ---------------------------------------------------------------- pieces

struct Piece {
    QImage img;
    // Declared after img because members are destroyed in reverse order: the painter has to go
    // before the image it draws on.
    QPainter p;
    // Sizes in inches become whole pixels, so 1.25 x 2.5 gives 75 x 150. No transform is set:
    // piece drawings use pixels with y downwards, and the front is at y = 0.
    Piece(double w_in, double h_in)
        : img(int(std::lround(w_in * PIECE_PPI)), int(std::lround(h_in * PIECE_PPI)),
              QImage::Format_RGB32)
    {
        img.fill(Qt::white);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
    }
    // Must come last, since the painter has no surface to draw on once it has ended.
    QImage done()
    {
        p.end();
        return img;
    }
};

const QColor TYRE(22, 22, 24);
// The glass, lamp and tail colours peak at 127 in a channel, so the car park's grey leaves them as
// they are when ANDed.
const QColor GLASS(70, 112, 127);
const QColor OUTLINE(16, 16, 18);
const QColor LAMP(127, 122, 30);
const QColor TAIL(127, 0, 0);

// Treads start 3 pixels in and repeat every 4: a wheel 20 high gets four. The tread pen stays set
// afterwards, so a caller must choose its own before drawing on.
void wheel(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(TYRE);
    p.drawRoundedRect(r, 2.5, 2.5);
    p.setPen(QPen(QColor(74, 74, 78), 1.2));
    for (double y = r.top() + 3; y < r.bottom() - 1; y += 4)
        p.drawLine(QPointF(r.left() + 1.5, y), QPointF(r.right() - 1.5, y));
}

// The stroke is centred on the path, so half of the outline falls outside it. An outline of 0
// draws none. The pen and brush stay set for whatever follows.
void shape(QPainter& p, const QPainterPath& path, const QColor& c, double outline = 2.0)
{
    p.setPen(outline > 0 ? QPen(OUTLINE, outline) : Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

QPainterPath poly(std::initializer_list<QPointF> pts)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(pts)));
    // Without this the side from the last point back to the first would be filled but have no
    // outline.
    path.closeSubpath();
    return path;
}

// Le Requin: a sleek blue car with a pointed nose, a dorsal fin, gill slits
// and twin guns in the nose.
QImage requin()
{
    Piece k(1, 2);
    QPainter& p = k.p;
    // Wheels and guns come before the body, which then covers their inner parts and leaves the
    // tyres and the muzzles showing.
    for (double y : {20.0, 84.0}) {
        wheel(p, QRectF(2, y, 10, 20));
        wheel(p, QRectF(48, y, 10, 20));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(TYRE);
    p.drawRect(QRectF(15, 1, 4, 22));
    p.drawRect(QRectF(41, 1, 4, 22));
    QPainterPath body;
    // Runs from the nose tip down the right side, round the back and up the left. It is symmetric
    // about x = 30: each x on one side is 60 minus its counterpart, such as 52 and 8.
    body.moveTo(30, 3);
    body.cubicTo(44, 6, 52, 18, 52, 34);
    body.lineTo(53, 104);
    body.cubicTo(53, 114, 46, 117, 30, 117);
    body.cubicTo(14, 117, 7, 114, 7, 104);
    body.lineTo(8, 34);
    body.cubicTo(8, 18, 16, 6, 30, 3);
    shape(p, body, QColor(20, 58, 127));
    // Lighter flanks.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(48, 96, 127));
    p.drawPath(poly({{12, 40}, {18, 40}, {18, 100}, {11, 100}}));
    p.drawPath(poly({{48, 40}, {42, 40}, {42, 100}, {49, 100}}));
    shape(p, poly({{15, 44}, {45, 44}, {41, 56}, {19, 56}}), GLASS, 1.5);
    shape(p, poly({{19, 92}, {41, 92}, {43, 100}, {17, 100}}), GLASS, 1.5);
    // Dorsal fin, pointing back.
    shape(p, poly({{30, 58}, {35, 88}, {30, 92}, {25, 88}}), QColor(8, 26, 80), 1.5);
    p.setPen(QPen(QColor(6, 20, 64), 1.6));
    for (double y : {27.0, 32.0, 37.0}) {
        p.drawLine(QPointF(12, y), QPointF(17, y + 3));
        p.drawLine(QPointF(48, y), QPointF(43, y + 3));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(LAMP);
    p.drawEllipse(QPointF(22, 12), 3, 2.2);
    p.drawEllipse(QPointF(38, 12), 3, 2.2);
    p.setBrush(TAIL);
    p.drawRect(QRectF(12, 112, 8, 3));
    p.drawRect(QRectF(40, 112, 8, 3));
    return k.done();
}

// La Mouche: a green motorbike, rider's helmet and two handlebar guns.
QImage mouche()
{
    Piece k(0.5, 1);
    QPainter& p = k.p;
    wheel(p, QRectF(11, 1, 8, 15));
    wheel(p, QRectF(10, 44, 10, 15));
    QPainterPath frame;
    frame.addRoundedRect(QRectF(8, 11, 14, 38), 6, 6);
    shape(p, frame, QColor(12, 112, 40), 1.5);
    // The round caps add 1.2 pixels at either end, so the handlebar reaches from 1.8 to 28.2 on a
    // picture 30 wide.
    p.setPen(QPen(OUTLINE, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 16), QPointF(27, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(TYRE);
    p.drawRect(QRectF(2, 5, 3, 12));
    p.drawRect(QRectF(25, 5, 3, 12));
    QPainterPath shoulders;
    shoulders.addEllipse(QRectF(4, 24, 22, 14));
    shape(p, shoulders, QColor(8, 80, 28), 1.2);
    QPainterPath helmet;
    helmet.addEllipse(QPointF(15, 29), 6.5, 7);
    shape(p, helmet, QColor(4, 50, 18), 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 127, 112));
    // Qt takes these angles in sixteenths of a degree: a start at 20 degrees and a span of 140
    // give a visor centred on the top of the picture, the way the rider faces.
    p.drawChord(QRectF(10, 23, 10, 8), 20 * 16, 140 * 16);
    p.setBrush(LAMP);
    p.drawEllipse(QPointF(15, 3), 2.5, 1.8);
    p.setBrush(TAIL);
    p.drawRect(QRectF(12.5, 56, 5, 2.5));
    return k.done();
}

// Brutus: a dark red armoured truck, ram in front, riveted plates and a
// turret with a heavy gun.
QImage brutus()
{
    Piece k(1.25, 2.5);
    QPainter& p = k.p;
    for (double y : {16.0, 76.0, 110.0}) {
        wheel(p, QRectF(1, y, 13, 26));
        wheel(p, QRectF(61, y, 13, 26));
    }
    shape(p, poly({{10, 1}, {65, 1}, {70, 9}, {5, 9}}), QColor(30, 30, 34), 1.5);
    QPainterPath cab;
    cab.addRoundedRect(QRectF(7, 8, 61, 46), 6, 6);
    shape(p, cab, QColor(127, 16, 16));
    shape(p, poly({{14, 16}, {61, 16}, {58, 30}, {17, 30}}), GLASS, 1.5);
    p.setPen(QPen(OUTLINE, 2.4));
    for (double x : {26.0, 37.5, 49.0})
        p.drawLine(QPointF(x, 16), QPointF(x, 30));
    QPainterPath bed;
    bed.addRoundedRect(QRectF(5, 56, 65, 90), 4, 4);
    shape(p, bed, QColor(106, 12, 12));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            // Two columns start at x = 9 and 39, three rows at y = 60, 88.5 and 117. The last
            // plate ends at 142, within the bed that ends at 146.
            const QRectF plate(9 + c * 30, 60 + r * 28.5, 27, 25);
            p.setPen(QPen(QColor(48, 4, 4), 1.2));
            p.setBrush(QColor(84, 8, 8));
            p.drawRect(plate);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(127, 96, 90));
            for (QPointF q : {plate.topLeft() + QPointF(3, 3), plate.topRight() + QPointF(-3, 3),
                              plate.bottomLeft() + QPointF(3, -3),
                              plate.bottomRight() + QPointF(-3, -3)})
                p.drawEllipse(q, 1.3, 1.3);
        }
    // Turret and gun.
    shape(p, poly({{34, 42}, {41, 42}, {41, 96}, {34, 96}}), TYRE, 1.0);
    // Drawn over the barrel, whose rear end at y = 96 it hides; the muzzle block comes later still
    // and covers the front end.
    QPainterPath turret;
    turret.addEllipse(QPointF(37.5, 98), 18, 18);
    shape(p, turret, QColor(60, 60, 66));
    QPainterPath hatch;
    hatch.addEllipse(QPointF(37.5, 104), 6, 6);
    shape(p, hatch, QColor(92, 92, 100), 1.2);
    shape(p, poly({{32.5, 38}, {42.5, 38}, {42.5, 44}, {32.5, 44}}), TYRE, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(LAMP);
    p.drawRect(QRectF(10, 10, 7, 4));
    p.drawRect(QRectF(58, 10, 7, 4));
    p.setBrush(TAIL);
    p.drawRect(QRectF(8, 142, 10, 3));
    p.drawRect(QRectF(57, 142, 10, 3));
    return k.done();
}

// Vipère: a mustard sports car, long bonnet, twin black stripes, rear wing
// and a flamethrower nozzle in the nose.
QImage vipere()
{
    Piece k(1, 2);
    QPainter& p = k.p;
    wheel(p, QRectF(3, 18, 9, 18));
    wheel(p, QRectF(48, 18, 9, 18));
    wheel(p, QRectF(1, 82, 12, 22));
    wheel(p, QRectF(47, 82, 12, 22));
    QPainterPath body;
    body.moveTo(18, 3);
    body.lineTo(42, 3);
    body.cubicTo(50, 6, 52, 16, 51, 26);
    body.cubicTo(48, 36, 48, 50, 50, 60);
    body.cubicTo(55, 74, 55, 96, 53, 108);
    body.lineTo(49, 114);
    body.lineTo(11, 114);
    body.lineTo(7, 108);
    body.cubicTo(5, 96, 5, 74, 10, 60);
    body.cubicTo(12, 50, 12, 36, 9, 26);
    body.cubicTo(8, 16, 10, 6, 18, 3);
    shape(p, body, QColor(127, 110, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    // The stripes go on before the windows so that the glass interrupts them. They mirror about x
    // = 30: 23 to 28 and 32 to 37.
    p.drawRect(QRectF(23, 4, 5, 108));
    p.drawRect(QRectF(32, 4, 5, 108));
    shape(p, poly({{14, 56}, {46, 56}, {43, 67}, {17, 67}}), GLASS, 1.5);
    shape(p, poly({{18, 86}, {42, 86}, {44, 94}, {16, 94}}), GLASS, 1.5);
    shape(p, poly({{2, 110}, {58, 110}, {58, 117}, {2, 117}}), QColor(20, 20, 20), 1.0);
    shape(p, poly({{27, 0}, {33, 0}, {34, 10}, {26, 10}}), QColor(70, 70, 74), 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 110, 20));
    p.drawPath(poly({{12, 9}, {20, 8}, {17, 13}}));
    p.drawPath(poly({{48, 9}, {40, 8}, {43, 13}}));
    return k.done();
}

// Le Corbeau: a deep purple hearse-like car with a black beak ram, side
// spikes and a four-tube rocket pod on the roof.
QImage corbeau()
{
    Piece k(1, 2);
    QPainter& p = k.p;
    for (double y : {20.0, 84.0}) {
        wheel(p, QRectF(2, y, 10, 20));
        wheel(p, QRectF(48, y, 10, 20));
    }
    shape(p, poly({{30, 0}, {44, 12}, {16, 12}}), QColor(20, 20, 22), 1.0);
    QPainterPath body;
    body.addRoundedRect(QRectF(8, 9, 44, 107), 7, 7);
    shape(p, body, QColor(80, 24, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 22));
    for (double y : {46.0, 58.0, 70.0}) {
        // The spikes stand on the body's sides at x = 8 and 52 and reach out to 1 and 59, inside
        // the 60-pixel picture.
        p.drawPath(poly({{8, y}, {1, y + 4}, {8, y + 8}}));
        p.drawPath(poly({{52, y}, {59, y + 4}, {52, y + 8}}));
    }
    shape(p, poly({{13, 30}, {47, 30}, {44, 40}, {16, 40}}), QColor(96, 84, 127), 1.5);
    QPainterPath roof;
    roof.addRoundedRect(QRectF(14, 42, 32, 66), 4, 4);
    shape(p, roof, QColor(56, 12, 88), 1.2);
    QPainterPath pod;
    pod.addRoundedRect(QRectF(18, 64, 24, 24), 3, 3);
    shape(p, pod, QColor(40, 40, 46), 1.2);
    // Four tubes, 6 pixels either way from the pod's centre at (30, 76).
    for (double x : {24.0, 36.0})
        for (double y : {70.0, 82.0}) {
            p.setPen(QPen(OUTLINE, 1.0));
            p.setBrush(QColor(127, 40, 16));
            p.drawEllipse(QPointF(x, y), 3.8, 3.8);
        }
    p.setPen(Qt::NoPen);
    p.setBrush(LAMP);
    p.drawEllipse(QPointF(15, 16), 2.5, 2.5);
    p.drawEllipse(QPointF(45, 16), 2.5, 2.5);
    p.setBrush(TAIL);
    p.drawRect(QRectF(12, 111, 8, 3));
    p.drawRect(QRectF(40, 111, 8, 3));
    return k.done();
}

// Mamie Jeanne: a rounded old orange estate with chrome bumpers, a cream
// roof, a laden roof rack and an oil drum at the back.
QImage mamie()
{
    Piece k(1, 2);
    QPainter& p = k.p;
    for (double y : {18.0, 86.0}) {
        wheel(p, QRectF(2, y, 10, 19));
        wheel(p, QRectF(48, y, 10, 19));
    }
    QPainterPath body;
    body.addRoundedRect(QRectF(7, 6, 46, 108), 16, 14);
    shape(p, body, QColor(127, 60, 4));
    shape(p, poly({{10, 2}, {50, 2}, {50, 7}, {10, 7}}), QColor(108, 108, 114), 1.0);
    shape(p, poly({{10, 113}, {50, 113}, {50, 118}, {10, 118}}), QColor(108, 108, 114), 1.0);
    shape(p, poly({{13, 30}, {47, 30}, {45, 40}, {15, 40}}), GLASS, 1.5);
    QPainterPath roof;
    roof.addRoundedRect(QRectF(13, 42, 34, 56), 5, 5);
    shape(p, roof, QColor(127, 112, 78), 1.2);
    p.setPen(QPen(QColor(70, 38, 10), 1.6));
    for (double x : {17.0, 43.0})
        p.drawLine(QPointF(x, 45), QPointF(x, 95));
    for (double y : {48.0, 70.0, 92.0})
        p.drawLine(QPointF(17, y), QPointF(43, y));
    // The luggage is drawn after the rack so that it lies on the bars instead of under them.
    shape(p, poly({{20, 50}, {33, 50}, {33, 66}, {20, 66}}), QColor(20, 98, 104), 1.2);
    shape(p, poly({{26, 72}, {40, 72}, {40, 88}, {26, 88}}), QColor(110, 24, 48), 1.2);
    p.setPen(QPen(QColor(60, 30, 8), 2));
    p.drawLine(QPointF(24, 58), QPointF(29, 58));
    shape(p, poly({{15, 100}, {45, 100}, {43, 108}, {17, 108}}), GLASS, 1.5);
    QPainterPath drum;
    drum.addEllipse(QPointF(30, 111), 5, 5);
    shape(p, drum, QColor(30, 30, 30), 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(LAMP);
    p.drawEllipse(QPointF(16, 11), 3.5, 3.5);
    p.drawEllipse(QPointF(44, 11), 3.5, 3.5);
    return k.done();
}

// Scenery: a burnt wreck.
QImage epave()
{
    Piece k(1.25, 2.5);
    QPainter& p = k.p;
    // Three wheels for four corners: the front left one is left out, as befits a wreck.
    wheel(p, QRectF(62, 24, 12, 24));
    wheel(p, QRectF(1, 100, 12, 24));
    wheel(p, QRectF(62, 102, 12, 22));
    QPainterPath body = poly({{12, 14}, {22, 6}, {34, 12}, {46, 4}, {60, 10}, {66, 30},
                              {65, 140}, {10, 144}, {8, 60}, {4, 40}});
    shape(p, body, QColor(86, 60, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(127, 70, 28));
    p.drawEllipse(QPointF(22, 80), 10, 16);
    p.drawEllipse(QPointF(52, 118), 8, 10);
    p.drawEllipse(QPointF(48, 30), 7, 5);
    p.setBrush(QColor(40, 34, 30));
    p.drawEllipse(QPointF(40, 66), 12, 9);
    p.drawEllipse(QPointF(28, 124), 7, 6);
    shape(p, poly({{18, 46}, {58, 44}, {52, 56}, {22, 58}}), QColor(96, 104, 112), 1.2);
    p.setPen(QPen(QColor(30, 30, 30), 1.4));
    p.drawLine(QPointF(24, 48), QPointF(40, 55));
    p.drawLine(QPointF(40, 46), QPointF(34, 56));
    p.drawLine(QPointF(50, 46), QPointF(45, 55));
    p.setPen(QPen(QColor(60, 40, 30), 1.6));
    p.drawLine(QPointF(14, 20), QPointF(30, 26));
    p.drawLine(QPointF(36, 18), QPointF(56, 22));
    return k.done();
}

// Scenery: a cluster of oil drums.
QImage bidons()
{
    Piece k(1, 1);
    QPainter& p = k.p;
    const struct {
        QPointF c;
        QColor col;
    } drums[] = {
        {{17, 17}, QColor(127, 30, 20)},
        {{41, 15}, QColor(28, 62, 127)},
        {{30, 36}, QColor(28, 100, 44)},
        {{14, 44}, QColor(127, 108, 10)},
        {{46, 42}, QColor(127, 30, 20)},
    };
    // Drawn in table order, later drums over earlier ones. The middle one at (30, 36) is about
    // 17.9 from the next, less than two radii of 11, so it is partly covered.
    for (const auto& d : drums) {
        p.setPen(QPen(OUTLINE, 1.5));
        p.setBrush(d.col);
        p.drawEllipse(d.c, 11, 11);
        // darker(160) divides the brightness by 1.6, so every ring is a deeper shade of its own
        // drum.
        p.setPen(QPen(d.col.darker(160), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(d.c, 7.5, 7.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(d.c + QPointF(3.5, -3.5), 2, 2);
    }
    return k.done();
}

// Scenery: a jump ramp; its low end (hazard chevrons) is the front.
QImage rampe()
{
    Piece k(1.5, 2);
    QPainter& p = k.p;
    shape(p, poly({{3, 3}, {87, 3}, {87, 117}, {3, 117}}), QColor(112, 112, 120));
    p.setPen(QPen(QColor(72, 72, 78), 1.4));
    for (double y = 34; y < 114; y += 8)
        p.drawLine(QPointF(6, y), QPointF(84, y));
    p.save();
    p.setClipRect(QRectF(4, 4, 82, 26));
    p.fillRect(QRectF(4, 4, 82, 26), QColor(127, 110, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 24, 24));
    // The stripes lean 22 to the right at most, so they begin well left of the band to fill its
    // corner: the one at x = -14 reaches 8 at the top. The clip trims both ends.
    for (double x = -30; x < 100; x += 16)
        p.drawPath(poly({{x, 30}, {x + 8, 30}, {x + 22, 4}, {x + 14, 4}}));
    p.restore();
    shape(p, poly({{3, 108}, {87, 108}, {87, 117}, {3, 117}}), QColor(70, 70, 76), 1.5);
    return k.done();
}

// Scenery: a shipping container, corrugated roof and doors at the back.
QImage conteneur()
{
    Piece k(1.5, 4);
    QPainter& p = k.p;
    shape(p, poly({{3, 3}, {87, 3}, {87, 237}, {3, 237}}), QColor(24, 90, 100), 2.5);
    p.setPen(QPen(QColor(14, 60, 68), 1.6));
    for (double y = 10; y < 228; y += 6)
        p.drawLine(QPointF(6, y), QPointF(84, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 66));
    // The blocks are 8 wide around centres 7 from the picture's edges, so they lie flush with the
    // container's outline, from 3 to 11.
    for (QPointF c : {QPointF(7, 7), QPointF(83, 7), QPointF(7, 233), QPointF(83, 233)})
        p.drawRect(QRectF(c.x() - 4, c.y() - 4, 8, 8));
    p.setPen(QPen(QColor(100, 100, 100), 2));
    p.drawLine(QPointF(45, 226), QPointF(45, 237));
    return k.done();
}

// ---------------------------------------------------------------- files

// Windows-1252 bytes of a UTF-8 text; only Latin-1 letters are used here,
// which are the same code points in both.
std::string cp1252(const char* utf8)
{
    const QString s = QString::fromUtf8(utf8);
    std::string out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        // From 0x80 to 0x9F the two encodings disagree, and above 0xFF there is no Latin-1 byte,
        // so such text stops the program with status 1. The è of Vipère, U+00E8, becomes the
        // single byte E8.
        if (u > 0xFF || (u >= 0x80 && u < 0xA0)) {
            std::fprintf(stderr, "no Windows-1252 byte for U+%04X\n", u);
            std::exit(1);
        }
        out.push_back(static_cast<char>(u));
    }
    return out;
}

// Numbers as the program writes them: at most 15 significant digits, no
// trailing zeros, a decimal point.
std::string num(double v)
{
    // The g format drops needless digits, so 6.0 gives 6 and 1.25 gives 1.25. QString::number
    // ignores the system locale, which keeps the point from turning into a comma.
    return QString::number(v, 'g', 15).toStdString();
}

struct Vehicle {
    // In inches, w and h must equal the canvas size chosen in the draw function. They are written
    // to the text file separately from the picture, and no check compares them.
    double x, y, angle, w, h;
    // UTF-8 here, converted when the line is written. A semicolon or a line end in it would split
    // the record.
    const char* name;
    // Used twice by main, as a field of the record and as the name the picture is saved under,
    // which keeps the two in step.
    const char* file;
    QImage (*draw)();
};

struct Scenery {
    double x, y, angle, w, h;
    const char* name;
    const char* file;
    QImage (*draw)();
};

// Roads: y = 8 and 24 across, x = 14 and 36 up; traffic keeps right.
const Vehicle VEHICLES[] = {
    {6.0, 7.0, 0, 1, 2, "Le Requin", "bleu.png", requin},
    {15.0, 18.0, PI / 2, 0.5, 1, "La Mouche", "vert.png", mouche},
    {37.0, 14.5, PI / 2, 1.25, 2.5, "Brutus", "rouge.png", brutus},
    {28.0, 23.0, 0, 1, 2, "Vipère", "jaune.png", vipere},
    {43.0, 25.0, PI, 1, 2, "Le Corbeau", "violet.png", corbeau},
    {21.0, 9.0, PI, 1, 2, "Mamie Jeanne", "orange.png", mamie},
};

// Headings are in radians, as for the vehicles, and the records are written in this order.
const Scenery SCENERY[] = {
    {12.9, 28.6, 1.9, 1.25, 2.5, "Épave", "epave.png", epave},
    {45.2, 15.6, 0.4, 1, 1, "Bidons", "bidons.png", bidons},
    {35.1, 3.6, -PI / 2, 1.5, 2, "Rampe", "rampe.png", rampe},
    {21.6, 2.4, 0, 1.5, 4, "Conteneur", "conteneur.png", conteneur},
};

bool write_bytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps each \r\n as it is; in text mode Windows would turn it into \r\r\n.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    // One test after closing is enough: a stream stays in error, so a failed open, write or final
    // flush is still visible here.
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool save(const QImage& img, const std::string& path)
{
    // For PNG this number trades file size for time and loses no pixels; a low value on Qt's scale
    // of 0 to 100 asks for a small file.
    if (!img.save(QString::fromStdString(path), "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

// No QGuiApplication is created: painting on a QImage can do without one as long as no text is
// drawn. Returns 2 for wrong usage, 1 if something could not be written, 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // The folder must exist already, since nothing here creates it.
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;

    // The &= still makes the call when ok is already false, so one failed file does not keep the
    // others from being tried and reported.
    ok &= write_bytes(dir + "config.txt", "48;32;0;0;plateau.png\r\n");
    ok &= save(draw_board(), dir + "plateau.png");

    std::string cars;
    for (const Vehicle& v : VEHICLES) {
        // The first record comes out as 6;7;0;1;2;Le Requin;bleu.png;0;0;0;0.
        cars += num(v.x) + ";" + num(v.y) + ";" + num(v.angle) + ";" + num(v.w) + ";" + num(v.h)
              + ";" + cp1252(v.name) + ";" + v.file + ";0;0;0;0\r\n";
        ok &= save(v.draw(), dir + v.file);
    }
    ok &= write_bytes(dir + "cars.txt", cars);

    std::string decors;
    for (const Scenery& s : SCENERY) {
        // Same layout as a vehicle without the four trailing numbers, for example
        // 45.2;15.6;0.4;1;1;Bidons;bidons.png.
        decors += num(s.x) + ";" + num(s.y) + ";" + num(s.angle) + ";" + num(s.w) + ";"
                + num(s.h) + ";" + cp1252(s.name) + ";" + s.file + "\r\n";
        ok &= save(s.draw(), dir + s.file);
    }
    ok &= write_bytes(dir + "decors.txt", decors);

    return ok ? 0 : 1;
}
