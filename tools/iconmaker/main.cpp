// iconmaker: draws every icon, picture and slide of the resource tree from
// one table, so that they share one look, and writes a .qrc that lists them.
//
//   iconmaker <table.csv> <output folder> <qrc file> [<list> <list qrc file>]
//
// With a list (one resource path of the table a line), the listed files go
// to the second .qrc and the rest to the first: the files the program reads
// at its start then lie together in the program's data, and the pages of
// the others are not read in with theirs.
//
// Table columns: path, size, shape, glyph, fg, bg, options. The path is the
// file's resource path without the leading ":/"; its extension chooses the
// format (png, gif, jpeg, icns). See resources/icons/README.md.

#include "glyphs.h"
#include "imagewriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <QtMath>
#include <cstdio>

namespace {

// One table row, ready to draw. Drawing functions take it by const reference and change a copy
// when they need another font or text scale, so settings for one piece of text do not reach the
// next.
struct Row {
    int line = 0;
    QString path;
    QSize size;
    QString shape;
    QString glyph;
    QColor fg;
    QColor bg;
    QHash<QString, QString> opts;

    // True for a bare flag such as bold as well as for key=value, since main stores a flag under
    // its name with an empty value.
    bool has(const QString &k) const { return opts.contains(k); }
    // The default applies when the key is absent. A key without a value gives an empty string, so
    // callers that accept a bare flag test for that themselves.
    QString opt(const QString &k, const QString &def = QString()) const { return opts.value(k, def); }
    // A value that is not a number, an empty one included, gives the default and not 0.
    qreal num(const QString &k, qreal def) const
    {
        bool ok = false;
        const qreal v = opts.value(k).toDouble(&ok);
        return ok ? v : def;
    }
};

// Walks the line once, knowing just whether it is inside quotes, so a comma between quotes stays
// in its field: a,"b,c",d gives three fields, the second being b,c. A quoted field cannot run over
// a line end, because main passes in one line at a time.
QStringList splitCsvLine(const QString &line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line.at(i + 1) == '"') {
                    cur += '"';
                    // Steps over the second quote of the pair, which would otherwise close the
                    // field.
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no comma after it, so it is added here. An empty line gives one empty
    // field.
    out << cur;
    return out;
}

// An empty cell and "none" give alpha 0, the value that glyphOptions and drawAnimation test for
// when they choose white for cut-out details.
QColor parseColour(const QString &s)
{
    const QString t = s.trimmed();
    if (t.isEmpty() || t == "none")
        return QColor(Qt::transparent);
    return QColor(t);
}

// Loads the font files on the first call and keeps the family names for the rest of the run. The
// QGuiApplication must exist by then, as QFontDatabase needs it. An unknown kind gets the sans
// family.
QString fontFamily(const QString &kind)
{
    static QHash<QString, QString> families;
    if (families.isEmpty()) {
        const struct {
            const char *kind;
            const char *file;
            const char *fallback;
        } fonts[] = {
            {"sans", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", "Sans"},
            {"sansbold", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf", "Sans"},
            {"serif", "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf", "Serif"},
            {"serifbold", "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Bold.otf", "Serif"},
            {"serifitalic", "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Italic.otf", "Serif"},
            {"dys", "/usr/share/fonts/opentype/opendyslexic/OpenDyslexic-Regular.otf", "Sans"},
        };
        for (const auto &f : fonts) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(f.file));
            // The id is -1 when a file cannot be loaded. The generic name then stands in, so the
            // tool still runs without these fonts, though its text may look different.
            const QStringList fam = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            families.insert(QString::fromLatin1(f.kind), fam.isEmpty() ? QString::fromLatin1(f.fallback) : fam.first());
        }
    }
    return families.value(kind, families.value("sans"));
}

QFont makeFont(const Row &r, qreal pixelSize)
{
    const QString kind = r.opt("font", "sans");
    QFont f(fontFamily(kind));
    // Qt refuses a pixel size of 0 or less, so text in a tiny box gets 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(r.has("bold"));
    f.setItalic(r.has("italic"));
    f.setUnderline(r.has("underline"));
    return f;
}

// Takes the font size from the height of the box, 80 percent of it unless textscale says
// otherwise, and then shrinks by width alone. The saved painter state keeps pen and font changes
// from reaching the caller.
void drawText(QPainter &p, const Row &r, const QString &text, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(colour);
    qreal px = box.height() * r.num("textscale", 0.8);
    QFont f = makeFont(r, px);
    // Shrink until the text fits the box.
    for (int i = 0; i < 20; ++i) {
        const QRectF br = QFontMetricsF(f).boundingRect(text);
        // Keeps 5 percent of the width free. In a box 100 wide, text that starts 110 wide shrinks
        // to about 99 and then 89, where it stops. After 20 steps the size is down to about 12
        // percent and the text is drawn even if it is still too wide.
        if (br.width() <= box.width() * 0.95)
            break;
        px *= 0.9;
        f.setPixelSize(qMax(1, qRound(px)));
    }
    p.setFont(f);
    if (r.has("sub") || r.has("sup")) {
        // A base letter with a small index below or above it.
        const QString base = text.left(1);
        const QString idx = text.mid(1);
        QFontMetricsF fm(f);
        const qreal bw = fm.horizontalAdvance(base);
        QFont small = f;
        small.setPixelSize(qMax(1, qRound(px * 0.55)));
        const qreal sw = QFontMetricsF(small).horizontalAdvance(idx);
        // Centres base and index as a pair: with widths 30 and 10 around a centre of 50, the base
        // starts at 30 and the index at 60.
        const qreal x0 = box.center().x() - (bw + sw) / 2;
        // Drawing at a point takes the baseline, not the top, so half a capital's height goes
        // below the centre to put the letter in the middle.
        const qreal baseline = box.center().y() + fm.capHeight() / 2;
        p.drawText(QPointF(x0, baseline), base);
        p.setFont(small);
        // y grows downwards, so adding to the baseline lowers the index and subtracting raises it.
        const qreal y = r.has("sub") ? baseline + px * 0.18 : baseline - fm.capHeight() * 0.75;
        p.drawText(QPointF(x0 + bw, y), idx);
    } else {
        p.drawText(box, Qt::AlignCenter, text);
    }
    p.restore();
}

// Cut-out details are painted in bg and would not show if it were transparent, so alpha 0 becomes
// white here. The row itself keeps its transparent background.
Glyphs::Options glyphOptions(const Row &r, const QColor &fg, const QColor &bg)
{
    Glyphs::Options o;
    o.fg = fg;
    o.bg = bg.alpha() == 0 ? QColor(Qt::white) : bg;
    o.stroke = r.num("stroke", 9);
    o.number = int(r.num("n", 0));
    return o;
}

// False means that Glyphs::draw does not know the name. An empty cell counts as success, so a
// shape can stand without a glyph. The prefix t: makes the rest of the cell text, as in t:B.
bool drawGlyphOrText(QPainter &p, const Row &r, const QRectF &box, const QColor &fg, const QColor &bg)
{
    if (r.glyph.isEmpty())
        return true;
    if (r.glyph.startsWith("t:")) {
        drawText(p, r, r.glyph.mid(2), box, fg);
        return true;
    }
    return Glyphs::draw(p, r.glyph, box, glyphOptions(r, fg, bg));
}

// Gives a centred square, measured on the shorter side. For 100 x 60 and a fraction of 0.25 the
// square is 30 wide and starts at (35, 15). The fraction has to stay below 0.5, or nothing is left
// of the square.
QRectF innerBox(const QSizeF &s, qreal padFraction)
{
    const qreal side = qMin(s.width(), s.height());
    const qreal g = side * (1.0 - 2 * padFraction);
    return QRectF((s.width() - g) / 2, (s.height() - g) / 2, g, g);
}

// Marks laid over an icon: restricted (teacher) contents, disabled buttons,
// in-place notes.
void drawDecorations(QPainter &p, const Row &r)
{
    const QSizeF s = r.size;
    const qreal side = qMin(s.width(), s.height());
    p.setRenderHint(QPainter::Antialiasing, true);
    if (r.has("prof")) {
        const qreal d = side * 0.42;
        const QRectF c(s.width() - d, 0, d, d);
        p.setPen(QPen(Qt::white, qMax(1.0, side * 0.04)));
        p.setBrush(QColor("#d9452b"));
        p.drawEllipse(c.adjusted(1, 1, -1, -1));
        // The copy gives the badge letter its own font and scale, whatever the row sets for its
        // main text.
        Row t = r;
        t.opts.insert("font", "sansbold");
        t.opts.insert("bold", "");
        t.opts.insert("textscale", "0.62");
        drawText(p, t, "P", c, Qt::white);
    }
    if (r.has("dot")) {
        const qreal d = side * 0.38;
        p.setPen(QPen(Qt::white, qMax(1.0, side * 0.05)));
        // A bare dot has an empty value and gets the standard blue, while dot=#ff0000 brings its
        // own colour.
        p.setBrush(QColor(r.opt("dot").isEmpty() ? "#2f9be0" : r.opt("dot")));
        p.drawEllipse(QRectF(s.width() - d, s.height() - d, d, d).adjusted(1, 1, -1, -1));
    }
    if (r.has("strike")) {
        p.setPen(QPen(QColor(r.opt("strike").isEmpty() ? "#9a9a9a" : r.opt("strike")), side * 0.08, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(QPointF(side * 0.18, side * 0.82), QPointF(side * 0.82, side * 0.18));
    }
}

// Draws what the shape asks for and then the decorations on top. A null image means failure, with
// the reason in *error. For splash, credits and slide the glyph cell holds text and not a glyph
// name.
QImage drawIcon(const Row &r, QString *error)
{
    QImage img(r.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, and many shapes leave part of the image
    // unpainted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QSizeF s = r.size;
    const qreal side = qMin(s.width(), s.height());
    bool ok = true;

    if (r.shape == "plain") {
        // Options give padding in percent, innerBox takes a fraction: the default of 12 leaves a
        // glyph square of 76 percent of the shorter side.
        ok = drawGlyphOrText(p, r, innerBox(s, r.num("pad", 12) / 100.0), r.fg, r.bg);
    } else if (r.shape == "circle" || r.shape == "rounded" || r.shape == "square") {
        p.setPen(r.has("border") ? QPen(QColor(r.opt("border")), qMax(1.0, side * 0.05)) : QPen(Qt::NoPen));
        p.setBrush(r.bg);
        // The margin leaves room for half of the outline's width on circles and rounded boxes. A
        // square ignores this box and fills the whole image.
        const QRectF box = innerBox(s, 0.03);
        if (r.shape == "circle")
            p.drawEllipse(box);
        else if (r.shape == "rounded")
            p.drawRoundedRect(box, side * 0.2, side * 0.2);
        else
            p.drawRect(QRectF(QPointF(0, 0), s));
        ok = drawGlyphOrText(p, r, innerBox(s, r.num("pad", 24) / 100.0), r.fg, r.bg);
    } else if (r.shape == "swatch") {
        // Colour choice: a disc of the colour, ringed when chosen. "pad" and
        // "ring" place the disc and the ring (percent of the side), so that a
        // ringed swatch can fit the height of the button that shows it.
        const QRectF box = innerBox(s, r.num("pad", 20) / 100.0);
        // With the defaults and a side of 100, the ring has radius 40 and width 7, so it covers
        // 36.5 to 43.5. The disc with its outline ends at 31.5, which leaves a gap of 5.
        if (r.has("on")) {
            p.setPen(QPen(r.bg, side * r.num("ringwidth", 7) / 100.0));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(innerBox(s, r.num("ring", 10) / 100.0));
        }
        p.setPen(QPen(QColor(255, 255, 255, 200), qMax(1.0, side * 0.03)));
        p.setBrush(r.fg);
        p.drawEllipse(box);
    } else if (r.shape == "pill") {
        p.setPen(QPen(Qt::white, qMax(1.0, side * 0.06)));
        p.setBrush(r.bg);
        const QRectF box = QRectF(QPointF(0, 0), s).adjusted(2, 2, -2, -2);
        // A radius of half the height turns both ends into half circles.
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        ok = drawGlyphOrText(p, r, innerBox(s, 0.25), r.fg, r.bg);
    } else if (r.shape == "gradient" && r.has("corner")) {
        // From fg in the top left corner to bg along a quarter circle that
        // meets the nearer far edge: the right and bottom edges are bg
        // throughout, so the picture blends into a ground of that colour.
        QRadialGradient g(QPointF(0, 0), qMin(s.width(), s.height()));
        // Past the radius the gradient goes on in its last colour. At 800 x 600 the radius is 600,
        // so the right edge, at 800 or more from the corner, and the bottom edge, at 600 or more,
        // come out in bg.
        g.setColorAt(0, r.fg);
        g.setColorAt(1, r.bg);
        p.fillRect(QRectF(QPointF(0, 0), s), g);
    } else if (r.shape == "gradient") {
        // The end point differs from the start on one axis: downwards by default, to the right
        // with the horizontal option.
        QLinearGradient g(0, 0, r.has("horizontal") ? s.width() : 0, r.has("horizontal") ? 0 : s.height());
        g.setColorAt(0, r.fg);
        g.setColorAt(1, r.bg);
        p.fillRect(QRectF(QPointF(0, 0), s), g);
    } else if (r.shape == "pattern") {
        p.fillRect(QRectF(QPointF(0, 0), s), r.bg);
        p.setPen(QPen(r.fg, 1));
        // Lines rise at 45 degrees from the bottom edge and move right by the height on their way
        // up. Starting at minus the height therefore covers the upper left part too: at height 20
        // the first line ends in the corner (0, 0).
        for (int k = -int(s.height()); k < int(s.width()); k += int(r.num("step", 6)))
            p.drawLine(QPointF(k, s.height()), QPointF(k + s.height(), 0));
    } else if (r.shape == "photo") {
        p.setPen(Qt::NoPen);
        p.setBrush(r.bg);
        p.drawEllipse(innerBox(s, 0.02));
        QPainterPath clip;
        clip.addEllipse(innerBox(s, 0.02));
        // Cuts the figure off at the edge of the disc, where its square would otherwise stick out.
        p.setClipPath(clip);
        ok = Glyphs::draw(p, "user", innerBox(s, 0.14), glyphOptions(r, r.fg, r.bg));
    } else if (r.shape == "picture") {
        // Placeholder picture: a framed landscape on a light ground.
        p.fillRect(QRectF(QPointF(0, 0), s), r.bg);
        ok = Glyphs::draw(p, "picture", innerBox(s, 0.2), glyphOptions(r, r.fg, r.bg));
    } else if (r.shape == "splash" && s.width() > 3 * s.height()) {
        // A wide logo: the mark on the left, the name beside it.
        const qreal h = s.height();
        ok = Glyphs::draw(p, "logo", QRectF(h * 0.05, h * 0.05, h * 0.9, h * 0.9), glyphOptions(r, r.fg, r.bg));
        Row t = r;
        t.opts.insert("font", "sansbold");
        // In a 400 x 100 logo the mark covers x 5 to 95 and the name has 120 to 390, which leaves
        // a margin of 10 on the right.
        drawText(p, t, r.glyph, QRectF(h * 1.2, h * 0.1, s.width() - h * 1.3, h * 0.8), r.fg);
    } else if (r.shape == "splash") {
        // At 600 x 400 the side is 400: the mark is 240 square from y 32 to 272, and the name gets
        // the strip from 288 to 368.
        Glyphs::draw(p, "logo", QRectF(s.width() / 2 - side * 0.3, side * 0.08, side * 0.6, side * 0.6),
                     glyphOptions(r, r.fg, r.bg));
        Row t = r;
        t.opts.insert("font", "sansbold");
        drawText(p, t, r.glyph, QRectF(0, side * 0.72, s.width(), side * 0.2), r.fg);
    } else if (r.shape == "credits") {
        p.fillRect(QRectF(QPointF(0, 0), s), r.bg);
        Glyphs::draw(p, "logo", QRectF(s.width() / 2 - 60, 30, 120, 120), glyphOptions(r, r.fg, r.bg));
        const QStringList lines = r.glyph.split('|');
        // Positions here are fixed pixels. The mark ends at y 150 and the heading starts at 170,
        // then further lines follow at 218, 252, 286. Lines that pass the bottom of the image are
        // cut off, so a longer text needs a taller size in the table.
        qreal y = 170;
        for (int i = 0; i < lines.size(); ++i) {
            Row t = r;
            t.opts.insert("font", i == 0 ? "sansbold" : "sans");
            const qreal h = i == 0 ? 36 : 22;
            drawText(p, t, lines.at(i), QRectF(20, y, s.width() - 40, h), i == 0 ? r.fg : QColor("#3f3f3f"));
            y += h + 12;
        }
    } else if (r.shape == "slide") {
        // A voice-tutorial slide: a window mock-up with a caption.
        p.fillRect(QRectF(QPointF(0, 0), s), r.bg);
        const QStringList lines = r.glyph.split('|');
        // Step 0, also the default, is the title slide with a line of text for each part of the
        // cell. Other steps show the window, and their caption uses the first part alone.
        const int step = int(r.num("step", 0));
        Row t = r;
        if (step == 0) {
            Glyphs::draw(p, "speaker", QRectF(s.width() / 2 - 80, 90, 160, 160), glyphOptions(r, r.fg, r.bg));
            for (int i = 0; i < lines.size(); ++i) {
                t.opts.insert("font", i == 0 ? "sansbold" : "sans");
                drawText(p, t, lines.at(i), QRectF(40, 290 + i * 70, s.width() - 80, i == 0 ? 56 : 40),
                         i == 0 ? r.fg : QColor("#3f3f3f"));
            }
        } else {
            const QRectF win(80, 60, s.width() - 160, 380);
            p.setPen(QPen(QColor("#b8b8b8"), 2));
            p.setBrush(QColor("#f4f4f4"));
            p.drawRoundedRect(win, 10, 10);
            p.setBrush(QColor("#dcdcdc"));
            p.drawRoundedRect(QRectF(win.left(), win.top(), win.width(), 36), 10, 10);
            for (int k = 0; k < 3; ++k) {
                p.setBrush(QColor(k == 0 ? "#ec5f57" : k == 1 ? "#f4bf4f" : "#61c354"));
                p.setPen(Qt::NoPen);
                p.drawEllipse(QPointF(win.left() + 22 + k * 22, win.top() + 18), 7, 7);
            }
            // Voice list, one row highlighted for the step.
            for (int k = 0; k < 5; ++k) {
                const QRectF row(win.left() + 40, win.top() + 70 + k * 56, win.width() - 80, 44);
                // Steps count from 1 and rows from 0: step 2 highlights the second row. There are
                // five rows, so a step above 5 highlights none.
                const bool hot = (k == step - 1);
                p.setPen(QPen(QColor(hot ? "#2f9be0" : "#cfcfcf"), hot ? 3 : 1));
                p.setBrush(QColor(hot ? "#e3f1fb" : "#ffffff"));
                p.drawRoundedRect(row, 6, 6);
                p.setPen(QPen(QColor("#9a9a9a"), 2));
                // At step 1 the row is highlighted with its box still empty; from step 2 on the
                // highlighted row has a filled box.
                p.setBrush(hot && step >= 2 ? QColor("#2f9be0") : QColor("#ffffff"));
                p.drawRect(QRectF(row.left() + 12, row.top() + 12, 20, 20));
                p.setPen(QPen(QColor("#b0b0b0"), 8, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(row.left() + 52, row.center().y()),
                           QPointF(row.left() + 52 + 140 + 40 * (k % 3), row.center().y()));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(r.fg);
            p.drawRoundedRect(QRectF(40, 470, s.width() - 80, 100), 12, 12);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(90, 520), 26, 26);
            t.opts.insert("font", "sansbold");
            // The box is the square around the disc: centre (90, 520) and radius 26 give 64, 494
            // and a side of 52. The number is drawn before textscale is changed for the caption,
            // so it keeps the row's own scale.
            drawText(p, t, QString::number(step), QRectF(64, 494, 52, 52), r.fg);
            t.opts.insert("font", "sans");
            t.opts.insert("textscale", "0.5");
            drawText(p, t, lines.value(0), QRectF(130, 480, s.width() - 190, 80), Qt::white);
        }
    } else if (r.shape == "bar") {
        // Tool-bar background: a dark strip with a light top edge.
        QLinearGradient g(0, 0, 0, s.height());
        g.setColorAt(0, r.fg);
        g.setColorAt(1, r.bg);
        p.fillRect(QRectF(QPointF(0, 0), s), g);
        // Painted after the gradient, which would otherwise cover this one-pixel line.
        p.fillRect(QRectF(0, 0, s.width(), 1), QColor(255, 255, 255, 60));
    } else if (r.shape == "blank") {
        // Fully transparent.
    } else {
        *error = QStringLiteral("unknown shape \"%1\"").arg(r.shape);
        return QImage();
    }
    if (!ok) {
        *error = QStringLiteral("unknown glyph \"%1\"").arg(r.glyph);
        return QImage();
    }
    // Comes last so that the marks lie over the glyph. A blank shape gets them too, which allows
    // an icon made of a mark alone.
    drawDecorations(p, r);
    p.end();
    return img;
}

// Draws the frames of a GIF, whose shape names differ from those of drawIcon, apart from "still",
// which hands over to it. An empty list tells writeRow that the drawing failed.
QList<QImage> drawAnimation(const Row &r, QString *error)
{
    QList<QImage> frames;
    const int n = int(r.num("frames", 12));
    for (int i = 0; i < n; ++i) {
        QImage img(r.size, QImage::Format_ARGB32_Premultiplied);
        img.fill(r.bg);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QSizeF s = r.size;
        const QRectF box = innerBox(s, r.num("pad", 6) / 100.0);
        Glyphs::Options o;
        o.fg = r.fg;
        o.bg = r.bg.alpha() == 0 ? QColor(Qt::white) : r.bg;
        o.stroke = r.num("stroke", 9);
        p.translate(s.width() / 2, s.height() / 2);
        if (r.shape == "spinner") {
            // The origin was moved to the centre above, so the turn goes around the centre, and
            // the next line moves the origin back. With 12 frames the angles run from 0 to 330 in
            // steps of 30, so the jump back to the first frame is one more equal step.
            p.rotate(i * 360.0 / n);
            p.translate(-s.width() / 2, -s.height() / 2);
            Glyphs::draw(p, "spinner", box, o);
        } else if (r.shape == "cloudsync") {
            p.translate(-s.width() / 2, -s.height() / 2);
            Glyphs::draw(p, "cloud", box, o);
            Glyphs::Options a = o;
            // The arrows take the background colour, so they look cut out of the cloud.
            a.fg = o.bg;
            // Puts the origin inside the cloud, a little below its middle, so that the arrows turn
            // around that point while the cloud stands still. The arrows' box is centred on the
            // origin for the same reason.
            p.translate(box.left() + box.width() * 0.5, box.top() + box.height() * 0.58);
            p.rotate(i * 360.0 / n);
            const qreal g = box.width() * 0.42;
            Glyphs::draw(p, "sync-arrows", QRectF(-g / 2, -g / 2, g, g), a);
        } else if (r.shape == "still") {
            p.translate(-s.width() / 2, -s.height() / 2);
            p.end();
            Row copy = r;
            // A still GIF is one drawIcon image. The of option names the shape, and the glyph,
            // colours and other options stay those of the row. It returns in the first pass,
            // whatever number of frames is set.
            copy.shape = r.opt("of", "blank");
            const QImage one = drawIcon(copy, error);
            if (one.isNull())
                return {};
            frames << one;
            return frames;
        } else {
            *error = QStringLiteral("unknown animation \"%1\"").arg(r.shape);
            return {};
        }
        p.end();
        frames << img;
    }
    return frames;
}

// Draws one row and saves it under the output folder, making subfolders as needed. The extension
// picks both the drawing function and the file format, so a shape such as spinner works for a gif
// and is unknown for a png.
bool writeRow(const Row &r, const QString &outDir, QString *error)
{
    const QString target = outDir + "/" + r.path;
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString ext = QFileInfo(r.path).suffix().toLower();
    if (ext == "gif") {
        const QList<QImage> frames = drawAnimation(r, error);
        if (frames.isEmpty())
            return false;
        if (!ImageWriters::writeGif(target, frames, int(r.num("delay", 8)))) {
            *error = "cannot write " + target;
            return false;
        }
        return true;
    }
    const QImage img = drawIcon(r, error);
    if (img.isNull())
        return false;
    bool written = false;
    if (ext == "png")
        written = img.save(target, "PNG");
    else if (ext == "jpeg" || ext == "jpg")
        written = img.convertToFormat(QImage::Format_RGB32).save(target, "JPEG", 90);
    else if (ext == "icns")
        written = ImageWriters::writeIcns(target, img);
    else {
        *error = "unknown file type " + ext;
        // Reached after the drawing but before anything is saved, so an unknown extension leaves
        // no file behind.
        return false;
    }
    if (!written)
        *error = "cannot write " + target;
    return written;
}

// The paths of a list file: one a line, blank lines and '#' comments skipped.
bool readList(const QString &path, QStringList *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Trimmed before the test, so an indented '#' line is a comment as well.
        if (!line.isEmpty() && !line.startsWith('#'))
            *out << line;
    }
    return true;
}

// Lists the rows under the prefix "/", with the table path as alias, so icons/a.png is found at
// :/icons/a.png wherever the output folder lies. QSaveFile replaces the old file on commit, so a
// failed run leaves the old one in place.
bool writeQrc(const QString &path, const QString &outDir, const QList<Row> &rows)
{
    QSaveFile qrc(path);
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "iconmaker: cannot write %s\n", qPrintable(path));
        return false;
    }
    QTextStream out(&qrc);
    out.setCodec("UTF-8");
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const Row &r : rows)
        out << "  <file alias=\"" << r.path << "\">" << outDir << "/" << r.path << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    // The stream has a buffer of its own, which must reach the file before the commit.
    out.flush();
    return qrc.commit();
}

// Accepts "48" for a square and "48x32" for width and height, each from 1 to 4096. On failure *out
// stays as it was.
bool parseSize(const QString &s, QSize *out)
{
    const QStringList parts = s.trimmed().split('x');
    bool ok1 = false;
    bool ok2 = false;
    const int w = parts.value(0).toInt(&ok1);
    const int h = parts.size() > 1 ? parts.value(1).toInt(&ok2) : w;
    // With a single number there is no second conversion to set ok2, so it follows the first.
    if (parts.size() == 1)
        ok2 = ok1;
    if (!ok1 || !ok2 || w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return false;
    *out = QSize(w, h);
    return true;
}

} // namespace

// Reads the whole table, then draws, then writes the lists. Faulty rows are reported and counted
// while the work goes on, so one run shows as many errors as it can. Returns 2 for wrong usage and
// 1 for failures.
int main(int argc, char **argv)
{
    // Has to be set before the application object exists, because Qt chooses its platform there.
    // It lets the tool run without a display, and a value set by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 6) {
        std::fprintf(stderr, "usage: iconmaker <table.csv> <output folder> <qrc file> [<list> <list qrc file>]\n");
        return 2;
    }
    QFile table(args.at(1));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "iconmaker: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // Paths in a .qrc are taken relative to that file, so an absolute folder keeps them valid
    // wherever the .qrc is written.
    const QString outDir = QDir(args.at(2)).absolutePath();
    QList<Row> rows;
    QSet<QString> seen;
    QTextStream in(&table);
    in.setCodec("UTF-8");
    int lineNo = 0;
    int failures = 0;
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Counts skipped lines too, so that messages give the line number of the table file.
        ++lineNo;
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // The first line that is neither blank nor a comment holds the column names and is dropped
        // unchecked.
        if (header) {
            header = false;
            continue;
        }
        const QStringList f = splitCsvLine(line);
        Row r;
        r.line = lineNo;
        // value() gives an empty string for a missing column, so a short row needs no check here:
        // trailing columns such as options may be left out.
        r.path = f.value(0).trimmed();
        r.shape = f.value(2).trimmed();
        r.glyph = f.value(3).trimmed();
        r.fg = parseColour(f.value(4));
        r.bg = parseColour(f.value(5));
        for (const QString &o : f.value(6).split(';', Qt::SkipEmptyParts)) {
            // Splits at the first '=', so a value may contain more of them. When a key occurs
            // twice, the later value replaces the earlier one.
            const int eq = o.indexOf('=');
            if (eq < 0)
                r.opts.insert(o.trimmed(), QString());
            else
                r.opts.insert(o.left(eq).trimmed(), o.mid(eq + 1).trimmed());
        }
        // The path is joined to the output folder as it stands, so a leading slash or ".." is
        // refused. The test looks for two dots anywhere, which also refuses a name like a..b.png.
        if (r.path.isEmpty() || r.path.startsWith('/') || r.path.contains("..") || !parseSize(f.value(1), &r.size)) {
            std::fprintf(stderr, "iconmaker: line %d: bad path or size\n", lineNo);
            ++failures;
            continue;
        }
        // A second row for the same path would overwrite the first file and repeat its alias. The
        // first row is kept and the run still counts as failed.
        if (seen.contains(r.path)) {
            std::fprintf(stderr, "iconmaker: line %d: %s listed twice\n", lineNo, qPrintable(r.path));
            ++failures;
            continue;
        }
        seen.insert(r.path);
        rows << r;
    }

    for (const Row &r : rows) {
        QString error;
        if (!writeRow(r, outDir, &error)) {
            std::fprintf(stderr, "iconmaker: line %d (%s): %s\n", r.line, qPrintable(r.path), qPrintable(error));
            ++failures;
        }
    }

    // A listed path that the table does not hold is an error: the list
    // follows the table, not the other way round.
    QSet<QString> listed;
    if (args.size() == 6) {
        QStringList paths;
        if (!readList(args.at(4), &paths)) {
            std::fprintf(stderr, "iconmaker: cannot read %s\n", qPrintable(args.at(4)));
            return 1;
        }
        for (const QString &p : qAsConst(paths)) {
            if (!seen.contains(p)) {
                std::fprintf(stderr, "iconmaker: %s: %s is not in the table\n", qPrintable(args.at(4)), qPrintable(p));
                ++failures;
            }
            listed.insert(p);
        }
    }
    // Stops before either .qrc is touched, so the old lists stay after a failure. Images drawn up
    // to this point are already on disk.
    if (failures)
        return 1;

    QList<Row> rest;
    QList<Row> first;
    // Without a list the set is empty and the rows go to the first .qrc. Both lists keep the order
    // of the table, not that of the list file.
    for (const Row &r : qAsConst(rows))
        (listed.contains(r.path) ? first : rest) << r;
    if (!writeQrc(args.at(3), outDir, rest))
        return 1;
    if (args.size() == 6 && !writeQrc(args.at(5), outDir, first))
        return 1;
    // Without a list the second number is 0.
    std::printf("iconmaker: %d files, %d of them listed\n", int(rows.size()), int(first.size()));
    return 0;
}
