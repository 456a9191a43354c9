// The area items of the page scene.

#include "readerscreen/scene/readerview.h"

#include "issuedata/issuemanager.h"
#include "readerscreen/scene/area.h"

#include <QGraphicsScene>

void ReaderView::addLeftArea(const QVariantMap &area) { addArea(area, side(PagePositionLeft)); }

void ReaderView::addRightArea(const QVariantMap &area) { addArea(area, side(PagePositionRight)); }

void ReaderView::addArea(const QVariantMap &area, PageSide &pageSide)
{
    PageGraphicsPixmap *page = pageSide.page;
    if (!page)
        return;
    // A restricted area is for users who may see teacher contents only.
    if (IssueManager::getInstance()->isAreaRestricted(area.value(QStringLiteral("id")).toString())
        && !IssueManager::teacherContentsVisible())
        return;

    auto *item = new Area(area, nullptr);
    connect(item, &Area::areaClicked, this, &ReaderView::areaClicked);
    connect(item, &Area::videoStartToTracker, this, &ReaderView::videoStartToTracker);
    connect(item, &Area::unexistingFile, this, &ReaderView::unexistingFile);
    pageSide.areas.append(item);
    pageScene->addItem(item);
    item->placeOnPage(page->scale(), page->offset().x(), page->offset().y(), page->pixmap().width(),
                      page->pixmap().height());
    item->setZValue(200);
}
