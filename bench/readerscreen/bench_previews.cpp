// bench_previews: lays out and paints the page-preview grid and the slider
// for the large sample book (500 pages), from the load to the first paint
// with the thumbnails in sight drawn, beside the bare decoding of its
// thumbnails,
// and re-lays the whole reader screen on a resize of its window with that
// book open (a page shown, the previews loaded; once with the grid and the
// slider closed, once with both open).
//
//   bench_previews [--runs N]
//
// Figures are medians in milliseconds; the goal for the grid and the slider
// is 100 ms, for a resize 16 ms (one frame). A load whose first paint leaves
// a tile in sight without its thumbnails is told and left out; the RESULT
// lines come last.
// Run with QT_QPA_PLATFORM=offscreen.

#include "benchsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "reader/pagerasteriser.h"
#include "reader/renderqueueelement.h"
#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "samplebook/samplebook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QLayout>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using BenchSupport::measure;
using BenchSupport::median;

// The tiles in sight in the panel's scroll area, 0 when one of them does
// not show its thumbnails.
int tilesDrawnInSight(QScrollArea *area, const QList<PreviewElement *> &tiles)
{
    QWidget *viewport = area->viewport();
    int inSight = 0;
    for (PreviewElement *tile : tiles) {
        const QRect r(tile->mapTo(viewport, QPoint(0, 0)), tile->size());
        if (!tile->isVisible() || !r.intersects(viewport->rect()))
            continue;
        const bool drawn = (tile->leftPosition() < 0 || !tile->leftThumbnail().isNull())
            && (tile->rightPosition() < 0 || !tile->rightThumbnail().isNull());
        if (!drawn)
            return 0;
        ++inSight;
    }
    return inSight;
}

