/*
 * Paints named icons as vector shapes on a 100 by 100 grid whose y axis grows downwards. A lookup
 * by name yields a function from a table built on first use; that function receives the painter,
 * already moved and scaled so that the grid covers the target box, and the caller's options. Small
 * helpers build paths and stroke or fill them, and the icon functions combine these with literal
 * grid coordinates. Shapes are painted in the foreground colour, while details lying on a filled
 * shape use the background colour. Helpers leave the painter's pen and brush changed, and the
 * entry point restores them afterwards.
 */
#include "glyphs.h"

#include <QMap>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

using Draw = std::function<void(QPainter &, const Glyphs::Options &)>;

// A negative w selects the stroke width from the options, which is why -1 is the default
// throughout the helpers. Widths are in grid units, so they grow and shrink with the icon. The
// round cap reaches half the width beyond each end: a line from 18 to 82 with width 8 covers 14 to
// 86, so coordinates near the border need that margin.
QPen strokePen(const Glyphs::Options &o, qreal w = -1)
{
    QPen pen(o.fg, w < 0 ? o.stroke : w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

void stroke(QPainter &p, const Glyphs::Options &o, const QPainterPath &path, qreal w = -1)
{
    p.setPen(strokePen(o, w));
    // A fill made earlier in the same icon leaves its brush set, and drawPath would then paint the
    // inside of this outline as well.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Takes the colour directly instead of the options, so that an icon can also fill with the
// background colour, as note-filled does for its fold.
void fill(QPainter &p, const QColor &c, const QPainterPath &path)
{
    // Without this, a pen left by an earlier stroke would outline the shape and make it larger by
    // half the pen width.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// Leaves the brush alone, since a line has no inside to fill.
void line(QPainter &p, const Glyphs::Options &o, qreal x1, qreal y1, qreal x2, qreal y2, qreal w = -1)
{
    p.setPen(strokePen(o, w));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Joins the points in the order given. With close set, the last point is connected back to the
// first with a proper join; without it the ends stay open and get round caps. An empty list gives
// an empty path.
QPainterPath poly(std::initializer_list<QPointF> pts, bool close)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &pt : pts) {
        // The first point has to be a moveTo, because a new path starts at (0, 0) and a lineTo
        // would add an edge from that corner.
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    if (close)
        path.closeSubpath();
    return path;
}

// r is used for both axes of the corner. A radius of half the shorter side gives a capsule, as for
// mic, where a width of 24 goes with a radius of 12.
QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// Takes the centre and the two radii, unlike rounded, which takes the top left corner and the full
// size.
QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// Shared by the plain icon and the plus and minus variants, which add their sign around the lens
// centre (42, 42).
void magnifier(QPainter &p, const Glyphs::Options &o)
{
    stroke(p, o, ellipse(42, 42, 26, 26));
    // The rim crosses the diagonal at 42 + 26 * 0.707, about 60.4, so a handle starting at 61
    // touches the lens without entering it.
    line(p, o, 61, 61, 86, 86, o.stroke * 1.4);
}

// Draws a sheet outline with its top right corner cut off. x and y are the top left corner of the
// sheet.
void pageShape(QPainter &p, const Glyphs::Options &o, qreal x, qreal y, qreal w, qreal h)
{
    // The cut is taken from the width and used on both axes, so it stays at 45 degrees whatever
    // the height. A sheet 48 wide loses 14.4 units along the top and down the right side.
    const qreal c = w * 0.3;
    stroke(p, o, poly({{x, y}, {x + w - c, y}, {x + w, y + c}, {x + w, y + h}, {x, y + h}}, true));
}

// Draws n rules, gap units apart, the first at y. The last is shortened to 60% to look like the
// end of a paragraph; with n = 1 the single rule is the short one, and with n = 0 nothing is
// drawn. For x = 30, y = 34, w = 40, n = 2 and gap = 14 the rules run from 30 to 70 at y = 34 and
// from 30 to 54 at y = 48.
void textLines(QPainter &p, const Glyphs::Options &o, qreal x, qreal y, qreal w, int n, qreal gap)
{
    for (int i = 0; i < n; ++i)
        line(p, o, x, y + i * gap, x + (i == n - 1 ? w * 0.6 : w), y + i * gap, o.stroke * 0.7);
}

// Builds the outline from three overlapping ellipses and a rounded bar that gives the cloud its
// flat base at y = 76.
void cloudShape(QPainter &p, const Glyphs::Options &o, bool filled)
{
    QPainterPath path;
    path.addEllipse(QPointF(38, 56), 20, 20);
    path.addEllipse(QPointF(60, 46), 24, 24);
    path.addEllipse(QPointF(76, 62), 14, 14);
    path.addRoundedRect(QRectF(18, 58, 72, 18), 9, 9);
    // The four parts are overlapping subpaths at this point; simplified() turns them into a path
    // without crossing edges.
    path = path.simplified();
    if (filled)
        fill(p, o.fg, path);
    else
        stroke(p, o, path);
}

// Draws two arcs of 130 degrees on one circle, half a turn apart, each ending in a filled
// arrowhead. The head is sized from w, so it stays in proportion to the line.
void circularArrows(QPainter &p, const Glyphs::Options &o, qreal cx, qreal cy, qreal r, qreal w)
{
    for (int k = 0; k < 2; ++k) {
        QPainterPath arc;
        // Qt measures arc angles counter-clockwise in degrees from 3 o'clock. The arcs run from 20
        // to 150 and from 200 to 330, which leaves two gaps of 50 degrees for the heads.
        const qreal start = 20 + k * 180;
        arc.arcMoveTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), start);
        arc.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), start, 130);
        stroke(p, o, arc, w);
        const qreal a = qDegreesToRadians(start + 130);
        // The sine is subtracted because y grows downwards while the arc angle runs
        // counter-clockwise. With centre (50, 50), r = 30 and an end at 150 degrees, the tip is
        // about (24, 35).
        const QPointF tip(cx + r * qCos(a), cy - r * qSin(a));
        const QPointF tangent(-qSin(a), -qCos(a)); // direction of travel
        // Points away from the centre. Together with the tangent it gives the head its own axes,
        // so the same triangle fits both arcs.
        const QPointF normal(qCos(a), -qSin(a));
        const qreal s = w * 1.6;
        // The base of the triangle straddles the end of the arc, 1.6 line widths to either side,
        // and its point lies 1.6 widths further on. With w = 5 the head is 16 wide and 8 long.
        fill(p, o.fg, poly({tip + tangent * s, tip + normal * s, tip - normal * s}, true));
    }
}

