/*
 * Turns images held in memory into GIF and ICNS data, building the whole file in one byte array
 * before it opens the target. For a GIF, pixels become indexes into one fixed palette, the LZW
 * encoder turns the indexes of a frame into codes, and the bit writer packs the codes into
 * length-prefixed blocks. Index 0 means transparent throughout, so the palette, the colour search
 * and the frame header have to agree on it. An ICNS file is a chain of PNGs, each behind a type
 * and a length.
 */
#include "imagewriters.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QtMath>

namespace {

// The cube entry for steps r, g, b has index 1 + 36r + 6g + b: the colour (51, 0, 102) has steps
// 1, 0, 2 and sits at 39. The greys run from 6 at index 217 to 234 at index 255.
struct Palette {
    QRgb colours[256];
    Palette()
    {
        colours[0] = qRgb(255, 255, 255); // transparent slot
        int i = 1;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    colours[i++] = qRgb(r * 51, g * 51, b * 51);
        // 216 cube colours, then 39 greys between the cube's grey steps.
        for (int k = 0; i < 256; ++k)
            colours[i++] = qRgb(6 + k * 6, 6 + k * 6, 6 + k * 6);
    }

    // Starts at index 1 so that no opaque colour lands on the transparent slot: white gives 216,
    // not 0. Green differences weigh most and blue ones least. On a tie the lower index stays.
    uchar nearest(QRgb c) const
    {
        int best = 1;
        int bestDist = INT_MAX;
        for (int i = 1; i < 256; ++i) {
            const int dr = qRed(c) - qRed(colours[i]);
            const int dg = qGreen(c) - qGreen(colours[i]);
            const int db = qBlue(c) - qBlue(colours[i]);
            const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        return uchar(best);
    }
};

// Packs codes lowest bit first and cuts the bytes into blocks of at most 255, each after its
// length byte. It holds a reference to the output, which must outlive it.
class BitWriter
{
public:
    explicit BitWriter(QByteArray &out)
        : m_out(out)
    {}

    // At most 7 bits are pending before a call and codes have up to 12, so 32 bits are enough.
    // Code 256 in 9 bits gives a zero byte and leaves one set bit waiting.
    void write(int code, int size)
    {
        m_acc |= quint32(code) << m_bits;
        m_bits += size;
        while (m_bits >= 8) {
            m_block.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
            if (m_block.size() == 255)
                flushBlock();
        }
    }

    // Call once, after the last code. It pads the last byte with zero bits and adds the
    // zero-length block that ends the image data.
    void finish()
    {
        if (m_bits > 0)
            m_block.append(char(m_acc & 0xff));
        m_acc = 0;
        m_bits = 0;
        flushBlock();
        m_out.append('\0');
    }

private:
    void flushBlock()
    {
        // A block of length zero would tell a reader that the data ends here.
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }

