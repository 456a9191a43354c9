// bench_reader: page turns and zooming through the real reader (controller,
// reader screen, renderer on its own thread) on the large sample book
// (500 pages), beside the renderer alone.
//
//   bench_reader [--turns N]
//
// 1. A turn whose next page (in double-page mode, spread) the reader has
//    already asked for and the renderer holds: from the turn to the first
//    paint of the page scene after the rendered images are on it. Goal: one
//    frame, 16 ms, in both modes. And from the turn to the end of its last
//    paint of any widget of the window (the window's repaint done, the
//    screen still after it): goal 5 ms.
// 2. A turn whose next page is not cached: from the turn to the rendered
//    image on the scene, beside the same request on a renderer of its own
//    (queued to renderComplete, no reader around it). Reference: 1.2 x.
// 3. The renderer's image cache and the process while zooming from the fit
//    zoom to 600 % and back, step by step. Goals: the process's resident
//    memory back at the fit zoom within 10 MB of what it was before, and at
//    its highest at most 96 MB above it (160 MB at 600 % for a reader that
//    shows its first page in 64 MB).
//
// Figures are medians in milliseconds; a turn not measured is told and left
// out; the RESULT lines come last. Run with QT_QPA_PLATFORM=offscreen.

#include "benchsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "platform/memorytrim.h"
#include "reader/pagerenderer.h"
#include "reader/renderqueueelement.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "samplebook/samplebook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QJsonObject>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using BenchSupport::median;

double maximum(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

QString fmt(double v, int width = 9, int prec = 2) { return QString::number(v, 'f', prec).rightJustified(width); }

double mb(qint64 bytes) { return bytes / (1024.0 * 1024.0); }

double rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The time of the last paint of a widget, on a clock.
class PaintClock : public QObject
{
public:
    PaintClock(QWidget *widget, const QElapsedTimer &clock)
        : m_clock(clock)
    {
        widget->installEventFilter(this);
    }
    double lastPaint = -1;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            lastPaint = m_clock.nsecsElapsed() / 1e6;
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

// The application, timing the end of every repaint of a window (the paint
// of its changed widgets, each its own paint event, and the flush).
class PaintTimedApplication : public QApplication
{
public:
    PaintTimedApplication(int &argc, char **argv)
        : QApplication(argc, argv)
    {
        clock.start();
    }
    QElapsedTimer clock;
    double lastPaintEnd = -1;
    int paints = 0;
    QStringList painted; // what painted since the last clear, by class

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool paint = (type == QEvent::Paint || type == QEvent::UpdateRequest) && receiver->isWidgetType();
        const bool result = QApplication::notify(receiver, event);
        if (paint) {
            lastPaintEnd = clock.nsecsElapsed() / 1e6;
            ++paints;
            if (type == QEvent::Paint)
                painted.append(QString::fromLatin1(receiver->metaObject()->className()));
        }
        return result;
    }
};

// Spins the event loop until cond holds or ms pass; false on time-out.
bool waitUntil(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// What the renderer drew, seen from its own thread.
struct RenderLog {
    std::mutex mutex;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    QElapsedTimer clock;
    struct Draw {
        RenderQueueElement request;
        int zoom = 0;
        double start = 0;
        double end = -1;
    };
    std::vector<Draw> draws;

    void begin(const RenderQueueElement &request, int zoom)
    {
        std::lock_guard<std::mutex> lock(mutex);
        draws.push_back({request, zoom, clock.nsecsElapsed() / 1e6, -1});
        ++started;
    }
    void end(const QString &id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = draws.rbegin(); it != draws.rend(); ++it) {
            if (it->request.renderId == id && it->end < 0) {
                it->end = clock.nsecsElapsed() / 1e6;
                ++finished;
                return;
            }
        }
    }
    // The first draw of the page begun at or after `since`.
    bool firstDrawOf(int page, double since, Draw *out)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Draw &d : draws) {
            if (d.start >= since && RenderId::page(d.request.renderId) == page && d.end >= 0) {
                *out = d;
                return true;
            }
        }
        return false;
    }
};

// The renderer has nothing queued and nothing on the way.
bool rendererIdle(PageRenderer *renderer, RenderLog &log)
{
    return renderer->queuedRequests().isEmpty() && log.started.load() == log.finished.load();
}

