#include "shell/dashboard/tileshadow.h"

#include "foundation/filemanager.h"
#include "foundation/wholefile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {

// One image for every tile alike (the tiles of a shelf share a size): the
// one made last, made again when a tile differs.
struct Kept {
    QSizeF size;
    qreal dpr = 0, blurRadius = 0;
    QPointF offset;
    QColor color;
    QImage image;
};

Kept &kept()
{
    static Kept k;
    return k;
}

// The kept image is drawn on the GUI thread in a few milliseconds, on the
// way to the dashboard's first paint; it is kept in a file too, written on
// a worker a second after it is made (past the start, and before a short
// run ends), and every later start reads it from there. The file's name
// holds all the image depends on, Qt's version with it; the file holds its
// size and its pixels as they are drawn (premultiplied), and one of another
// size or length is not taken.
const quint32 kFileMark = 0x54534831;
const int kWriteDelayMs = 1000;

QString imageFile(const QSizeF &size, qreal dpr, qreal blurRadius, const QPointF &offset, const QColor &color)
{
    return FileManager::getAppFolder()
        + QStringLiteral("tileshadow-%1x%2-%3-%4-%5,%6-%7-%8.raw")
              .arg(size.width())
              .arg(size.height())
              .arg(dpr)
              .arg(blurRadius)
              .arg(offset.x())
              .arg(offset.y())
              .arg(color.rgba(), 8, 16, QLatin1Char('0'))
              .arg(QString::fromLatin1(qVersion()));
}

QImage readImageFile(const QString &path, const QSize &pixels, qreal dpr)
{
    QFile file(path);
    if (pixels.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QImage();
    const qint64 lineBytes = qint64(pixels.width()) * 4;
    if (file.size() != 12 + lineBytes * pixels.height())
        return QImage();
    QDataStream in(&file);
    quint32 mark = 0, width = 0, height = 0;
    in >> mark >> width >> height;
    if (mark != kFileMark || int(width) != pixels.width() || int(height) != pixels.height())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        if (file.read(reinterpret_cast<char *>(image.scanLine(y)), lineBytes) != lineBytes)
            return QImage();
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

QString imageFile(const Kept &k) { return imageFile(k.size, k.dpr, k.blurRadius, k.offset, k.color); }

// Writes k's file; true once the file is there. Reads nothing but k.
bool writeKept(const Kept &k, const QString &path)
{
    if (k.image.isNull())
        return false;
    // A file that reads back whole is left as it is; one cut short or
    // damaged is written again, or every start would draw the image anew.
    if (!readImageFile(path, k.image.size(), k.dpr).isNull())
        return true;
    const QImage image = k.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kFileMark << quint32(image.width()) << quint32(image.height());
    const int lineBytes = image.width() * 4;
    for (int y = 0; y < image.height(); ++y)
        out.writeRawData(reinterpret_cast<const char *>(image.constScanLine(y)), lineBytes);
    // Whole or not at all: a start never finds a file cut short.
    return WholeFile::write(path, bytes, "TileShadow::writeImageFile()");
}

} // namespace

TileShadow::TileShadow(QObject *parent)
    : QGraphicsDropShadowEffect(parent)
{}

QImage TileShadow::shadowImage(const QSizeF &size, qreal dpr, qreal blurRadius, const QPointF &offset,
                               const QColor &color)
{
    // The base class itself draws the shadow of an opaque rectangle once.
    QGraphicsScene scene;
    QGraphicsRectItem *item = scene.addRect(QRectF(QPointF(0, 0), size), Qt::NoPen, Qt::white);
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(blurRadius);
    effect->setOffset(offset);
    effect->setColor(color);
    item->setGraphicsEffect(effect);
    const QRectF area = effect->boundingRectFor(item->rect());
    QImage image((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    painter.end();
    return image;
}

void TileShadow::draw(QPainter *painter)
{
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (bounds.isEmpty() || (blurRadius() <= 0 && offset().isNull())) {
        drawSource(painter);
        return;
    }
    painter->drawImage(boundingRectFor(bounds).topLeft(), keptImage(bounds.size(), dpr));
    drawSource(painter);
}

const QImage &TileShadow::keptImage(const QSizeF &size, qreal dpr) const
{
    Kept &k = kept();
    if (k.image.isNull() || k.size != size || !qFuzzyCompare(k.dpr, dpr) || !qFuzzyCompare(k.blurRadius, blurRadius())
        || k.offset != offset() || k.color != color()) {
        const QString file = imageFile(size, dpr, blurRadius(), offset(), color());
        const QSize pixels = (boundingRectFor(QRectF(QPointF(0, 0), size)).size() * dpr).toSize();
        QImage image = readImageFile(file, pixels, dpr);
        const bool read = !image.isNull();
        if (!read)
            image = shadowImage(size, dpr, blurRadius(), offset(), color());
        k = Kept{size, dpr, blurRadius(), offset(), color(), image};
        if (!read && QCoreApplication::instance()) {
            // A while after the start; should the kept image have changed
            // meanwhile, only the one still kept is written.
            static QPointer<QTimer> later;
            if (!later) {
                later = new QTimer(QCoreApplication::instance());
                later->setSingleShot(true);
                later->setInterval(kWriteDelayMs);
                // A copy of the kept image for the worker: the GUI thread
                // may make another meanwhile.
                QObject::connect(later, &QTimer::timeout, [] {
                    const Kept copy = kept();
                    if (copy.image.isNull())
                        return;
                    const QString path = imageFile(copy);
                    QThreadPool::globalInstance()->start([copy, path] { writeKept(copy, path); });
                });
            }
            later->start();
        }
    }
    return k.image;
}

bool TileShadow::writeImageFile()
{
    const Kept &k = kept();
    if (k.image.isNull())
        return false;
    return writeKept(k, imageFile(k));
}

void TileShadow::prepareImage(const QSizeF &size, qreal dpr) const
{
    if (!size.isEmpty() && dpr > 0 && (blurRadius() > 0 || !offset().isNull()))
        keptImage(size, dpr);
}

void TileShadow::releaseImage() { kept().image = QImage(); }

bool TileShadow::holdsImage() { return !kept().image.isNull(); }
