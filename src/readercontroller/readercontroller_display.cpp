// Page display, page images, page sides and areas, zoom and fit.
#include "readercontroller/readercontroller.h"

#include "extras/extrasmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "reader/pageareas.h"
#include "reader/pageimageplan.h"
#include "reader/pagerasteriser.h"
#include "reader/pagerenderer.h"
#include "reader/pagespread.h"
#include "reader/renderqueueelement.h"
#include "reader/zoomfit.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/toolbar/readertoolbar.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// Whether a side of the spread starting at the current page shows a page:
// the first spread has no left page, the last one may have no right page.
bool spreadSideHasPage(int currentPage, PagePosition side, int pageCount)
{
    return side == PagePositionLeft ? currentPage != 0 : currentPage < pageCount;
}

// Whether a side of the screen shows a page for the current page: in
// single-page mode the left side alone.
bool sideShowsPage(int currentPage, int displayMode, PagePosition side, int pageCount)
{
    return PageSpread::isDoublePage(displayMode) ? spreadSideHasPage(currentPage, side, pageCount)
                                                 : side == PagePositionLeft;
}

// The zoom the renderer draws the pages at: where a page unit takes two
// pixels of the screen, so does the image. Before the view is made, the
// screen's pixels are the ones it will have.
int renderZoomOf(const ReaderMainWidget *mainWidget, int zoom)
{
    const ReaderView *view = mainWidget ? mainWidget->getReaderView() : nullptr;
    const qreal pixelRatio = view ? view->devicePixelRatioF() : mainWidget ? mainWidget->devicePixelRatioF() : 1.0;
    return pixelRatio > 1.0 ? qRound(zoom * pixelRatio) : zoom;
}

// The zoom at which a first page of the given size fits the view.
int fitZoomOf(const QSizeF &firstPage, int displayMode, const QSize &view)
{
    return ZoomFit::fitZoom(firstPage.width(), firstPage.height(), displayMode, view.width(), view.height(),
                            EditionConfig::getMinZoom(), EditionConfig::getMaxZoom());
}

} // namespace

// ---- Page images ------------------------------------------------------------

QString ReaderController::getRenderId(int page, int zoomValue) { return RenderId::forPage(page, zoomValue); }

RenderQueueElement ReaderController::createRenderQueueElement(int page, int zoomValue, int type)
{
    return ::createRenderQueueElement(IssueManager::getInstance()->getIssueCode(), page, zoomValue, type);
}

