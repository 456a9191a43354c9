// Pictures of the reader screen as the user sees it, checked by their pixels:
// one page between the lateral bars, a spread of two pages, a page zoomed in,
// the index popup open on the book's general index, the preview grid open
// with its thumbnails and the preview slider. With APP_SCREENSHOT_DIR set each picture is written
// there (docs/screenshots/ keeps them for the documentation), in Italian as
// the users see the screen.

#include "bodyfixture.h"

#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/bars/readerlateralbar.h"
#include "readerscreen/indexes/generalindex.h"
#include "readerscreen/indexes/indexpopupmainwidget.h"
#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/italian.h"
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

using namespace BodyFixture;

namespace {

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

using TestSupport::takeShot;

// Where the page item's top left corner lands on the screen.
QPoint pageOnScreen(ReaderMainWidget *screen, PageGraphicsPixmap *page)
{
    ReaderView *view = screen->getReaderView();
    // mapFromScene gives viewport coordinates: the viewport lies inside the
    // view's frame.
    return view->viewport()->mapTo(screen, view->mapFromScene(page->sceneBoundingRect().topLeft()));
}

struct Match {
    int same = 0;
    int compared = 0;
};

// Compares a 9 x 9 lattice of the page's own pixels with the screen's pixels
// where the page lands, within clip; source is drawn one pixel per pixel.
Match comparePage(const QImage &shot, const QImage &source, QPoint topLeft, const QRect &clip)
{
    Match m;
    for (int fy = 1; fy < 10; ++fy) {
        for (int fx = 1; fx < 10; ++fx) {
            const QPoint inPage(source.width() * fx / 10, source.height() * fy / 10);
            const QPoint onScreen = topLeft + inPage;
            if (!clip.contains(onScreen))
                continue;
            ++m.compared;
            if (near(shot.pixel(onScreen), source.pixel(inPage), 24))
                ++m.same;
        }
    }
    return m;
}

QString describe(const Match &m) { return QStringLiteral("%1 of %2").arg(m.same).arg(m.compared); }

int coloursIn(const QImage &shot, const QRect &rect)
{
    QSet<QRgb> colours;
    const QRect r = rect.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); y += 4)
        for (int x = r.left(); x <= r.right(); x += 4)
            colours.insert(shot.pixel(x, y) & 0xF0F0F0);
    return colours.size();
}

// The lateral bars: dark background around lighter buttons.
void checkLateralBars(const QImage &shot)
{
    const QRgb background = qRgb(0x22, 0x22, 0x22);
    const QRgb button = qRgb(0x41, 0x40, 0x42);
    const int right = shot.width() - 1;
    QVERIFY(near(shot.pixel(0, 400), background, 2));
    QVERIFY(near(shot.pixel(right, 400), background, 2));
    QVERIFY(near(shot.pixel(6, 100), button, 2));
    QVERIFY(near(shot.pixel(right - 6, 100), button, 2));
}

// One page shown at zoom, centred in the scene.
void showSinglePage(ReaderMainWidget *screen, int position, int zoom, const QPixmap &page)
{
    screen->setDisplayMode(DisplayModeSingle);
    screen->setLeftPageLabel(QString::number(position));
    screen->setRightPageLabel(QString());
    screen->setPreviousPageButtonEnabled(true);
    screen->setNextPageButtonEnabled(true);
    emit screen->setLeftImage(page, pageWidth(position));
    screen->setZoom(zoom);
    screen->getReaderView()->centerOn(screen->getReaderView()->getLeftPage());
    QApplication::processEvents();
}

} // namespace

class TestReaderScreenshot : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSupport::Italian> italian;

