// The page on screen against the PDF engine's own drawing of it at the size
// shown, on the edges of its text: the reader may differ from that drawing
// there no more than scaling a larger drawing down smoothly would (sampling
// the nearest pixel drops and shifts strokes, and differs much more).
#include "readerfixture.h"

#include "reader/pagerasteriser.h"
#include "reader/renderqueueelement.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {

// How far apart, in grey levels, two neighbouring pixels of the reference
// must be for the pair to lie on the edge of a stroke.
const int kEdge = 48;

// The pixels where the page has text: those of the reference whose grey
// differs by more than kEdge from the pixel to their right or below it, the
// edges of its strokes. The white of the page says nothing of sharpness,
// and over a mostly white page a drawing that drops or thickens strokes
// differs little on the whole.
QVector<QPoint> strokeEdges(const QImage &reference)
{
    const QImage g = reference.convertToFormat(QImage::Format_Grayscale8);
    QVector<QPoint> edges;
    for (int y = 0; y + 1 < g.height(); ++y) {
        const uchar *line = g.constScanLine(y);
        const uchar *below = g.constScanLine(y + 1);
        for (int x = 0; x + 1 < g.width(); ++x) {
            if (std::abs(line[x] - line[x + 1]) > kEdge || std::abs(line[x] - below[x]) > kEdge)
                edges.append(QPoint(x, y));
        }
    }
    return edges;
}

// The mean difference in grey per pixel of `shown`, whose top left lies at
// (dx, dy) of `reference`, against the reference, over the edges that the
// shown part covers.
double meanDifference(const QImage &shown, const QImage &reference, const QVector<QPoint> &edges, int dx, int dy)
{
    const QImage a = shown.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = reference.convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    qint64 count = 0;
    for (const QPoint &p : edges) {
        const int x = p.x() - dx;
        const int y = p.y() - dy;
        if (x < 0 || y < 0 || x >= a.width() || y >= a.height())
            continue;
        sum += std::abs(a.constScanLine(y)[x] - b.constScanLine(p.y())[p.x()]);
        ++count;
    }
    return count ? double(sum) / double(count) : 255;
}

// The least difference over the placements within a pixel of (x, y): the
// page may lie half a pixel off the reference's grid.
double bestDifference(const QImage &shown, const QImage &reference, const QVector<QPoint> &edges, int x, int y)
{
    double best = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            best = std::min(best, meanDifference(shown, reference, edges, x + dx, y + dy));
    return best;
}

QImage rasterise(int page, int zoom)
{
    const RenderQueueElement request =
        createRenderQueueElement(ReaderFixture::issueCode(), page, zoom, RenderQueueElement::TypeFull);
    return PageRasteriser::render(request, zoom).image;
}

} // namespace

class TestReaderSharpness : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        f.window->resize(1200, 760);
        f.openIssue();
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
    }
    void cleanupTestCase() { f.stop(); }

    void thePageIsDrawnAsSharpAsTheEngineDrawsIt_data()
    {
        QTest::addColumn<int>("zoom"); // 0: the zoom that fits the window
        QTest::newRow("fit") << 0;
        QTest::newRow("100") << 100;
        QTest::newRow("200") << 200;
    }
    void thePageIsDrawnAsSharpAsTheEngineDrawsIt()
    {
        QFETCH(int, zoom);
        ReaderController *c = f.controller;
        if (zoom == 0) {
            c->fitZoomToView();
            zoom = c->getZoom();
            QVERIFY2(zoom < 100, "the page of the sample book is to be scaled down to fit");
        } else {
            c->setZoomValue(zoom);
        }
        QCOMPARE(c->getCurrentPage(), 0);
        const double pageWidth = ReaderFixture::pageWidth(1);
        const double wanted = pageWidth * std::max(zoom, 100) / 100.0 - 2;
        QVERIFY(TestSupport::waitUntil(
            [&] {
                // The page drawn at the zoom, or (larger than the view) the
                // part of it the view shows.
                PageGraphicsPixmap *p = f.view()->getRightPage();
                return p && (p->pixmap().width() >= wanted || p->partItem());
            },
            20000));
        PageGraphicsPixmap *page = f.view()->getRightPage();

        // The page alone: the items over it (area icons and the like) go.
        for (QGraphicsItem *item : f.view()->scene()->items()) {
            if (!item->parentItem() && !dynamic_cast<PageGraphicsPixmap *>(item))
                item->hide();
        }
        // The part of the page that the viewport shows.
        QWidget *viewport = f.view()->viewport();
        const QRectF onViewport = f.view()->viewportTransform().mapRect(page->sceneBoundingRect());
        const QRect pageRect(QPoint(qRound(onViewport.left()), qRound(onViewport.top())),
                             QSize(qRound(onViewport.width()), qRound(onViewport.height())));
        const QRect visible = pageRect.intersected(viewport->rect());
        QVERIFY(visible.width() > 200 && visible.height() > 200);
        const QImage grab = viewport->grab().toImage();
        QCOMPARE(grab.devicePixelRatio(), 1.0);
        const QImage shown = grab.copy(visible);
        const QPoint inPage = visible.topLeft() - pageRect.topLeft();

        const QImage reference = rasterise(1, zoom);
        QVERIFY(!reference.isNull());
        QVERIFY(std::abs(reference.width() - pageRect.width()) <= 1);
        QVERIFY(std::abs(reference.height() - pageRect.height()) <= 1);

        // Only where the text is; enough of it to tell.
        const QVector<QPoint> edges = strokeEdges(reference);
        QVERIFY2(edges.size() > 2000, qPrintable(QStringLiteral("%1 edge pixels").arg(edges.size())));

        // What smooth scaling gives: a drawing at the next larger hundred
        // scaled down to the reference's size.
        const int larger = (zoom / 100 + 1) * 100;
        const QImage scaled =
            rasterise(1, larger).scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double allowed =
            meanDifference(scaled.copy(QRect(inPage, shown.size())), reference, edges, inPage.x(), inPage.y()) * 1.2
            + 0.5;
        const double measured = bestDifference(shown, reference, edges, inPage.x(), inPage.y());
        QVERIFY2(measured <= allowed,
                 qPrintable(QStringLiteral("at %1 %: the text's edges differ by %2 grey levels a pixel, "
                                           "smooth scaling by at most %3")
                                .arg(zoom)
                                .arg(measured, 0, 'f', 2)
                                .arg(allowed, 0, 'f', 2)));
    }

    // Zoomed far in, only the part of the page in sight is drawn sharp; a
    // scroll to the page's far corner has that corner drawn.
    void aZoomedPageScrolledFarIsDrawnSharpThere()
    {
        ReaderController *c = f.controller;
        c->setZoomValue(600);
        ReaderView *view = f.view();
        const auto partCoversTheView = [view] {
            const PageGraphicsPixmap *page = view->getRightPage();
            const PageGraphicsPixmap *part = page ? page->partItem() : nullptr;
            if (!part)
                return false;
            const QRectF shown =
                view->mapToScene(view->viewport()->rect()).boundingRect().intersected(page->sceneBoundingRect());
            return part->sceneBoundingRect().adjusted(-1, -1, 1, 1).contains(shown);
        };
        QVERIFY(TestSupport::waitUntil(partCoversTheView, 20000));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        QVERIFY(!partCoversTheView());
        QVERIFY2(TestSupport::waitUntil(partCoversTheView, 20000), "the corner scrolled to is not drawn sharp");
    }
};

APP_TEST_CLASS(TestReaderSharpness)
#include "tst_sharpness.moc"