void ReaderController::requestPageImages(int page)
{
    if (!pageRenderer)
        return;
    IssueManager *issue = IssueManager::getInstance();
    PageImagePlan::Windows windows;
    windows.after100 = pagesAfter100;
    windows.afterZoom = pagesAfterZoom;
    windows.before100 = pagesBefore100;
    windows.beforeZoom = pagesBeforeZoom;
    // The images are drawn for the screen's own pixels.
    const int renderZoom = renderZoomOf(mainWidget, zoom);
    // Removing what the cache does not hold does nothing: the plan names
    // only the images it holds, which spares an id, a lock and a look-up
    // for every other page of a long issue on every turn.
    QSet<QPair<int, bool>> held; // page, zoom image
    QHash<int, int> heldWhole;   // page, zoom of its whole zoom image
    for (const QString &id : pageRenderer->cachedIds()) {
        if (RenderId::prefix(id) != RenderId::Prefix)
            continue;
        const QString kind = RenderId::kind(id);
        if (kind == RenderId::KindFull || kind == RenderId::KindZoom)
            held.insert(qMakePair(RenderId::page(id), kind == RenderId::KindZoom));
        if (kind == RenderId::KindZoom) {
            const int p = RenderId::page(id);
            if (const int whole = wholeZoomOf(p))
                heldWhole.insert(p, whole);
        }
    }
    // Page 1 asked for whole at this zoom ahead of the opening and still
    // being drawn counts as held: its 100 % image is not asked for as well.
    const int firstBeingDrawn = m_firstPageZoom == renderZoom && !heldWhole.contains(1) ? renderZoom : 0;
    const PageImagePlan::Plan plan = PageImagePlan::plan(
        page, displayMode, renderZoom, issue->getPageCount(), windows,
        [&held](int p, int z) { return held.contains(qMakePair(p, z != 100)); },
        [&heldWhole, firstBeingDrawn](int p) {
            return p == 1 && firstBeingDrawn ? firstBeingDrawn : heldWhole.value(p, 0);
        });
    for (const QString &id : plan.removals)
        pageRenderer->removeImage(id);
    RenderQueueList queue = PageImagePlan::renderQueue(plan, issue->getIssueCode());
    // A zoomed page larger than the view is drawn only where the view shows
    // it (and a margin around): the next pages where it would show them.
    ReaderView *partsView = mainWidget ? mainWidget->getReaderView() : nullptr;
    if (partsView && renderZoom > 99) {
        const QRectF parts[2] = {partsView->wantedPart(PagePositionLeft), partsView->wantedPart(PagePositionRight)};
        // The spread ahead is drawn at the zoom only while the pages shown
        // are drawn whole (a side without a page counts as whole): a page
        // zoomed far takes tens of MB.
        const QRectF whole(0, 0, 1, 1);
        const bool aheadWhole = parts[PagePositionLeft] == whole && parts[PagePositionRight] == whole;
        for (int i = queue.size() - 1; i >= 0; --i) {
            RenderQueueElement &e = queue[i];
            if (e.type != RenderQueueElement::TypeZoom)
                continue;
            const int page = RenderId::page(e.renderId);
            const QRectF &part = parts[PageSpread::sideOfPage(page, displayMode)];
            const bool ahead =
                PageSpread::isDoublePage(displayMode) && !PageSpread::isPageShown(page, currentPage, displayMode);
            if (ahead && !aheadWhole) {
                pageRenderer->removeImage(e.renderId);
                queue.removeAt(i);
                // The page's 100 % image, left out for the zoom image
                // dropped here, is asked for in its place.
                const bool full = std::any_of(queue.cbegin(), queue.cend(), [page](const RenderQueueElement &q) {
                    return q.type == RenderQueueElement::TypeFull && RenderId::page(q.renderId) == page;
                });
                if (!full && !held.contains(qMakePair(page, false)))
                    queue.insert(i, createRenderQueueElement(page, 100, RenderQueueElement::TypeFull));
            } else if (part.isEmpty())
                queue.removeAt(i);
            else if (part != whole)
                e.part = part;
        }
    } else if (partsView) {
        partsView->forgetWantedParts();
    }
    pageRenderer->addToRenderQueue(queue, true);
}

RenderQueueElement ReaderController::firstPageRequest(const QString &issueCode, const QSize &screenSize) const
{
    // The opening shows the first spread and fits page 1 to the view: asked
    // for at that zoom, whole, the page is drawn once and shown at once, and
    // the opening's plan finds it held and asks for no 100 % image of it.
    // Without the screen's size or the page's, page 1 at 100 %, the first
    // request of any plan of the first spread; the plan asked for when the
    // page is shown starts with it again and finds it drawn or being drawn.
    int renderZoom = 100;
    if (screenSize.isValid()) {
        const QSizeF page = IssueManager::firstPageSize(issueCode);
        if (!page.isEmpty())
            renderZoom =
                renderZoomOf(mainWidget, fitZoomOf(page, DisplayModeDouble, ReaderMainWidget::viewSizeFor(screenSize)));
    }
    if (renderZoom > 100)
        return ::createRenderQueueElement(issueCode, 1, renderZoom, RenderQueueElement::TypeZoom);
    return ::createRenderQueueElement(issueCode, 1, 100, RenderQueueElement::TypeFull);
}