private slots:
    void initTestCase()
    {
        italian = std::make_unique<TestSupport::Italian>();
        QVERIFY2(italian->loaded(), "no calvise_it.qm in the build's bin folder");
        QVERIFY(!openSampleBook().isEmpty());
    }
    void cleanupTestCase() { italian.reset(); }

    void singlePage()
    {
        const int zoom = 75;
        const int position = 5;
        auto screen = makeScreen(1000, 800);
        // The page drawn at the zoom it is shown at: one image pixel is one
        // screen pixel.
        const QPixmap page = renderedPage(position, zoom);
        QVERIFY(!page.isNull());
        showSinglePage(screen.get(), position, zoom, page);

        const QImage shot = takeShot(screen.get(), QStringLiteral("reader-single.png"));
        QCOMPARE(shot.size(), QSize(1000, 800));
        checkLateralBars(shot);

        // The page sits in the page scene where the view maps it, and shows
        // the page's own colours pixel for pixel.
        const QPoint topLeft = pageOnScreen(screen.get(), screen->getReaderView()->getLeftPage());
        const QImage source = page.toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(topLeft.x() > 42);
        const Match m = comparePage(shot, source, topLeft, shot.rect());
        QVERIFY2(m.compared >= 45, qPrintable(describe(m)));
        QVERIFY2(m.same >= m.compared * 9 / 10, qPrintable(describe(m)));

        // Not blank: the visible page holds many colours.
        QVERIFY(coloursIn(shot, QRect(topLeft.x(), 0, source.width(), 800)) > 8);
    }

    void doublePage()
    {
        const int zoom = 50;
        auto screen = makeScreen(1000, 800);
        screen->setDisplayMode(DisplayModeDouble);
        screen->setLeftPageLabel(QStringLiteral("2"));
        screen->setRightPageLabel(QStringLiteral("3"));
        screen->setPreviousPageButtonEnabled(true);
        screen->setNextPageButtonEnabled(true);
        const QPixmap left = renderedPage(2, zoom);
        const QPixmap right = renderedPage(3, zoom);
        QVERIFY(!left.isNull() && !right.isNull());
        emit screen->setLeftImage(left, pageWidth(2));
        emit screen->setRightImage(right, pageWidth(3));
        screen->setZoom(zoom);
        ReaderView *view = screen->getReaderView();
        view->centerOn(view->sceneRect().center());
        QApplication::processEvents();

        const QImage shot = takeShot(screen.get(), QStringLiteral("reader-double.png"));
        QCOMPARE(shot.size(), QSize(1000, 800));
        checkLateralBars(shot);

        // Both pages side by side, the left one first, each with its own
        // colours where the view maps it.
        const QPoint leftAt = pageOnScreen(screen.get(), view->getLeftPage());
        const QPoint rightAt = pageOnScreen(screen.get(), view->getRightPage());
        QVERIFY2(leftAt.x() > 42 && rightAt.x() >= leftAt.x() + left.width() - 1,
                 qPrintable(QStringLiteral("%1 %2").arg(leftAt.x()).arg(rightAt.x())));
        QVERIFY(rightAt.x() + right.width() < 1000 - 42);
        const QImage leftSource = left.toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rightSource = right.toImage().convertToFormat(QImage::Format_RGB32);
        for (const Match &m : {comparePage(shot, leftSource, leftAt, shot.rect()),
                               comparePage(shot, rightSource, rightAt, shot.rect())}) {
            QVERIFY2(m.compared >= 70, qPrintable(describe(m)));
            QVERIFY2(m.same >= m.compared * 9 / 10, qPrintable(describe(m)));
        }
        QVERIFY(coloursIn(shot, QRect(leftAt, left.size())) > 8);
        QVERIFY(coloursIn(shot, QRect(rightAt, right.size())) > 8);
    }

    void zoomed()
    {
        const int zoom = 200;
        const int position = 5;
        auto screen = makeScreen(1000, 800);
        const QPixmap page = renderedPage(position, zoom);
        QVERIFY(!page.isNull());
        showSinglePage(screen.get(), position, zoom, page);

        const QImage shot = takeShot(screen.get(), QStringLiteral("reader-zoomed.png"));
        QCOMPARE(shot.size(), QSize(1000, 800));
        checkLateralBars(shot);

        // The page is larger than the view: scroll bars, and the page fills
        // the whole area between the bars with its own pixels.
        ReaderView *view = screen->getReaderView();
        QVERIFY(page.width() > 1000 && page.height() > 800);
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        const QPoint topLeft = pageOnScreen(screen.get(), view->getLeftPage());
        QVERIFY(topLeft.x() < 0 && topLeft.y() < 0);
        const QRect viewport(view->viewport()->mapTo(screen.get(), QPoint(0, 0)), view->viewport()->size());
        const QImage source = page.toImage().convertToFormat(QImage::Format_RGB32);
        int same = 0, compared = 0;
        for (int y = viewport.top() + 10; y < viewport.bottom(); y += 37) {
            for (int x = viewport.left() + 10; x < viewport.right(); x += 37) {
                const QPoint inPage = QPoint(x, y) - topLeft;
                if (!source.rect().contains(inPage))
                    continue;
                ++compared;
                if (near(shot.pixel(x, y), source.pixel(inPage), 24))
                    ++same;
            }
        }
        QVERIFY2(compared >= 300, qPrintable(QString::number(compared)));
        QVERIFY2(same >= compared * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(same).arg(compared)));
    }

    void indexPopupOpen()
    {
        const int zoom = 75;
        const int position = 5;
        auto screen = makeScreen(1000, 800);
        const QPixmap page = renderedPage(position, zoom);
        showSinglePage(screen.get(), position, zoom, page);
        IssueManager *im = IssueManager::getInstance();
        const QString indexPath = FileManager::getIssueIndexJsonPath(openSampleBook());
        QVERIFY(QFileInfo::exists(indexPath));
        screen->loadGeneralIndex(indexPath, im->getPageLabelsByPosition(), im->getPageIdsByPosition());
        screen->showGeneralIndexPage();
        screen->displayIndex(true);
        IndexPopupMainWidget *popup = screen->getIndexPopup();
        GeneralIndex *tree = popup->generalPage();
        QVERIFY(popup->isVisible());
        QVERIFY(tree->isVisible());
        QVERIFY(tree->topLevelItemCount() >= 2);

        const QImage shot = takeShot(screen.get(), QStringLiteral("reader-index.png"));
        QCOMPARE(shot.size(), QSize(1000, 800));
        checkLateralBars(shot);

        // The popup covers the page where it stands; the page still shows on
        // its left.
        const QRect popupRect = popup->geometry();
        QVERIFY(popupRect.left() > 42);
        const QPoint topLeft = pageOnScreen(screen.get(), screen->getReaderView()->getLeftPage());
        const QImage source = page.toImage().convertToFormat(QImage::Format_RGB32);
        const QRect beside = QRect(topLeft, source.size()).intersected(QRect(42, 0, popupRect.left() - 42, 800));
        QVERIFY(beside.width() > 8);
        int same = 0, compared = 0;
        for (int y = beside.top(); y <= beside.bottom(); y += 3) {
            for (int x = beside.left(); x <= beside.right(); x += 3) {
                ++compared;
                if (near(shot.pixel(x, y), source.pixel(QPoint(x, y) - topLeft), 24))
                    ++same;
            }
        }
        QVERIFY2(compared >= 500, qPrintable(QString::number(compared)));
        QVERIFY2(same >= compared * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(same).arg(compared)));
        // The popup's own white ground between its tabs and the tree.
        QVERIFY(near(shot.pixel(popupRect.left() + 60, popupRect.bottom() - 20), qRgb(255, 255, 255), 8));

        // Every visible row of the tree: its text in dark ink on the row's
        // light background, its page label beside it.
        int rows = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QRect itemRect = tree->visualItemRect(*it);
            if (itemRect.isEmpty() || !tree->viewport()->rect().contains(itemRect))
                continue;
            QVERIFY(!(*it)->text(0).isEmpty());
            QVERIFY(!(*it)->text(1).isEmpty());
            const QRect onScreen(tree->viewport()->mapTo(screen.get(), itemRect.topLeft()), itemRect.size());
            int dark = 0, light = 0;
            for (int y = onScreen.top(); y <= onScreen.bottom(); ++y) {
                for (int x = onScreen.left(); x < onScreen.left() + tree->columnWidth(0); ++x) {
                    const int grey = qGray(shot.pixel(x, y));
                    dark += grey < 110 ? 1 : 0;
                    light += grey > 200 ? 1 : 0;
                }
            }
            QVERIFY2(dark > 20 && light > dark,
                     qPrintable(QStringLiteral("row %1: %2 dark, %3 light").arg((*it)->text(0)).arg(dark).arg(light)));
            ++rows;
        }
        QVERIFY2(rows >= 2, qPrintable(QString::number(rows)));
    }

    void previewGridOpen()
    {
        auto screen = makeScreen(1000, 800);
        const QPixmap page = renderedPage(5, 75);
        showSinglePage(screen.get(), 5, 75, page);
        screen->loadPreviews();
        screen->selectPreview(5);
        screen->displayVitrin(true);
        VitrinMainWidget *grid = screen->getVitrinWidget();
        QVERIFY(grid->isVisible());

        const QImage shot = takeShot(screen.get(), QStringLiteral("reader-previews.png"));
        QCOMPARE(shot.size(), QSize(1000, 800));

        // Each tile wholly in sight shows a thumbnail in each of its pages:
        // the screen holds the thumbnail's own pixels where its label stands.
        QWidget *viewport = grid->scrollArea()->viewport();
        const QRect visible =
            QRect(viewport->mapTo(screen.get(), QPoint(0, 0)), viewport->size()).intersected(shot.rect());
        int tilesSeen = 0;
        int selectedSeen = 0;
        for (PreviewElement *tile : grid->tiles()) {
            const QRect tileRect(tile->mapTo(screen.get(), QPoint(0, 0)), tile->size());
            if (!visible.contains(tileRect))
                continue;
            ++tilesSeen;
            for (int half = 0; half < 2; ++half) {
                const bool hasPage = (half == 0 ? tile->leftPosition() : tile->rightPosition()) != -1;
                const QPixmap thumb = half == 0 ? tile->leftThumbnail() : tile->rightThumbnail();
                QCOMPARE(thumb.isNull(), !hasPage);
                if (!hasPage)
                    continue;
                const QImage thumbImage = thumb.toImage().convertToFormat(QImage::Format_RGB32);
                // Each thumbnail stands at its column's left edge on the card
                // (20 pixels in), centred in the 100-pixel image row.
                const QPoint at = tile->mapTo(screen.get(), QPoint(20 + 80 * half, 20 + (100 - thumb.height()) / 2));
                int same = 0, compared = 0;
                for (int fy = 1; fy < 5; ++fy) {
                    for (int fx = 1; fx < 5; ++fx) {
                        const QPoint inThumb(thumb.width() * fx / 5, thumb.height() * fy / 5);
                        ++compared;
                        if (near(shot.pixel(at + inThumb), thumbImage.pixel(inThumb), 24))
                            ++same;
                    }
                }
                QVERIFY2(same >= compared * 9 / 10,
                         qPrintable(QStringLiteral("tile %1|%2: %3 of %4")
                                        .arg(tile->leftPosition())
                                        .arg(tile->rightPosition())
                                        .arg(same)
                                        .arg(compared)));
            }
            // The tile of the current page wears the 2-pixel blue border on
            // its edge; the others none.
            const QRgb blue = qRgb(0x00, 0x73, 0xcf);
            const QImage picture = TestSupport::grabOf(shot, screen.get(), tile);
            int bluePixels = 0, edgePixels = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const int edge = qMin(qMin(x, y), qMin(picture.width() - 1 - x, picture.height() - 1 - y));
                    if (edge >= 2)
                        continue;
                    ++edgePixels;
                    bluePixels += near(picture.pixel(x, y), blue, 8) ? 1 : 0;
                }
            }
            if (tile->containsPosition(5)) {
                ++selectedSeen;
                QCOMPARE(bluePixels, edgePixels);
                // Inside the border the frame keeps the panel's ground.
                QVERIFY(!near(picture.pixel(5, 5), blue, 60));
            } else {
                QCOMPARE(bluePixels, 0);
            }
        }
        QCOMPARE(selectedSeen, 1);
        QVERIFY2(tilesSeen >= 4, qPrintable(QString::number(tilesSeen)));
    }

    // The slider: one row of whole tiles above its horizontal scroll bar,
    // and no vertical one (a single row has nothing to scroll up or down).
    void sliderOpen()
    {
        auto screen = makeScreen(1000, 800);
        const QPixmap page = renderedPage(5, 75);
        showSinglePage(screen.get(), 5, 75, page);
        screen->loadPreviews();
        screen->selectPreview(5);
        screen->displaySlider(true);
        SliderMainWidget *slider = screen->getSlider();
        QVERIFY(slider->isVisible());
        QApplication::processEvents();
        TestSupport::saveForLooking(screen->grab().toImage(), QStringLiteral("reader-slider"));

        QScrollArea *area = slider->scrollArea();
        QVERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY2(!area->verticalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("a vertical scroll bar over a row %1 pixels high in a view of %2")
                                .arg(slider->container()->sizeHint().height())
                                .arg(area->viewport()->height())));
        // Every tile in the row stands whole in the view's height, its icons
        // included, on the panel's ground.
        QWidget *viewport = area->viewport();
        const QRect view(viewport->mapTo(screen.get(), QPoint(0, 0)), viewport->size());
        int seen = 0;
        for (PreviewElement *tile : slider->tiles()) {
            const QRect tileRect(tile->mapTo(screen.get(), QPoint(0, 0)), tile->size());
            if (tileRect.left() > view.right())
                break;
            ++seen;
            QVERIFY2(tileRect.top() >= view.top() && tileRect.bottom() <= view.bottom(),
                     qPrintable(QStringLiteral("tile %1 at y %2-%3 in a view at y %4-%5")
                                    .arg(tile->leftPosition())
                                    .arg(tileRect.top())
                                    .arg(tileRect.bottom())
                                    .arg(view.top())
                                    .arg(view.bottom())));
        }
        QVERIFY(seen >= 3);
    }
};

APP_TEST_CLASS(TestReaderScreenshot)

#include "tst_screenshot.moc"
