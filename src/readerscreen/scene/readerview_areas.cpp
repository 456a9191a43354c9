// The area items of the page scene.

#include "readerscreen/scene/readerview.h"

#include "issuedata/issuemanager.h"
#include "readerscreen/scene/area.h"

#include <QGraphicsScene>

// Left and right differ only in the side handed on, so the access check, the wiring and the
// placing in addArea() hold for both.
void ReaderView::addLeftArea(const QVariantMap &area) { addArea(area, side(PagePositionLeft)); }

void ReaderView::addRightArea(const QVariantMap &area) { addArea(area, side(PagePositionRight)); }

// The recorded page size is preferred and is measured at scale 1 with no offset. Without a usable
// record, the first side that has a page lends its scale, offset and pixmap size. With neither,
// the result is a default QSize, which is invalid, so callers can test for it.
QSize ReaderView::areaSizeOnItsPage(const QVariantMap &area) const
{
    // A page image lies over the page's width in scene units, its height
    // as its proportions give it: the page's own.
    const PageRecord record =
        IssueManager::getInstance()->pageRecordAt(area.value(QStringLiteral("pagePosition")).toInt());
    QRectF rect;
    if (record.isValid() && record.width > 0 && record.height > 0) {
        rect = Area::rectOnPage(area, 1.0, 0, 0, record.width, record.height);
    } else {
        const PageGraphicsPixmap *page = sides[0].page ? sides[0].page : sides[1].page;
        if (!page)
            return QSize();
        rect = Area::rectOnPage(area, page->scale(), page->offset().x(), page->offset().y(), page->pixmap().width(),
                                page->pixmap().height());
    }
    // The casts cut off the fraction: a width of 120.9 becomes 120.
    return QSize(static_cast<int>(rect.width()), static_cast<int>(rect.height()));
}

// View zoom times screen ratio: a zoom of 1.5 on a screen with ratio 2 gives 3 device pixels per
// scene unit.
qreal ReaderView::devicePixelsPerUnit() const { return transform().m11() * viewport()->devicePixelRatioF(); }

void ReaderView::addArea(const QVariantMap &area, PageSide &pageSide)
{
    // The area is placed from the page's scale, offset and pixmap, so the page must be there
    // first; without it the area is dropped silently.
    PageGraphicsPixmap *page = pageSide.page;
    if (!page)
        return;
    // A restricted area is for users who may see teacher contents only.
    if (IssueManager::getInstance()->isAreaRestricted(area.value(QStringLiteral("id")).toString())
        && !IssueManager::teacherContentsVisible())
        return;

    // Made without a parent because addItem() below hands it to the scene. The side's list keeps a
    // second pointer to it.
    auto *item = new Area(area, nullptr);
    connect(item, &Area::areaClicked, this, &ReaderView::areaClicked);
    connect(item, &Area::videoStartToTracker, this, &ReaderView::videoStartToTracker);
    connect(item, &Area::unexistingFile, this, &ReaderView::unexistingFile);
    pageSide.areas.append(item);
    pageScene->addItem(item);
    item->placeOnPage(page->scale(), page->offset().x(), page->offset().y(), page->pixmap().width(),
                      page->pixmap().height());
    // Above the drawing layers at rest (50 and 100), but below the note icons (300) and an enabled
    // front layer (400).
    item->setZValue(200);
}