    QByteArray &m_out;
    QByteArray m_block;
    quint32 m_acc = 0;
    int m_bits = 0;
};

void putLe16(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void putBe32(QByteArray &out, quint32 v)
{
    out.append(char((v >> 24) & 0xff));
    out.append(char((v >> 16) & 0xff));
    out.append(char((v >> 8) & 0xff));
    out.append(char(v & 0xff));
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

namespace ImageWriters {

QByteArray lzwEncode(const QByteArray &indexes)
{
    const int minCodeSize = 8;
    const int clearCode = 1 << minCodeSize;
    const int eoiCode = clearCode + 1;
    QByteArray out;
    out.append(char(minCodeSize));
    BitWriter bits(out);
    int codeSize = minCodeSize + 1;
    int next = eoiCode + 1;
    QHash<quint32, int> dict;
    bits.write(clearCode, codeSize);
    if (indexes.isEmpty()) {
        bits.write(eoiCode, codeSize);
        bits.finish();
        return out;
    }
    int prefix = uchar(indexes.at(0));
    for (int i = 1; i < indexes.size(); ++i) {
        const int c = uchar(indexes.at(i));
        // A known string is named by its code, so code and next byte together identify the longer
        // string. Indexes 5 5 5 5 go out as 5, 258, 5.
        const quint32 key = (quint32(prefix) << 8) | quint32(c);
        const auto it = dict.constFind(key);
        if (it != dict.constEnd()) {
            prefix = it.value();
            continue;
        }
        bits.write(prefix, codeSize);
        const int assigned = next++;
        dict.insert(key, assigned);
        // The width grows with entry 512, not 511, because a reader adds its matching entry one
        // code later than this loop.
        if (assigned >= (1 << codeSize))
            ++codeSize;
        // 4095 is the highest 12-bit code, so the table starts afresh here. The clear code still
        // goes out in the old width.
        if (assigned == 4095) {
            bits.write(clearCode, codeSize);
            dict.clear();
            codeSize = minCodeSize + 1;
            next = eoiCode + 1;
        }
        prefix = c;
    }
    bits.write(prefix, codeSize);
    bits.write(clearCode, codeSize);
    bits.write(eoiCode, minCodeSize + 1);
    bits.finish();
    return out;
}

bool writeGif(const QString &path, const QList<QImage> &frames, int delayCs)
{
    if (frames.isEmpty())
        return false;
    static const Palette palette;
    const int w = frames.first().width();
    const int h = frames.first().height();

    QByteArray out("GIF89a");
    putLe16(out, w);
    putLe16(out, h);
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append('\0');       // background index
    out.append('\0');       // aspect ratio
    for (QRgb c : palette.colours) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    putLe16(out, 0);
    out.append('\0');

    // Kept across frames, which share the palette, so a colour is searched for once per file.
    QHash<QRgb, uchar> cache;
    for (const QImage &frameIn : frames) {
        const QImage frame = frameIn.convertToFormat(QImage::Format_ARGB32).scaled(w, h);
        out.append("\x21\xF9\x04", 3);
        out.append(char((2 << 2) | 1)); // restore to background, transparent index
        putLe16(out, delayCs);
        out.append('\0'); // transparent index 0
        out.append('\0');
        out.append(char(0x2C));
        putLe16(out, 0);
        putLe16(out, 0);
        putLe16(out, w);
        putLe16(out, h);
        out.append('\0');
        QByteArray idx;
        idx.reserve(w * h);
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb p = line[x];
                const int a = qAlpha(p);
                // Alpha 127 drops out, 128 stays: black at 128 becomes 255 * 127 / 255 = 127 in
                // each channel.
                if (a < 128) {
                    idx.append('\0');
                    continue;
                }
                // Un-premultiplied ARGB32: blend over white.
                const QRgb blended =
                    qRgb((qRed(p) * a + 255 * (255 - a)) / 255, (qGreen(p) * a + 255 * (255 - a)) / 255,
                         (qBlue(p) * a + 255 * (255 - a)) / 255);
                auto it = cache.find(blended);
                if (it == cache.end())
                    it = cache.insert(blended, palette.nearest(blended));
                idx.append(char(it.value()));
            }
        }
        out.append(lzwEncode(idx));
    }
    out.append(char(0x3B));

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(out) == out.size();
}

bool writeIcns(const QString &path, const QImage &image)
{
    struct Entry {
        const char *type;
        int size;
    };
    const Entry entries[] = {{"ic07", 128}, {"ic08", 256}, {"ic09", 512}};
    QByteArray body;
    for (const Entry &e : entries) {
        const QByteArray png = pngBytes(image.scaled(e.size, e.size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        body.append(e.type, 4);
        // The length counts its own 8 header bytes: a PNG of 1000 bytes is entered as 1008.
        putBe32(body, quint32(png.size() + 8));
        body.append(png);
    }
    QByteArray out("icns");
    putBe32(out, quint32(body.size() + 8));
    out.append(body);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(out) == out.size();
}

} // namespace ImageWriters
