// The drawing layers of the page scene: a back layer with the saved paths
// and a front layer that takes the mouse while a draw tool is open.

#include "readerscreen/scene/readerview.h"

#include "annotations/backdrawwidget.h"
#include "annotations/drawwidget.h"
#include "foundation/messagebox.h"

#include <QGraphicsScene>

// Makes both layers of a side once. If the side already has a front layer the call does nothing,
// and the paths and state passed with it are ignored.
void ReaderView::createDrawAreas(const PathRecords &paths, PagePosition position, const QVariantMap &drawState)
{
    if (position != PagePositionLeft && position != PagePositionRight)
        return;
    PageSide &pageSide = side(position);
    if (pageSide.drawArea)
        return;
    // A single page is always the left image.
    const bool singleRight = position == PagePositionRight && displayMode == DisplayModeSingle;
    // In single mode the right side's layers lie over the left side's page, yet they are stored
    // under the right side, so later calls must still ask for them with the right position.
    PageGraphicsPixmap *page = singleRight ? side(PagePositionLeft).page : pageSide.page;
    if (!page)
        return;

    // Both layers get the same paths and the same geometry, so they cover each other exactly as
    // far as their input goes.
    const QVariantMap geometry = pageGeometry(page);
    auto *back = new BackDrawWidget(paths, geometry);
    pageScene->addItem(back);
    back->setZValue(50);
    auto *front = new DrawWidget(paths, geometry, position, drawState);
    pageScene->addItem(front);
    front->setZValue(100);
    pageSide.backDrawArea = back;
    pageSide.drawArea = front;

    connect(front, &DrawWidget::saveNewPath, this, &ReaderView::saveNewDrawPath);
    // The front layer reports drawing changes straight to the back layer, while saving and
    // deleting a path are passed on through the view.
    connect(front, &DrawWidget::updateDraw, back, &BackDrawWidget::updateDraw);
    connect(front, &DrawWidget::deleteSinglePath, this, &ReaderView::deleteSingleDrawPath);
}

// There is no fallback to the other side: the result is null until createDrawAreas() has made the
// layers of this very side.
DrawWidget *ReaderView::frontLayerOrRight(PagePosition position) const { return side(position).drawArea; }

void ReaderView::setDrawAreaState(PagePosition position, const QVariantMap &drawState, DrawToolPopupBarStatus status)
{
    if (DrawWidget *front = frontLayerOrRight(position))
        front->setDrawState(drawState, status);
}

void ReaderView::setFrontDrawAreaEnabled(PagePosition position, bool enabled)
{
    DrawWidget *front = getDrawArea(position);
    if (!front)
        return;
    if (enabled) {
        // At 400 the layer lies over the areas (200) and the icons (300), so it gets the mouse
        // first; overlay texts at 600 stay above it.
        front->setZValue(400);
    } else {
        // Delete mode is ended before the layer is put away, so it isn't still on at the next
        // opening. Back at 100, the layer lies under the areas and icons again.
        front->resetDeleteMode();
        front->setZValue(100);
    }
    front->setEnabled(enabled);
}

void ReaderView::changeFrontDrawAreaToolState(const QString &state, PagePosition position)
{
    DrawWidget *front = frontLayerOrRight(position);
    if (!front)
        return;
    // The state is "<tool>_<value>"; anything else names no tool.
    const QStringList parts = state.split(QLatin1Char('_'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 2)
        return;
    // Parts after the second are dropped: "a_b_c" passes "a" and "b". Empty parts are kept, so
    // "a_" passes "a" and an empty value.
    front->changeDrawParam(parts.at(0), parts.at(1));
}

// The result tells whether the user agreed, not whether anything was deleted: it is also true when
// the side has no layer.
bool ReaderView::deleteAllDrawPaths(PagePosition position)
{
    if (!showQuestionBox(tr("Confirm delete"), tr("Are you sure you want to delete all paths?"), QObject::tr("Yes"),
                         QObject::tr("No")))
        return false;
    if (DrawWidget *front = frontLayerOrRight(position))
        front->deleteAllPaths();
    return true;
}

void ReaderView::toggleDrawAreaMode(PagePosition position)
{
    if (DrawWidget *front = frontLayerOrRight(position))
        front->toggleMode();
}
