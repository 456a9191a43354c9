#include "readerscreen/iconextracontent.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "foundation/iconpaths.h"
#include "issuedata/areaicons.h"
#include "readerscreen/programicons.h"

namespace {
// The icon at this path. The program's own icons are read once; a book's
// own icon file is read through the pixmap cache, which tells its versions.
QPixmap iconAt(const QString &path)
{
    if (!path.startsWith(QLatin1Char(':')))
        return QPixmap(path);
    return ProgramIcons::kept(path, [&] { return QPixmap(path); });
}
} // namespace

IconExtraContent::IconExtraContent(const QString &id, const QString &type, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
    , areaId(id)
    , extraType(type)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    setPalette(pal);
    const QSizeF parentSize = parent ? parent->size() : QSizeF();
    setGeometry(parentSize.width() / 2 - 22, parentSize.height() / 2 - 22, 44, 44);
    iconPixmap = new QPixmap(iconAt(IconPaths::getExtraContentNormalIcon(extraType, areaId)));
}

IconExtraContent::~IconExtraContent() { delete iconPixmap; }

void IconExtraContent::prepareIcon(const QString &areaId, const QString &extraType)
{
    iconAt(IconPaths::getExtraContentNormalIcon(extraType, areaId));
}

void IconExtraContent::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (iconPixmap->isNull())
        return;
    // The resource icons have the item's size; a book's own icon may be of
    // any size and is fitted into the item, so that it never covers the
    // icons beside it.
    const QSizeF box = size();
    QSizeF drawn = iconPixmap->size();
    if (drawn.width() > box.width() || drawn.height() > box.height())
        drawn.scale(box, Qt::KeepAspectRatio);
    const QRectF target(QPointF((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2), drawn);
    if (drawn == QSizeF(iconPixmap->size())) {
        painter->drawPixmap(target.topLeft(), *iconPixmap);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, *iconPixmap, QRectF(iconPixmap->rect()));
    painter->restore();
}

void IconExtraContent::mousePressEvent(QGraphicsSceneMouseEvent *event) { event->accept(); }

void IconExtraContent::mouseReleaseEvent(QGraphicsSceneMouseEvent *) { emit iconPress(areaId); }