// Maps an icon name to the function that paints it. The returned reference stays valid until the
// program's static objects are destroyed.
const QMap<QString, Draw> &table()
{
    // Built once, on the first call; C++ makes that initialisation safe when threads race for it.
    // The functions capture nothing, so they depend solely on the painter and the options passed
    // in. The entry weight alone reads o.number: its line is 4 + 6 * number thick, so 1 gives 10
    // and 3 gives 22, and zero or less is treated as 1.
    static const QMap<QString, Draw> t = {
        {"chevron-left", [](QPainter &p, const Glyphs::Options &o) { stroke(p, o, poly({{62, 18}, {32, 50}, {62, 82}}, false), o.stroke * 1.2); }},
        {"chevron-right", [](QPainter &p, const Glyphs::Options &o) { stroke(p, o, poly({{38, 18}, {68, 50}, {38, 82}}, false), o.stroke * 1.2); }},
        {"chevron-up", [](QPainter &p, const Glyphs::Options &o) { stroke(p, o, poly({{18, 64}, {50, 34}, {82, 64}}, false), o.stroke * 1.2); }},
        {"chevron-down", [](QPainter &p, const Glyphs::Options &o) { stroke(p, o, poly({{18, 36}, {50, 66}, {82, 36}}, false), o.stroke * 1.2); }},
        {"triangle-left", [](QPainter &p, const Glyphs::Options &o) { fill(p, o.fg, poly({{68, 18}, {24, 50}, {68, 82}}, true)); }},
        {"triangle-right", [](QPainter &p, const Glyphs::Options &o) { fill(p, o.fg, poly({{32, 18}, {76, 50}, {32, 82}}, true)); }},
        {"back", [](QPainter &p, const Glyphs::Options &o) {
             // The head is an open angle with its point at x = 16; the shaft starts at 18, within
             // the thickness of that point for usual widths, so that its cap does not stick out in
             // front.
             stroke(p, o, poly({{42, 24}, {16, 50}, {42, 76}}, false));
             line(p, o, 18, 50, 84, 50);
         }},
        {"home", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, poly({{14, 48}, {50, 16}, {86, 48}}, false));
             // The walls are left open at the top, because the roof above closes the house. They
             // start at y = 42, a little below the roof line, which passes x = 24 at about y = 39.
             stroke(p, o, poly({{24, 42}, {24, 84}, {76, 84}, {76, 42}}, false));
             stroke(p, o, poly({{42, 84}, {42, 62}, {58, 62}, {58, 84}}, false));
         }},
        {"plus", [](QPainter &p, const Glyphs::Options &o) { line(p, o, 50, 18, 50, 82, o.stroke * 1.3); line(p, o, 18, 50, 82, 50, o.stroke * 1.3); }},
        {"minus", [](QPainter &p, const Glyphs::Options &o) { line(p, o, 18, 50, 82, 50, o.stroke * 1.3); }},
        {"magnifier", magnifier},
        {"magnifier-plus", [](QPainter &p, const Glyphs::Options &o) { magnifier(p, o); line(p, o, 42, 30, 42, 54, o.stroke * 0.8); line(p, o, 30, 42, 54, 42, o.stroke * 0.8); }},
        {"magnifier-minus", [](QPainter &p, const Glyphs::Options &o) { magnifier(p, o); line(p, o, 30, 42, 54, 42, o.stroke * 0.8); }},
        {"hand", [](QPainter &p, const Glyphs::Options &o) {
             // Four separate fingers in one path: each moveTo starts a new subpath, so no line
             // joins the top of one finger to the base of the next.
             QPainterPath path;
             path.moveTo(30, 56);
             path.lineTo(30, 30);
             path.moveTo(42, 50);
             path.lineTo(42, 18);
             path.moveTo(54, 50);
             path.lineTo(54, 20);
             path.moveTo(66, 52);
             path.lineTo(66, 28);
             stroke(p, o, path, o.stroke * 0.9);
             QPainterPath palm;
             palm.moveTo(30, 56);
             palm.lineTo(30, 62);
             palm.cubicTo(30, 78, 40, 86, 52, 86);
             palm.cubicTo(66, 86, 74, 76, 76, 62);
             palm.lineTo(78, 44);
             // A new subpath for the thumb, which branches off the left edge of the palm.
             palm.moveTo(30, 60);
             palm.lineTo(18, 46);
             stroke(p, o, palm, o.stroke * 0.9);
             // Connects the base of the last finger to the open end of the palm outline at (78,
             // 44), which would otherwise leave a gap in the hand.
             line(p, o, 66, 52, 78, 44, o.stroke * 0.9);
         }},
        {"page", [](QPainter &p, const Glyphs::Options &o) { pageShape(p, o, 26, 14, 48, 72); }},
        {"pages", [](QPainter &p, const Glyphs::Options &o) {
             // Two sheets of 38 units with a gap of 4 between them, symmetric about x = 50.
             stroke(p, o, rounded(10, 20, 38, 60, 3));
             stroke(p, o, rounded(52, 20, 38, 60, 3));
         }},
        {"list", [](QPainter &p, const Glyphs::Options &o) {
             // Four rows 17 units apart, at y = 24, 41, 58 and 75. The dot radius follows the
             // stroke width, so the dots thicken along with the lines, in contrast to bullets,
             // whose dots have a fixed radius.
             for (int i = 0; i < 4; ++i) {
                 fill(p, o.fg, ellipse(20, 24 + i * 17, o.stroke * 0.6, o.stroke * 0.6));
                 line(p, o, 34, 24 + i * 17, 84, 24 + i * 17, o.stroke * 0.8);
             }
         }},
        {"grid4", [](QPainter &p, const Glyphs::Options &o) {
             // A step of 34 with squares of 28 leaves gaps of 6; the block spans 18 to 80 in both
             // directions.
             for (int i = 0; i < 2; ++i)
                 for (int j = 0; j < 2; ++j)
                     fill(p, o.fg, rounded(18 + i * 34, 18 + j * 34, 28, 28, 5));
         }},
        {"grid9", [](QPainter &p, const Glyphs::Options &o) {
             // A step of 24 with squares of 19 leaves gaps of 5; the block spans 16 to 83.
             for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 3; ++j)
                     fill(p, o.fg, rounded(16 + i * 24, 16 + j * 24, 19, 19, 3));
         }},
        {"slider", [](QPainter &p, const Glyphs::Options &o) {
             line(p, o, 14, 50, 86, 50, o.stroke * 0.7);
             // The knob is centred on the track at (50, 50); it is a fixed picture and does not
             // depend on any value in the options.
             fill(p, o.fg, rounded(40, 30, 20, 40, 6));
         }},
        {"fit", [](QPainter &p, const Glyphs::Options &o) {
             // Four corner brackets, drawn clockwise from the top left, around a thinner frame
             // that stands for the page.
             stroke(p, o, poly({{16, 36}, {16, 16}, {36, 16}}, false));
             stroke(p, o, poly({{64, 16}, {84, 16}, {84, 36}}, false));
             stroke(p, o, poly({{84, 64}, {84, 84}, {64, 84}}, false));
             stroke(p, o, poly({{36, 84}, {16, 84}, {16, 64}}, false));
             stroke(p, o, rounded(34, 34, 32, 32, 3), o.stroke * 0.7);
         }},
        {"expand", [](QPainter &p, const Glyphs::Options &o) {
             // The angles sit at the outer ends of the diagonals, so the arrows point outwards. In
             // collapse the angles sit at the inner ends and the arrows point at the centre.
             stroke(p, o, poly({{14, 40}, {14, 14}, {40, 14}}, false));
             stroke(p, o, poly({{60, 86}, {86, 86}, {86, 60}}, false));
             line(p, o, 16, 16, 40, 40);
             line(p, o, 84, 84, 60, 60);
         }},
        {"collapse", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, poly({{20, 42}, {42, 42}, {42, 20}}, false));
             stroke(p, o, poly({{80, 58}, {58, 58}, {58, 80}}, false));
             // The shafts stop at 40 and 60, just short of the corners of the angles at 42 and 58,
             // so that their round caps merge into the heads.
             line(p, o, 14, 14, 40, 40);
             line(p, o, 86, 86, 60, 60);
         }},
        {"bookmark", [](QPainter &p, const Glyphs::Options &o) { fill(p, o.fg, poly({{28, 12}, {72, 12}, {72, 88}, {50, 68}, {28, 88}}, true)); }},
        {"bookmark-outline", [](QPainter &p, const Glyphs::Options &o) { stroke(p, o, poly({{28, 12}, {72, 12}, {72, 86}, {50, 66}, {28, 86}}, true)); }},
        {"pen", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, poly({{68, 14}, {86, 32}, {38, 80}, {16, 86}, {22, 62}}, true));
             // Crosses the shaft parallel to its upper end and so marks off the cap.
             line(p, o, 58, 24, 76, 42, o.stroke * 0.7);
         }},
        {"marker", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, poly({{60, 12}, {84, 36}, {52, 68}, {28, 44}}, true));
             // The tip shares the edge from (28, 44) to (52, 68) with the outlined body, so the
             // two shapes have to be changed together.
             fill(p, o.fg, poly({{28, 44}, {52, 68}, {40, 80}, {22, 80}, {18, 62}}, true));
             line(p, o, 14, 88, 62, 88, o.stroke * 0.8);
         }},
        {"note", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, poly({{18, 16}, {82, 16}, {82, 62}, {62, 84}, {18, 84}}, true));
             // The fold uses the two ends of the cut corner, (82, 62) and (62, 84), and adds the
             // inner point (62, 62) to make the turned-up flap.
             stroke(p, o, poly({{82, 62}, {62, 62}, {62, 84}}, false), o.stroke * 0.8);
             textLines(p, o, 30, 34, 40, 2, 14);
         }},
        {"note-filled", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, poly({{14, 14}, {86, 14}, {86, 64}, {64, 86}, {14, 86}}, true));
             // Paints the fold over the filled sheet in the background colour, so it has to come
             // after the sheet. A fully transparent background would leave the fold invisible.
             fill(p, o.bg, poly({{86, 64}, {64, 64}, {64, 86}}, true));
             // textLines draws in the foreground colour, so a copy of the options with the colour
             // replaced makes it write in the background colour. The caller's options are const
             // and stay as they are.
             Glyphs::Options d = o;
             d.fg = o.bg;
             textLines(p, d, 28, 34, 44, 2, 16);
         }},
        {"mic", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, rounded(38, 12, 24, 46, 12));
             QPainterPath cup;
             cup.moveTo(26, 46);
             // The lowest point of this curve is at y = 0.25 * 46 + 0.75 * 74 = 67, which is why
             // the stand below begins at 68.
             cup.cubicTo(26, 74, 74, 74, 74, 46);
             stroke(p, o, cup, o.stroke * 0.8);
             line(p, o, 50, 68, 50, 86, o.stroke * 0.8);
             line(p, o, 36, 86, 64, 86, o.stroke * 0.8);
         }},
        {"link", [](QPainter &p, const Glyphs::Options &o) {
             // The links are laid out horizontally around the origin and then turned as a whole.
             // Translating before rotating makes the turn happen about the centre of the grid
             // instead of its top left corner.
             p.save();
             p.translate(50, 50);
             p.rotate(-45);
             stroke(p, o, rounded(-40, -13, 42, 26, 13));
             // The first capsule ends at x = 2 and this one starts at -2, so they overlap by 4
             // units and read as a chain.
             stroke(p, o, rounded(-2, -13, 42, 26, 13));
             p.restore();
         }},
        {"speaker", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, poly({{14, 38}, {30, 38}, {50, 20}, {50, 80}, {30, 62}, {14, 62}}, true));
             QPainterPath w1;
             // Moves to the start of the arc first; arcTo on a new path would otherwise add a line
             // from (0, 0). A start of -50 with a sweep of 100 centres the wave on 3 o'clock,
             // facing away from the speaker.
             w1.arcMoveTo(QRectF(40, 34, 32, 32), -50);
             w1.arcTo(QRectF(40, 34, 32, 32), -50, 100);
             QPainterPath w2;
             // The outer wave has a wider rectangle with a different centre: its rightmost point
             // is at x = 90, against 72 for the inner one.
             w2.arcMoveTo(QRectF(34, 20, 56, 60), -50);
             w2.arcTo(QRectF(34, 20, 56, 60), -50, 100);
             stroke(p, o, w1, o.stroke * 0.8);
             stroke(p, o, w2, o.stroke * 0.8);
         }},
        {"speaker-one", [](QPainter &p, const Glyphs::Options &o) {
             // The same silhouette as in speaker, moved left and narrowed to end at x = 42, which
             // makes room for the digit.
             fill(p, o.fg, poly({{10, 38}, {24, 38}, {42, 20}, {42, 80}, {24, 62}, {10, 62}}, true));
             QPainterPath one;
             one.moveTo(62, 34);
             one.lineTo(74, 24);
             one.lineTo(74, 78);
             stroke(p, o, one, o.stroke * 0.9);
             line(p, o, 62, 78, 86, 78, o.stroke * 0.9);
         }},
        {"camera", [](QPainter &p, const Glyphs::Options &o) {
             // The housing and the raised viewfinder form one closed outline, so no line separates
             // them.
             stroke(p, o, poly({{12, 32}, {32, 32}, {40, 20}, {60, 20}, {68, 32}, {88, 32}, {88, 80}, {12, 80}}, true));
             stroke(p, o, ellipse(50, 55, 15, 15));
         }},
        {"share", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, ellipse(72, 24, 11, 11));
             fill(p, o.fg, ellipse(28, 50, 11, 11));
             fill(p, o.fg, ellipse(72, 76, 11, 11));
             // The connections run from centre to centre; the parts inside the discs disappear
             // because they have the same colour.
             line(p, o, 28, 50, 72, 24, o.stroke * 0.7);
             line(p, o, 28, 50, 72, 76, o.stroke * 0.7);
         }},
        {"mail", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(12, 24, 76, 52, 4));
             // The flap starts 2 units inside the frame and meets below the middle, at (50, 56).
             stroke(p, o, poly({{14, 28}, {50, 56}, {86, 28}}, false));
         }},
        {"facebook", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath f;
             // One stroke makes the stem and the hook: it runs up from the foot and the curve
             // bends it to the right at the top. The crossbar is a separate line.
             f.moveTo(54, 88);
             f.lineTo(54, 34);
             f.cubicTo(54, 22, 60, 16, 74, 16);
             stroke(p, o, f, o.stroke * 1.5);
             line(p, o, 38, 46, 70, 46, o.stroke * 1.4);
         }},
        {"twitter", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath b;
             // A single closed silhouette: the last curve returns to the starting point (14, 70),
             // so no closeSubpath is needed for the fill.
             b.moveTo(14, 70);
             b.cubicTo(34, 80, 70, 74, 76, 36);
             b.lineTo(88, 26);
             b.lineTo(74, 26);
             b.cubicTo(62, 14, 44, 24, 48, 40);
             b.cubicTo(36, 40, 24, 34, 16, 24);
             b.cubicTo(12, 38, 20, 50, 30, 54);
             b.cubicTo(26, 60, 20, 66, 14, 70);
             fill(p, o.fg, b);
         }},
        {"check", [](QPainter &p, const Glyphs::Options &o) { stroke(p, o, poly({{18, 52}, {40, 74}, {84, 28}}, false), o.stroke * 1.4); }},
        {"cross", [](QPainter &p, const Glyphs::Options &o) { line(p, o, 24, 24, 76, 76, o.stroke * 1.3); line(p, o, 76, 24, 24, 76, o.stroke * 1.3); }},
        {"squiggle", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath s;
             s.moveTo(12, 64);
             s.cubicTo(24, 20, 38, 20, 46, 50);
             // The control points (38, 20) and (54, 80) lie opposite each other about the joint
             // (46, 50), which keeps the wave smooth there. Moving one without the other would put
             // a kink in the line.
             s.cubicTo(54, 80, 70, 80, 88, 36);
             stroke(p, o, s);
         }},
        {"straight", [](QPainter &p, const Glyphs::Options &o) {
             line(p, o, 18, 78, 82, 22);
             // The discs are centred on the two ends of the line and stand for its end points.
             fill(p, o.fg, ellipse(18, 78, 8, 8));
             fill(p, o.fg, ellipse(82, 22, 8, 8));
         }},
        {"eraser", [](QPainter &p, const Glyphs::Options &o) {
             p.save();
             p.translate(50, 50);
             p.rotate(-45);
             stroke(p, o, rounded(-34, -16, 68, 32, 6));
             // Fills the left 26 of the 68 units. After the turn of -45 degrees that end points
             // down and to the left, towards the line on the ground.
             fill(p, o.fg, rounded(-34, -16, 26, 32, 6));
             p.restore();
             // Drawn after the restore, so it is horizontal in grid coordinates and not turned
             // with the eraser.
             line(p, o, 40, 86, 86, 86, o.stroke * 0.7);
         }},
        {"trash", [](QPainter &p, const Glyphs::Options &o) {
             line(p, o, 16, 26, 84, 26);
             // The handle stands on the lid line at y = 26; the can below starts at 30 and narrows
             // from 52 units to 40 at the bottom.
             stroke(p, o, poly({{38, 26}, {40, 14}, {60, 14}, {62, 26}}, false), o.stroke * 0.8);
             stroke(p, o, poly({{24, 30}, {30, 86}, {70, 86}, {76, 30}}, false));
             line(p, o, 42, 40, 42, 74, o.stroke * 0.7);
             line(p, o, 58, 40, 58, 74, o.stroke * 0.7);
         }},
        {"weight", [](QPainter &p, const Glyphs::Options &o) { line(p, o, 16, 50, 84, 50, 4 + 6 * qMax(1, o.number)); }},
        {"dot", [](QPainter &p, const Glyphs::Options &o) { fill(p, o.fg, ellipse(50, 50, 34, 34)); }},
        {"ring", [](QPainter &p, const Glyphs::Options &o) { stroke(p, o, ellipse(50, 50, 32, 32), o.stroke * 0.8); }},
        {"tools", [](QPainter &p, const Glyphs::Options &o) {
             p.save();
             p.translate(50, 50);
             p.rotate(45);
             // The handle runs from y = -6 to 40 and the head reaches down to -2, so they overlap
             // by 4 units and leave no seam.
             fill(p, o.fg, rounded(-7, -6, 14, 46, 5));
             QPainterPath head;
             head.addEllipse(QPointF(0, -22), 20, 20);
             QPainterPath jaw;
             // The slot begins at y = -46, above the top of the head at -42, so the jaw is open at
             // the end instead of being a hole. It is as wide as the handle, 14 units.
             jaw.addRect(QRectF(-7, -46, 14, 26));
             fill(p, o.fg, head.subtracted(jaw));
             p.restore();
         }},
        {"gear", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath g;
             for (int i = 0; i < 8; ++i) {
                 QPainterPath tooth;
                 // The tooth is defined once, pointing up from the origin. It reaches from 40
                 // units away down to 20, well inside the wheel's radius of 26, so its inner
                 // corners do not show.
                 tooth.addRoundedRect(QRectF(-8, -40, 16, 20), 3, 3);
                 QTransform t;
                 // Qt applies the last call to the points first: the tooth is rotated about the
                 // origin and then moved to the centre. In the other order it would swing around
                 // the grid's corner.
                 t.translate(50, 50);
                 t.rotate(i * 45);
                 g.addPath(t.map(tooth));
             }
             g.addEllipse(QPointF(50, 50), 26, 26);
             g = g.simplified();
             QPainterPath hole;
             hole.addEllipse(QPointF(50, 50), 11, 11);
             // The hole is cut out of the path, not painted in the background colour, so whatever
             // lies behind the icon shows through the hub.
             fill(p, o.fg, g.subtracted(hole));
         }},
        {"power", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath a;
             // Starts at 120 degrees and sweeps 300, ending at 420, which is 60. The open 60
             // degrees are centred on the top, where the vertical bar passes through.
             a.arcMoveTo(QRectF(18, 20, 64, 64), 120);
             a.arcTo(QRectF(18, 20, 64, 64), 120, 300);
             stroke(p, o, a);
             line(p, o, 50, 14, 50, 50);
         }},
        {"refresh", [](QPainter &p, const Glyphs::Options &o) { circularArrows(p, o, 50, 50, 30, o.stroke); }},
        {"info", [](QPainter &p, const Glyphs::Options &o) {
             // The ring is thinner than the stem of the letter, which keeps the sign readable at
             // small sizes.
             stroke(p, o, ellipse(50, 50, 36, 36), o.stroke * 0.8);
             fill(p, o.fg, ellipse(50, 32, 6, 6));
             line(p, o, 50, 46, 50, 72, o.stroke * 1.1);
         }},
        {"user", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, ellipse(50, 36, 18, 18));
             QPainterPath body;
             body.moveTo(16, 88);
             // The top of the shoulders is at y = 0.25 * 88 + 0.75 * 58 = 65.5, which leaves a gap
             // below the head, whose lowest point is 54.
             body.cubicTo(16, 58, 84, 58, 84, 88);
             body.closeSubpath();
             fill(p, o.fg, body);
         }},
        {"books", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(14, 20, 18, 66, 2), o.stroke * 0.8);
             stroke(p, o, rounded(38, 14, 18, 72, 2), o.stroke * 0.8);
             p.save();
             p.translate(72, 50);
             // Turns the third book about its own centre so that it leans against the others. The
             // restore comes before the shelf, which has to stay level.
             p.rotate(-14);
             stroke(p, o, rounded(-9, -34, 18, 68, 2), o.stroke * 0.8);
             p.restore();
             line(p, o, 10, 88, 90, 88, o.stroke * 0.8);
         }},
        {"catalog", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, poly({{20, 34}, {80, 34}, {74, 86}, {26, 86}}, true));
             QPainterPath h;
             // The handle starts below the rim of the bag, which is at y = 34, so it appears
             // fastened to the front.
             h.moveTo(36, 42);
             h.lineTo(36, 28);
             h.cubicTo(36, 10, 64, 10, 64, 28);
             h.lineTo(64, 42);
             stroke(p, o, h, o.stroke * 0.8);
         }},
        {"archive", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(12, 18, 76, 18, 3));
             // The box is open at the top because the lower edge of the lid, also at y = 36,
             // closes it.
             stroke(p, o, poly({{18, 36}, {18, 84}, {82, 84}, {82, 36}}, false));
             line(p, o, 40, 52, 60, 52, o.stroke * 0.9);
         }},
        {"campus", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, poly({{8, 40}, {50, 20}, {92, 40}, {50, 60}}, true));
             QPainterPath c;
             // The lower part of the cap begins just under the board, whose edge passes x = 26 at
             // about y = 48.6.
             c.moveTo(26, 50);
             c.lineTo(26, 70);
             c.cubicTo(38, 84, 62, 84, 74, 70);
             c.lineTo(74, 50);
             stroke(p, o, c, o.stroke * 0.8);
             line(p, o, 86, 42, 86, 70, o.stroke * 0.6);
         }},
        {"calendar", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(14, 20, 72, 66, 6));
             line(p, o, 14, 38, 86, 38);
             // The two binding rings straddle the upper edge at y = 20. The 3 by 2 day cells that
             // follow lie below the header line at 38.
             line(p, o, 32, 12, 32, 26);
             line(p, o, 68, 12, 68, 26);
             for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 2; ++j)
                     fill(p, o.fg, rounded(26 + i * 18, 48 + j * 16, 10, 10, 2));
         }},
        {"bell", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath b;
             b.moveTo(20, 72);
             b.cubicTo(30, 62, 28, 50, 28, 42);
             b.cubicTo(28, 16, 72, 16, 72, 42);
             b.cubicTo(72, 50, 70, 62, 80, 72);
             b.closeSubpath();
             fill(p, o.fg, b);
             fill(p, o.fg, ellipse(50, 82, 9, 8));
             // The knob overlaps the top of the bell, which lies at y = 22.5. The separate fills
             // merge because they share a colour.
             fill(p, o.fg, ellipse(50, 18, 6, 6));
         }},
        {"book", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath b;
             b.moveTo(50, 28);
             b.cubicTo(38, 18, 22, 18, 10, 24);
             b.lineTo(10, 82);
             b.cubicTo(22, 76, 38, 76, 50, 86);
             b.cubicTo(62, 76, 78, 76, 90, 82);
             b.lineTo(90, 24);
             b.cubicTo(78, 18, 62, 18, 50, 28);
             // The outline is complete here; this last segment runs down the middle and adds the
             // spine to the same stroke.
             b.lineTo(50, 86);
             stroke(p, o, b, o.stroke * 0.8);
         }},
        {"notebook", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(24, 12, 58, 76, 5));
             // The four ticks cross the left edge at x = 24, from 16 to 30, and look like a ring
             // binding.
             for (int i = 0; i < 4; ++i)
                 line(p, o, 16, 24 + i * 17, 30, 24 + i * 17, o.stroke * 0.7);
             textLines(p, o, 40, 32, 30, 3, 14);
         }},
        {"checklist", [](QPainter &p, const Glyphs::Options &o) {
             for (int i = 0; i < 3; ++i) {
                 // The factor is 24.0 because these values are in braces: i * 24 would be an int,
                 // and C++ rejects narrowing it to qreal there. The line call below uses an
                 // ordinary argument list, so plain 24 is accepted.
                 stroke(p, o, poly({{14, 26 + i * 24.0}, {22, 34 + i * 24.0}, {34, 18 + i * 24.0}}, false), o.stroke * 0.7);
                 line(p, o, 46, 28 + i * 24, 86, 28 + i * 24, o.stroke * 0.8);
             }
         }},
        {"film", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(12, 22, 76, 56, 8));
             // The triangle is placed a little to the right of the centre, since its mass lies on
             // its left side.
             fill(p, o.fg, poly({{42, 36}, {64, 50}, {42, 64}}, true));
         }},
        {"play", [](QPainter &p, const Glyphs::Options &o) { fill(p, o.fg, poly({{30, 16}, {80, 50}, {30, 84}}, true)); }},
        {"pause", [](QPainter &p, const Glyphs::Options &o) { fill(p, o.fg, rounded(24, 18, 18, 64, 3)); fill(p, o.fg, rounded(58, 18, 18, 64, 3)); }},
        {"stop", [](QPainter &p, const Glyphs::Options &o) { fill(p, o.fg, rounded(22, 22, 56, 56, 4)); }},
        {"stop-close", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, rounded(14, 14, 50, 50, 4));
             // Draws a cross over the lower right corner of the square; they overlap by 2 units,
             // from 62 to 64.
             line(p, o, 62, 62, 86, 86, o.stroke);
             line(p, o, 86, 62, 62, 86, o.stroke);
         }},
        {"rewind", [](QPainter &p, const Glyphs::Options &o) {
             // The base of this triangle is at x = 50, exactly where the point of the second one
             // begins, so the two touch.
             fill(p, o.fg, poly({{50, 22}, {14, 50}, {50, 78}}, true));
             fill(p, o.fg, poly({{86, 22}, {50, 50}, {86, 78}}, true));
         }},
        {"volume", [](QPainter &p, const Glyphs::Options &o) {
             // The same body as in speaker and mute; a change to the shape has to be made in each
             // of them to keep the icons matching.
             fill(p, o.fg, poly({{14, 38}, {30, 38}, {50, 20}, {50, 80}, {30, 62}, {14, 62}}, true));
             QPainterPath w;
             w.arcMoveTo(QRectF(36, 26, 48, 48), -50);
             w.arcTo(QRectF(36, 26, 48, 48), -50, 100);
             stroke(p, o, w, o.stroke * 0.8);
         }},
        {"mute", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, poly({{14, 38}, {30, 38}, {50, 20}, {50, 80}, {30, 62}, {14, 62}}, true));
             line(p, o, 62, 38, 86, 62, o.stroke * 0.8);
             line(p, o, 86, 38, 62, 62, o.stroke * 0.8);
         }},
        {"star", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath s;
             // Ten corners, 36 degrees apart, alternate between the outer radius 40 and the inner
             // radius 17, which gives five points.
             for (int i = 0; i < 10; ++i) {
                 const qreal r = (i % 2) ? 17 : 40;
                 const qreal a = qDegreesToRadians(-90 + i * 36.0);
                 // The first corner is at -90 degrees, the top: (50, 13). The lower points reach y
                 // = 53 + 40 * 0.809, about 85.4, so a centre of 53 instead of 50 balances the
                 // star vertically.
                 const QPointF pt(50 + r * qCos(a), 53 + r * qSin(a));
                 if (i == 0)
                     s.moveTo(pt);
                 else
                     s.lineTo(pt);
             }
             s.closeSubpath();
             fill(p, o.fg, s);
         }},
        {"sun", [](QPainter &p, const Glyphs::Options &o) {
             fill(p, o.fg, ellipse(50, 50, 18, 18));
             for (int i = 0; i < 8; ++i) {
                 const qreal a = qDegreesToRadians(i * 45.0);
                 // The rays run from 28 to 40 units from the centre; the disc ends at 18, so a gap
                 // remains even with a thick pen.
                 line(p, o, 50 + 28 * qCos(a), 50 + 28 * qSin(a), 50 + 40 * qCos(a), 50 + 40 * qSin(a), o.stroke * 0.8);
             }
         }},
        {"moon", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath m;
             m.addEllipse(QPointF(50, 50), 34, 34);
             QPainterPath cut;
             // The cutting circle is smaller and shifted up and to the right, so the crescent is
             // thickest at the lower left. Subtracting it leaves the cut-out part unpainted.
             cut.addEllipse(QPointF(66, 38), 28, 28);
             fill(p, o.fg, m.subtracted(cut));
         }},
        {"article", [](QPainter &p, const Glyphs::Options &o) {
             pageShape(p, o, 22, 12, 56, 76);
             // The rules lie at y = 36, 48, 60 and 72, inside a sheet that ends at 88. The last
             // one stops at 52.4 instead of 66.
             textLines(p, o, 32, 36, 34, 4, 12);
         }},
        {"picture", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(12, 20, 76, 60, 5));
             // Two peaks in one polygon; its base at y = 72 stays 8 units above the frame so that
             // the shapes do not merge.
             fill(p, o.fg, poly({{20, 72}, {40, 46}, {54, 62}, {64, 52}, {80, 72}}, true));
             fill(p, o.fg, ellipse(66, 36, 7, 7));
         }},
        {"download", [](QPainter &p, const Glyphs::Options &o) {
             line(p, o, 50, 14, 50, 62);
             // The point at y = 64 lies just beyond the end of the shaft at 62, which hides the
             // shaft's round cap in the head.
             stroke(p, o, poly({{30, 44}, {50, 64}, {70, 44}}, false));
             stroke(p, o, poly({{16, 66}, {16, 84}, {84, 84}, {84, 66}}, false));
         }},
        {"slides", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(26, 14, 60, 44, 4), o.stroke * 0.8);
             // The solid front sheet covers the lower left part of the outlined one, so only the
             // rest of that outline remains visible.
             fill(p, o.fg, rounded(14, 40, 60, 44, 4));
         }},
        {"pagelink", [](QPainter &p, const Glyphs::Options &o) {
             pageShape(p, o, 16, 12, 46, 70);
             // The arrow starts inside the sheet, whose right edge is at x = 62, and leaves across
             // it to show a link out of the page.
             stroke(p, o, poly({{56, 58}, {86, 58}}, false));
             stroke(p, o, poly({{74, 46}, {86, 58}, {74, 70}}, false));
         }},
        {"textplus", [](QPainter &p, const Glyphs::Options &o) {
             // The first two lines form a T; the next two, in a thinner pen, form the plus at its
             // lower right.
             line(p, o, 14, 22, 58, 22, o.stroke * 1.2);
             line(p, o, 36, 22, 36, 82, o.stroke * 1.2);
             line(p, o, 74, 46, 74, 78, o.stroke);
             line(p, o, 58, 62, 90, 62, o.stroke);
         }},
        {"bullets", [](QPainter &p, const Glyphs::Options &o) {
             for (int i = 0; i < 3; ++i) {
                 fill(p, o.fg, ellipse(20, 26 + i * 24, 7, 7));
                 line(p, o, 38, 26 + i * 24, 86, 26 + i * 24, o.stroke * 0.8);
             }
         }},
        {"numbers", [](QPainter &p, const Glyphs::Options &o) {
             for (int i = 0; i < 3; ++i) {
                 QPainterPath n;
                 // Row i gets i + 1 vertical strokes, 6 units apart, so the rows count 1, 2, 3.
                 // The third row has strokes at x = 14, 20 and 26.
                 for (int k = 0; k <= i; ++k) {
                     n.moveTo(14 + k * 6, 18 + i * 24);
                     n.lineTo(14 + k * 6, 34 + i * 24);
                 }
                 stroke(p, o, n, o.stroke * 0.5);
                 line(p, o, 40, 26 + i * 24, 86, 26 + i * 24, o.stroke * 0.8);
             }
         }},
        {"align-left", [](QPainter &p, const Glyphs::Options &o) {
             // Alternating lengths make the ragged side visible. The other two alignments use the
             // same rows and fix a different edge: here x = 14, in align-right x = 86, and in
             // align-center the middle at 50.
             const qreal w[] = {70, 50, 70, 40};
             for (int i = 0; i < 4; ++i)
                 line(p, o, 14, 22 + i * 18, 14 + w[i], 22 + i * 18, o.stroke * 0.8);
         }},
        {"align-center", [](QPainter &p, const Glyphs::Options &o) {
             const qreal w[] = {70, 46, 70, 36};
             // Half the length goes to either side of x = 50, so a row of 46 runs from 27 to 73.
             for (int i = 0; i < 4; ++i)
                 line(p, o, 50 - w[i] / 2, 22 + i * 18, 50 + w[i] / 2, 22 + i * 18, o.stroke * 0.8);
         }},
        {"align-right", [](QPainter &p, const Glyphs::Options &o) {
             const qreal w[] = {70, 50, 70, 40};
             for (int i = 0; i < 4; ++i)
                 line(p, o, 86 - w[i], 22 + i * 18, 86, 22 + i * 18, o.stroke * 0.8);
         }},
        {"resize-lr", [](QPainter &p, const Glyphs::Options &o) {
             // This diagonal runs from top left to bottom right; resize-rl is its mirror image
             // about x = 50.
             line(p, o, 24, 24, 76, 76);
             stroke(p, o, poly({{22, 46}, {22, 22}, {46, 22}}, false));
             stroke(p, o, poly({{54, 78}, {78, 78}, {78, 54}}, false));
         }},
        {"resize-rl", [](QPainter &p, const Glyphs::Options &o) {
             line(p, o, 76, 24, 24, 76);
             stroke(p, o, poly({{54, 22}, {78, 22}, {78, 46}}, false));
             stroke(p, o, poly({{22, 54}, {22, 78}, {46, 78}}, false));
         }},
        {"cloud", [](QPainter &p, const Glyphs::Options &o) { cloudShape(p, o, true); }},
        {"cloud-check", [](QPainter &p, const Glyphs::Options &o) {
             cloudShape(p, o, true);
             Glyphs::Options d = o;
             d.fg = o.bg;
             // The tick takes its colour from the copy, which makes it look cut out of the cloud.
             // It has to follow the cloud, since the fill would cover it.
             stroke(p, d, poly({{40, 58}, {50, 67}, {66, 48}}, false), o.stroke * 0.9);
         }},
        {"cloud-cross", [](QPainter &p, const Glyphs::Options &o) {
             cloudShape(p, o, true);
             Glyphs::Options d = o;
             d.fg = o.bg;
             line(p, d, 44, 48, 62, 66, o.stroke * 0.9);
             line(p, d, 62, 48, 44, 66, o.stroke * 0.9);
         }},
        {"order", [](QPainter &p, const Glyphs::Options &o) {
             line(p, o, 32, 16, 32, 84);
             // The left arrow points up and the right one, drawn below, points down; the second is
             // the first turned by 180 degrees about the centre.
             stroke(p, o, poly({{18, 32}, {32, 16}, {46, 32}}, false));
             line(p, o, 68, 16, 68, 84);
             stroke(p, o, poly({{54, 68}, {68, 84}, {82, 68}}, false));
         }},
        {"filter", [](QPainter &p, const Glyphs::Options &o) { stroke(p, o, poly({{14, 18}, {86, 18}, {58, 52}, {58, 82}, {42, 74}, {42, 52}}, true)); }},
        {"tag", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, poly({{14, 14}, {50, 14}, {88, 52}, {52, 88}, {14, 50}}, true));
             // The eyelet is a solid dot inside the outlined tag, not a hole.
             fill(p, o.fg, ellipse(32, 32, 7, 7));
         }},
        {"dots", [](QPainter &p, const Glyphs::Options &o) {
             for (int i = 0; i < 3; ++i)
                 fill(p, o.fg, ellipse(22 + i * 28, 50, 9, 9));
         }},
        {"selection", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(14, 14, 72, 72, 10));
             stroke(p, o, poly({{30, 50}, {44, 64}, {70, 36}}, false), o.stroke * 1.1);
         }},
        {"bubble", [](QPainter &p, const Glyphs::Options &o) {
             QPainterPath b;
             // The body ends at y = 68 and the tail starts at 66, so the two overlap by 2 units.
             // The tail is left open because filling closes a subpath implicitly.
             b.addRoundedRect(QRectF(12, 16, 76, 52), 12, 12);
             b.moveTo(30, 66);
             b.lineTo(26, 88);
             b.lineTo(50, 66);
             fill(p, o.fg, b.simplified());
         }},
        {"compass", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, ellipse(50, 50, 36, 36), o.stroke * 0.8);
             // The needle is a rhombus about the centre, narrow across and pointing to the upper
             // right and lower left.
             fill(p, o.fg, poly({{62, 38}, {54, 54}, {38, 62}, {46, 46}}, true));
         }},
        {"clipboard", [](QPainter &p, const Glyphs::Options &o) {
             stroke(p, o, rounded(18, 18, 64, 70, 6));
             // The clip spans y = 10 to 26 and so straddles the upper edge of the board at 18.
             fill(p, o.fg, rounded(36, 10, 28, 16, 4));
             stroke(p, o, poly({{32, 56}, {44, 68}, {68, 42}}, false));
         }},
        {"spinner", [](QPainter &p, const Glyphs::Options &o) {
             // One frame of the waiting animation: twelve spokes, the first
             // one darkest; the caller rotates the painter between frames.
             for (int i = 0; i < 12; ++i) {
                 // The alpha differs from spoke to spoke, so the pen is built here and not by
                 // strokePen, which uses the plain foreground colour.
                 QColor c = o.fg;
                 // The divisor is 12.0 because integer division would give 0 for each spoke.
                 // Opacity falls from 1.0 in steps of a twelfth; the last spoke would get 0.083
                 // and is raised to 0.15 to stay visible. Any alpha in the foreground colour is
                 // replaced.
                 c.setAlphaF(qMax(0.15, 1.0 - i / 12.0));
                 // Saved and restored per spoke so that each rotation starts from the unturned
                 // grid instead of adding to the previous one.
                 p.save();
                 p.translate(50, 50);
                 // Negative angles turn counter-clockwise on the screen: the first spoke points up
                 // and the fading ones follow to its left.
                 p.rotate(-i * 30);
                 p.setPen(QPen(c, o.stroke * 1.2, Qt::SolidLine, Qt::RoundCap));
                 p.drawLine(QPointF(0, -22), QPointF(0, -40));
                 p.restore();
             }
         }},
        {"sync-arrows", [](QPainter &p, const Glyphs::Options &o) { circularArrows(p, o, 50, 50, 26, o.stroke * 0.9); }},
        {"logo", [](QPainter &p, const Glyphs::Options &o) {
             // An open book under a rising page: the program's mark.
             fill(p, o.fg, ellipse(50, 50, 48, 48));
             // The book and the arrow are drawn in the background colour on the disc. Their width
             // is fixed at 6 grid units, so the stroke option has no effect on this icon.
             Glyphs::Options d = o;
             d.fg = o.bg;
             QPainterPath b;
             b.moveTo(50, 40);
             b.cubicTo(40, 32, 26, 32, 16, 38);
             b.lineTo(16, 74);
             b.cubicTo(26, 68, 40, 68, 50, 76);
             b.cubicTo(60, 68, 74, 68, 84, 74);
             b.lineTo(84, 38);
             b.cubicTo(74, 32, 60, 32, 50, 40);
             b.lineTo(50, 76);
             stroke(p, d, b, 6);
             stroke(p, d, poly({{50, 30}, {50, 16}}, false), 6);
             stroke(p, d, poly({{40, 24}, {50, 14}, {60, 24}}, false), 6);
         }},
    };
    return t;
}

} // namespace

namespace Glyphs {

// Paints the named icon into box, given in the painter's current coordinates. An unknown name
// returns false before the painter is touched; the lookup is case-sensitive. On success the
// painter's state is the same afterwards as before.
bool draw(QPainter &p, const QString &name, const QRectF &box, const Options &opt)
{
    const auto &t = table();
    const auto it = t.constFind(name);
    if (it == t.constEnd())
        return false;
    // Covers the render hint and the transform as well as the pens and brushes that the icon sets.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The move has to come before the scaling, or the box position would be scaled too. With a box
    // at (10, 20) of size 32 by 32, the grid centre (50, 50) lands on (26, 36).
    p.translate(box.topLeft());
    // The axes are scaled independently, so a box that is not square stretches the icon and its
    // line widths. A stroke of 8 in a box of 32 by 32 comes out 2.56 wide.
    p.scale(box.width() / 100.0, box.height() / 100.0);
    it.value()(p, opt);
    p.restore();
    return true;
}

// Returns the names that draw accepts, in sorted order, because QMap keeps its keys sorted; the
// order of the entries in the table has no influence.
QStringList names() { return table().keys(); }

} // namespace Glyphs
