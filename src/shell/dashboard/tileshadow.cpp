#include "shell/dashboard/tileshadow.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>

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
        || k.offset != offset() || k.color != color())
        k = Kept{size, dpr, blurRadius(), offset(), color(), shadowImage(size, dpr, blurRadius(), offset(), color())};
    return k.image;
}

void TileShadow::prepareImage(const QSizeF &size, qreal dpr) const
{
    if (!size.isEmpty() && dpr > 0 && (blurRadius() > 0 || !offset().isNull()))
        keptImage(size, dpr);
}

void TileShadow::releaseImage() { kept().image = QImage(); }

bool TileShadow::holdsImage() { return !kept().image.isNull(); }
