/*
 * Draws small PDF files and compares pixels, announcements and cache contents. Some tests call
 * PageRasteriser::render() directly and so use the engine of the calling thread; the others drive
 * a PageRenderer on its own thread through a Rig, whose Collector records the signals. Requests go
 * in through addToRenderQueue(), the hook logs each drawing, and the finished image is read with
 * getImage(). As announcements cross threads, a test waits for a condition or calls settle()
 * before it checks that something did not happen.
 */
#include "reader/pagerasteriser.h"
#include "reader/pagerenderer.h"
#include "reader/renderqueueelement.h"
#include "testsupport/testsupport.h"

#include "samplebook/samplebook.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "testpdf.h"
#include "testsupport_user.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// One page unit makes one pixel at 100 %, so a page of this size is 595 x 842 pixels there and
// 1190 x 1684 at 200 %.
const QSizeF A4(595, 842);

// A counting semaphore on standard primitives, which the thread sanitiser
// can follow (it cannot see into Qt's own).
class Semaphore
{
public:
    // The count is raised under the lock, so a waiter cannot miss it between its check and its
    // sleep. All waiters are woken because one call may release several units.
    void release(int n = 1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_count += n;
        m_changed.notify_all();
    }
    // The predicate is checked before sleeping and after each wake-up, so a release that came
    // earlier counts and a spurious wake-up does not. On a timeout nothing is taken from the
    // count.
    bool tryAcquire(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_count > 0; }))
            return false;
        --m_count;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

// What the renderer announced, as seen on the GUI thread.
struct Event {
    enum Kind { Complete, Unavailable, EmptyQueue, ElementAdded } kind;
    QString id;
    int zoom;
};

// Lives on the GUI thread, so signals sent from the renderer's thread arrive as queued calls and
// are recorded only while this thread runs its event loop. The list therefore needs no lock, but a
// test has to let events in before it reads it.
class Collector : public QObject
{
    Q_OBJECT
public:
    QList<Event> events;

    // Without an id the events of that kind are counted for every page. The comparison yields true
    // or false, which adds 1 or 0.
    int count(Event::Kind kind, const QString &id = QString()) const
    {
        int n = 0;
        for (const Event &e : events)
            n += e.kind == kind && (id.isEmpty() || e.id == id);
        return n;
    }
    QList<Event> completions() const
    {
        QList<Event> list;
        for (const Event &e : events)
            if (e.kind == Event::Complete)
                list << e;
        return list;
    }

public slots:
    void complete(QString id, int zoom) { events << Event{Event::Complete, id, zoom}; }
    void unavailable(QString id) { events << Event{Event::Unavailable, id, 0}; }
    void emptyQueue() { events << Event{Event::EmptyQueue, QString(), 0}; }
    void elementAdded() { events << Event{Event::ElementAdded, QString(), 0}; }
};

// A renderer on a thread of its own, wired as the application shell does, that
// logs every page it draws and can hold one drawing until told to go on.
class Rig
{
public:
    QThread thread;
    QPointer<PageRenderer> renderer;
    Collector collector;

    // Pass false to queue requests before the renderer's thread runs; the test then starts the
    // thread itself. Everything is connected before the start, so no early announcement is lost.
    explicit Rig(bool start = true)
    {
        // Created without a parent, since moveToThread() refuses objects that have one. No code
        // here deletes it: the end of the thread triggers deleteLater(), and the QPointer then
        // turns null.
        renderer = new PageRenderer;
        renderer->setRenderHook([this](const RenderQueueElement &request, int zoom) {
            {
                // The hook runs where the page is drawn while tests read the log from the GUI
                // thread. The lock ends with this block, before a possible hold, so drawn() still
                // works while a drawing is being held.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_drawn << qMakePair(request.renderId, zoom);
            }
            // The exchange takes the flag and clears it in one step, so just one drawing is held
            // per holdNextDrawing(). The first semaphore tells the test that the drawing has
            // arrived here, the second lets it go on; after a minute it goes on by itself.
            if (m_holdNext.exchange(false)) {
                m_held.release();
                m_goOn.tryAcquire(60000);
            }
        });
        renderer->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, renderer.data(), &PageRenderer::init);
        QObject::connect(&thread, &QThread::finished, renderer.data(), &QObject::deleteLater);
        QObject::connect(renderer.data(), &PageRenderer::renderComplete, &collector, &Collector::complete);
        QObject::connect(renderer.data(), &PageRenderer::renderUnavaiable, &collector, &Collector::unavailable);
        QObject::connect(renderer.data(), &PageRenderer::emptyQueue, &collector, &Collector::emptyQueue);
        QObject::connect(renderer.data(), &PageRenderer::elementAdded, &collector, &Collector::elementAdded);
        if (start)
            thread.start();
    }
    ~Rig()
    {
        // A drawing still held would keep the thread from returning to its event loop, and wait()
        // would sit until the hold times out. Hence the release comes before quit(). The wait is
        // needed because the hook uses members of this object, which go away right after.
        m_goOn.release(100);
        thread.quit();
        thread.wait();
    }

    QList<QPair<QString, int>> drawn() const
    {
        // Hands out a copy made under the lock, so callers can walk through it while the renderer
        // goes on logging.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_drawn;
    }
    QStringList drawnIds() const
    {
        QStringList ids;
        for (const auto &d : drawn())
            ids << d.first;
        return ids;
    }

    // The next drawing waits in the renderer's thread until goOn().
    void holdNextDrawing() { m_holdNext = true; }
    // False means that no drawing began within twenty seconds. Call holdNextDrawing() before
    // queueing the request, or the drawing may have passed by already.
    bool waitUntilHeld() { return m_held.tryAcquire(20000); }
    void goOn() { m_goOn.release(); }

    // Lets every chain of the render loop run out: events on the renderer's
    // thread and their announcements here, until nothing changes any more.
    void settle()
    {
        // Three unchanged rounds in a row are asked for, as one event may post another. The
        // starting values of -1 match no count, so the first round can't pass as unchanged and at
        // least four are run.
        int stable = 0;
        int lastEvents = -1;
        int lastDrawn = -1;
        while (stable < 3) {
            // An empty call that blocks until the renderer's thread has worked through what was
            // posted to it before. The thread must be running, or this waits for ever.
            QMetaObject::invokeMethod(
                renderer.data(), [] {}, Qt::BlockingQueuedConnection);
            QCoreApplication::processEvents();
            const int events = collector.events.size();
            const int drawnCount = drawn().size();
            stable = (events == lastEvents && drawnCount == lastDrawn) ? stable + 1 : 0;
            lastEvents = events;
            lastDrawn = drawnCount;
        }
    }

private:
    mutable std::mutex m_mutex;
    QList<QPair<QString, int>> m_drawn;
    std::atomic<bool> m_holdNext{false};
    Semaphore m_held;
    Semaphore m_goOn;
};

// Builds a request by hand, so that a test can pair an id, a zoom and a type that the
// application's own builder would not combine. The index is 0 since the page to draw is the first
// of its file, and a null clip stands for the whole page.
RenderQueueElement request(const QString &path, const QString &id, int zoom, int type, const QRect &clip = QRect())
{
    RenderQueueElement e;
    e.filePath = path;
    e.renderId = id;
    e.pageIndex = 0;
    e.zoom = zoom;
    e.clipRect = clip;
    e.type = type;
    return e;
}

QColor pixel(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)); }

// Colour conversion may round a channel either way.
bool near(QColor a, QColor b)
{
    // Judges each channel by itself, so a pixel may be off by one in all three and still pass.
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1;
}

// Samples the image's inside; the last row and column may be partly covered
// when the page's edge falls inside a pixel.
bool uniform(const QImage &image, QColor color)
{
    // An image this small has no inside once the last row and column are left out.
    if (image.width() < 2 || image.height() < 2)
        return false;
    // Both limits leave out the last row and column. The steps give a grid of roughly 17 by 13
    // samples; the lower bound of 1 keeps the loops moving on small images, where for example 9 /
    // 17 is 0.
    const int w = image.width() - 1, h = image.height() - 1;
    for (int y = 0; y < h; y += qMax(1, h / 17))
        for (int x = 0; x < w; x += qMax(1, w / 13))
            if (pixel(image, x, y) != color)
                return false;
    // The steps may stop short of the far corner, so the last inner pixel is looked at as well.
    return pixel(image, w - 1, h - 1) == color;
}

} // namespace