void ReaderController::renderComplete(QString id, int zoomValue)
{
    Q_UNUSED(zoomValue)
    if (RenderId::prefix(id) != RenderId::Prefix || !pageRenderer)
        return;
    const int page = RenderId::page(id);
    // From the first page's image asked for ahead on, the cache tells what
    // is held of it.
    if (page == 1 && RenderId::kind(id) == RenderId::KindZoom)
        m_firstPageZoom = 0;
    // A page held whole at the zoom shown keeps no 100 % image: the one
    // drawn before the zoom image goes once that is there, and one drawn
    // after it is neither shown over it nor kept.
    const int renderZoom = renderZoomOf(mainWidget, zoom);
    if (renderZoom > 100 && wholeZoomOf(page) == renderZoom) {
        const QString below = RenderId::forPage(page, 100);
        pageRenderer->removeImage(below);
        if (id == below)
            return;
    }
    if (!PageSpread::isPageShown(page, currentPage, displayMode))
        return;
    const PagePosition side = PageSpread::sideOfPage(page, displayMode);
    const QImage image = pageRenderer->getImage(id);
    // An image that left the cache before its announcement arrived is no
    // image: the page keeps what it shows.
    if (image.isNull()) {
        qWarning() << "ReaderController::renderComplete() No image for" << id;
        return;
    }
    // The image showCachedImages put up already, announced when it was
    // drawn and when the plan asked for it once more: setting it anew would
    // only draw it again.
    if (m_aheadImageKeys[side] && image.cacheKey() == m_aheadImageKeys[side]) {
        if (m_aheadOnce[side])
            m_aheadImageKeys[side] = 0;
        return;
    }
    // Its 100 % image, announced before it while it was put up as the
    // sharper one: the side keeps the sharper.
    if (m_aheadImageKeys[side] && m_aheadBelowKeys[side] && image.cacheKey() == m_aheadBelowKeys[side]) {
        if (m_aheadOnce[side])
            m_aheadBelowKeys[side] = 0;
        return;
    }
    // A part of the zoomed page is laid over the page image shown.
    if (layPagePart(side, image))
        return;
    m_aheadImageKeys[side] = 0;
    m_thumbnailShown[side] = false;
    const QPixmap pixmap = QPixmap::fromImage(image);
    mainWidget->setPageImage(side, pixmap, IssueManager::getInstance()->pageRecordAt(page).width);
    // A new page image has no part over it: the cached part of the page
    // at the zoom shown, announced before it (or the same image announced
    // again as a scroll asks again), is laid over it once more.
    if (renderZoom > 99 && pageRenderer->pageZoom(page) == renderZoom)
        layPagePart(side, pageRenderer->getImage(RenderId::forPage(page, renderZoom)));
}

int ReaderController::wholeZoomOf(int page) const
{
    const int pageZoom = pageRenderer ? pageRenderer->pageZoom(page) : 0;
    if (pageZoom <= 100)
        return 0;
    const QImage image = pageRenderer->getImage(RenderId::forPage(page, pageZoom));
    return !image.isNull() && !PageRasteriser::partArea(image).isValid() ? pageZoom : 0;
}

bool ReaderController::layPagePart(PagePosition side, const QImage &image)
{
    const QSize area = PageRasteriser::partArea(image);
    if (!area.isValid())
        return false;
    const QRectF part(double(image.offset().x()) / area.width(), double(image.offset().y()) / area.height(),
                      double(image.width()) / area.width(), double(image.height()) / area.height());
    mainWidget->getReaderView()->setPagePart(side, image, part);
    return true;
}

void ReaderController::renderUnavaiable(QString id)
{
    if (RenderId::prefix(id) != RenderId::Prefix)
        return;
    const int page = RenderId::page(id);
    emit pageRenderNotReady(page,
                            QStringLiteral("file://")
                                + FileManager::getIssueThumbsFolder(IssueManager::getInstance()->getIssueCode()));
}

// ---- Page display -------------------------------------------------------------

void ReaderController::showCachedImages(bool once)
{
    if (!pageRenderer)
        return;
    const int pageCount = IssueManager::getInstance()->getPageCount();
    for (const PagePosition side : PageSides) {
        if (!sideShowsPage(currentPage, displayMode, side, pageCount))
            continue;
        // A side that shows an image of the renderer already keeps it; put
        // up ahead, it holds off every announcement of it from now on, when
        // asked so.
        if (!m_thumbnailShown[side]) {
            if (!once && m_aheadImageKeys[side])
                m_aheadOnce[side] = false;
            continue;
        }
        showCachedImage(side, PageSpread::positionForSide(currentPage, displayMode, side), once);
    }
}

bool ReaderController::spreadImagesHeld(int current)
{
    if (!pageRenderer || m_thumbnailsFirst)
        return false;
    // The image a page's plan ends on: whole at the zoom shown above 100 %
    // (a page drawn in parts, or only at 100 % so far, is not), else the
    // page at 100 %.
    const int renderZoom = renderZoomOf(mainWidget, zoom);
    const auto held = [&](int position) {
        if (renderZoom > 100)
            return wholeZoomOf(position) == renderZoom;
        return !pageRenderer->getImage(getRenderId(position, 100)).isNull();
    };
    const int pageCount = IssueManager::getInstance()->getPageCount();
    for (const PagePosition side : PageSides) {
        if (sideShowsPage(current, displayMode, side, pageCount)
            && !held(PageSpread::positionForSide(current, displayMode, side)))
            return false;
    }
    return true;
}

