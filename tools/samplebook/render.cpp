/*
 * Draws the sample pages and makes the media files that go with them: photographs, PDFs, sounds,
 * films and icons. paintPage does the drawing for both pagePdfFor and renderPage, so the PDF and
 * the bitmap of a page come from the same code in the same point coordinates. makeFile turns a
 * recipe into bytes through the generator for its kind. Pictures and sounds take their variety
 * from an Rng started with the caller's seed, so adding, removing or moving a draw changes
 * everything drawn after it. Each PDF is written while a FixedHashSeed is alive and then passes
 * through stablePdf, which together keep its bytes from changing between runs.
 */
#include "book.h"
#include "fonts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QtEndian>
#include <QtMath>

#include <functional>

namespace SampleBook {
namespace Detail {

namespace {

QColor ink() { return QColor(0x22, 0x22, 0x22); }

// Images carry the screen's resolution by default, which differs between
// processes; every image here says 72 dpi.
QImage newImage(QSize size, QImage::Format format)
{
    // The pixels are not initialised here, so the caller has to fill the whole image before
    // drawing on it.
    QImage img(size, format);
    // 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835.
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    return img;
}

QColor tint(const QColor &c, double amount) // amount 0: c, 1: white
{
    // Each channel moves the given share of its way to 255. A red of 100 with amount 0.4 becomes
    // 100 + 155 * 0.4 = 162.
    return QColor(int(c.red() + (255 - c.red()) * amount), int(c.green() + (255 - c.green()) * amount),
                  int(c.blue() + (255 - c.blue()) * amount));
}

// Draws lines that are already broken and placed: each baseline is the left end of its text, and
// nothing wraps here. Font and pen are the caller's to set beforehand.
void drawLines(QPainter &p, const QList<Line> &lines)
{
    for (const Line &l : lines)
        p.drawText(l.baseline, l.text);
}

// Paints one figure inside r, with the style choosing the drawing and any number outside 0 to 3
// giving a photograph. Clip, pen and brush are undone at the end, but the pen and empty brush of
// the frame stay set on the painter.
void paintFigure(QPainter &p, const QRectF &r, int style, quint32 seed, const QColor &accent)
{
    Rng rng(seed);
    p.save();
    // Shapes may run over the edge of the figure, as the last hill does; the clip cuts them off.
    p.setClipRect(r);
    p.setPen(Qt::NoPen);
    switch (style) {
    case 0: { // landscape
        QLinearGradient sky(r.topLeft(), r.bottomLeft());
        sky.setColorAt(0, tint(accent, 0.35));
        sky.setColorAt(1, tint(accent, 0.9));
        p.fillRect(r, sky);
        p.setBrush(QColor(0xff, 0xd2, 0x4a));
        p.drawEllipse(QPointF(r.left() + r.width() * (0.6 + 0.3 * rng.unit()), r.top() + r.height() * 0.25),
                      r.height() * 0.09, r.height() * 0.09);
        const QColor greens[3] = {QColor(0x7c, 0xb3, 0x42), QColor(0x55, 0x8b, 0x2f), QColor(0x33, 0x69, 0x1e)};
        // Three hills from back to front, with base lines at 0.55, 0.68 and 0.81 of the height, so
        // that each nearer one covers the foot of the one behind.
        for (int h = 0; h < 3; ++h) {
            QPainterPath path;
            const double base = r.top() + r.height() * (0.55 + 0.13 * h);
            path.moveTo(r.left(), r.bottom());
            path.lineTo(r.left(), base);
            double x = r.left();
            // Adds humps of uneven width until the right edge is reached. The last one usually
            // ends beyond it, and the path then comes back to the bottom right corner.
            while (x < r.right()) {
                const double step = r.width() * (0.2 + 0.15 * rng.unit());
                path.quadTo(x + step / 2, base - r.height() * (0.05 + 0.12 * rng.unit()), x + step, base);
                x += step;
            }
            path.lineTo(r.right(), r.bottom());
            path.closeSubpath();
            p.setBrush(greens[h]);
            p.drawPath(path);
        }
        // a tree
        const double tx = r.left() + r.width() * (0.15 + 0.2 * rng.unit());
        const double ty = r.top() + r.height() * 0.72;
        p.setBrush(QColor(0x6d, 0x4c, 0x41));
        // The trunk and the crown have fixed sizes in points; only the position of the tree
        // follows the size of the figure.
        p.drawRect(QRectF(tx - 4, ty - 30, 8, 34));
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.drawEllipse(QPointF(tx, ty - 44), 22, 26);
        break;
    }
    case 1: { // particles: solid, liquid, gas
        p.fillRect(r, tint(accent, 0.92));
        const double w = r.width() / 3;
        for (int k = 0; k < 3; ++k) {
            QRectF box(r.left() + k * w + 10, r.top() + 14, w - 20, r.height() - 28);
            p.setPen(QPen(accent.darker(120), 2));
            p.setBrush(Qt::white);
            p.drawRect(box);
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            const double d = 12;
            if (k == 0) {
                // The solid is a regular grid built from the floor up, with 13 points between
                // centres for particles 12 wide, filling a little over half of the box. It draws
                // nothing from the Rng.
                for (double y = box.bottom() - d; y > box.bottom() - box.height() * 0.55; y -= d + 1)
                    for (double x = box.left() + d; x < box.right() - d / 2; x += d + 1)
                        p.drawEllipse(QPointF(x, y), d / 2, d / 2);
            } else {
                // The liquid has 26 particles in the lower part of its box, the gas 12 spread over
                // the whole height. Centres stay 12 points away from the side walls, so no
                // particle touches them; particles may overlap each other.
                const int n = k == 1 ? 26 : 12;
                for (int i = 0; i < n; ++i) {
                    const double x = box.left() + d + rng.unit() * (box.width() - 2 * d);
                    const double y = k == 1 ? box.bottom() - d - rng.unit() * box.height() * 0.45
                                            : box.top() + d + rng.unit() * (box.height() - 2 * d);
                    p.drawEllipse(QPointF(x, y), d / 2, d / 2);
                }
            }
        }
        break;
    }
    case 2: { // bar chart
        p.fillRect(r, Qt::white);
        const QRectF plot = r.adjusted(36, 16, -16, -28);
        p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
        // Five grid lines for four equal steps, the lowest on the axis itself.
        for (int i = 0; i <= 4; ++i) {
            const double y = plot.bottom() - plot.height() * i / 4;
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        p.setPen(Qt::NoPen);
        const int bars = 6;
        const double bw = plot.width() / bars;
        for (int i = 0; i < bars; ++i) {
            // The fixed 0.2 keeps a bar visible even when the random part is near 0. Each bar
            // takes 70% of its slot, with 15% left free on both sides.
            const double h = plot.height() * (0.2 + 0.8 * rng.unit());
            p.setBrush(i % 2 ? accent : tint(accent, 0.4));
            p.drawRect(QRectF(plot.left() + i * bw + bw * 0.15, plot.bottom() - h, bw * 0.7, h));
        }
        p.setPen(QPen(ink(), 1.5));
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        p.drawLine(plot.bottomLeft(), plot.topLeft());
        break;
    }
    case 3: { // cycle diagram
        p.fillRect(r, tint(accent, 0.94));
        const QPointF c = r.center();
        const double rx = r.width() * 0.33, ry = r.height() * 0.32;
        p.setPen(QPen(accent, 4));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 4; ++i) {
            // Each arc runs from 18 to 72 degrees within its quarter. The gaps of 36 degrees this
            // leaves are centred on 0, 90, 180 and 270 degrees, where the discs are drawn below.
            // As y grows downwards, rising angles go clockwise.
            const double a0 = (i * 90 + 18) * M_PI / 180, a1 = (i * 90 + 72) * M_PI / 180;
            QPainterPath arc;
            arc.moveTo(c.x() + rx * qCos(a0), c.y() + ry * qSin(a0));
            // The control point lies at the middle angle and 1.25 times the radius out, which
            // bends the curve outwards.
            arc.quadTo(c.x() + rx * 1.25 * qCos((a0 + a1) / 2), c.y() + ry * 1.25 * qSin((a0 + a1) / 2),
                       c.x() + rx * qCos(a1), c.y() + ry * qSin(a1));
            p.drawPath(arc);
            // arrow head along the curve's direction at its end
            const QPointF ctrl(c.x() + rx * 1.25 * qCos((a0 + a1) / 2), c.y() + ry * 1.25 * qSin((a0 + a1) / 2));
            const QPointF tip(c.x() + rx * qCos(a1), c.y() + ry * qSin(a1));
            // A quadratic curve arrives at its end in the direction from the control point to the
            // end point, so this angle is its tangent there. The two strokes of the head lie 0.45
            // radians to either side of it.
            const double dir = qAtan2(tip.y() - ctrl.y(), tip.x() - ctrl.x());
            for (double side : {-0.45, 0.45})
                p.drawLine(tip, tip - QPointF(14 * qCos(dir + side), 14 * qSin(dir + side)));
        }
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 2;
            p.setBrush(i % 2 ? accent.darker(115) : tint(accent, 0.3));
            p.drawEllipse(QPointF(c.x() + rx * qCos(a), c.y() + ry * qSin(a)), 26, 26);
        }
        p.setBrush(QColor(0xff, 0xd2, 0x4a));
        p.drawEllipse(c, 18, 18);
        break;
    }
    default: { // a photograph
        // One and a half pixels per point, scaled into r by drawImage. The picture gets the
        // figure's seed directly; the Rng made above is not used in this case.
        const QImage img = photo(seed, QSize(int(r.width() * 1.5), int(r.height() * 1.5)), accent);
        p.drawImage(r, img);
        break;
    }
    }
    // The clip has to go before the frame is drawn, or the outer half of its line would be cut
    // off.
    p.restore();
    p.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// The PDF writer keeps its fonts in a hash and writes them in hash order,
// which changes from run to run with the process's random hash seed. While a
// page is written the seed is fixed, so that the file does not change; hashes
// made before keep their own seed.
// Writers on several threads take turns, so that each restores the seed it found.
class FixedHashSeed
{
public:
    // Waits until no other thread writes a PDF. The mutex is not recursive, so a second object on
    // the same thread while the first is alive would block forever; code called while drawing must
    // not make one.
    FixedHashSeed()
        : m_lock(&mutex())
        , m_old(qGlobalQHashSeed())
    {
        qSetGlobalQHashSeed(0);
    }
    // Qt takes 0 or -1 (a new random seed) only.
    ~FixedHashSeed() { qSetGlobalQHashSeed(m_old == 0 ? 0 : -1); }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    // The lock has to stay declared before m_old. Members are set up in this order, so the seed is
    // read only once the lock is held, and the destructor body restores the seed before the lock
    // is released.
    QMutexLocker m_lock;
    int m_old;
};

// The caller owns the writer, and buf has to outlive it, because the end of the PDF is written
// only when painting ends.
QPdfWriter *newWriter(QBuffer *buf, QSizeF size, const QString &title)
{
    auto *w = new QPdfWriter(buf);
    // At 72 dpi one painter unit is one point, so page coordinates can be used as they are.
    w->setResolution(72);
    // ExactMatch keeps the size as given instead of snapping to a standard paper size close to it.
    w->setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
    w->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    w->setTitle(title);
    w->setCreator(QStringLiteral("samplebook"));
    return w;
}

// RIFF files store numbers with the lowest byte first, whatever the machine does: 8000 is written
// as 40 1F 00 00 in hex.
void putLe32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void putLe16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

// Builds a tune of random notes, four a second, as a mono WAV file with 16-bit samples.
QByteArray wavFile(quint32 seed, double seconds)
{
    const int rate = 8000;
    const int n = int(rate * seconds);
    Rng rng(seed);
    static const double notes[] = {261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9, 523.3};
    QByteArray pcm;
    pcm.reserve(n * 2);
    const int noteLen = rate / 4;
    double freq = notes[0];
    for (int i = 0; i < n; ++i) {
        // This also holds for i = 0, so the first note is drawn as well and the starting value of
        // freq is never heard.
        if (i % noteLen == 0)
            freq = notes[rng.range(0, 7)];
        const double t = double(i % noteLen) / noteLen;
        // The volume rises during the first 5% of a note, 100 of its 2000 samples, and then falls
        // evenly to nearly 0. Without this the jump from one frequency to the next would click.
        const double env = qMin(1.0, t * 20) * (1 - t);
        const double v = 0.4 * env * qSin(2 * M_PI * freq * i / rate);
        putLe16(pcm, quint16(qint16(v * 32767)));
    }
    QByteArray b;
    b.append("RIFF");
    // The RIFF size counts all that follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data header make 36, plus the samples. One second has 16000 bytes of samples, which
    // gives 16036.
    putLe32(b, 36 + pcm.size());
    b.append("WAVEfmt ");
    putLe32(b, 16);
    putLe16(b, 1); // PCM
    putLe16(b, 1); // mono
    putLe32(b, rate);
    // Bytes per second: one channel of two bytes for each sample. It has to agree with the block
    // size and the bit depth on the next lines.
    putLe32(b, rate * 2);
    putLe16(b, 2);
    putLe16(b, 16);
    b.append("data");
    putLe32(b, pcm.size());
    b.append(pcm);
    return b;
}

// Motion-JPEG in an AVI container: every frame a JPEG, all key frames.
QByteArray aviFile(quint32 seed, QSize size, double seconds, const QColor &accent, const QString &caption)
{
    const int fps = 8;
    // At least one frame, so that a very short duration still gives a film with a picture in it.
    const int frames = qMax(1, int(seconds * fps));
    QList<QByteArray> jpegs;
    Rng rng(seed);
    const double phase = rng.unit() * 6.28;
    for (int f = 0; f < frames; ++f) {
        QImage img = newImage(size, QImage::Format_RGB32);
        img.fill(tint(accent, 0.8));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // The ball goes from 10% to 90% of the width over the film. The qMax avoids a division by
        // zero when there is a single frame.
        const double x = size.width() * (0.1 + 0.8 * f / qMax(1, frames - 1));
        const double y = size.height() * (0.5 + 0.3 * qSin(phase + f * 0.8));
        p.drawEllipse(QPointF(x, y), size.height() * 0.12, size.height() * 0.12);
        p.setPen(ink());
        p.setFont(fonts::sans(qMax(8, size.height() / 12)));
        p.drawText(QRectF(4, 4, size.width() - 8, size.height() / 4.0), Qt::AlignLeft | Qt::TextWordWrap, caption);
        p.end();
        jpegs << toJpeg(img, 80);
    }
    // The largest frame goes into both headers as the suggested buffer size for a player, so all
    // frames have to be encoded before the headers are built.
    quint32 maxFrame = 0;
    for (const QByteArray &j : jpegs)
        maxFrame = qMax(maxFrame, quint32(j.size()));

    QByteArray hdrl;
    hdrl.append("hdrl");
    hdrl.append("avih");
    putLe32(hdrl, 56);
    // Microseconds per frame, 125000 at 8 frames a second. The stream header states the same speed
    // as a rate of fps over a scale of 1, so the two must change together.
    putLe32(hdrl, 1000000 / fps);
    putLe32(hdrl, maxFrame * fps);
    putLe32(hdrl, 0);
    putLe32(hdrl, 0x10); // has index
    putLe32(hdrl, frames);
    putLe32(hdrl, 0);
    putLe32(hdrl, 1);
    putLe32(hdrl, maxFrame);
    putLe32(hdrl, size.width());
    putLe32(hdrl, size.height());
    for (int i = 0; i < 4; ++i)
        putLe32(hdrl, 0);
    QByteArray strl;
    strl.append("strl");
    strl.append("strh");
    // The length of the fields from here to the frame rectangle, which ends with the 16-bit width
    // and height. Adding or dropping a field means changing this number.
    putLe32(strl, 56);
    strl.append("vidsMJPG");
    putLe32(strl, 0);
    putLe16(strl, 0);
    putLe16(strl, 0);
    putLe32(strl, 0);
    putLe32(strl, 1);
    putLe32(strl, fps);
    putLe32(strl, 0);
    putLe32(strl, frames);
    putLe32(strl, maxFrame);
    putLe32(strl, 0xFFFFFFFFu);
    putLe32(strl, 0);
    putLe16(strl, 0);
    putLe16(strl, 0);
    putLe16(strl, quint16(size.width()));
    putLe16(strl, quint16(size.height()));
    strl.append("strf");
    // The first 40 is the length of the chunk, the second the size field with which the bitmap
    // header itself begins.
    putLe32(strl, 40);
    putLe32(strl, 40);
    putLe32(strl, size.width());
    putLe32(strl, size.height());
    putLe16(strl, 1);
    putLe16(strl, 24);
    strl.append("MJPG");
    putLe32(strl, size.width() * size.height() * 3);
    for (int i = 0; i < 4; ++i)
        putLe32(strl, 0);
    hdrl.append("LIST");
    // Each list buffer starts with its own four-letter type, which a LIST size includes, so size()
    // is the right number as it stands. The same goes for hdrl and movi below.
    putLe32(hdrl, strl.size());
    hdrl.append(strl);

    QByteArray movi;
    movi.append("movi");
    QByteArray idx;
    for (const QByteArray &j : jpegs) {
        idx.append("00dc");
        putLe32(idx, 0x10);
        // The offset is taken before the frame is appended and counts from the "movi" letters, so
        // the first frame is at 4.
        putLe32(idx, movi.size());
        putLe32(idx, j.size());
        movi.append("00dc");
        putLe32(movi, j.size());
        movi.append(j);
        // Chunks start at even offsets. The filler byte is not counted in the chunk size: a frame
        // of 1001 bytes takes 8 + 1001 + 1 = 1010, and the next one starts at 1014.
        if (j.size() % 2)
            movi.append('\0');
    }

    QByteArray body;
    body.append("AVI ");
    body.append("LIST");
    putLe32(body, hdrl.size());
    body.append(hdrl);
    body.append("LIST");
    putLe32(body, movi.size());
    body.append(movi);
    body.append("idx1");
    putLe32(body, idx.size());
    body.append(idx);
    QByteArray out("RIFF");
    putLe32(out, body.size());
    out.append(body);
    return out;
}

QByteArray textPdf(const QString &title, const QStringList &lines, const QColor &accent)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        // The order of these three objects matters. They are destroyed in reverse, so the painter
        // finishes the document first, then the writer goes, and only then does the hash seed
        // change back. The block closes before buf is read, or the PDF would be incomplete.
        FixedHashSeed fixedSeed;
        QScopedPointer<QPdfWriter> w(newWriter(&buf, QSizeF(595, 842), title));
        QPainter p(w.data());
        p.fillRect(QRectF(0, 0, 595, 842), Qt::white);
        p.fillRect(QRectF(0, 0, 595, 18), accent);
        p.setPen(accent.darker(110));
        p.setFont(fonts::sans(18, true));
        p.drawText(QRectF(56, 50, 483, 60), Qt::TextWordWrap, title);
        p.setPen(ink());
        p.setFont(fonts::serif(11));
        double y = 120;
        // Each entry wraps within 483 points, the page width less two margins of 56, and the next
        // starts 12 points below the height it really used. An entry 30 high at 120 puts the next
        // at 162.
        for (const QString &l : lines) {
            QRectF used;
            p.drawText(QRectF(56, y, 483, 200), Qt::TextWordWrap, l, &used);
            y += used.height() + 12;
        }
    }
    return stablePdf(buf.data());
}

QByteArray iconPng(QSize size, const QColor &accent)
{
    // The alpha channel keeps the corners outside the rounded square transparent.
    QImage img = newImage(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(2, 2, size.width() - 4, size.height() - 4), size.width() / 5.0, size.width() / 5.0);
    // a flask
    const double w = size.width(), h = size.height();
    // The outline is given in fractions of the width and height, so the flask scales with the
    // icon.
    QPainterPath flask;
    flask.moveTo(w * 0.42, h * 0.2);
    flask.lineTo(w * 0.58, h * 0.2);
    flask.lineTo(w * 0.58, h * 0.42);
    flask.lineTo(w * 0.78, h * 0.78);
    flask.lineTo(w * 0.22, h * 0.78);
    flask.lineTo(w * 0.42, h * 0.42);
    flask.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(flask);
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

} // namespace

// Tells whether a GUI application exists; a plain QCoreApplication, or none at all, gives false.
bool haveGuiApp() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

// Makes a picture that passes for a photograph: a gradient as background, soft coloured spots over
// it and noise on top. The noise takes one draw per pixel, so the same seed at another size gives
// other grain.
QImage photo(quint32 seed, QSize size, QColor accent)
{
    Rng rng(seed);
    QImage img = newImage(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, tint(accent, 0.2));
    g.setColorAt(0.6, tint(accent, 0.75));
    g.setColorAt(1, QColor(0x6d, 0x8b, 0x3a));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // Each spot is painted over the whole image, but its gradient has faded to nothing at its
    // radius, so the rest stays unchanged.
    for (int i = 0; i < 14; ++i) {
        QRadialGradient rg(QPointF(rng.unit() * size.width(), rng.unit() * size.height()),
                           size.height() * (0.08 + 0.25 * rng.unit()));
        QColor c = QColor::fromHsv(rng.range(0, 359), rng.range(60, 200), rng.range(150, 255));
        rg.setColorAt(0, QColor(c.red(), c.green(), c.blue(), 170));
        rg.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
        p.setBrush(rg);
        p.drawRect(img.rect());
    }
    // The painter has to be finished before the pixels are changed directly below.
    p.end();
    // grain, so that the JPEG looks like a photograph and not a drawing
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Remainders of 0 to 16 become -8 to 8. All three channels get the same shift, so the
            // grain changes the brightness and hardly the hue; qBound stops 250 + 8 at 255 instead
            // of letting it wrap.
            const int d = int(rng.next() % 17) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
        }
    }
    return img;
}

