#include "readerscreen/extracontenticoncontainer.h"

#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QHideEvent>

ExtraContentIconContainer::ExtraContentIconContainer(QGraphicsWidget *item, const QSize &size, QWidget *parent)
    : QGraphicsView(parent)
{
    resize(size);
    // The item is as large as the window: a frame would hide its edges,
    // among them the bottom of a video's command bar.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scene = new QGraphicsScene(this);
    scene->addItem(item);
    setScene(scene);
    show();
    item->resize(QSizeF(this->size()));
}

void ExtraContentIconContainer::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    emit sizeChange(size());
}

void ExtraContentIconContainer::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    // A window minimised (or its parent's) plays on; only a closed or
    // hidden one lets its player go.
    if (!scene() || event->spontaneous())
        return;
    const QList<QGraphicsItem *> items = scene()->items();
    QList<QGraphicsItem *> topLevel;
    for (QGraphicsItem *i : items)
        if (!i->parentItem())
            topLevel << i;
    for (QGraphicsItem *i : topLevel)
        delete i;
}