// One temporary directory serves the whole run, and helpers write into it under fixed names. A
// test that needs two different files at once has to give them different names.
class TestReaderRender : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Opening for writing truncates an existing file, so the same name means the same file with
    // new contents. The QFile closes at the end of the function, which puts the bytes on disk
    // before the path is used. An empty path reports that the file could not be opened.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return path;
    }
    QString redPage() { return write("red.pdf", TestPdf::filledPage(A4, Qt::red)); }
    static bool setModified(const QString &path, const QDateTime &time)
    {
        // The file time can be set only through an open file, and ReadWrite opens it without
        // truncating what it holds.
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
    }
    QString bluePage() { return write("blue.pdf", TestPdf::filledPage(A4, Qt::blue)); }
    // The pages of a sample textbook, each written to a file of its own.
    QStringList textbookPages(const QString &code, int seed, int pages)
    {
        // The code becomes part of the file names, so tests that pass different codes do not
        // overwrite each other's pages. Pages count from 1, and the list holds page p at index p -
        // 1.
        SampleBook::IssueSpec spec;
        spec.code = code;
        spec.seed = seed;
        spec.pages = pages;
        spec.textbook = true;
        QStringList paths;
        for (int page = 1; page <= pages; ++page)
            paths << write(QString("%1-%2.pdf").arg(code.toLower()).arg(page), SampleBook::pageFile(spec, page));
        return paths;
    }