// Draws a whole page in points with the origin at the top left. The painter must already map one
// unit to one point, as newWriter does with its resolution and renderPage with its scale.
void paintPage(QPainter &p, const PageModel &page, const Book &book)
{
    Q_UNUSED(book);
    const double w = page.size.width(), h = page.size.height();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(QRectF(0, 0, w, h), Qt::white);

    if (!page.header.isEmpty()) {
        p.setFont(fonts::sans(8));
        p.setPen(QColor(0x77, 0x77, 0x77));
        p.drawText(QPointF(56, 38), page.header);
        p.setPen(QPen(page.accent, 1.2));
        p.drawLine(QPointF(56, 46), QPointF(w - 56, 46));
    }
    p.fillRect(QRectF(0, h - 14, w, 14), tint(page.accent, 0.55));
    p.setFont(fonts::sans(9, true));
    p.setPen(ink());
    p.drawText(QRectF(0, h - 42, w, 20), Qt::AlignHCenter | Qt::AlignVCenter, page.label);

    // Writing lines every 24 points, ending above the page label. They come before the blocks, so
    // that text and figures lie on top.
    if (page.lined) {
        p.setPen(QPen(QColor(0xc8, 0xd6, 0xe5), 0.8));
        for (double y = 150; y < h - 70; y += 24)
            p.drawLine(QPointF(56, y), QPointF(w - 56, y));
    }

    for (const Block &b : page.blocks) {
        // The same function gives the font for every block of a kind, so text placed with it keeps
        // its measured width here.
        const QFont f = blockFont(b.kind, b.level);
        p.setFont(f);
        switch (b.kind) {
        case BlockKind::Spacer:
            break;
        case BlockKind::Figure:
            paintFigure(p, b.rect, b.figureStyle, b.figureSeed, page.accent);
            break;
        case BlockKind::Title:
        case BlockKind::Heading:
        case BlockKind::ChapterNumber:
            p.setPen(page.accent.darker(110));
            drawLines(p, b.lines);
            break;
        case BlockKind::Caption:
        case BlockKind::Subtitle:
            p.setPen(QColor(0x55, 0x55, 0x55));
            drawLines(p, b.lines);
            break;
        case BlockKind::Box:
            p.setPen(QPen(page.accent, 1));
            p.setBrush(tint(page.accent, 0.88));
            // The frame fills its background, so it has to come before both texts. The title
            // changes the font, and the block's own is set again for the body.
            p.drawRoundedRect(b.rect, 6, 6);
            p.setFont(fonts::boxTitle());
            p.setPen(page.accent.darker(120));
            drawLines(p, b.lines2);
            p.setFont(f);
            p.setPen(ink());
            drawLines(p, b.lines);
            break;
        case BlockKind::TocLine: {
            p.setPen(ink());
            drawLines(p, b.lines);
            drawLines(p, b.lines2);
            if (!b.lines.isEmpty() && !b.lines2.isEmpty()) {
                QFontMetricsF fm(f);
                // The dotted line fills the space between the two texts, starting 6 points after
                // the first and stopping 6 before the second. It needs both, hence the check.
                const double x0 = b.lines.first().baseline.x() + fm.horizontalAdvance(b.lines.first().text) + 6;
                const double x1 = b.lines2.first().baseline.x() - 6;
                p.setPen(QPen(QColor(0xaa, 0xaa, 0xaa), 1, Qt::DotLine));
                p.drawLine(QPointF(x0, b.lines.first().baseline.y()), QPointF(x1, b.lines.first().baseline.y()));
            }
            break;
        }
        case BlockKind::Glossary:
            p.setPen(page.accent.darker(110));
            drawLines(p, b.lines);
            // The term is in the block's bold font, the definition in that of a plain paragraph.
            p.setFont(blockFont(BlockKind::Paragraph, 0));
            p.setPen(ink());
            drawLines(p, b.lines2);
            break;
        case BlockKind::Exercise:
            p.setPen(ink());
            drawLines(p, b.lines);
            p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 0.8));
            // The line for the answer lies 16 points below the block's rectangle, so whatever
            // follows on the page has to leave that room free.
            p.drawLine(QPointF(b.rect.left() + 14, b.rect.bottom() + 16),
                       QPointF(b.rect.right(), b.rect.bottom() + 16));
            break;
        default:
            p.setPen(ink());
            drawLines(p, b.lines);
            break;
        }
    }
    // Small markers where the page's extras are, as printed books show them.
    for (const AreaModel &a : book.areas) {
        // Only icons on this page that belong to no group and are at most 40 points wide get a
        // marker.
        if (a.pageId != page.id || a.viewMode != QLatin1String("icon") || a.groupId != 0 || a.rect.width() > 40)
            continue;
        // Teacher contents and 360° photos have no icon on a student's page:
        // a marker there would stand empty.
        if (a.restricted == QLatin1String("true") || a.extraType == QLatin1String("photo360"))
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(tint(page.accent, 0.7));
        // The marker stays 2 points inside the area on each side: an area 24 wide gets a radius of
        // 10.
        p.drawEllipse(a.rect.center(), a.rect.width() / 2 - 2, a.rect.height() / 2 - 2);
    }
}

