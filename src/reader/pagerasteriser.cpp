#include "reader/pagerasteriser.h"

#include "reader/pdfraster.h"

#include <QByteArray>
#include <QtGlobal>

namespace PageRasteriser {

namespace {

// The calling thread's engine, made at its first page and freed when the
// thread ends: engines are never shared between threads.
class ThreadEngine
{
public:
    ThreadEngine() = default;
    ThreadEngine(const ThreadEngine &) = delete;
    ThreadEngine &operator=(const ThreadEngine &) = delete;
    ~ThreadEngine() { pdfRasterEngineFree(m_engine); }

    PdfRasterEngine *get()
    {
        if (!m_engine)
            m_engine = pdfRasterEngineNew(StoreBytes);
        return m_engine;
    }
    PdfRasterEngine *existing() const { return m_engine; }

private:
    PdfRasterEngine *m_engine = nullptr;
};

thread_local ThreadEngine threadEngine;

const QString PartAreaKey = QStringLiteral("PartOf");

} // namespace

QSize partArea(const QImage &image)
{
    const QString text = image.text(PartAreaKey);
    if (text.isEmpty())
        return QSize();
    const int x = text.indexOf(QLatin1Char('x'));
    return QSize(text.left(x).toInt(), text.mid(x + 1).toInt());
}

void releaseThreadEngine() { pdfRasterEngineRelease(threadEngine.existing()); }

bool threadEngineHasDocument() { return pdfRasterEngineHasDocument(threadEngine.existing()) != 0; }

qint64 threadEngineKeptBytes() { return qint64(pdfRasterEngineKeptBytes(threadEngine.existing())); }

Result render(const RenderQueueElement &request, int zoom) { return render(request, zoom, QImage()); }

Result render(const RenderQueueElement &request, int zoom, QImage reuse)
{
    Result result;
    const QByteArray path = request.filePath.toLocal8Bit();

    PdfRasterRequest engineRequest;
    engineRequest.path = path.constData();
    engineRequest.pageIndex = request.pageIndex;
    engineRequest.scale = float(zoom) / 100.0f;
    const QRect &clip = request.clipRect;
    // Valid means left <= right and top <= bottom: the null rectangle is not.
    engineRequest.useClip = (clip.left() <= clip.right() && clip.top() <= clip.bottom()) ? 1 : 0;
    engineRequest.clipX0 = float(clip.left());
    engineRequest.clipY0 = float(clip.top());
    engineRequest.clipX1 = float(clip.right()) + 1.0f;
    engineRequest.clipY1 = float(clip.bottom()) + 1.0f;
    engineRequest.maxPixels = MaxPixels;
    const QRectF &part = request.part;
    engineRequest.usePart = part.isValid() ? 1 : 0;
    engineRequest.partX0 = float(part.left());
    engineRequest.partY0 = float(part.top());
    engineRequest.partX1 = float(part.right());
    engineRequest.partY1 = float(part.bottom());

    PdfRasterEngine *engine = threadEngine.get();
    if (!engine) {
        result.error = QStringLiteral("cannot create the engine context");
        return result;
    }
    char error[256];
    PdfRasterPage *page = pdfRasterOpen(engine, &engineRequest, error, sizeof error);
    if (!page) {
        result.error = QString::fromLocal8Bit(error);
        return result;
    }

    // The page is drawn straight into the image's own memory, white first.
    // Format_RGB32 keeps each pixel as a 32-bit word 0xffRRGGBB, which on a
    // little-endian host is the byte order blue, green, red, alpha.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const QSize size(pdfRasterWidth(page), pdfRasterHeight(page));
    QImage image;
    if (!reuse.isNull() && reuse.size() == size && reuse.format() == QImage::Format_RGB32 && reuse.isDetached())
        image = std::move(reuse);
    else
        image = QImage(size, QImage::Format_RGB32);
    const PdfRasterOrder order = PdfRasterBgra;
#else
    QImage image(pdfRasterWidth(page), pdfRasterHeight(page), QImage::Format_RGBX8888);
    const PdfRasterOrder order = PdfRasterRgba;
#endif
    if (image.isNull()) {
        result.error = QStringLiteral("cannot allocate the page image");
    } else if (pdfRasterDraw(page, image.bits(), image.bytesPerLine(), order, error, sizeof error) != 0) {
        result.error = QString::fromLocal8Bit(error);
    } else {
        // A reused image may still tell of the part it held before. (Set
        // while the image is not shared, so that nothing is copied.)
        const QSize area(pdfRasterAreaWidth(page), pdfRasterAreaHeight(page));
        const bool isPart = area != image.size();
        const QPoint offset = isPart ? QPoint(pdfRasterPartLeft(page), pdfRasterPartTop(page)) : QPoint();
        if (image.offset() != offset)
            image.setOffset(offset);
        if (isPart || !image.text(PartAreaKey).isEmpty())
            image.setText(PartAreaKey,
                          isPart ? QStringLiteral("%1x%2").arg(area.width()).arg(area.height()) : QString());
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        result.image = std::move(image);
#else
        result.image = image.convertToFormat(QImage::Format_RGB32);
        result.image.setOffset(image.offset());
        result.image.setText(PartAreaKey, image.text(PartAreaKey));
#endif
    }
    result.warnings = pdfRasterWarnings(page);
    pdfRasterClose(page);
    return result;
}

} // namespace PageRasteriser
