#include "annotations/overlaytextitem.h"

#include "foundation/constants.h"
#include "foundation/editionconfig.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStringList>
#include <QTextOption>
#include <QtMath>

namespace {

const double kHandle = 16;
const double kMinSide = 48;

double readDouble(const QVariantMap &map, const char *key) { return map.value(QLatin1String(key)).toDouble(); }

} // namespace

OverlayTextItem::OverlayTextItem(int page, PagePosition position, QVariantMap data, QGraphicsItem *parent)
    : QGraphicsWidget(parent)
    , pageId(page)
    , pagePosition(position)
{
    id = data.value(QStringLiteral("id")).toString();
    text = data.value(QStringLiteral("text")).toString();
    place(data, QPointF(readDouble(data, "x"), readDouble(data, "y")), readDouble(data, "width"),
          readDouble(data, "height"));
}

OverlayTextItem::OverlayTextItem(PagePosition position, const OverlayTextRecord &stored,
                                 const QVariantMap &pageGeometry, QGraphicsItem *parent)
    : QGraphicsWidget(parent)
    , id(stored.syncId)
    , text(stored.body)
    , pageId(stored.pageId)
    , pagePosition(position)
{
    QString rect = stored.rect;
    rect.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QStringList parts = rect.split(QStringLiteral(", "), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() == 4)
        place(pageGeometry, QPointF(parts.at(0).toDouble(), parts.at(1).toDouble()), parts.at(2).toDouble(),
              parts.at(3).toDouble());
    else
        place(pageGeometry, QPointF(), 0, 0);
}

void OverlayTextItem::place(const QVariantMap &pageGeometry, const QPointF &fractions, double widthShare,
                            double heightShare)
{
    pageScale = readDouble(pageGeometry, "pageScale");
    pageCurrentWidth = readDouble(pageGeometry, "pageCurrentWidth");
    pageCurrentHeight = readDouble(pageGeometry, "pageCurrentHeight");
    widthFraction = widthShare;
    heightFraction = heightShare;

    width = pageScale * pageCurrentWidth * widthFraction;
    height = pageScale * pageCurrentHeight * heightFraction;

    setCursor(Qt::OpenHandCursor);
    setAutoFillBackground(true);
    setOpacity(0.6);
    QPalette pal;
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    setPalette(pal);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);

    pageXOffset = readDouble(pageGeometry, "pageXOffset");
    pageYOffset = readDouble(pageGeometry, "pageYOffset");
    coords = fractions;
    const QPointF pos(pageScale * (coords.x() * pageCurrentWidth + pageXOffset),
                      pageScale * (coords.y() * pageCurrentHeight + pageYOffset));
    savedPosition = pos;
    currentPosition = pos;
    setGeometry(QRectF(pos, QSizeF(width, height)));
}

void OverlayTextItem::select()
{
    selected = true;
    update();
}

void OverlayTextItem::deselect()
{
    selected = false;
    update();
}

void OverlayTextItem::setText(const QString &value)
{
    text = value;
    update();
}

QString OverlayTextItem::rectText(double x, double y, double w, double h)
{
    return QStringLiteral("[") + QString::number(x, 'g', 6) + QStringLiteral(", ") + QString::number(y, 'g', 6)
        + QStringLiteral(", ") + QString::number(w, 'g', 6) + QStringLiteral(", ") + QString::number(h, 'g', 6)
        + QStringLiteral("]");
}

QVariantMap OverlayTextItem::getData() const
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("page_id"), pageId);
    map.insert(QStringLiteral("page_pos"), static_cast<int>(pagePosition));
    map.insert(QStringLiteral("text"), text);
    map.insert(QStringLiteral("coords"), coords);
    map.insert(QStringLiteral("width"), widthFraction);
    map.insert(QStringLiteral("height"), heightFraction);
    map.insert(QStringLiteral("font_size"), 14.0f);
    map.insert(QStringLiteral("font_color"), OVERLAY_TEXT_FONT_COLOR);
    map.insert(QStringLiteral("bg_color"), OVERLAY_TEXT_BG_COLOR);
    map.insert(QStringLiteral("rect"), rectText(coords.x(), coords.y(), widthFraction, heightFraction));
    return map;
}

void OverlayTextItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->pos();
    int horizontal = 0; // 1 left, 2 right
    if (p.x() >= -kHandle && p.x() <= kHandle)
        horizontal = 1;
    else if (p.x() >= width - kHandle && p.x() <= width + kHandle)
        horizontal = 2;
    int vertical = 0; // 1 top, 2 bottom
    if (p.y() >= -kHandle && p.y() <= kHandle)
        vertical = 1;
    else if (p.y() >= height - kHandle && p.y() <= height + kHandle)
        vertical = 2;

    corner = -1;
    if (vertical == 1 && horizontal == 1)
        corner = 0;
    else if (vertical == 1 && horizontal == 2)
        corner = 1;
    else if (vertical == 2 && horizontal == 1)
        corner = 2;
    else if (vertical == 2 && horizontal == 2)
        corner = 3;
    if (corner != -1)
        resizing = true;

    selected = !selected;
    update();
    event->accept();
}

void OverlayTextItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->pos();
    const QPointF s = event->scenePos();
    if (!moved) {
        moved = true;
        selected = true;
    }
    const double left = pageXOffset * pageScale;
    const double top = pageYOffset * pageScale;
    const double right = (pageCurrentWidth + pageXOffset) * pageScale;
    const double bottom = (pageCurrentHeight + pageYOffset) * pageScale;
    const QPointF tl = mapFromScene(QPointF(left, top));
    const QPointF br = mapFromScene(QPointF(right, bottom));

    double dx;
    if (s.x() < left)
        dx = tl.x();
    else if (s.x() > right - width)
        dx = br.x() - width;
    else
        dx = p.x();
    double dy;
    if (s.y() < top)
        dy = tl.y();
    else if (s.y() > bottom - height)
        dy = br.y() - height;
    else
        dy = p.y();

    if (!resizing) {
        moveBy(dx, dy);
        currentPosition = pos();
    } else {
        resizeAccepted = true;
        moveWithResize = false;
        double newWidth = width;
        double newHeight = height;
        QPointF shift;
        switch (corner) {
        case 0:
            newWidth = width - pageScale * dx;
            newHeight = height - pageScale * dy;
            shift = QPointF(std::trunc(dx), std::trunc(dy));
            moveWithResize = true;
            break;
        case 1:
            newWidth = p.x();
            newHeight = height - pageScale * dy;
            shift = QPointF(0, std::trunc(dy));
            moveWithResize = true;
            break;
        case 2:
            newWidth = width - pageScale * dx;
            newHeight = p.y();
            shift = QPointF(std::trunc(dx), 0);
            moveWithResize = true;
            break;
        case 3:
            newWidth = p.x();
            newHeight = p.y();
            break;
        default:
            resizeAccepted = false;
            break;
        }
        const bool tooSmall = newWidth <= kMinSide || newHeight <= kMinSide;
        const bool onEdge = p.x() >= br.x() || p.x() <= tl.x() || p.y() >= br.y() || p.y() <= tl.y();
        if (!tooSmall && resizeAccepted && !onEdge) {
            const double pageWidth = pageScale * pageCurrentWidth;
            const double pageHeight = pageScale * pageCurrentHeight;
            width = width > pageWidth ? pageWidth : newWidth;
            height = height > pageHeight ? pageHeight : newHeight;
            resize(width, height);
            if (moveWithResize)
                moveBy(shift.x(), shift.y());
            currentPosition = pos();
        }
    }
    update();
}

void OverlayTextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (moved) {
        const double pageWidth = pageScale * pageCurrentWidth;
        const double pageHeight = pageScale * pageCurrentHeight;
        // A page without size gives no fractions; keep the last ones.
        if (pageWidth > 0 && pageHeight > 0) {
            if (currentPosition != savedPosition) {
                savedPosition = currentPosition;
                coords.setX(qBound(0.0, (currentPosition.x() / pageScale - pageXOffset) / pageCurrentWidth, 1.0));
                coords.setY(qBound(0.0, (currentPosition.y() / pageScale - pageYOffset) / pageCurrentHeight, 1.0));
            }
            widthFraction = width / pageWidth;
            heightFraction = height / pageHeight;
        }
        emit updateOverlayText(getData());
    }
    moved = false;
    resizing = false;
    update();
}

void OverlayTextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    selected = false;
    update();
    emit showEditPopup(getData());
}

void OverlayTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF box(0, 0, width, height);
    painter->fillRect(box, Qt::white);
    QFont font = painter->font();
    font.setFamily(EditionConfig::getDefaultFontFamily());
    font.setPointSize(14);
    painter->setFont(font);
    painter->drawText(box, text, QTextOption());
    if (selected) {
        const QPixmap lr(QStringLiteral(":/icons/overlay_text/resize_left_right.png"));
        const QPixmap rl(QStringLiteral(":/icons/overlay_text/resize_right_left.png"));
        const int right = static_cast<int>(width - kHandle);
        const int lower = static_cast<int>(height - kHandle);
        painter->drawPixmap(QRectF(0, 0, kHandle, kHandle), lr, lr.rect());
        painter->drawPixmap(QRectF(right, 0, kHandle, kHandle), rl, rl.rect());
        painter->drawPixmap(QRectF(0, lower, kHandle, kHandle), rl, rl.rect());
        painter->drawPixmap(QRectF(right, lower, kHandle, kHandle), lr, lr.rect());
    }
}
