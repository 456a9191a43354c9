/*
 * Shows a scrolling field of tiles, one for each record passed to addElement, and relays the
 * tiles' requests through its own signals, so that a listener connects to the container and not to
 * each tile. The flow layout is the sole list of tiles: elements() walks it, and the selection
 * calls work on what it returns. Whether a tile is selected is known to the tile alone, and totals
 * are counted afresh and sent with showSelectedNumber.
 */
#include "shell/archive/archiveelementscontainer.h"

#include "foundation/flowlayout.h"
#include "shell/archive/noteelement.h"

#include <QHBoxLayout>
#include <QScrollArea>

ArchiveElementsContainer::ArchiveElementsContainer(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the content widget follow the viewport's width, which gives the flow layout a width at
    // which to wrap its rows.
    scrollArea->setWidgetResizable(true);
    contentWidget = new QWidget;
    flowLayout = new FlowLayout(10, 10, 10);
    contentWidget->setLayout(flowLayout);
    // The layout has to be in place before this call, or the content may stay invisible. The
    // scroll area takes ownership of the widget.
    scrollArea->setWidget(contentWidget);
    outer->addWidget(scrollArea);
}

void ArchiveElementsContainer::addElement(Synchronizable *item)
{
    // Made without a parent: adding the tile to the layout hands it to the content widget.
    auto *tile = new NoteElement(item, false, nullptr);
    connect(tile, &NoteElement::showArchiveItem, this, &ArchiveElementsContainer::showArchiveItem);
    connect(tile, &NoteElement::shareArchiveItem, this, &ArchiveElementsContainer::shareArchiveItem);
    connect(tile, &NoteElement::deleteItem, this, &ArchiveElementsContainer::deleteItem);
    connect(tile, &NoteElement::itemSelected, this, &ArchiveElementsContainer::itemSelected);
    flowLayout->addWidget(tile);
    flowLayout->update();
}

void ArchiveElementsContainer::clearElements()
{
    // Taking index 0 each time shortens the layout until takeAt returns null; an empty container
    // skips the loop.
    while (QLayoutItem *layoutItem = flowLayout->takeAt(0)) {
        if (QWidget *w = layoutItem->widget()) {
            w->hide();
            // Cuts the tile off from this container, so nothing it emits while awaiting deletion
            // is relayed.
            w->disconnect(this);
            w->deleteLater();
        }
        // takeAt gave up the layout item, and deleting it does not delete its widget, hence the
        // separate deleteLater.
        delete layoutItem;
    }
}

QList<NoteElement *> ArchiveElementsContainer::elements() const
{
    QList<NoteElement *> list;
    for (int i = 0; i < flowLayout->count(); ++i) {
        if (auto *tile = qobject_cast<NoteElement *>(flowLayout->itemAt(i)->widget()))
            list.append(tile);
    }
    return list;
}

int ArchiveElementsContainer::count() const { return flowLayout->count(); }

void ArchiveElementsContainer::setSelectionMode(bool on)
{
    // Reaches just the tiles present now; after a refill the mode has to be set again.
    for (NoteElement *tile : elements())
        tile->setSelectionMode(on);
}

QStringList ArchiveElementsContainer::getSelectedIds() const
{
    QStringList ids;
    for (NoteElement *tile : elements()) {
        if (tile->isSelected())
            ids.append(tile->getSyncId());
    }
    return ids;
}

void ArchiveElementsContainer::itemSelected()
{
    // Recounted on each change, not kept as a running tally: with tiles on, off, on the signal
    // carries 2.
    int selected = 0;
    for (NoteElement *tile : elements())
        selected += tile->isSelected() ? 1 : 0;
    emit showSelectedNumber(selected);
}

void ArchiveElementsContainer::selectAll()
{
    for (NoteElement *tile : elements())
        tile->select();
    emit showSelectedNumber(flowLayout->count());
}

void ArchiveElementsContainer::deselectAll()
{
    for (NoteElement *tile : elements())
        tile->deselect();
    emit showSelectedNumber(0);
}