bool ReaderController::showCachedImage(PagePosition side, int position, bool once)
{
    if (!pageRenderer || m_thumbnailsFirst)
        return false;
    // The image the page's announcements end on: the page at the zoom shown,
    // when the cache holds it whole (announced after the page at 100 %),
    // else the page at 100 %; without that, the page held whole at another
    // zoom (its 100 % image was let go for it) until the new images come.
    const QImage image100 = pageRenderer->getImage(getRenderId(position, 100));
    QImage image = image100;
    const int renderZoom = renderZoomOf(mainWidget, zoom);
    const int whole = wholeZoomOf(position);
    if (whole && (whole == renderZoom || image100.isNull()))
        image = pageRenderer->getImage(getRenderId(position, whole));
    if (image.isNull())
        return false;
    m_aheadImageKeys[side] = image.cacheKey();
    m_aheadBelowKeys[side] = image.cacheKey() != image100.cacheKey() ? image100.cacheKey() : 0;
    m_aheadOnce[side] = once;
    m_thumbnailShown[side] = false;
    mainWidget->setPageImage(side, QPixmap::fromImage(image),
                             IssueManager::getInstance()->pageRecordAt(position).width);
    return true;
}

void ReaderController::showThumbnail(int position, PagePosition side)
{
    m_aheadImageKeys[side] = 0;
    m_thumbnailShown[side] = true;
    IssueManager *issue = IssueManager::getInstance();
    const QPixmap thumbnail(FileManager::getPageThumbPath(issue->getIssueCode(), position));
    mainWidget->setPageImage(side, thumbnail, issue->pageRecordAt(position).width);
}

void ReaderController::showPageContents(const QString &pageId, int position, PagePosition side)
{
    IssueManager *issue = IssueManager::getInstance();
    const QStringList areaIds = issue->getAreaIdsByPageId(pageId);
    // Read after the previous page's items are gone (their last edits
    // stored), in one read of the file.
    const PageContentRecords contents = issue->contents()->pageContentRecords(pageId);
    if (side == PagePositionLeft && !PageSpread::isDoublePage(displayMode)) {
        for (const PagePosition each : PageSides)
            mainWidget->setBookmarkButtonChecked(each, contents.bookmarked);
    } else {
        mainWidget->setBookmarkButtonChecked(side, contents.bookmarked);
    }
    mainWidget->addAreas(side, filterPageAreas(areaIds));
    if (!contents.paths.isEmpty())
        mainWidget->createDrawAreas(contents.paths, side, QVariantMap());
    mainWidget->addNotesInplace(contents.inPlaceNotes, side);
    mainWidget->addOverlayTexts(contents.overlayTexts, side);
    if (pageNeedsExtrasIcon(position))
        mainWidget->addExtrasPageIcon(side);
}