// Makes a PDF with this single page. The objects in the block follow the same order as in textPdf,
// for the same reason.
QByteArray pagePdfFor(const PageModel &page, const Book &book)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        FixedHashSeed fixedSeed;
        QScopedPointer<QPdfWriter> w(newWriter(&buf, page.size, book.title + QStringLiteral(" - ") + page.label));
        QPainter p(w.data());
        paintPage(p, page, book);
    }
    return stablePdf(buf.data());
}

// Draws the page as a bitmap with scale pixels per point, and at least one pixel each way.
QImage renderPage(const PageModel &page, const Book &book, double scale)
{
    QImage img =
        newImage(QSize(qMax(1, qRound(page.size.width() * scale)), qMax(1, qRound(page.size.height() * scale))),
                 QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The factor comes from the rounded image size and not from scale, so the page fills the image
    // to its edges. A width of 595 at 0.5 gives 298 pixels and a factor of 298 / 595.
    p.scale(double(img.width()) / page.size.width(), double(img.height()) / page.size.height());
    paintPage(p, page, book);
    return img;
}

QByteArray toJpeg(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "JPEG", quality);
    return out;
}

// Each kind reads only some fields of the recipe: a sound needs seed and seconds, an icon size and
// colour, and a text is returned as it is.
QByteArray makeFile(const FileRecipe &r)
{
    switch (r.kind) {
    case FileRecipe::Photo:
        return toJpeg(photo(r.seed, r.size, r.color));
    case FileRecipe::Pdf:
        return textPdf(QString::fromUtf8(r.text), r.lines, r.color);
    case FileRecipe::Wav:
        return wavFile(r.seed, r.seconds);
    case FileRecipe::Avi:
        return aviFile(r.seed, r.size, r.seconds, r.color, QString::fromUtf8(r.text));
    case FileRecipe::Icon:
        return iconPng(r.size, r.color);
    case FileRecipe::Text:
        return r.text;
    }
    // Reached only with a value outside the listed kinds. Without a default case, compilers can
    // warn when a new kind is not handled above.
    return QByteArray();
}

