// The walk's reading: the book opened from its tile, its first page drawn,
// paging, a page chosen by its number, the spread, the zoom, the preview
// grid and the general index.

#include "walksupport.h"

#include "foundation/indexlistbutton.h"
#include "issuedata/issuemanager.h"
#include "reader/pagerasteriser.h"
#include "reader/renderqueueelement.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/indexes/generalindex.h"
#include "readerscreen/indexes/indexpopupmainwidget.h"
#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "shell/appmainwindow.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/bookthumb.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/mastercontroller.h"
#include "testsupport/testsupport.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>

using namespace WalkSupport;

namespace {

IssueManager *issue() { return IssueManager::getInstance(); }

QString labelOf(int position) { return issue()->getPageLabelByPosition(position); }

double pageWidth(int position) { return issue()->getPageByPosition(position).value("width").toDouble(); }

PageGraphicsPixmap *pageItem(ReaderController *reader, PagePosition side)
{
    ReaderView *view = reader->getMainWidget()->getReaderView();
    return side == PagePositionLeft ? view->getLeftPage() : view->getRightPage();
}

// The zoom the reader has the page drawn at: 100 % below it (the view
// scales the image down), the zoom itself above.
int drawingZoom(ReaderController *reader) { return qMax(reader->getZoom(), 100); }

// Whether the side shows the page drawn from its file at the drawing zoom
// (not its thumbnail, not an image of another zoom).
bool drawnAtZoom(ReaderController *reader, PagePosition side, int position)
{
    PageGraphicsPixmap *page = pageItem(reader, side);
    return page && qAbs(page->pixmap().width() - pageWidth(position) * drawingZoom(reader) / 100.0) <= 2;
}

} // namespace

// Waits until the side shows the page at the reader's zoom and compares the
// window's pixels where the page lands with the page drawn from its own PDF
// file: the page's colours at their places.
void checkPageOnScreen(WalkDay &day, PagePosition side, int position)
{
    ReaderController *reader = day.controller->reader();
    QVERIFY2(TestSupport::waitUntil([&] { return drawnAtZoom(reader, side, position); }, 20000),
             qPrintable(QStringLiteral("page %1 not drawn at zoom %2").arg(position).arg(reader->getZoom())));
    const int zoom = drawingZoom(reader);
    const PageRasteriser::Result drawn =
        PageRasteriser::render(createRenderQueueElement(day.book, position, zoom, RenderQueueElement::TypeFull), zoom);
    QVERIFY2(!drawn.image.isNull(), qPrintable(drawn.error));
    // As large as the view shows it.
    const QSize shown = (QSizeF(drawn.image.size()) * reader->getZoom() / zoom).toSize();
    const QImage expected = drawn.image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ReaderView *view = reader->getMainWidget()->getReaderView();
    const QImage shot = day.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint topLeft =
        view->mapTo(day.window, view->mapFromScene(pageItem(reader, side)->sceneBoundingRect().topLeft()));
    const QRect viewport(view->viewport()->mapTo(day.window, QPoint(0, 0)), view->viewport()->size());
    const Match m = comparePicture(shot, expected, topLeft, viewport, 2);
    QVERIFY2(m.good(), qPrintable(QStringLiteral("page %1: %2").arg(position).arg(m.describe())));
    QVERIFY(coloursIn(shot, QRect(topLeft, expected.size()).intersected(viewport)) > 8);
}