private slots:
    void initTestCase()
    {
        // Runs once before the tests; if the directory could not be made, Qt Test skips them. HOME
        // points into that directory and an empty configuration is loaded before the first test
        // begins.
        QVERIFY(dir.isValid());
        qputenv("HOME", dir.path().toUtf8());
        EditionConfig::loadForTests(QJsonObject());
    }

    // ---- Render ids and requests ------------------------------------------

    void renderIds_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("id");
        // Only exactly 100 has an id of its own. The id does not tell 120 from 80, so a page has
        // one place for a zoom image, and its zoom has to be asked for separately.
        QTest::newRow("100 %") << 5 << 100 << "rc-5-100";
        QTest::newRow("above") << 5 << 120 << "rc-5-zoom";
        QTest::newRow("below") << 5 << 80 << "rc-5-zoom";
        QTest::newRow("page 12") << 12 << 250 << "rc-12-zoom";
        QTest::newRow("first") << 1 << 100 << "rc-1-100";
    }
    void renderIds()
    {
        QFETCH(int, page);
        QFETCH(int, zoom);
        QFETCH(QString, id);
        QCOMPARE(RenderId::forPage(page, zoom), id);
    }

    void parseIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("kind");
        QTest::newRow("zoom") << "rc-12-zoom"
                              << "rc" << 12 << "zoom";
        QTest::newRow("not a number") << "rc-x-100"
                                      << "rc" << 0 << "100";
        // A missing third part gives an empty kind, which must not equal any of the named kinds;
        // the test checks that for this row.
        QTest::newRow("two parts") << "rc-5"
                                   << "rc" << 5 << "";
        QTest::newRow("leading zero") << "rc-07-best"
                                      << "rc" << 7 << "best";
        // Splitting keeps the empty part between the two dashes, so the parts are "rc", "", "3"
        // and "all". The page is the empty second part and reads as 0, the kind is the third part,
        // and the fourth is ignored.
        QTest::newRow("empty parts kept") << "rc--3-all"
                                          << "rc" << 0 << "3";
        QTest::newRow("case matters") << "RC-4-ZOOM"
                                      << "RC" << 4 << "ZOOM";
        QTest::newRow("empty") << ""
                               << "" << 0 << "";
    }
    void parseIds()
    {
        QFETCH(QString, id);
        QFETCH(QString, prefix);
        QFETCH(int, page);
        QFETCH(QString, kind);
        QCOMPARE(PageRenderer::getIdPrefix(id), prefix);
        QCOMPARE(PageRenderer::getIdPage(id), page);
        QCOMPARE(PageRenderer::getIdKind(id), kind);
        if (id == "rc-5") {
            for (const QString &k :
                 {RenderId::KindBest, RenderId::KindAll, RenderId::KindZoom, RenderId::KindFull, RenderId::KindBase})
                QVERIFY(PageRenderer::getIdKind(id) != k);
        }
    }

    void requestBuilder()
    {
        // The user name becomes a directory in the page path, which the path check below relies
        // on.
        UserTestAccess::setUsername("reader");
        const RenderQueueElement empty;
        QVERIFY(empty.filePath.isEmpty() && empty.renderId.isEmpty());
        QVERIFY(empty.clipRect.isNull());
        // A null QRect has its right edge at left + width - 1, which is -1 here and not 0.
        QCOMPARE(empty.clipRect.right(), -1);
        QCOMPARE(empty.clipRect.bottom(), -1);

        const RenderQueueElement e = createRenderQueueElement("ISSUE1", 3, 200, 2);
        QCOMPARE(e.filePath, FileManager::getPageFilePath("ISSUE1", 3));
        // Page 3 shows up in the file name, padded to four digits, while the index inside the file
        // stays 0.
        QVERIFY(e.filePath.endsWith("/reader/issues/ISSUE1/pdf/0003.pdf"));
        QCOMPARE(e.renderId, QString("rc-3-zoom"));
        QCOMPARE(e.pageIndex, 0);
        QCOMPARE(e.zoom, 200);
        QVERIFY(e.clipRect.isNull());
        QCOMPARE(e.type, 2);

        // A zoom request at exactly 100 % shares the 100 % image's id.
        QCOMPARE(createRenderQueueElement("ISSUE1", 12, 100, 2).renderId,
                 createRenderQueueElement("ISSUE1", 12, 100, 0).renderId);

        // Lists travel through queued calls under both names.
        registerRenderQueueTypes();
        QVERIFY(QMetaType::type("QList<RenderQueueElement>") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("RenderQueueList") != QMetaType::UnknownType);
    }

    // ---- Geometry and colour ----------------------------------------------

    void pageGeometry_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("announced");
        QTest::newRow("100 %") << "rc-1-100" << 0 << 100 << QSize(595, 842) << 100;
        QTest::newRow("200 %") << "rc-1-zoom" << 2 << 200 << QSize(1190, 1684) << 200;
        // 595 x 1.5 is 892.5 and becomes 893; 842 x 1.5 is exactly 1263. A partly covered pixel at
        // the edge gets a column or row of its own.
        QTest::newRow("150 % rounds outward") << "rc-1-zoom" << 2 << 150 << QSize(893, 1263) << 150;
        // For this kind the id decides, not the request: the image is drawn at 100 % and announced
        // as 100, although 250 was asked for.
        QTest::newRow("kind 100 ignores the zoom") << "rc-1-100" << 2 << 250 << QSize(595, 842) << 100;
        // Here too the zoom of 300 is ignored. At 20 % the height is 168.4, rounded up to 169.
        QTest::newRow("base is 20 %") << "rc-1-base" << 0 << 300 << QSize(119, 169) << 20;
        QTest::newRow("unknown kind at its zoom") << "rc-1-odd" << 0 << 60 << QSize(357, 506) << 60;
    }
    void pageGeometry()
    {
        QFETCH(QString, id);
        QFETCH(int, type);
        QFETCH(int, zoom);
        QFETCH(QSize, size);
        QFETCH(int, announced);
        Rig rig;
        // The call returns before the page is drawn. The check below runs the event loop until the
        // announcement has come in, and only then is the image read.
        rig.renderer->addToRenderQueue({request(redPage(), id, zoom, type)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete, id), 1, 20000);
        QCOMPARE(rig.collector.completions().first().zoom, announced);
        const QImage image = rig.renderer->getImage(id);
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QVERIFY(uniform(image, QColor(255, 0, 0)));
    }

    void colours()
    {
        // Quadrants in page space (origin bottom left): the image's top left
        // must show the page's top left.
        const double w = 200, h = 100;
        const QByteArray pdf = TestPdf::page(QSizeF(w, h),
                                             {{QRectF(0, 50, 100, 50), QColor(255, 0, 0)},
                                              {QRectF(100, 50, 100, 50), QColor(0, 255, 0)},
                                              {QRectF(0, 0, 100, 50), QColor(0, 0, 255)},
                                              {QRectF(100, 0, 100, 50), QColor(255, 255, 0)}});
        // Drawn directly on the test's own thread, with neither queue nor cache in between.
        const QImage image = PageRasteriser::render(request(write("quad.pdf", pdf), "rc-1-100", 100, 0), 100).image;
        QCOMPARE(image.size(), QSize(200, 100));
        // PDF counts y from the bottom and the image counts rows from the top. The red rectangle
        // at y 50 to 100 therefore has to fill rows 0 to 49.
        QCOMPARE(pixel(image, 10, 10), QColor(255, 0, 0));
        QCOMPARE(pixel(image, 190, 10), QColor(0, 255, 0));
        QCOMPARE(pixel(image, 10, 90), QColor(0, 0, 255));
        QCOMPARE(pixel(image, 190, 90), QColor(255, 255, 0));

        // What the page leaves unpainted is white.
        const QByteArray partial = TestPdf::page(QSizeF(w, h), {{QRectF(0, 0, 50, 50), Qt::black}});
        const QImage blank =
            PageRasteriser::render(request(write("partial.pdf", partial), "rc-1-100", 100, 0), 100).image;
        // The black square covers the bottom left 50 x 50 units. Row 80 of 100 lies in it, row 20
        // lies above it, where nothing was painted.
        QCOMPARE(pixel(blank, 150, 20), QColor(255, 255, 255));
        QCOMPARE(pixel(blank, 20, 80), QColor(0, 0, 0));
    }

    void sampleBookPages()
    {
        // Pages written by the sample-book maker: its single-colour page has
        // no margins, and the textbook's pages draw at their own size.
        const QString red = write("samplered.pdf", SampleBook::pagePdf(A4, Qt::red));
        for (int zoom : {100, 200}) {
            const PageRasteriser::Result result = PageRasteriser::render(request(red, "rc-1-zoom", zoom, 2), zoom);
            QVERIFY2(!result.image.isNull(), qPrintable(result.error));
            // QSize multiplies before it divides, so 595 x 200 / 100 gives 1190 without loss.
            QCOMPARE(result.image.size(), QSize(595, 842) * zoom / 100);
            QVERIFY(uniform(result.image, QColor(255, 0, 0)));
        }

        SampleBook::IssueSpec spec;
        spec.code = "RENDERBOOK";
        spec.pages = 30;
        spec.textbook = true;
        for (int page : {1, 2, 15, 30}) {
            const QString path = write(QString("book%1.pdf").arg(page), SampleBook::pageFile(spec, page));
            const PageRasteriser::Result result = PageRasteriser::render(request(path, "rc-1-100", 100, 0), 100);
            QVERIFY2(!result.image.isNull(), qPrintable(result.error));
            QCOMPARE(result.warnings, 0);
            QVERIFY(result.image.width() >= 100 && result.image.height() >= 100);
            // Something is printed on it: not every pixel is white.
            QVERIFY(!uniform(result.image, Qt::white));
        }
    }

    void partsFarApartInTheFile()
    {
        // A page made of eight content streams, each painting a band of its
        // own colour. They lie in the file in the reverse of their order on
        // the page, apart from one another by filler streams of odd sizes, so
        // that reading the page jumps back and forth over many more blocks of
        // the file than are kept, and streams cross the blocks' edges.
        const int bands = 8;
        const QSizeF size(200, 400);
        QList<QByteArray> objects;
        objects << "<< /Type /Catalog /Pages 2 0 R >>";
        objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        QByteArray contents;
        // Objects 1 to 3 are the catalog, the page tree and the page. The loop below writes band 7
        // first and follows each band by a filler, so band b is object 4 + 2 x (7 - b): band 0 is
        // object 18, band 7 is object 4. Changing one loop means changing the other.
        for (int band = 0; band < bands; ++band)
            contents += QByteArray::number(4 + 2 * (bands - 1 - band)) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 400] /Resources << >> /Contents [" + contents
                + "] >>";
        // Hues 40 degrees apart, from 0 to 280, so that no two bands can be mistaken for each
        // other.
        auto colour = [](int band) { return QColor::fromHsv(band * 40, 255, 200); };
        for (int band = bands - 1; band >= 0; --band) {
            const QColor c = colour(band);
            const QByteArray stream = TestPdf::number(c.redF()) + ' ' + TestPdf::number(c.greenF()) + ' '
                + TestPdf::number(c.blueF()) + " rg 0 " + QByteArray::number(band * 50) + " 200 50 re f\n";
            objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream";
            // Lengths run from 9000 to 37693 bytes and are not multiples of one another, so the
            // streams begin at uneven places in the file.
            const QByteArray filler(9000 + 4099 * band, ' ');
            objects << "<< /Length " + QByteArray::number(filler.size()) + " >>\nstream\n" + filler + "\nendstream";
        }
        const QByteArray pdf = TestPdf::document(objects);
        // The fillers alone come to 186772 bytes, above the 131072 asked for here. Should someone
        // shorten them, this check fails before the test loses its point.
        QVERIFY(pdf.size() > 8 * 16 * 1024);
        const QString path = write("farapart.pdf", pdf);

        for (int zoom : {100, 200}) {
            const PageRasteriser::Result result = PageRasteriser::render(request(path, "rc-1-zoom", zoom, 2), zoom);
            QVERIFY2(!result.image.isNull(), qPrintable(result.error));
            QCOMPARE(result.warnings, 0);
            QCOMPARE(result.image.size(), size.toSize() * zoom / 100);
            for (int band = 0; band < bands; ++band) {
                // PDF bands count from the bottom; the image's rows from the top.
                const int y = (400 - band * 50 - 25) * zoom / 100;
                QVERIFY2(near(pixel(result.image, 100 * zoom / 100, y), colour(band)),
                         qPrintable(QString("band %1 at %2 %").arg(band).arg(zoom)));
            }
        }
    }

    void clip_data()
    {
        // Page 200 x 100: left half red, right half blue.
        QTest::addColumn<QRect>("clip");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("color");
        // A QRect of width 100 from 0 ends at column 99. That last column is still red, as the
        // blue half begins at 100.
        QTest::newRow("inclusive edges") << QRect(0, 0, 100, 50) << 100 << QSize(100, 50) << QPoint(99, 49)
                                         << QColor(Qt::red);
        QTest::newRow("inside the blue") << QRect(120, 10, 50, 30) << 100 << QSize(50, 30) << QPoint(0, 0)
                                         << QColor(Qt::blue);
        // The clip begins at 90, so image column 9 is page column 99, the last red one, and column
        // 10 in the next row is the first blue one.
        QTest::newRow("offset kept, left")
            << QRect(90, 0, 20, 10) << 100 << QSize(20, 10) << QPoint(9, 5) << QColor(Qt::red);
        QTest::newRow("offset kept, right")
            << QRect(90, 0, 20, 10) << 100 << QSize(20, 10) << QPoint(10, 5) << QColor(Qt::blue);
        QTest::newRow("scaled") << QRect(10, 20, 100, 50) << 150 << QSize(150, 75) << QPoint(0, 0) << QColor(Qt::red);
        // The scaled edges go outward: 3.3 to 3 and 36.3 to 37 make 34 columns, 6.6 to 6 and 23.1
        // to 24 make 18 rows. Rounding the size itself would give 33 x 17.
        QTest::newRow("fractional edges widen")
            << QRect(10, 20, 100, 50) << 33 << QSize(34, 18) << QPoint(0, 0) << QColor(Qt::red);
        // The clip reaches from 150 to 250 on a page 200 wide. The image keeps the full 100
        // columns, and column 80, at 230 on the page, is white.
        QTest::newRow("not cut at the page edge")
            << QRect(150, 0, 100, 10) << 100 << QSize(100, 10) << QPoint(80, 5) << QColor(Qt::white);
        // The right edge lies left of the left edge, so the rectangle is invalid and counts as no
        // clip at all.
        QTest::newRow("invalid: whole page")
            << QRect(QPoint(10, 10), QPoint(5, 5)) << 100 << QSize(200, 100) << QPoint(150, 50) << QColor(Qt::blue);
        QTest::newRow("null: whole page") << QRect() << 200 << QSize(400, 200) << QPoint(10, 10) << QColor(Qt::red);
    }
    void clip()
    {
        QFETCH(QRect, clip);
        QFETCH(int, zoom);
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        QFETCH(QColor, color);
        const QString path = write(
            "halves.pdf",
            TestPdf::page(QSizeF(200, 100), {{QRectF(0, 0, 100, 100), Qt::red}, {QRectF(100, 0, 100, 100), Qt::blue}}));
        const PageRasteriser::Result result = PageRasteriser::render(request(path, "rc-1-zoom", zoom, 2, clip), zoom);
        QVERIFY2(!result.image.isNull(), qPrintable(result.error));
        QCOMPARE(result.image.size(), size);
        QCOMPARE(pixel(result.image, at.x(), at.y()), color);
    }

    void partsMatchTheWholePage_data()
    {
        // Parts of a textbook page (text, pictures, rules), as fractions of
        // the page, at zooms where a part is asked for, with and without a clip.
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QRectF>("part");
        QTest::addColumn<QRect>("clip");
        QTest::newRow("600 %, middle") << 600 << QRectF(0.31, 0.27, 0.4, 0.22) << QRect();
        QTest::newRow("600 %, top-left corner") << 600 << QRectF(0, 0, 0.5, 0.3) << QRect();
        QTest::newRow("600 %, bottom-right corner") << 600 << QRectF(0.55, 0.71, 0.45, 0.29) << QRect();
        QTest::newRow("250 %, thin strip") << 250 << QRectF(0.0013, 0.2, 0.9974, 0.0017) << QRect();
        // The fractions are taken of the clipped picture, not of the page: the middle half of a
        // clip of 300 x 400.
        QTest::newRow("350 %, of a clip") << 350 << QRectF(0.25, 0.25, 0.5, 0.5) << QRect(40, 60, 300, 400);
    }
    void partsMatchTheWholePage()
    {
        QFETCH(int, zoom);
        QFETCH(QRectF, part);
        QFETCH(QRect, clip);
        SampleBook::IssueSpec spec;
        spec.code = "PARTBOOK";
        spec.pages = 4;
        spec.textbook = true;
        const QString path = write("partbook2.pdf", SampleBook::pageFile(spec, 2));
        RenderQueueElement e = request(path, "rc-2-zoom", zoom, 2, clip);
        const PageRasteriser::Result whole = PageRasteriser::render(e, zoom);
        QVERIFY2(!whole.image.isNull(), qPrintable(whole.error));
        // A picture that is not a part reports no area and carries no offset. That is how a reader
        // of the image tells the two apart.
        QVERIFY(!PageRasteriser::partArea(whole.image).isValid());
        QCOMPARE(whole.image.offset(), QPoint());

        e.part = part;
        // Drawn into a reused image of another part, which must not tell of it.
        QImage reuse(QSize(17, 19), QImage::Format_RGB32);
        reuse.setOffset(QPoint(3, 4));
        reuse.setText("PartOf", "1x1");
        const PageRasteriser::Result cut = PageRasteriser::render(e, zoom, reuse);
        QVERIFY2(!cut.image.isNull(), qPrintable(cut.error));
        // For a part this is the size of the whole picture at the zoom, while offset() tells where
        // in it the part begins.
        QCOMPARE(PageRasteriser::partArea(cut.image), whole.image.size());
        // The part's box: the fractions of the whole box, outward to whole pixels.
        const QSize size = whole.image.size();
        // Left and top round down, right and bottom round up. The 1 is taken off because this
        // QRect constructor wants the last pixel inside. On a picture 101 wide, 0.25 to 0.75 gives
        // 25.25 down to 25 and 75.75 up to 76, so columns 25 to 75, which are 51.
        const QRect box(
            QPoint(int(std::floor(part.left() * size.width())), int(std::floor(part.top() * size.height()))),
            QPoint(int(std::ceil(part.right() * size.width())) - 1, int(std::ceil(part.bottom() * size.height())) - 1));
        QCOMPARE(cut.image.offset(), box.topLeft());
        QCOMPARE(cut.image.size(), box.size());
        const QImage expected = whole.image.copy(box);
        // Byte for byte, and not by chance blank.
        bool printed = false;
        for (int y = 0; y < expected.height() && !printed; ++y)
            for (int x = 0; x < expected.width() && !printed; ++x)
                printed = expected.pixel(x, y) != qRgb(255, 255, 255);
        // A blank cut-out would match nearly anything blank, so the part has to hold some print.
        QVERIFY(printed);
        for (int y = 0; y < expected.height(); ++y) {
            // Rows are compared one by one over the pixels alone, four bytes each, so a difference
            // can be reported with its row.
            if (memcmp(expected.constScanLine(y), cut.image.constScanLine(y), size_t(expected.width()) * 4) != 0)
                QFAIL(qPrintable(QString("row %1 of the part differs from the whole page's").arg(y)));
        }

        // A part that is all of the page is an image of the whole page.
        e.part = QRectF(0, 0, 1, 1);
        // The part just drawn is handed in as the image to reuse. Its offset and part mark must be
        // gone from the result, or the whole page would pass for a part.
        const PageRasteriser::Result all = PageRasteriser::render(e, zoom, cut.image);
        QCOMPARE(all.image.size(), size);
        QCOMPARE(all.image.offset(), QPoint());
        QVERIFY(!PageRasteriser::partArea(all.image).isValid());
    }

    void reusedMemoryDrawsTheSamePixels_data()
    {
        // Zooms whose images are cleared one way or the other (small, and
        // larger than a few megabytes), and a page whose rows end off the
        // sixteen-byte grid.
        QTest::addColumn<int>("zoom");
        // This size applies to the hand-made page at the end of the list; the textbook pages keep
        // their own. An A4 picture of four bytes a pixel takes about 2 MB at 100 % and about 8 MB
        // at 200 %.
        QTest::addColumn<QSizeF>("pageSize");
        QTest::newRow("100 %") << 100 << A4;
        QTest::newRow("200 %") << 200 << A4;
        // At 200 % a row has 2002 pixels or 8008 bytes, which is 500 times sixteen and 8 left
        // over.
        QTest::newRow("200 %, odd page") << 200 << QSizeF(1001, 1003);
    }
    void reusedMemoryDrawsTheSamePixels()
    {
        // Textbook pages (pictures, shadings) drawn one after another, each
        // into the dirty image of the page before and with the buffers the
        // engine kept from drawing it, hold byte for byte the pixels of the
        // same page drawn by an engine that has just let go of everything.
        QFETCH(int, zoom);
        QFETCH(QSizeF, pageSize);
        QStringList paths = textbookPages("REUSEBOOK", 30, 8);
        // A page that paints only a little of itself.
        paths << write("reuseodd.pdf", TestPdf::page(pageSize, {{QRectF(10, 10, 30, 30), Qt::blue}}));

        QVector<QImage> fresh;
        for (const QString &path : paths) {
            // Releasing before each page makes every reference picture the work of an engine that
            // carries nothing over from the page before.
            PageRasteriser::releaseThreadEngine();
            QCOMPARE(PageRasteriser::threadEngineKeptBytes(), 0);
            const PageRasteriser::Result result = PageRasteriser::render(request(path, "rc-1-zoom", zoom, 2), zoom);
            QVERIFY2(!result.image.isNull(), qPrintable(result.error));
            fresh << result.image;
        }
        PageRasteriser::releaseThreadEngine();
        qint64 kept = 0;
        QImage dirty;
        for (int i = 0; i < paths.size(); ++i) {
            // The picture of the page before is reused when the size fits; otherwise a new one is
            // made. Either way it is then filled with a colour, so that a pixel the drawing fails
            // to write would differ from the reference.
            if (dirty.size() != fresh.at(i).size())
                dirty = QImage(fresh.at(i).size(), QImage::Format_RGB32);
            dirty.fill(QColor(12, 34, 56));
            const PageRasteriser::Result result =
                PageRasteriser::render(request(paths.at(i), "rc-1-zoom", zoom, 2), zoom, std::move(dirty));
            // The old picture was moved into the call, so dirty holds nothing usable until it
            // takes the result at the end of the round.
            QVERIFY2(!result.image.isNull(), qPrintable(result.error));
            QCOMPARE(result.image.size(), fresh.at(i).size());
            const qsizetype bytes = result.image.sizeInBytes();
            // With four bytes a pixel the rows have no padding, so the whole memory can be
            // compared in one go.
            if (memcmp(result.image.constBits(), fresh.at(i).constBits(), size_t(bytes)) != 0)
                QFAIL(qPrintable(QString("page %1 differs when drawn after the others").arg(i + 1)));
            // The largest amount seen after any page, since a later page may leave fewer buffers
            // behind.
            kept = qMax(kept, PageRasteriser::threadEngineKeptBytes());
            dirty = result.image;
        }
        // The large buffers drawing freed were kept, and are given back
        // with the rest when the engine is released.
        if (zoom > 100)
            QVERIFY(kept > 0);
        // An upper bound on what a thread may hold on to between pages: 16 MiB, whatever the zoom.
        QVERIFY(kept <= 16 * 1024 * 1024);
        PageRasteriser::releaseThreadEngine();
        QCOMPARE(PageRasteriser::threadEngineKeptBytes(), 0);
    }

    void nothingKeptOfFilesLetGo()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        // mallinfo2() belongs to glibc, and the address sanitiser puts its own allocator in place
        // of malloc, so the figures would mean nothing there.
        QSKIP("reads the C library's own allocator");
