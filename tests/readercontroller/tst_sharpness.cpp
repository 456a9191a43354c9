// The page on screen against the PDF engine's own drawing of it at the size
// shown: the reader may differ from that drawing no more than scaling a
// larger drawing down smoothly would.
#include "readerfixture.h"

#include "reader/pagerasteriser.h"
#include "reader/renderqueueelement.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

namespace {

// The mean difference in grey per pixel of `shown` against the same-sized
// window of `reference` at (dx, dy), over their common part.
double meanDifference(const QImage &shown, const QImage &reference, int dx, int dy)
{
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(a.width(), b.width() - dx);
    const int h = std::min(a.height(), b.height() - dy);
    if (w <= 0 || h <= 0)
        return 255;
    qint64 sum = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y + dy));
        for (int x = 0; x < w; ++x)
            sum += std::abs(qGray(la[x]) - qGray(lb[x + dx]));
    }
    return double(sum) / (double(w) * h);
}

// The least difference over the placements within a pixel of (x, y): the
// page may lie half a pixel off the reference's grid.
double bestDifference(const QImage &shown, const QImage &reference, int x, int y)
{
    double best = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (x + dx < 0 || y + dy < 0)
                continue;
            best = std::min(best, meanDifference(shown, reference, x + dx, y + dy));
        }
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
                PageGraphicsPixmap *p = f.view()->getRightPage();
                return p && p->pixmap().width() >= wanted;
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

        // What smooth scaling gives: a drawing at the next larger hundred
        // scaled down to the reference's size.
        const int larger = (zoom / 100 + 1) * 100;
        const QImage scaled =
            rasterise(1, larger).scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double allowed =
            meanDifference(scaled.copy(QRect(inPage, shown.size())), reference, inPage.x(), inPage.y()) * 1.4 + 0.05;
        const double measured = bestDifference(shown, reference, inPage.x(), inPage.y());
        QVERIFY2(measured <= allowed,
                 qPrintable(QStringLiteral("at %1 %: the page differs by %2 grey levels a pixel, "
                                           "smooth scaling by at most %3")
                                .arg(zoom)
                                .arg(measured, 0, 'f', 2)
                                .arg(allowed, 0, 'f', 2)));
    }
};

APP_TEST_CLASS(TestReaderSharpness)
#include "tst_sharpness.moc"