void ReaderController::showPage(int page)
{
    // Page images the renderer does not hold are asked for first, so that
    // it draws while the thumbnails, labels, items and user contents are set
    // up here. Its answers arrive through the event loop, after this call,
    // so they still replace the thumbnails shown below. A turn to pages it
    // holds (those read ahead) shows them at once and asks for the next ones
    // once the turn is painted: the plan's requests, the drawing they start
    // and the images let go would otherwise run beside the turn's paint, for
    // pages not needed before the next turn.
    currentPage = PageSpread::currentPageFor(page, displayMode);
    ReaderView *view = mainWidget ? mainWidget->getReaderView() : nullptr;
    const bool askAfterPaint = view && spreadImagesHeld(currentPage);
    if (!askAfterPaint)
        requestPageImages(currentPage);
    // A page whose image the renderer holds shows that image at once, its
    // thumbnail not read; the images drawn meanwhile replace the thumbnails
    // as soon as this call is over, before the repaint it asked for, which
    // is posted at a lower priority: the view paints the page once, whenever
    // the renderer's thread announces them. That announcement then sets
    // nothing again; a later one sets the image as ever.
    QMetaObject::invokeMethod(
        this, [this] { showCachedImages(true); }, Qt::QueuedConnection);
    IssueManager *issue = IssueManager::getInstance();
    // The questions of the spread's areas (restricted? which icon?) and
    // pages share one read of the issue file.
    const bool issueReads = issue->beginIssueReads();
    mainWidget->deleteExtrasPageIcons(PagePositionLeft);
    mainWidget->deleteExtrasPageIcons(PagePositionRight);
    mainWidget->selectPreview(currentPage);

    if (PageSpread::isDoublePage(displayMode)) {
        const int c = currentPage;
        const bool rightArticles = issue->getArticleCountByPageId(getCurrentPageId(PagePositionRight));
        const bool leftArticles = issue->getArticleCountByPageId(getCurrentPageId(PagePositionLeft));
        toolBar->setRichtextButtonEnabled(leftArticles || rightArticles);

        const int pageCount = issue->getPageCount();
        for (const PagePosition side : PageSides) {
            if (!spreadSideHasPage(c, side, pageCount)) {
                m_aheadImageKeys[side] = 0;
                m_thumbnailShown[side] = false;
                mainWidget->deletePageImage(side);
                mainWidget->setLateralBarShown(side, false);
                continue;
            }
            const int position = PageSpread::positionForSide(c, displayMode, side);
            const PageRecord record = issue->pageRecordAt(position);
            // The items of the page shown before go first: a new image
            // would fit them to itself only to see them go.
            mainWidget->deleteAreas(side);
            mainWidget->deleteDrawAreas(side);
            mainWidget->deleteNotesInplace(side);
            mainWidget->deleteOverlayTexts(side);
            mainWidget->deleteExtrasPageIcons(side);
            if (!showCachedImage(side, position, true))
                showThumbnail(position, side);
            mainWidget->setPageLabel(side, record.label);
            showPageContents(record.id, position, side);
            mainWidget->setLateralBarShown(side, true);
        }
        mainWidget->setNextPageButtonEnabled(c != pageCount - 1);
    } else {
        m_aheadImageKeys[PagePositionRight] = 0;
        m_thumbnailShown[PagePositionRight] = false;
        mainWidget->deletePageImage(PagePositionRight);
        if (currentPage == 0)
            currentPage = 1;
        const int p = currentPage;
        const int pageCount = issue->getPageCount();
        mainWidget->hideAllPopups();
        toolBar->deselectAllPanels();
        // As for a spread, the items of the page shown before go first.
        mainWidget->deleteAreas(PagePositionBoth);
        mainWidget->deleteDrawAreas(PagePositionBoth);
        mainWidget->deleteNotesInplace(PagePositionBoth);
        mainWidget->deleteOverlayTexts(PagePositionBoth);
        mainWidget->deleteExtrasPageIcons(PagePositionBoth);
        if (!showCachedImage(PagePositionLeft, p, true))
            showThumbnail(p, PagePositionLeft);
        mainWidget->setNextPageButtonEnabled(true);
        mainWidget->setPreviousPageButtonEnabled(true);
        // The bars stay while there is a page to turn to on their side.
        for (const PagePosition side : PageSides)
            mainWidget->setLateralBarShown(side, p != (side == PagePositionLeft ? 1 : pageCount));
        // Both sides tell of the one page.
        const PageRecord record = issue->pageRecordAt(p);
        for (const PagePosition side : PageSides)
            mainWidget->setPageLabel(side, record.label);
        toolBar->setRichtextButtonEnabled(issue->getArticleCountByPageId(record.id));
        showPageContents(record.id, p, PagePositionLeft);
    }
    // The spread the next turn shows, for what its areas draw first.
    mainWidget->prepareAreasAhead([self = QPointer<ReaderController>(this), shown = currentPage] {
        QList<QVariantMap> areas;
        if (!self)
            return areas;
        const int displayMode = self->displayMode;
        IssueManager *issue = IssueManager::getInstance();
        const int pageCount = issue->getPageCount();
        const std::optional<int> next = PageSpread::nextPage(shown, displayMode, pageCount);
        if (!next)
            return areas;
        const int c = PageSpread::currentPageFor(*next, displayMode);
        for (const PagePosition side : PageSides) {
            if (!sideShowsPage(c, displayMode, side, pageCount))
                continue;
            const int position = PageSpread::positionForSide(c, displayMode, side);
            areas += self->filterPageAreas(issue->getAreaIdsByPageId(issue->pageRecordAt(position).id));
        }
        return areas;
    });
    if (issueReads)
        issue->endIssueReads();
    if (askAfterPaint) {
        view->runAfterNextPaint([self = QPointer<ReaderController>(this)] {
            if (self)
                self->requestPageImages(self->currentPage);
        });
    }
}