#else
        // Every page is a file of its own. Once the engine has gone on to
        // another file, nothing it decoded from the one before (pictures,
        // fonts, shadings) can be asked for again: the memory it holds does
        // not grow with the pages drawn.
        const QStringList paths = textbookPages("GOBOOK", 31, 24);
        auto held = [] {
            // Bytes in use on the heap plus those in blocks mapped on their own. The engine's kept
            // buffers are taken off, since they are meant to stay and another test bounds them.
            const struct mallinfo2 info = mallinfo2();
            return qint64(info.uordblks + info.hblkhd) - PageRasteriser::threadEngineKeptBytes();
        };
        PageRasteriser::releaseThreadEngine();
        qint64 start = 0;
        for (int i = 0; i < paths.size(); ++i) {
            const PageRasteriser::Result result =
                PageRasteriser::render(request(paths.at(i), "rc-1-page", 100, 0), 100);
            QVERIFY2(!result.image.isNull(), qPrintable(result.error));
            // The baseline is taken after the second page, when first-use allocations are done and
            // one change of file has happened. The remaining 22 pages may add less than 1 MiB
            // together.
            if (i == 1)
                start = held();
        }
        const qint64 grown = held() - start;
        PageRasteriser::releaseThreadEngine();
        QVERIFY2(grown < 1024 * 1024,
                 qPrintable(QString("%1 bytes more held after %2 pages").arg(grown).arg(paths.size() - 2)));
