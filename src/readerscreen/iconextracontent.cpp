#include "readerscreen/iconextracontent.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "foundation/iconpaths.h"
#include "issuedata/areaicons.h"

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
    iconPixmap = new QPixmap(IconPaths::getExtraContentNormalIcon(extraType, areaId));
}

IconExtraContent::~IconExtraContent()
{
    delete iconPixmap;
}

void IconExtraContent::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!iconPixmap->isNull())
        painter->drawPixmap(0, 0, *iconPixmap);
}

void IconExtraContent::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
}

void IconExtraContent::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    emit iconPress(areaId);
}