// ---- Page sides, areas and extras icons ---------------------------------------

QString ReaderController::getCurrentPageId(PagePosition side)
{
    const int position = PageSpread::positionForSide(currentPage, displayMode, side);
    return IssueManager::getInstance()->pageRecordAt(position).id;
}

PagePosition ReaderController::pagePositionOfPageId(const QString &pageId)
{
    const QString leftId = IssueManager::getInstance()->pageRecordAt(currentPage).id;
    return leftId == pageId ? PagePositionLeft : PagePositionRight;
}

QList<QVariantMap> ReaderController::filterPageAreas(const QStringList &areaIds)
{
    return PageAreas::filterPageAreas(areaIds);
}

bool ReaderController::pageNeedsExtrasIcon(int position)
{
    ExtrasManager *extras = ExtrasManager::getInstance();
    // Asked first, what needs no query of the extras.
    return !extras->arePageExtrasDownloaded(position) && extras->pageHasExtras(position);
}

void ReaderController::updatePageExtrasIcons()
{
    auto apply = [this](int position, PagePosition side) {
        if (pageNeedsExtrasIcon(position))
            mainWidget->addExtrasPageIcon(side);
        else
            mainWidget->deleteExtrasPageIcons(side);
    };
    if (!PageSpread::isDoublePage(displayMode)) {
        apply(currentPage, PagePositionLeft);
        return;
    }
    const int pageCount = IssueManager::getInstance()->getPageCount();
    for (const PagePosition side : PageSides) {
        if (spreadSideHasPage(currentPage, side, pageCount))
            apply(PageSpread::positionForSide(currentPage, displayMode, side), side);
    }
}

void ReaderController::extraItemDownloaded(ExtrasSection *p_item)
{
    Q_UNUSED(p_item)
    updatePageExtrasIcons();
}

void ReaderController::extraItemDeleted(ExtrasSection *p_item, bool p_some_undeleted)
{
    Q_UNUSED(p_item)
    Q_UNUSED(p_some_undeleted)
    updatePageExtrasIcons();
}

// ---- Zoom and fit -------------------------------------------------------------

void ReaderController::zoomChange(int newZoom)
{
    // Stored before the tool bar hears of it, so the slider's echo finds
    // nothing to do.
    zoom = newZoom;
    mainWidget->setZoom(zoom);
    toolBar->setZoom(zoom);
    showPage(currentPage);
}

void ReaderController::setZoomValue(int value, bool force)
{
    if (value == zoom && !force)
        return;
    zoomChange(value);
}

void ReaderController::zoomUp()
{
    const int z = ZoomFit::stepUp(zoom, EditionConfig::getMaxZoom());
    if (z != zoom)
        zoomChange(z);
}

void ReaderController::zoomDown()
{
    const int z = ZoomFit::stepDown(zoom, EditionConfig::getMinZoom());
    if (z != zoom)
        zoomChange(z);
}

int ReaderController::fittingZoom() const
{
    const PageRecord first = IssueManager::getInstance()->pageRecordAt(1);
    return fitZoomOf(QSizeF(first.width, first.height), displayMode,
                     QSize(mainWidget->getViewWidth(), mainWidget->height()));
}

void ReaderController::fitZoomToView()
{
    // The thumbnails first, as at the opening: the scene rectangle is
    // extended after this to theirs.
    m_thumbnailsFirst = true;
    const int z = fittingZoom();
    if (z != zoom)
        zoomChange(z);
    const int page = currentPage;
    showPage(2);
    showPage(page);
    m_thumbnailsFirst = false;
}

void ReaderController::extendSceneRect()
{
    ReaderView *view = mainWidget->getReaderView();
    if (!view || !view->scene())
        return;
    view->setSceneRect(ZoomFit::extendedSceneRect(view->scene()->itemsBoundingRect()));
}