bool settle(PageRenderer *renderer, RenderLog &log, int ms = 60000)
{
    // Idle twice in a row, 30 ms apart: a queued step may still be posted.
    return waitUntil(
        [&] {
            if (!rendererIdle(renderer, log))
                return false;
            QThread::msleep(30);
            QCoreApplication::processEvents();
            return rendererIdle(renderer, log);
        },
        ms);
}

// The same request on a renderer of its own: queued to renderComplete, ms.
double rendererAlone(const RenderQueueElement &request)
{
    QThread thread;
    PageRenderer *renderer = new PageRenderer;
    renderer->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, renderer, &PageRenderer::init);
    QObject::connect(&thread, &QThread::finished, renderer, &QObject::deleteLater);
    thread.start();
    QThread::msleep(10);
    QEventLoop loop;
    QElapsedTimer t;
    double elapsed = -1;
    QObject::connect(renderer, &PageRenderer::renderComplete, &loop, [&](const QString &) {
        elapsed = t.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    t.start();
    renderer->addToRenderQueue({request}, true);
    loop.exec();
    thread.quit();
    thread.wait();
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::useOffscreenByDefault();
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    PaintTimedApplication app(argc, argv);
    const int turns = qBound(3, BenchSupport::intOption(app.arguments(), QStringLiteral("--turns"), 30), 200);
    QTextStream out(stdout);

    BenchSupport::useBenchUser();
    registerRenderQueueTypes();

    const SampleBook::IssueSpec spec = BenchSupport::largeBook(QStringLiteral("LARGEREAD"));
    QElapsedTimer making;
    making.start();
    if (!SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code))) {
        out << "bench_reader: cannot write the sample book\n";
        return 1;
    }
    const double madeMs = making.elapsed();

    RenderLog log;
    log.clock.start();
    QThread thread;
    PageRenderer *renderer = new PageRenderer;
    renderer->setRenderHook([&log](const RenderQueueElement &request, int zoom) { log.begin(request, zoom); });
    QObject::connect(
        renderer, &PageRenderer::renderComplete, renderer, [&log](const QString &id, int) { log.end(id); },
        Qt::DirectConnection);
    QObject::connect(
        renderer, &PageRenderer::renderUnavaiable, renderer, [&log](const QString &id) { log.end(id); },
        Qt::DirectConnection);
    QObject::connect(&thread, &QThread::started, renderer, &PageRenderer::init);
    renderer->moveToThread(&thread);
    thread.start();

    auto window = std::make_unique<QMainWindow>();
    window->resize(1200, 900);
    ReaderController *controller = new ReaderController();
    controller->setPageRenderer(renderer);
    IssueManager::getInstance()->setIssue(spec.code);
    controller->setMainWindow(window.get());
    controller->reset();
    window->addToolBar(controller->getToolBar());
    controller->getToolBar()->show();
    window->setCentralWidget(controller->getMainWidget());
    window->show();
    // Single pages: every turn brings one new page.
    emit controller->getToolBar()->displayModeChanged(DisplayModeSingle);
    controller->fitZoomToView();
    controller->extendSceneRect();
    ReaderMainWidget *screen = controller->getMainWidget();
    const int pageCount = IssueManager::getInstance()->getPageCount();

    // Every image handed to a page of the scene, with its time, and the
    // paints of the scene's viewport.
    double lastImageAt = -1;
    int imagesLeft = 0, imagesRight = 0;
    int widthLeft = 0, widthRight = 0; // of the last image on each side
    QObject::connect(screen, &ReaderMainWidget::setLeftImage, screen, [&](const QPixmap &image, double) {
        lastImageAt = log.clock.nsecsElapsed() / 1e6;
        widthLeft = image.width();
        ++imagesLeft;
    });
    QObject::connect(screen, &ReaderMainWidget::setRightImage, screen, [&](const QPixmap &image, double) {
        lastImageAt = log.clock.nsecsElapsed() / 1e6;
        widthRight = image.width();
        ++imagesRight;
    });
    // The page previews shown while a page is drawn are at most this wide.
    int thumbnailWidth = 0;
    for (int p = 1; p <= qMin(pageCount, 4); ++p)
        thumbnailWidth = qMax(thumbnailWidth, QImageReader(FileManager::getPageThumbPath(spec.code, p)).size().width());
    PaintClock paints(screen->getReaderView()->viewport(), log.clock);
    BenchSupport::Results results(out);

    // One turn: inside the call each side gets its preview, or the drawn
    // image when the renderer holds it already; a side that got its preview
    // waits for the first image after the call, the drawn one (in
    // double-page mode one per side). With painted, until the first paint
    // of the scene after them. Returns ms, or -1.
    auto turn = [&](bool twoSides, bool painted, double *startedAt, double *callMs = nullptr) {
        const int leftBefore = imagesLeft, rightBefore = imagesRight;
        const double start = log.clock.nsecsElapsed() / 1e6;
        emit screen->nextPage();
        if (callMs)
            *callMs = log.clock.nsecsElapsed() / 1e6 - start;
        const int leftAfter = imagesLeft, rightAfter = imagesRight;
        if (leftAfter == leftBefore)
            return -1.0;
        const bool leftDrawn = widthLeft > thumbnailWidth;
        const bool rightDrawn = imagesRight > rightBefore && widthRight > thumbnailWidth;
        if (!waitUntil(
                [&] {
                    return (leftDrawn || imagesLeft > leftAfter)
                        && (!twoSides || rightDrawn || imagesRight > rightAfter);
                },
                60000))
            return -1.0;
        const double imagesAt = lastImageAt;
        if (painted && !waitUntil([&] { return paints.lastPaint >= imagesAt; }, 10000))
            return -1.0;
        if (startedAt)
            *startedAt = start;
        return (painted ? paints.lastPaint : lastImageAt) - start;
    };

    out << "Reader page turns and zoom: large sample book (" << pageCount << " pages, made in "
        << fmt(madeMs / 1000, 0, 1) << " s), window 1200 x 900, offscreen\n\n";
    out.flush();

    // Sections 1 and 2 in each display mode; a turn in double-page mode
    // brings a new spread, measured by its left page.
    struct ModeFigures {
        QString name;
        int fitZoom = 0;
        std::vector<double> cachedTurns, cachedCalls, lastPaints;
        QStringList painted; // the widgets a turn painted, of the last turn measured
        int cachedMisses = 0;
        std::vector<double> uncachedTurns, uncachedCalls, aloneTimes, drawTimes, drawStarts, handings;
    };
    std::vector<ModeFigures> modes;
    for (DisplayMode mode : {DisplayModeSingle, DisplayModeDouble}) {
        ModeFigures m;
        m.name = mode == DisplayModeSingle ? QStringLiteral("single page") : QStringLiteral("double page");
        emit controller->getToolBar()->displayModeChanged(mode);
        controller->fitZoomToView();
        m.fitZoom = controller->getZoom();
        const int step = mode == DisplayModeSingle ? 1 : 2;

        // ---- 1. cached next page --------------------------------------------
        emit screen->pageSelectedByPreview(10);
        settle(renderer, log);
        for (int i = 0; i < turns; ++i) {
            const int next = controller->getCurrentPage() + step;
            const QStringList cached = renderer->cachedIds();
            const bool inCache = std::any_of(cached.cbegin(), cached.cend(),
                                             [next](const QString &id) { return RenderId::page(id) == next; });
            if (!inCache)
                ++m.cachedMisses;
            double call = 0;
            app.painted.clear();
            const double turnAt = app.clock.nsecsElapsed() / 1e6;
            const double ms = turn(step == 2, true, nullptr, &call);
            // Until the renderer is idle and no widget paints for 100 ms.
            settle(renderer, log);
            double quietSince = app.lastPaintEnd;
            waitUntil(
                [&] {
                    if (app.lastPaintEnd != quietSince)
                        quietSince = app.lastPaintEnd;
                    return app.clock.nsecsElapsed() / 1e6 - quietSince > 100;
                },
                2000);
            if (ms >= 0 && inCache) {
                m.cachedTurns.push_back(ms);
                m.cachedCalls.push_back(call);
                m.lastPaints.push_back(app.lastPaintEnd - turnAt);
                m.painted = app.painted;
            } else {
                results.failedSample(
                    QStringLiteral("%1, cached turn to page %2: %3")
                        .arg(m.name)
                        .arg(next)
                        .arg(inCache ? QStringLiteral("no painted image") : QStringLiteral("not cached")));
            }
            settle(renderer, log);
        }

        // ---- 2. next page not cached ------------------------------------------
        emit screen->pageSelectedByPreview(200);
        settle(renderer, log);
        for (int i = 0; i < turns && controller->getCurrentPage() + step + 1 < pageCount; ++i) {
            const int next = controller->getCurrentPage() + step;
            for (int p = next; p < next + step; ++p) {
                renderer->removeImage(RenderId::compose(RenderId::Prefix, p, RenderId::KindAll));
                renderer->removeImage(RenderId::compose(RenderId::Prefix, p, RenderId::KindBase));
            }
            double start = 0;
            double call = 0;
            const double ms = turn(false, false, &start, &call);
            RenderLog::Draw draw;
            const bool drawn = log.firstDrawOf(next, start, &draw);
            settle(renderer, log);
            if (ms < 0 || !drawn) {
                results.failedSample(QStringLiteral("%1, turn to page %2 (now on %3)")
                                         .arg(m.name)
                                         .arg(next)
                                         .arg(controller->getCurrentPage()));
                continue;
            }
            const double alone = rendererAlone(draw.request);
            if (alone < 0) {
                results.failedSample(QStringLiteral("%1, page %2 on a renderer alone").arg(m.name).arg(next));
                continue;
            }
            m.uncachedTurns.push_back(ms);
            m.uncachedCalls.push_back(call);
            m.drawTimes.push_back(draw.end - draw.start);
            m.drawStarts.push_back(draw.start - start);
            m.handings.push_back(start + ms - draw.end);
            m.aloneTimes.push_back(alone);
        }
        modes.push_back(m);
    }
    emit controller->getToolBar()->displayModeChanged(DisplayModeSingle);
    controller->fitZoomToView();

    // ---- 3. zoom to 600 % and back ----------------------------------------------
    struct Step {
        int zoom;
        double cacheMb;
        double rssMb;
        int images;
    };
    std::vector<Step> steps;
    emit screen->pageSelectedByPreview(300);
    settle(renderer, log);
    // What the turns above freed and the allocator still holds is not the
    // zoom's to give back: the reading before starts without it.
    MemoryTrim::releaseFreed();
    const int fitZoom = controller->getZoom();
    auto record = [&]() {
        settle(renderer, log);
        steps.push_back(
            {controller->getZoom(), mb(renderer->cachedBytes()), rssMb(), int(renderer->cachedIds().size())});
    };
    record();
    // The "+" and "-" buttons' steps.
    for (int i = 0; i < 40 && controller->getZoom() < 600; ++i) {
        emit controller->getToolBar()->zoomUpClicked();
        record();
    }
    const int peakZoom = controller->getZoom();
    for (int i = 0; i < 40 && controller->getZoom() > fitZoom; ++i) {
        emit controller->getToolBar()->zoomDownClicked();
        record();
    }

    // ---- report --------------------------------------------------------------------
    // A figure without samples shows "-".
    const auto med = [](const std::vector<double> &v, int width) {
        return v.empty() ? QStringLiteral("-").rightJustified(width) : fmt(median(v), width);
    };
    const auto most = [](const std::vector<double> &v, int width) {
        return v.empty() ? QStringLiteral("-").rightJustified(width) : fmt(maximum(v), width);
    };
    out << "1. Turn to a page or spread the renderer already holds (asked for on the previous turn)\n"
        << "   turn (nextPage) -> first paint of the scene after the rendered images are on its pages\n"
        << "   (in double-page mode both); call: the part spent\n"
        << "   inside the turn call (page set-up, thumbnail, items, requests)\n"
        << "   mode          fit %  turns  not cached   median ms    max ms   call ms   reference\n";
    for (const ModeFigures &m : modes)
        out << "   " << m.name.leftJustified(12) << QString::number(m.fitZoom).rightJustified(6)
            << QString::number(m.cachedTurns.size()).rightJustified(7)
            << QString::number(m.cachedMisses).rightJustified(12) << med(m.cachedTurns, 12) << most(m.cachedTurns, 10)
            << med(m.cachedCalls, 10) << "   <= 16.00\n";
    out << "   turn -> end of its last paint (any widget of the window, the screen still for 100 ms after)\n"
        << "   mode         median ms    max ms   reference   painted on the last turn\n";
    for (const ModeFigures &m : modes)
        out << "   " << m.name.leftJustified(12) << med(m.lastPaints, 10) << most(m.lastPaints, 10) << "     <= 5.00   "
            << m.painted.join(QLatin1Char(' ')) << "\n";
    out << "\n2. Turn to a page that must be drawn (its images removed from the cache first)\n"
        << "   reader: turn -> rendered image on the scene; alone: the same request on a renderer of\n"
        << "   its own, addToRenderQueue -> renderComplete; draw: the reader's renderer from its render\n"
        << "   hook to renderComplete; call: as above; starts: from the turn to the draw's start;\n"
        << "   handed: from the draw's end to the image on the scene. Medians.\n"
        << "   mode         turns  reader ms  alone ms  draw ms  call ms  starts ms  handed ms  reader/alone  max "
           "ratio  reference\n";
    for (const ModeFigures &m : modes) {
        std::vector<double> ratios;
        for (size_t i = 0; i < m.uncachedTurns.size(); ++i)
            if (m.aloneTimes[i] > 0)
                ratios.push_back(m.uncachedTurns[i] / m.aloneTimes[i]);
        const QString key =
            m.name == QLatin1String("single page") ? QStringLiteral("single") : QStringLiteral("double");
        results.ratio(QStringLiteral("reader_drawn_turn_%1").arg(key), m.uncachedTurns, m.aloneTimes, 1.2,
                      ratios.empty() ? -1 : median(ratios));
        out << "   " << m.name.leftJustified(12) << QString::number(m.uncachedTurns.size()).rightJustified(6)
            << med(m.uncachedTurns, 11) << med(m.aloneTimes, 10) << med(m.drawTimes, 9) << med(m.uncachedCalls, 9)
            << med(m.drawStarts, 11) << med(m.handings, 11) << med(ratios, 14) << most(ratios, 11) << "   <= 1.20\n";
    }
    out << "\n";

    out << "3. Zoom from the fit zoom to " << peakZoom << " % and back on page 300, renderer settled at each step\n"
        << "   zoom %   cache MB   images   process RSS MB\n";
    double peak = 0;
    for (const Step &s : steps) {
        out << "   " << QString::number(s.zoom).rightJustified(6) << " " << fmt(s.cacheMb, 10, 1) << " "
            << QString::number(s.images).rightJustified(8) << " " << fmt(s.rssMb, 16, 1) << "\n";
        peak = std::max(peak, s.cacheMb);
    }
    out << "   peak cache " << fmt(peak, 0, 1) << " MB, after the way back "
        << fmt(steps.empty() ? 0 : steps.back().cacheMb, 0, 1) << " MB; reference: cache budget "
        << fmt(mb(PageRenderer::CacheBudget), 0, 0) << " MB plus the current page and its neighbours\n";
    out.flush();

    for (const ModeFigures &m : modes)
        results.time(
            QStringLiteral("reader_cached_turn_%1")
                .arg(m.name == QLatin1String("single page") ? QStringLiteral("single") : QStringLiteral("double")),
            m.cachedTurns, {}, 16);
    for (const ModeFigures &m : modes)
        results.time(
            QStringLiteral("reader_turn_last_paint_%1")
                .arg(m.name == QLatin1String("single page") ? QStringLiteral("single") : QStringLiteral("double")),
            m.lastPaints, {}, 5);
    // What the process keeps after the way back, over what it held before.
    std::vector<double> kept;
    if (steps.size() > 1 && steps.front().rssMb > 0 && steps.back().rssMb > 0)
        kept.push_back(steps.back().rssMb - steps.front().rssMb);
    out << "   process RSS at the fit zoom before " << fmt(steps.empty() ? 0 : steps.front().rssMb, 0, 1)
        << " MB, after the way back " << fmt(steps.empty() ? 0 : steps.back().rssMb, 0, 1) << " MB\n";
    results.time(QStringLiteral("reader_zoom_600_back_rss_kept"), kept, {}, 10, QStringLiteral("MB"));
    std::vector<double> added;
    double highest = 0;
    for (const Step &s : steps)
        highest = std::max(highest, s.rssMb);
    if (!steps.empty() && steps.front().rssMb > 0 && highest > 0)
        added.push_back(highest - steps.front().rssMb);
    out << "   process RSS at its highest " << fmt(highest, 0, 1) << " MB\n";
    results.time(QStringLiteral("reader_zoom_600_rss_added"), added, {}, 96, QStringLiteral("MB"));
    const int code = results.print();

    delete controller;
    window.reset();
    thread.quit();
    thread.wait();
    delete renderer;
    return code;
}