#endif
    }

    // ---- The engine kept between pages -----------------------------------

    void fileChangedOnDiskIsReadAnew()
    {
        // The engine keeps a file only when it was last changed a while
        // before it was read: the files are made first, then left to age.
        const QByteArray red = TestPdf::filledPage(A4, Qt::red);
        const QByteArray blue = TestPdf::filledPage(A4, Qt::blue);
        // Equal sizes matter: a check of the file size alone could then not notice the change from
        // red to blue.
        QCOMPARE(red.size(), blue.size());
        const QStringList names = {"kept.pdf", "inplace.pdf", "backdated.pdf", "renamed.pdf"};
        for (const QString &name : names)
            QVERIFY(!write(name, red).isEmpty());
        const QString replacement = write("replacement.pdf", blue);
        const QDateTime past = QDateTime::currentDateTime().addSecs(-600);
        QVERIFY(setModified(dir.filePath("backdated.pdf"), past));
        // Files just written would not be kept, and the test would then never meet a stale
        // document. The wait lets them grow old enough.
        QTest::qWait(2500);

        auto colourOf = [](const QString &path) {
            const PageRasteriser::Result result = PageRasteriser::render(request(path, "rc-1-100", 100, 0), 100);
            // A failed drawing gives an invalid colour, which equals neither red nor blue.
            return result.image.isNull() ? QColor() : pixel(result.image, 100, 100);
        };
        // An unchanged file is kept and drawn again from what was read.
        const QString kept = dir.filePath("kept.pdf");
        QCOMPARE(colourOf(kept), QColor(Qt::red));
        QVERIFY(PageRasteriser::threadEngineHasDocument());
        QCOMPARE(colourOf(kept), QColor(Qt::red));
        QVERIFY(PageRasteriser::threadEngineHasDocument());

        // Rewritten in place with the same size; the same with its old time
        // put back; replaced by another file under the same name.
        const QString inPlace = dir.filePath("inplace.pdf");
        // The file has to be drawn and held once before it changes; otherwise the blue page would
        // come from a first reading and prove nothing.
        QCOMPARE(colourOf(inPlace), QColor(Qt::red));
        QVERIFY(PageRasteriser::threadEngineHasDocument());
        QVERIFY(!write("inplace.pdf", blue).isEmpty());
        QCOMPARE(colourOf(inPlace), QColor(Qt::blue));

        const QString backdated = dir.filePath("backdated.pdf");
        QCOMPARE(colourOf(backdated), QColor(Qt::red));
        QVERIFY(PageRasteriser::threadEngineHasDocument());
        QVERIFY(!write("backdated.pdf", blue).isEmpty());
        // Size and modification time are now the same as when the red page was read, so neither
        // can give the change away. The blue page has to come out all the same.
        QVERIFY(setModified(backdated, past));
        QCOMPARE(colourOf(backdated), QColor(Qt::blue));

        const QString renamed = dir.filePath("renamed.pdf");
        QCOMPARE(colourOf(renamed), QColor(Qt::red));
        QVERIFY(PageRasteriser::threadEngineHasDocument());
        // std::rename() is used because QFile::rename() refuses to overwrite an existing file.
        // Another file, already aged, now stands under the known name.
        QCOMPARE(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(renamed).constData()), 0);
        QCOMPARE(colourOf(renamed), QColor(Qt::blue));

        // A file that warned is never kept.
        QByteArray badXref = red;
        badXref.replace("startxref", "startxrex");
        const QString bad = write("repaired.pdf", badXref);
        // Backdated, so that a young age can't be the reason why the file is not kept.
        QVERIFY(setModified(bad, past));
        // Failing to draw the page is accepted too; what must not happen is a drawn page whose
        // document stays held.
        QVERIFY(!colourOf(bad).isValid() || !PageRasteriser::threadEngineHasDocument());
        PageRasteriser::releaseThreadEngine();
        QVERIFY(!PageRasteriser::threadEngineHasDocument());

        // The renderer's engine lets go of its file once the queue is done.
        Rig rig;
        rig.renderer->addToRenderQueue({request(kept, "rc-1-100", 100, 0), request(kept, "rc-1-zoom", 200, 2)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.completions().size(), 2, 20000);
        rig.settle();
        // Starts as true, so the check passes only if the call ran. The question has to be asked
        // on the renderer's thread, as each thread has an engine of its own, and the blocking call
        // keeps the captured variable alive meanwhile.
        bool holding = true;
        QVERIFY(QMetaObject::invokeMethod(
            rig.renderer.data(), [&holding] { holding = PageRasteriser::threadEngineHasDocument(); },
            Qt::BlockingQueuedConnection));
        QVERIFY(!holding);
    }

    void warningsBelongToTheirPage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray badXref = TestPdf::filledPage(A4, Qt::red);
        // A misspelling of the same length: the bytes before and after keep their places, but the
        // pointer to the cross reference can't be found.
        badXref.replace("startxref", "startxrex");
        QTest::newRow("repaired cross reference") << badXref;
        // One part of the page's content missing: a warning on every draw.
        const QByteArray content = "1 0 0 rg 0 0 50 50 re f";
        // The page names objects 4 and 9 as its content, and the file ends at object 4. The first
        // part can still be drawn.
        QTest::newRow("missing content part") << TestPdf::document(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << >> /Contents [4 0 R 9 0 R] >>",
             "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"});
    }
    void warningsBelongToTheirPage()
    {
        QFETCH(QByteArray, bytes);
        const QString bad = write("warns.pdf", bytes);
        const QString clean = redPage();
        QList<int> counts;
        // Damaged and clean files alternate to show both directions: a warning must not leak into
        // the next page, and the damaged file must warn again when it comes back.
        for (const QString &path : {bad, clean, bad, clean, clean}) {
            const PageRasteriser::Result result = PageRasteriser::render(request(path, "rc-1-100", 100, 0), 100);
            QVERIFY2(!result.image.isNull(), qPrintable(result.error));
            counts << result.warnings;
        }
        QVERIFY(counts.at(0) > 0);
        // The number of warnings itself is left open, but it has to be the same on both draws of
        // the damaged file.
        QCOMPARE(counts, QList<int>({counts.at(0), 0, counts.at(0), 0, 0}));
    }

    void textMapsAndForms()
    {
        // A form drawn twice, a font with a map to Unicode text in the page's
        // and in the form's resources, and a form that names itself: every
        // part is drawn, on the first draw of the file and on the next.
        const QByteArray toUnicode = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                     "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                     "1 beginbfrange <20> <7E> <0020> endbfrange\n"
                                     "endcmap CMapName currentdict /CMap defineresource pop end end";
        // A red square of 50 x 50 with two letters in it. Its resources name the form itself, so
        // code that walks the resources has to stop at one it is already in.
        const QByteArray form = "1 0 0 rg 0 0 50 50 re f BT /F1 10 Tf 5 5 Td (Ab) Tj ET";
        const QByteArray content = "q /Fm Do Q q 1 0 0 1 100 0 cm /Fm Do Q BT /F1 10 Tf 10 80 Td (Ab) Tj ET";
        // Objects are numbered by their place in this list: 4 is the page content, 5 the form, 6
        // the font, 7 the text map. Inserting one shifts the references of all that follow.
        const QList<QByteArray> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /Fm 5 0 R >> "
            "/Font << /F1 6 0 R >> >> /Contents 4 0 R >>",
            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
            "<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Resources << /Font << /F1 6 0 R >> "
            "/XObject << /Fm 5 0 R >> >> /Length "
                + QByteArray::number(form.size()) + " >>\nstream\n" + form + "\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>",
            "<< /Length " + QByteArray::number(toUnicode.size()) + " >>\nstream\n" + toUnicode + "\nendstream",
        };
        const QString path = write("forms.pdf", TestPdf::document(objects));
        for (int round = 0; round < 2; ++round) {
            const PageRasteriser::Result result = PageRasteriser::render(request(path, "rc-1-100", 100, 0), 100);
            QVERIFY2(!result.image.isNull(), qPrintable(result.error));
            QCOMPARE(result.warnings, 0);
            // Row 60 is 40 units above the bottom, inside the form but above its letters. Column
            // 40 lies in the first copy, 140 in the one moved by 100, and 75 in the gap between
            // them.
            QCOMPARE(pixel(result.image, 40, 60), QColor(Qt::red));
            QCOMPARE(pixel(result.image, 140, 60), QColor(Qt::red));
            QCOMPARE(pixel(result.image, 75, 60), QColor(Qt::white));
            // The text on the page itself is drawn.
            bool ink = false;
            // The text stands on y = 80, which is row 20, and begins at column 10. The box
            // searched holds it with a little room to spare.
            for (int y = 5; y < 25 && !ink; ++y)
                for (int x = 8; x < 30 && !ink; ++x)
                    ink = pixel(result.image, x, y) != QColor(Qt::white);
            QVERIFY(ink);
        }
    }

    void threadsDrawAtOnce()
    {
        // Each thread its own engine: pages drawn on several threads at
        // once come out as drawn alone.
        const QString red = redPage();
        const QString blue = bluePage();
        std::atomic<int> wrong{0};
        // Counts mistakes instead of using the test macros, which return from the function they
        // stand in and would not end the test from another thread.
        auto draw = [&](const QString &mine, const QString &other, QColor mineColour, QColor otherColour) {
            for (int i = 0; i < 12; ++i) {
                // Two pages of the thread's own file, then one of the other's, with the zoom
                // changing on each turn. The engine thus keeps switching file and size.
                const bool own = i % 3 != 2;
                const int zoom = 100 * (1 + i % 2);
                const PageRasteriser::Result result =
                    PageRasteriser::render(request(own ? mine : other, "rc-1-zoom", zoom, 2), zoom);
                if (result.image.isNull() || result.image.size() != QSize(595, 842) * zoom / 100
                    || !uniform(result.image, own ? mineColour : otherColour) || result.warnings != 0)
                    ++wrong;
            }
        };
        std::thread first(draw, red, blue, QColor(Qt::red), QColor(Qt::blue));
        std::thread second(draw, blue, red, QColor(Qt::blue), QColor(Qt::red));
        // The test's thread joins in with the same files as the first one, so two threads also
        // read the same file at the same time.
        draw(red, blue, QColor(Qt::red), QColor(Qt::blue));
        // Both threads must have ended before the count is read, and before the strings and the
        // counter they refer to go away.
        first.join();
        second.join();
        QCOMPARE(wrong.load(), 0);
    }

    // ---- Queue and cache --------------------------------------------------

    void queueOrderAndCacheAnswers()
    {
        const QString red = redPage();
        Rig rig;
        PageRenderer *r = rig.renderer;
        r->addToRenderQueue(
            {request(red, "rc-1-100", 100, 0), request(red, "rc-2-100", 100, 0), request(red, "rc-3-100", 100, 0)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.completions().size(), 3, 20000);
        QCOMPARE(rig.drawnIds(), QStringList({"rc-1-100", "rc-2-100", "rc-3-100"}));
        QCOMPARE(rig.collector.completions().at(2).id, QString("rc-3-100"));

        // A cached 100 % image answers at once, with the request's zoom.
        r->addToRenderQueue({request(red, "rc-1-100", 77, 0)}, true);
        // The id says 100 % and the cached image is one, but the announcement repeats the 77 of
        // the request. A receiver that waits for its own zoom gets its answer.
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.completions().size(), 4, 20000);
        QCOMPARE(rig.collector.completions().last().zoom, 77);
        // A zoom request at exactly 100 % is answered by the 100 % image.
        r->addToRenderQueue({request(red, "rc-2-100", 100, 2)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.completions().size(), 5, 20000);
        rig.settle();
        // Five announcements, three drawings: the last two came from the cache.
        QCOMPARE(rig.drawn().size(), 3);

        // Zoom images are answered only at the zoom they were made at.
        r->addToRenderQueue({request(red, "rc-4-zoom", 150, 2)});
        QTRY_COMPARE_WITH_TIMEOUT(r->pageZoom(4), 150, 20000);
        r->addToRenderQueue({request(red, "rc-4-zoom", 150, 2)});
        r->addToRenderQueue({request(red, "rc-4-zoom", 200, 2)});
        QTRY_COMPARE_WITH_TIMEOUT(r->pageZoom(4), 200, 20000);
        rig.settle();
        // One drawing at 150 and one at 200. The second request at 150 was answered from the
        // cache, while 200 replaced the image under the same id.
        QCOMPARE(rig.drawnIds().count("rc-4-zoom"), 2);
        QCOMPARE(r->getImage("rc-4-zoom").size(), QSize(1190, 1684));

        // A zoom image of a part answers for the parts inside it only, and
        // an image of the whole page for every part.
        RenderQueueElement part = request(red, "rc-5-zoom", 300, 2);
        part.part = QRectF(0.2, 0.2, 0.4, 0.4);
        r->addToRenderQueue({part});
        QTRY_COMPARE_WITH_TIMEOUT(r->pageZoom(5), 300, 20000);
        // This part spans 0.3 to 0.5 and lies within the cached 0.2 to 0.6, so no new drawing
        // follows. The next one, 0.5 to 0.9, reaches beyond it and is drawn.
        part.part = QRectF(0.3, 0.3, 0.2, 0.2);
        r->addToRenderQueue({part});
        rig.settle();
        QCOMPARE(rig.drawnIds().count("rc-5-zoom"), 1);
        part.part = QRectF(0.5, 0.5, 0.4, 0.4);
        r->addToRenderQueue({part});
        QTRY_COMPARE_WITH_TIMEOUT(rig.drawnIds().count("rc-5-zoom"), 2, 20000);
        // The hook runs before the drawing: the image is cached once it ends.
        rig.settle();
        // At 300 % the page is 1785 x 2526 pixels. Half of that is 892.5, rounded down to 892, and
        // 1263.
        QCOMPARE(r->getImage("rc-5-zoom").offset(), QPoint(892, 1263));
        // An empty part asks for the whole page, which the cached part can't answer. Once drawn,
        // it answers the part asked for next.
        part.part = QRectF();
        r->addToRenderQueue({part});
        QTRY_COMPARE_WITH_TIMEOUT(rig.drawnIds().count("rc-5-zoom"), 3, 20000);
        part.part = QRectF(0.5, 0.5, 0.4, 0.4);
        r->addToRenderQueue({part});
        rig.settle();
        QCOMPARE(rig.drawnIds().count("rc-5-zoom"), 3);

        // Any other type is always drawn.
        r->addToRenderQueue({request(red, "rc-1-100", 100, 7)});
        // The image of page 1 is cached, yet a request of type 7 draws it a second time.
        QTRY_COMPARE_WITH_TIMEOUT(rig.drawnIds().count("rc-1-100"), 2, 20000);
        rig.settle();
        QCOMPARE(r->queuedRequests().size(), 0);
    }

    void missingFileStaysQueued()
    {
        const QString red = redPage();
        const QString missing = dir.filePath("absent.pdf");
        Rig rig;
        PageRenderer *r = rig.renderer;
        // The missing file comes first on purpose: it must not hold up the page behind it.
        r->addToRenderQueue({request(missing, "rc-1-100", 100, 0), request(red, "rc-2-100", 100, 0)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete, "rc-2-100"), 1, 20000);
        r->addToRenderQueue({request(red, "rc-3-100", 100, 0)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete, "rc-3-100"), 1, 20000);
        rig.settle();
        QCOMPARE(r->queuedRequests().size(), 1);
        QCOMPARE(r->queuedRequests().first().filePath, missing);
        QCOMPARE(rig.collector.count(Event::Complete, "rc-1-100"), 0);
        // A file that is not there yet is no failure: nothing is announced, and the request waits
        // in the queue.
        QCOMPARE(rig.collector.count(Event::Unavailable), 0);

        // An empty list with clear empties the queue and ends there.
        rig.collector.events.clear();
        r->addToRenderQueue({}, true);
        rig.settle();
        QCOMPARE(rig.collector.count(Event::EmptyQueue), 1);
        // Even an empty list is announced as an addition, after the clearing has announced the
        // empty queue. No drawing may follow from it.
        QCOMPARE(rig.collector.count(Event::ElementAdded), 1);
        QCOMPARE(rig.collector.count(Event::Complete), 0);
        QVERIFY(r->queuedRequests().isEmpty());
        // The two pages that exist; the request for the missing file did not get as far as the
        // hook.
        QCOMPARE(rig.drawn().size(), 2);

        r->clearRenderQueue();
        // Read without running the event loop: the call is made on this thread, so its signal
        // reaches the collector directly.
        QCOMPARE(rig.collector.count(Event::EmptyQueue), 2);
    }

    void bestAndRemoval_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("lookUp");
        QTest::addColumn<int>("width"); // 0: null image
        QTest::addColumn<int>("pageZoom");
        QTest::addColumn<int>("cachedLeft");
        QTest::newRow("best prefers zoom") << QStringList() << "rc-6-best" << 1190 << 200 << 2;
        // The page part is read as a number, so "06" finds page 6.
        QTest::newRow("best padded page") << QStringList() << "rc-06-best" << 1190 << 200 << 2;
        QTest::newRow("best falls back to 100") << QStringList{"rc-6-zoom"} << "rc-6-best" << 595 << 0 << 1;
        QTest::newRow("best with neither") << QStringList{"rc-6-zoom", "rc-6-100"} << "rc-6-best" << 0 << 0 << 0;
        QTest::newRow("all") << QStringList{"rc-6-all"} << "rc-6-best" << 0 << 0 << 0;
        QTest::newRow("100 leaves zoom") << QStringList{"rc-6-100"} << "rc-6-zoom" << 1190 << 200 << 1;
        QTest::newRow("zoom leaves 100") << QStringList{"rc-6-zoom"} << "rc-6-100" << 595 << 0 << 1;
        // Removing ids that are not cached, of another page or another kind, leaves both images in
        // place.
        QTest::newRow("absent ids") << QStringList{"rc-9-all", "rc-6-base"} << "rc-6-100" << 595 << 200 << 2;
        QTest::newRow("exact id") << QStringList() << "rc-6-100" << 595 << 200 << 2;
        QTest::newRow("not cached") << QStringList() << "rc-7-100" << 0 << 200 << 2;
    }
    void bestAndRemoval()
    {
        QFETCH(QStringList, removed);
        QFETCH(QString, lookUp);
        QFETCH(int, width);
        QFETCH(int, pageZoom);
        QFETCH(int, cachedLeft);
        const QString red = redPage();
        Rig rig;
        PageRenderer *r = rig.renderer;
        r->addToRenderQueue({request(red, "rc-6-100", 100, 0), request(red, "rc-6-zoom", 200, 2)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.completions().size(), 2, 20000);
        for (const QString &id : removed)
            r->removeImage(id);
        const QImage image = r->getImage(lookUp);
        QCOMPARE(image.isNull(), width == 0);
        if (width)
            QCOMPARE(image.width(), width);
        // The zoom is that of the zoom image; once it has been removed the answer is 0, even if
        // the 100 % image is still there.
        QCOMPARE(r->pageZoom(6), pageZoom);
        QCOMPARE(r->cachedIds().size(), cachedLeft);
    }

    // An image let go is kept for the next draw of its size only while the
    // cache holds an image of that size: the 100 % image of a page held at
    // the zoom is freed at once.
    void sparesKeepSizesStillDrawn()
    {
        const QString red = redPage();
        Rig rig;
        PageRenderer *r = rig.renderer;
        r->addToRenderQueue(
            {request(red, "rc-6-100", 100, 0), request(red, "rc-6-zoom", 200, 2), request(red, "rc-7-zoom", 200, 2)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.completions().size(), 3, 20000);
        rig.settle();
        const qint64 held = r->cachedBytes();
        const qint64 page100 = r->getImage("rc-6-100").sizeInBytes();
        // The 100 % image takes 595 x 842 x 4 = 2003960 bytes, well over the 1 MiB checked here.
        QVERIFY(page100 >= 1024 * 1024);
        r->removeImage("rc-6-100");
        // No other cached image has this size, so the memory is freed and the total falls by the
        // full image.
        QCOMPARE(r->cachedBytes(), held - page100);
        r->removeImage("rc-7-zoom");
        // Page 6 still holds a zoom image of the same size, so the memory of page 7's image is
        // kept as a spare. The total counts spares and does not change.
        QCOMPARE(r->cachedBytes(), held - page100);
    }

    // ---- Failures ---------------------------------------------------------

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<bool>("mustFail"); // false: drawing what survives is fine too
        const QByteArray good = TestPdf::filledPage(A4, Qt::red);
        QTest::newRow("not a PDF") << QByteArray("this is plain text, no PDF at all\n").repeated(20) << 0 << true;
        QTest::newRow("empty") << QByteArray() << 0 << true;
        QTest::newRow("header only") << good.left(16) << 0 << true;
        QTest::newRow("truncated") << good.left(good.size() / 2) << 0 << false;
        // The file itself is sound, but it has one page, so neither index 3 nor -1 names a page in
        // it.
        QTest::newRow("no such page") << good << 3 << true;
        QTest::newRow("negative page") << good << -1 << true;
        // At 100 % this would be a million pixels each way, or four terabytes of image. It has to
        // be turned down instead of being allocated.
        QTest::newRow("absurd size") << TestPdf::filledPage(QSizeF(1e6, 1e6), Qt::red) << 0 << true;
        QTest::newRow("broken content") << TestPdf::page(A4, {{QRectF(0, 0, 50, 50), Qt::red}},
                                                         "Q Q ] BT /F9 12 Tf (x) Tj 1 2 3 re re re \xff\xfe")
                                        << 0 << false;
        QByteArray badXref = good;
        badXref.replace("startxref", "startxrex");
        QTest::newRow("no cross reference") << badXref << 0 << false;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pageIndex);
        QFETCH(bool, mustFail);
        const QString bad = write("bad.pdf", bytes);
        const QString red = redPage();
        Rig rig;
        PageRenderer *r = rig.renderer;
        RenderQueueElement damaged = request(bad, "rc-1-100", 100, 0);
        damaged.pageIndex = pageIndex;
        RenderQueueElement damagedZoom = request(bad, "rc-1-zoom", 300, 2);
        damagedZoom.pageIndex = pageIndex;
        if (mustFail) {
            // Each of the two failing requests logs one warning. It has to be announced before the
            // drawing starts, and Qt Test fails the row if an expected message does not come.
            for (const char *id : {"rc-1-100", "rc-1-zoom"})
                QTest::ignoreMessage(
                    QtWarningMsg,
                    QRegularExpression(QString("^PageRenderer::render\\(\\) Unable to render page %1 ").arg(id)));
        }
        // The sound page stands between the two damaged requests, so the loop has to get past a
        // failure both before and after it.
        r->addToRenderQueue({damaged, request(red, "rc-2-100", 100, 0), damagedZoom});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete, "rc-2-100"), 1, 20000);
        // Exactly one answer, of either kind. A request without an answer would leave whoever
        // asked waiting.
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete, "rc-1-100")
                                      + rig.collector.count(Event::Unavailable, "rc-1-100"),
                                  1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete, "rc-1-zoom")
                                      + rig.collector.count(Event::Unavailable, "rc-1-zoom"),
                                  1, 20000);
        if (mustFail) {
            QCOMPARE(rig.collector.count(Event::Unavailable), 2);
            QVERIFY(r->getImage("rc-1-100").isNull());
            // A failed zoom request must not leave its zoom behind as if an image existed.
            QCOMPARE(r->pageZoom(1), 0);
        }
        // The loop goes on with later requests, and the failed ones are gone.
        r->addToRenderQueue({request(red, "rc-3-zoom", 200, 2)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete, "rc-3-zoom"), 1, 20000);
        QVERIFY(uniform(r->getImage("rc-3-zoom"), Qt::red));
        rig.settle();
        QVERIFY(r->queuedRequests().isEmpty());
    }

    // ---- A new issue ------------------------------------------------------

    void nothingOfThePreviousIssue_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("queue, then cache") << "queueThenMap";
        QTest::newRow("cache, then queue") << "mapThenQueue";
        QTest::newRow("cache only") << "mapOnly";
    }
    void nothingOfThePreviousIssue()
    {
        // The previous issue's page 3 is red, the new issue's page 3 is blue;
        // the red page is being drawn when the renderer is cleared.
        QFETCH(QString, order);
        const QString previous = redPage();
        const QString next = bluePage();
        Rig rig;
        PageRenderer *r = rig.renderer;
        // Set before queueing, so that it catches the first drawing, page 3 of the previous issue.
        // Page 4 is then still waiting in the queue.
        rig.holdNextDrawing();
        r->addToRenderQueue({request(previous, "rc-3-100", 100, 0), request(previous, "rc-4-100", 100, 0)});
        QVERIFY(rig.waitUntilHeld());

        if (order == "queueThenMap") {
            r->clearRenderQueue(true);
            r->clearRenderMap(true);
        } else if (order == "mapThenQueue") {
            r->clearRenderMap(true);
            r->clearRenderQueue(true);
        } else {
            // The queue is not cleared in this order, and the request below does not clear it
            // either. Clearing the cache alone has to get rid of the waiting page 4.
            r->clearRenderMap(true);
        }
        r->addToRenderQueue({request(next, "rc-3-100", 100, 0)}, order != "mapOnly");
        rig.goOn();

        QTRY_VERIFY_WITH_TIMEOUT(rig.collector.count(Event::Complete, "rc-3-100") >= 1, 20000);
        rig.settle();
        // One announcement in all, the one for the blue page. The red drawing ends after the
        // clearing, and its result must be neither announced nor stored under the same id.
        QCOMPARE(rig.collector.count(Event::Complete, "rc-3-100"), 1);
        QVERIFY(uniform(r->getImage("rc-3-100"), Qt::blue));
        QVERIFY(uniform(r->getImage("rc-3-best"), Qt::blue));
        // The previous issue's page 4, still waiting when the cache was
        // cleared, is not drawn into the new cache either.
        QCOMPARE(rig.collector.count(Event::Complete, "rc-4-100"), 0);
        QVERIFY(r->getImage("rc-4-100").isNull());
        QVERIFY(r->queuedRequests().isEmpty());
    }

    // ---- Threads ----------------------------------------------------------

    void requestsBeforeTheThreadStarts()
    {
        // The renderer already belongs to a thread that does not run yet. The request has to wait
        // and be drawn once the thread starts.
        Rig rig(false);
        QVERIFY(QMetaType::type("PageRendererPointer") != QMetaType::UnknownType);
        rig.renderer->addToRenderQueue({request(redPage(), "rc-1-100", 100, 0)});
        rig.thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete, "rc-1-100"), 1, 20000);
    }

    void threadEndDeletesTheRenderer()
    {
        // Declared outside the block so that it outlives the rig and can show whether the renderer
        // is gone.
        QPointer<PageRenderer> renderer;
        {
            Rig rig;
            renderer = rig.renderer;
            rig.renderer->addToRenderQueue({request(redPage(), "rc-1-100", 100, 0)});
            QTRY_COMPARE_WITH_TIMEOUT(rig.collector.count(Event::Complete), 1, 20000);
        }
        // Carries out deletions still pending on this thread, so that the check does not depend on
        // a later turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(renderer.isNull());
    }

    void guiThreadCallsWhileRendering()
    {
        // Small pages, two issues of opposite colours; the GUI thread keeps
        // queueing, reading and removing while the renderer draws, and now and
        // then switches issue by clearing the renderer directly. Every image
        // it is handed must belong to the issue open at that moment.
        const int pages = 24;
        QStringList files[2];
        // Pages count from 1, so there is one element more than pages and the first stays unused.
        QColor colours[2][pages + 1];
        for (int issue = 0; issue < 2; ++issue) {
            for (int p = 1; p <= pages; ++p) {
                // Hues lie 15 degrees apart, and the second issue is half as bright. An image of a
                // wrong page or a wrong issue is thus too far off to pass as near.
                const QColor c = QColor::fromHsv((p * 15) % 360, 255, issue == 0 ? 255 : 128).toRgb();
                colours[issue][p] = c;
                files[issue] << write(QString("stress%1_%2.pdf").arg(issue).arg(p),
                                      TestPdf::filledPage(QSizeF(48, 64), c));
            }
        }
        Rig rig;
        PageRenderer *r = rig.renderer;
        // A fixed seed repeats the same operations on every run; only the timing between the
        // threads varies.
        QRandomGenerator random(42);
        int issue = 0;
        int handedOut = 0;
        const QStringList kinds = {"100", "zoom", "best", "base"};
        // At least 4000 steps. On a slow machine the loop goes on, up to 400000, until 200 images
        // have been looked at.
        for (int step = 0; step < 4000 || (handedOut < 200 && step < 400000); ++step) {
            if (step % 500 == 499) {
                // Queue and cache are cleared and the issue is switched with no read in between.
                // From here on an image in the old colours is a mistake, even if its drawing began
                // before.
                r->clearRenderQueue(true);
                r->clearRenderMap(true);
                issue = 1 - issue;
            }
            const int op = random.bounded(10);
            if (op < 4) {
                QList<RenderQueueElement> list;
                for (int n = random.bounded(1, 5); n > 0; --n) {
                    const int p = random.bounded(1, pages + 1);
                    const int zoom = QList<int>{100, 60, 150, 200}.at(random.bounded(4));
                    // The file list counts from 0 and the pages from 1. The type is 0 or 2 at
                    // random, so it does not have to match the zoom.
                    list << request(files[issue].at(p - 1), RenderId::forPage(p, zoom), zoom, random.bounded(2) * 2);
                }
                r->addToRenderQueue(list, random.bounded(2));
            } else if (op < 8) {
                const int p = random.bounded(1, pages + 1);
                // No request here makes a "base" image, so that kind stays empty; "best" gives
                // whichever image the page has.
                const QImage image = r->getImage(RenderId::compose("rc", p, kinds.at(random.bounded(kinds.size()))));
                if (!image.isNull()) {
                    ++handedOut;
                    const QColor seen = pixel(image, image.width() / 2, image.height() / 2);
                    if (!near(seen, colours[issue][p]))
                        QFAIL(qPrintable(
                            QString("page %1 of issue %2 handed out as %3").arg(p).arg(issue).arg(seen.name())));
                }
            } else if (op < 9) {
                r->removeImage(RenderId::compose("rc", random.bounded(1, pages + 1),
                                                 QStringList{"100", "zoom", "all"}.at(random.bounded(3))));
            } else {
                // The results are not looked at; the calls are there to reach the renderer's
                // shared state while it draws.
                r->pageZoom(random.bounded(1, pages + 1));
                r->queuedRequests();
                r->cachedIds();
            }
            if (step % 8 == 0) {
                QCoreApplication::processEvents();
                // A short pause now and then lets the renderer finish some pages, so that the
                // reads find images.
                QThread::usleep(100);
            }
        }
        QVERIFY(handedOut > 0);

        // The renderer still answers: a final set of requests all arrive.
        QList<RenderQueueElement> last;
        for (int p = 1; p <= 6; ++p)
            last << request(files[issue].at(p - 1), RenderId::forPage(p, 150), 150, 2);
        // Clears what the random steps left in the queue, so that the six pages do not wait behind
        // it.
        r->addToRenderQueue(last, true);
        for (int p = 1; p <= 6; ++p) {
            const QString id = RenderId::forPage(p, 150);
            QTRY_VERIFY_WITH_TIMEOUT(r->pageZoom(p) == 150 && !r->getImage(id).isNull(), 30000);
            // 48 x 64 units at 150 %.
            QCOMPARE(r->getImage(id).size(), QSize(72, 96));
            QVERIFY(near(pixel(r->getImage(id), 10, 10), colours[issue][p]));
        }
        rig.settle();
        QVERIFY(r->queuedRequests().isEmpty());
    }
};

APP_TEST_CLASS(TestReaderRender)
APP_TEST_MAIN()

#include "tst_reader_render.moc"
