#include "shell/dashboard/tileshadow.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>

TileShadow::TileShadow(QObject *parent)
    : QGraphicsDropShadowEffect(parent)
{
    const auto forget = [this] { m_shadow = QImage(); };
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, forget);
}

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
    const QSize pixels = (boundingRectFor(QRectF(QPointF(0, 0), bounds.size())).size() * dpr).toSize();
    if (m_shadow.isNull() || m_shadow.size() != pixels || !qFuzzyCompare(m_shadow.devicePixelRatio(), dpr))
        m_shadow = shadowImage(bounds.size(), dpr, blurRadius(), offset(), color());
    const QRectF area = boundingRectFor(bounds);
    painter->drawImage(area.topLeft(), m_shadow);
    drawSource(painter);
}