// The PDF writer stamps the time of writing and a random document id into
// every file. Overwrite them in place (same length, so the cross-reference
// offsets stay right) to make the pages depend on their content only.
QByteArray stablePdf(QByteArray pdf)
{
    static const QRegularExpression date(QStringLiteral("D:\\d{14}"));
    static const QRegularExpression isoDate(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"));
    static const QRegularExpression uuid(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    static const QRegularExpression zone(QStringLiteral("(D:20170315102030)([-+Z])(\\d\\d)'(\\d\\d)'"));
    static const QRegularExpression idArray(QStringLiteral("/ID \\[<([0-9a-fA-F]+)> <([0-9a-fA-F]+)>\\]"));
    // Work on Latin-1 text: one character per byte, so lengths are kept.
    QString s = QString::fromLatin1(pdf.constData(), pdf.size());
    // Replaces every match of re in s by what f returns for it. The text between matches is copied
    // unchanged, and s is assigned only after the loop. Each f has to return as many characters as
    // it was given, or the offsets in the file would be wrong.
    auto replaceAll = [&s](const QRegularExpression &re,
                           const std::function<QString(const QRegularExpressionMatch &)> &f) {
        QString out;
        int last = 0;
        auto it = re.globalMatch(s);
        while (it.hasNext()) {
            const auto m = it.next();
            out += s.midRef(last, m.capturedStart() - last);
            QString rep = f(m);
            out += rep;
            last = m.capturedEnd();
        }
        out += s.midRef(last);
        s = out;
    };
    replaceAll(date, [](const QRegularExpressionMatch &) { return QStringLiteral("D:20170315102030"); });
    // This has to come after the dates, because its pattern looks for the fixed date they have
    // just received. D:20170315102030+02'00' becomes D:20170315102030+00'00', with the sign kept.
    replaceAll(zone, [](const QRegularExpressionMatch &m) {
        return m.captured(1) + m.captured(2) + QStringLiteral("00'00'");
    });
    replaceAll(isoDate, [](const QRegularExpressionMatch &) { return QStringLiteral("2017-03-15T10:20:30"); });
    replaceAll(uuid,
               [](const QRegularExpressionMatch &) { return QStringLiteral("00000000-0000-4000-8000-000000000000"); });
    // The two ids become zeros, as many as each had digits, so their length does not matter here.
    replaceAll(idArray, [](const QRegularExpressionMatch &m) {
        return QStringLiteral("/ID [<%1> <%2>]")
            .arg(QString(m.captured(1).size(), QLatin1Char('0')), QString(m.captured(2).size(), QLatin1Char('0')));
    });
    return s.toLatin1();
}

} // namespace Detail

QByteArray pagePdf(QSizeF points, QColor fill, const QString &text)
{
    // An empty result stands for failure, which save() in main.cpp reports as such.
    if (!Detail::haveGuiApp() || points.width() <= 0 || points.height() <= 0)
        return QByteArray();
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        Detail::FixedHashSeed fixedSeed;
        QScopedPointer<QPdfWriter> w(Detail::newWriter(&buf, points, text.isEmpty() ? QStringLiteral("page") : text));
        QPainter p(w.data());
        p.fillRect(QRectF(QPointF(0, 0), points), fill);
        if (!text.isEmpty()) {
            // Picks the text colour that stands out from the fill: black on light colours, white
            // on the others. Pure red is not above 128 and gets white.
            p.setPen(fill.lightness() > 128 ? Qt::black : Qt::white);
            // The text size follows the page height but is never below 8: a page 842 high gets 28.
            p.setFont(Detail::fonts::sans(qMax(8, int(points.height() / 30))));
            p.drawText(QRectF(QPointF(0, 0), points), Qt::AlignCenter | Qt::TextWordWrap, text);
        }
    }
    return Detail::stablePdf(buf.data());
}

} // namespace SampleBook