// Runs the event loop until the tiles in sight are drawn, at most 5 s.
bool waitForDrawnTiles(QScrollArea *area, const std::function<QList<PreviewElement *>()> &tiles, int *inSight)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        *inSight = tilesDrawnInSight(area, tiles());
        if (*inSight > 0)
            return true;
    } while (t.elapsed() < 5000);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::useOffscreenByDefault();
    QApplication app(argc, argv);
    const int runs = qMax(1, BenchSupport::intOption(app.arguments(), QStringLiteral("--runs"), 9));
    QTextStream out(stdout);

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    BenchSupport::useBenchUser();

    const SampleBook::IssueSpec spec = BenchSupport::largeBook(QStringLiteral("LARGE"));
    QElapsedTimer making;
    making.start();
    if (!SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code))) {
        out << "bench_previews: cannot make the sample book\n";
        return 1;
    }
    IssueManager *im = IssueManager::getInstance();
    im->setIssue(spec.code);
    const QList<PagePreview> previews = im->getPagePreviews();
    out << "large sample book: " << previews.size() << " pages, made in " << making.elapsed() << " ms\n";
    if (previews.isEmpty())
        return 1;

    // The reference: decoding every thumbnail at full size, nothing else.
    const double decode = measure(runs, [&]() {
        for (const PagePreview &p : previews)
            QImage(p.thumbPath).isNull();
    });

    // What the event loop does after a load before the next one: the posted
    // events of the new tiles (their polish requests) and the release of the
    // old tiles. Timed with the load: both are its cost.
    const auto settle = []() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    VitrinMainWidget grid;
    grid.resize(1200, 800);
    grid.show();
    QElapsedTimer first;
    first.start();
    grid.loadPreviews(previews);
    grid.container()->layout()->activate();
    settle();
    const double firstLoad = first.nsecsElapsed() / 1e6;
    first.restart();
    grid.selectPreview(250);
    const double firstSelect = first.nsecsElapsed() / 1e6;
    BenchSupport::Results results(out);
    // From the load to the first paint of the panel, the tiles in sight
    // with their thumbnails read and drawn.
    int gridInSight = 0, sliderInSight = 0;
    std::vector<double> gridLoad;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        grid.loadPreviews(previews);
        grid.container()->layout()->activate();
        grid.selectPreview(250);
        settle();
        // The event loop paints the panel; its first paint with every tile
        // in sight drawn ends the load.
        const bool drawn = waitForDrawnTiles(
            grid.scrollArea(), [&] { return grid.tiles(); }, &gridInSight);
        const double ms = t.nsecsElapsed() / 1e6;
        if (drawn)
            gridLoad.push_back(ms);
        else
            results.failedSample(QStringLiteral("grid load %1: a tile in sight without its thumbnails").arg(i + 1));
    }

    // The same reload cut in its three steps: building the tiles (the old
    // ones hidden), the posted events of the new tiles, the old tiles freed.
    std::vector<double> building, posting, freeing;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        grid.loadPreviews(previews);
        grid.container()->layout()->activate();
        grid.selectPreview(250);
        building.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        QCoreApplication::sendPostedEvents();
        posting.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        freeing.push_back(t.nsecsElapsed() / 1e6);
    }

    SliderMainWidget slider;
    slider.resize(1200, 230);
    slider.show();
    std::vector<double> sliderLoad;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        slider.loadPreviews(previews);
        slider.container()->layout()->activate();
        slider.selectPreview(250);
        settle();
        // The event loop paints the panel; its first paint with every tile
        // in sight drawn ends the load.
        const bool drawn = waitForDrawnTiles(
            slider.scrollArea(), [&] { return slider.tiles(); }, &sliderInSight);
        const double ms = t.nsecsElapsed() / 1e6;
        if (drawn)
            sliderLoad.push_back(ms);
        else
            results.failedSample(QStringLiteral("slider load %1: a tile in sight without its thumbnails").arg(i + 1));
    }

    // The reader screen with the book open, inside a window as in the
    // program: every resize re-lays the page scene, the bars and the open
    // panels (the layouts run at once, as the event loop would before the
    // next paint); the second figure paints the screen too.
    QWidget window;
    window.resize(1200, 800);
    auto *screen = new ReaderMainWidget(&window);
    screen->init();
    screen->resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();
    const PageRasteriser::Result page =
        PageRasteriser::render(createRenderQueueElement(spec.code, 1, 100, RenderQueueElement::TypeFull), 100);
    emit screen->setLeftImage(QPixmap::fromImage(page.image),
                              im->getPageByPosition(1).value(QStringLiteral("width")).toDouble());
    screen->loadPreviews();
    screen->selectPreview(1);
    QCoreApplication::processEvents();
    int step = 0;
    const auto resizeOnce = [&]() {
        ++step;
        screen->resize(step % 2 ? QSize(1100, 760) : QSize(1200, 800));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    const auto resizeAndPaint = [&]() {
        resizeOnce();
        screen->repaint();
    };
    const double resizeClosed = measure(runs * 3, resizeOnce);
    const double resizePaintClosed = measure(runs * 3, resizeAndPaint);
    screen->displayVitrin(true);
    screen->displaySlider(true);
    QCoreApplication::processEvents();
    const double resizeOpen = measure(runs * 3, resizeOnce);
    const double resizePaintOpen = measure(runs * 3, resizeAndPaint);
    // The page scene follows the screen, between the lateral bars.
    const int lastWidth = step % 2 ? 1100 : 1200;
    const int viewWidth = screen->getReaderView()->width();
    const bool relaid = screen->width() == lastWidth && viewWidth < lastWidth && viewWidth > lastWidth - 200;

    const auto cell = [](const std::vector<double> &v, int prec) {
        return v.empty() ? QStringLiteral("-") : QString::number(median(v), 'f', prec);
    };
    out << "median of " << runs << " runs, ms\n";
    out << "  thumbnails decoded (reference)  " << QString::number(decode, 'f', 1) << "\n";
    out << "  preview grid to its first paint " << cell(gridLoad, 1) << "   goal <= 100 (" << gridInSight
        << " tiles in sight, drawn)\n";
    out << "    building the tiles            " << QString::number(median(building), 'f', 1) << "\n";
    out << "    their posted events           " << QString::number(median(posting), 'f', 1) << "\n";
    out << "    freeing the old tiles         " << QString::number(median(freeing), 'f', 1) << "\n";
    out << "  first grid load (no old tiles)  " << QString::number(firstLoad, 'f', 1) << " (not painted)\n";
    out << "  first selection                 " << QString::number(firstSelect, 'f', 1) << "\n";
    out << "  preview slider to its first paint " << cell(sliderLoad, 1) << "   goal <= 100 (" << sliderInSight
        << " tiles in sight, drawn)\n";
    out << "  reader screen resized           " << QString::number(resizeClosed, 'f', 2) << "   goal <= 16\n";
    out << "    and painted                   " << QString::number(resizePaintClosed, 'f', 2) << "\n";
    out << "  resized, grid and slider open   " << QString::number(resizeOpen, 'f', 2) << "   goal <= 16\n";
    out << "    and painted                   " << QString::number(resizePaintOpen, 'f', 2) << "\n";
    if (!relaid)
        out << "  (the screen did not follow the resizes)\n";
    const std::vector<double> decoded{decode};
    results.time(QStringLiteral("previews_grid_first_paint"), gridLoad, decoded, 100);
    results.time(QStringLiteral("previews_slider_first_paint"), sliderLoad, decoded, 100);
    // A resize is one frame: laid out and painted.
    results.time(QStringLiteral("previews_resize_painted"),
                 relaid ? std::vector<double>{resizePaintClosed} : std::vector<double>{}, {}, 16);
    results.time(QStringLiteral("previews_resize_painted_panels_open"),
                 relaid ? std::vector<double>{resizePaintOpen} : std::vector<double>{}, {}, 16);
    return results.print();
}