void walkReader(WalkDay &day)
{
    // The book opens from its tile's Read button.
    DashboardMainWidget *dash = day.controller->dashboard()->getMainWidget();
    BookThumb *tile = dash->dashGrid()->tile(day.book);
    QVERIFY(tile && tile->currentPage() == int(BookThumb::InstalledPage));
    QTest::mouseClick(tile->readButton(), Qt::LeftButton);
    ReaderController *reader = day.controller->reader();
    QVERIFY(reader);
    ReaderMainWidget *screen = reader->getMainWidget();
    ReaderToolBar *bar = reader->getToolBar();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(screen));
    QCOMPARE(day.controller->currentToolBar(), static_cast<QToolBar *>(bar));
    QCOMPARE(reader->getCurrentPage(), 0);

    // The first page, alone on its side of the first spread, then in the
    // single-page mode.
    checkPageOnScreen(day, PagePositionRight, 1);
    if (QTest::currentTestFailed())
        return;
    // The page tool bars, left out of the first page, come in the first
    // quiet moment after it, hidden.
    QVERIFY(TestSupport::waitUntil([&] { return screen->findChildren<ReaderToolPopupBar *>().size() == 2; }, 5000));
    for (ReaderToolPopupBar *tools : screen->findChildren<ReaderToolPopupBar *>())
        QVERIFY(!tools->isVisible());
    bar->setDisplayMode(DisplayModeSingle);
    QCOMPARE(reader->getDisplayMode(), DisplayModeSingle);
    QCOMPARE(reader->getCurrentPage(), 1);
    checkPageOnScreen(day, PagePositionLeft, 1);
    if (QTest::currentTestFailed())
        return;
    takeShot(day.window, QStringLiteral("reader-single.png"));

    // Next, previous, a page by its number.
    emit bar->nextPageClicked();
    QCOMPARE(reader->getCurrentPage(), 2);
    QCOMPARE(bar->getCurrentPageNumber(), labelOf(2));
    checkPageOnScreen(day, PagePositionLeft, 2);
    emit bar->previousPageClicked();
    QCOMPARE(reader->getCurrentPage(), 1);
    checkPageOnScreen(day, PagePositionLeft, 1);
    QLineEdit *pageField = nullptr;
    for (QLineEdit *e : bar->findChildren<QLineEdit *>())
        if (e->text() == labelOf(1))
            pageField = e;
    QVERIFY(pageField);
    pageField->selectAll();
    QTest::keyClicks(pageField, labelOf(9));
    QCOMPARE(reader->getCurrentPage(), 9);
    QCOMPARE(bar->getCurrentPageNumber(), labelOf(9));
    checkPageOnScreen(day, PagePositionLeft, 9);
    if (QTest::currentTestFailed())
        return;

    // The spread that holds the page.
    bar->setDisplayMode(DisplayModeDouble);
    QCOMPARE(reader->getDisplayMode(), DisplayModeDouble);
    QCOMPARE(reader->getCurrentPage(), 8);
    checkPageOnScreen(day, PagePositionLeft, 8);
    checkPageOnScreen(day, PagePositionRight, 9);
    if (QTest::currentTestFailed())
        return;
    takeShot(day.window, QStringLiteral("reader-double.png"));

    // Zoom in and out: the page drawn again at each zoom.
    const int fitted = reader->getZoom();
    emit bar->zoomUpClicked();
    QVERIFY(reader->getZoom() > fitted);
    QVERIFY(qAbs(screen->getReaderView()->getScale() - reader->getZoom() / 100.0) < 1e-5);
    checkPageOnScreen(day, PagePositionLeft, 8);
    emit bar->zoomDownClicked();
    emit bar->zoomDownClicked();
    QVERIFY(reader->getZoom() < fitted);
    checkPageOnScreen(day, PagePositionRight, 9);
    // Past 100 % the page is drawn anew at the zoom itself.
    for (int i = 0; i < 10 && reader->getZoom() <= 100; ++i)
        emit bar->zoomUpClicked();
    QVERIFY(reader->getZoom() > 100);
    checkPageOnScreen(day, PagePositionLeft, 8);
    reader->setZoomValue(fitted);
    if (QTest::currentTestFailed())
        return;

    // The preview grid: a tile takes the reader to its pages.
    emit bar->vitrinToggled(true);
    VitrinMainWidget *grid = screen->getVitrinWidget();
    QVERIFY(TestSupport::waitUntil([&] { return grid->isVisible() && !grid->tiles().isEmpty(); }, 10000));
    PreviewElement *chosen = nullptr;
    for (PreviewElement *t : grid->tiles())
        if (t->leftPosition() == 4)
            chosen = t;
    QVERIFY(chosen);
    grid->scrollArea()->ensureWidgetVisible(chosen);
    QVERIFY(TestSupport::waitUntil([&] { return !chosen->leftThumbnail().isNull(); }, 10000));
    QTest::mouseClick(chosen, Qt::LeftButton);
    QCOMPARE(reader->getCurrentPage(), 4);
    // The grid stays open for the next choice until its button closes it.
    QVERIFY(grid->isVisible());
    emit bar->vitrinToggled(false);
    QVERIFY(TestSupport::waitUntil([&] { return !grid->isVisible(); }, 5000));
    checkPageOnScreen(day, PagePositionLeft, 4);
    checkPageOnScreen(day, PagePositionRight, 5);

    // The general index: an entry takes the reader to its page.
    emit bar->indexToggled(true);
    IndexPopupMainWidget *index = screen->getIndexPopup();
    QVERIFY(TestSupport::waitUntil([&] { return index->isVisible() && index->generalPage()->isVisible(); }, 5000));
    IndexListButton *entry = nullptr;
    int target = 0;
    for (IndexListButton *b : index->generalPage()->findChildren<IndexListButton *>()) {
        const int position = issue()->getPagePositionById(b->id());
        if (b->isVisible() && position > 11) {
            entry = b;
            target = position;
            break;
        }
    }
    QVERIFY(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    QCOMPARE(reader->getCurrentPage(), target - target % 2);
    QVERIFY(TestSupport::waitUntil([&] { return !index->isVisible(); }, 5000));
    checkPageOnScreen(day, target % 2 ? PagePositionRight : PagePositionLeft, target);
}
