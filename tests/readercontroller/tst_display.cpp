// Opening an issue, page display, navigation, display mode and zoom, with
// the real reader screen and the renderer drawing the book's PDF pages.
#include "readerfixture.h"

#include "foundation/editionconfig.h"
#include "reader/renderqueueelement.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

// Counts the paints of the view's viewport, those that showed the page's
// rendered image and those that did not, and names the classes of every
// widget painted meanwhile.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *viewport, std::function<bool()> rendered)
        : m_viewport(viewport)
        , m_rendered(std::move(rendered))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int viewPaints = 0;
    int thumbnailPaints = 0;
    bool renderedAtFirstPaint = false; // what the predicate said at the view's first paint
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            painted.append(QString::fromLatin1(watched->metaObject()->className()));
            if (watched == m_viewport) {
                const bool rendered = m_rendered();
                if (++viewPaints == 1)
                    renderedAtFirstPaint = rendered;
                if (!rendered)
                    ++thumbnailPaints;
            }
        }
        return false;
    }

private:
    QWidget *m_viewport;
    std::function<bool()> m_rendered;
};

class TestReaderDisplay : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }
    QString labelOf(int position) const { return issue()->getPageLabelByPosition(position); }
    // The view's scale is kept in single precision.
    bool scaleIs(int percent) const { return qAbs(f.view()->getScale() - percent / 100.0) < 1e-5; }
    static QString getRenderIdOf(int page, int zoom) { return RenderId::forPage(page, zoom); }
    // Whether a writer could take the issue file now: no read of it is held.
    static bool issueFileFree()
    {
        bool free = false;
        {
            QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            writer.setDatabaseName(FileManager::getIssueDbPath(ReaderFixture::issueCode()));
            QSqlQuery query(writer);
            free = writer.open() && query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            if (free)
                query.exec(QStringLiteral("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        return free;
    }
    void goToSinglePage(int position)
    {
        emit f.toolBar()->displayModeChanged(DisplayModeSingle);
        emit f.screen()->pageSelectedByPreview(position);
        QCOMPARE(c()->getCurrentPage(), position);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        f.openIssue();
    }
    void cleanupTestCase() { f.stop(); }

    void openingShowsTheFirstSpreadRendered()
    {
        QCOMPARE(c()->getDisplayMode(), DisplayModeDouble);
        QCOMPARE(c()->getCurrentPage(), 0);
        QVERIFY(c()->getZoom() >= EditionConfig::getMinZoom());
        QVERIFY(c()->getZoom() <= EditionConfig::getMaxZoom());
        QVERIFY(scaleIs(c()->getZoom()));
        QVERIFY(f.window->windowTitle().endsWith(QStringLiteral(" - ") + EditionConfig::getAppTitle()));
        // The first spread: nothing on the left, page 1 on the right.
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
        QVERIFY(f.showsInk(PagePositionRight));
        QVERIFY(!f.view()->getLeftPage());
        QVERIFY(c()->getCurrentPageId(PagePositionLeft).isEmpty());
        QCOMPARE(c()->getCurrentPageId(PagePositionRight), issue()->getPageIdByPosition(1));
    }

    void reopeningEmptiesTheRendererFirst()
    {
        QVERIFY(TestSupport::waitUntil([&] { return !f.renderer->cachedIds().isEmpty(); }));
        IssueManager::getInstance()->setIssue(ReaderFixture::issueCode());
        c()->setMainWindow(f.window.get());
        c()->reset();
        // Still in spread mode: the reset asks for no image, so both the
        // queue and the cache are empty now.
        QVERIFY(f.renderer->cachedIds().isEmpty());
        QVERIFY(f.renderer->queuedRequests().isEmpty());
        c()->fitZoomToView();
        c()->extendSceneRect();
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
    }

    void spreadsAreWalkedForwardAndBack()
    {
        QSignalSpy next(f.toolBar(), &ReaderToolBar::nextPageClicked);
        emit f.toolBar()->nextPageClicked();
        QCOMPARE(c()->getCurrentPage(), 2);
        QCOMPARE(f.toolBar()->getCurrentPageNumber(), labelOf(2));
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 2));
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 3));
        QVERIFY(f.showsInk(PagePositionLeft));
        // The turn's questions to the issue file end with it.
        QVERIFY(issueFileFree());

        emit f.screen()->nextPage();
        QCOMPARE(c()->getCurrentPage(), 4);
        emit f.screen()->previousPage();
        emit f.toolBar()->previousPageClicked();
        QCOMPARE(c()->getCurrentPage(), 0);
        QCOMPARE(f.toolBar()->getCurrentPageNumber(), labelOf(1));
        // Nothing before the first spread.
        emit f.toolBar()->previousPageClicked();
        QCOMPARE(c()->getCurrentPage(), 0);

        // An odd current page set from outside steps back to the first spread.
        c()->setCurrentPage(1);
        emit f.toolBar()->previousPageClicked();
        QCOMPARE(c()->getCurrentPage(), 0);

        // The last spread of an even page count: [12, none].
        emit f.screen()->pageSelectedByPreview(11);
        QCOMPARE(c()->getCurrentPage(), 10);
        emit f.toolBar()->nextPageClicked();
        QCOMPARE(c()->getCurrentPage(), 12);
        QVERIFY(!f.view()->getRightPage());
        emit f.toolBar()->nextPageClicked();
        QCOMPARE(c()->getCurrentPage(), 12);
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 12));
    }

    void switchingModeFollowsThePageField()
    {
        f.toolBar()->setCurrentPageNumber(labelOf(5));
        emit f.toolBar()->displayModeChanged(DisplayModeSingle);
        QCOMPARE(c()->getDisplayMode(), DisplayModeSingle);
        QCOMPARE(c()->getCurrentPage(), 5);
        QVERIFY(!f.view()->getRightPage());
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 5));
        QVERIFY(f.showsInk(PagePositionLeft));
        // The tool bar's buttons drive the same switch.
        f.toolBar()->setDisplayMode(DisplayModeDouble);
        QCOMPARE(c()->getDisplayMode(), DisplayModeDouble);
        QCOMPARE(c()->getCurrentPage(), 4);
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 4));
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 5));
    }

    void singlePagesAreWalkedToBothEnds()
    {
        goToSinglePage(1);
        emit f.toolBar()->previousPageClicked();
        QCOMPARE(c()->getCurrentPage(), 1);
        emit f.toolBar()->nextPageClicked();
        QCOMPARE(c()->getCurrentPage(), 2);
        QCOMPARE(c()->getCurrentPageId(PagePositionRight), c()->getCurrentPageId(PagePositionLeft));
        emit f.screen()->pageSelectedByPreview(ReaderFixture::PageCount);
        emit f.screen()->nextPage();
        QCOMPARE(c()->getCurrentPage(), ReaderFixture::PageCount);
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, ReaderFixture::PageCount));
    }

    void aTurnToAPrefetchedPageEndsOnItsImage()
    {
        goToSinglePage(3);
        auto cached = [&](int page) {
            const QStringList ids = f.renderer->cachedIds();
            return std::any_of(ids.cbegin(), ids.cend(),
                               [page](const QString &id) { return RenderId::page(id) == page; });
        };
        // The next page's images come last: once they are there, so are the
        // shown page's.
        QVERIFY(TestSupport::waitUntil([&] { return cached(4); }, 20000));
        QVERIFY(cached(3));

        // The images are asked for before the page is set up, and the cache
        // answers at once: the page shows its image within the turn, no
        // thumbnail before it, and the image stays.
        emit f.screen()->nextPage();
        QCOMPARE(c()->getCurrentPage(), 4);
        QVERIFY(f.showsRenderedImage(PagePositionLeft, 4));
        QTest::qWait(50);
        QVERIFY(f.showsRenderedImage(PagePositionLeft, 4));
        QVERIFY(f.showsInk(PagePositionLeft));
        // The page left behind loses its images; the next one is prefetched.
        QVERIFY(!cached(3));
        QVERIFY(TestSupport::waitUntil([&] { return cached(5); }, 20000));
        QVERIFY(cached(4));
    }

    // A turn to pages the renderer holds shows them and asks for the next
    // ones once the view has painted it: until then the page left behind
    // keeps its images. A turn to pages it does not hold asks at once.
    void aTurnAsksForImagesAfterItsPaintWhenItsPagesAreHeld_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("held");
        QTest::newRow("the next page, read ahead") << 4 << true;
        QTest::newRow("a page far off") << int(ReaderFixture::PageCount) << false;
    }

    void aTurnAsksForImagesAfterItsPaintWhenItsPagesAreHeld()
    {
        QFETCH(int, target);
        QFETCH(bool, held);
        goToSinglePage(3);
        auto cached = [&](int page) {
            const QStringList ids = f.renderer->cachedIds();
            return std::any_of(ids.cbegin(), ids.cend(),
                               [page](const QString &id) { return RenderId::page(id) == page; });
        };
        QVERIFY(TestSupport::waitUntil([&] { return cached(4) && f.renderer->queuedRequests().isEmpty(); }, 20000));
        QTest::qWait(50);
        QCOMPARE(cached(target), held);

        PaintWatch watch(f.view()->viewport(), [&] { return cached(3); });
        emit f.screen()->pageSelectedByPreview(target);
        QCOMPARE(c()->getCurrentPage(), target);
        QCOMPARE(cached(3), held);
        QVERIFY(TestSupport::waitUntil([&] { return !cached(3); }, 5000));
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, target));
        QVERIFY(watch.viewPaints > 0);
        QCOMPARE(watch.renderedAtFirstPaint, held);
    }

    void aTurnToAPrefetchedSpreadEndsOnItsImages()
    {
        goToSinglePage(4);
        f.toolBar()->setDisplayMode(DisplayModeDouble);
        QCOMPARE(c()->getCurrentPage(), 4);
        auto cached = [&](int page) {
            const QStringList ids = f.renderer->cachedIds();
            return std::any_of(ids.cbegin(), ids.cend(),
                               [page](const QString &id) { return RenderId::page(id) == page; });
        };
        // The next spread is drawn ahead, as the next page is in single pages.
        QVERIFY(TestSupport::waitUntil([&] { return cached(6) && cached(7); }, 20000));
        emit f.screen()->nextPage();
        QCOMPARE(c()->getCurrentPage(), 6);
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 6));
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 7));
        // The spread left behind loses its images; the next one is drawn ahead.
        QVERIFY(TestSupport::waitUntil([&] { return cached(8) && cached(9); }, 20000));
        QVERIFY(!cached(4));
    }

    // A turn to a page the renderer holds puts its image up before the view
    // paints, however late the renderer's thread announces it, and the turn
    // paints no button of the tool bar whose state stays.
    void aTurnToAHeldPagePaintsOnlyItsImage()
    {
        // Two pages in a row with the same state of the rich text button.
        auto articles = [&](int page) {
            return issue()->getArticleCountByPageId(issue()->getPageIdByPosition(page)) > 0;
        };
        int from = 2;
        while (from + 1 < ReaderFixture::PageCount && articles(from) != articles(from + 1))
            ++from;
        QVERIFY(from + 1 < ReaderFixture::PageCount);
        goToSinglePage(from);
        const int next = from + 1;
        QVERIFY(TestSupport::waitUntil([&] { return f.renderer->cachedIds().contains(RenderId::forPage(next, 100)); },
                                       20000));
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, from));
        QTest::qWait(100);

        PaintWatch watch(f.view()->viewport(), [&] { return f.showsRenderedImage(PagePositionLeft, next); });
        // The renderer's thread is held until the view has painted.
        const auto release = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            f.renderer,
            [release] {
                while (!*release)
                    QThread::msleep(1);
            },
            Qt::QueuedConnection);
        emit f.screen()->nextPage();
        // The held image is up within the turn.
        const bool atOnce = f.showsRenderedImage(PagePositionLeft, next);
        const bool painted = TestSupport::waitUntil([&] { return watch.viewPaints > 0; }, 5000);
        // Marked, as a new item may take the address of the one it replaces.
        f.view()->getLeftPage()->setData(0, QStringLiteral("shown"));
        *release = true;
        QVERIFY(atOnce);
        QVERIFY(painted);
        QVERIFY(f.showsRenderedImage(PagePositionLeft, next));
        QCOMPARE(watch.thumbnailPaints, 0);
        // The renderer's announcement of the image shown sets nothing again.
        QVERIFY(TestSupport::waitUntil([&] { return f.renderer->queuedRequests().isEmpty(); }, 20000));
        QTest::qWait(100);
        QCOMPARE(f.view()->getLeftPage()->data(0).toString(), QStringLiteral("shown"));
        QVERIFY(!watch.painted.contains(QStringLiteral("QToolButton")));
    }

    // In spreads at a zoom above 100 % the next spread is drawn ahead at the
    // zoom too: a turn to it shows its sharp images within the turn, and the
    // renderer's announcements of them (each page's 100 % image first) set
    // nothing again, so the view paints the sharp spread only.
    void aTurnToAHeldSpreadShowsItsSharpImagesAtOnce()
    {
        goToSinglePage(4);
        f.toolBar()->setDisplayMode(DisplayModeDouble);
        const int before = c()->getZoom();
        const int zoom = 120;
        c()->setZoomValue(zoom);
        auto sharp = [&](PagePosition side, int position) {
            PageGraphicsPixmap *p = side == PagePositionLeft ? f.view()->getLeftPage() : f.view()->getRightPage();
            return p && p->pixmap().width() >= ReaderFixture::pageWidth(position) * zoom / 100.0 - 2;
        };
        QVERIFY(TestSupport::waitUntil(
            [&] {
                return f.renderer->pageZoom(6) == zoom && f.renderer->pageZoom(7) == zoom && sharp(PagePositionLeft, 4)
                    && sharp(PagePositionRight, 5);
            },
            20000));
        QTest::qWait(100);

        PaintWatch watch(f.view()->viewport(),
                         [&] { return sharp(PagePositionLeft, 6) && sharp(PagePositionRight, 7); });
        emit f.screen()->nextPage();
        QCOMPARE(c()->getCurrentPage(), 6);
        QVERIFY(sharp(PagePositionLeft, 6));
        QVERIFY(sharp(PagePositionRight, 7));
        f.view()->getLeftPage()->setData(0, QStringLiteral("shown"));
        f.view()->getRightPage()->setData(0, QStringLiteral("shown"));
        // Until the spread after it is drawn ahead: the spread's own
        // announcements came before.
        QVERIFY(TestSupport::waitUntil([&] { return f.renderer->pageZoom(9) == zoom; }, 20000));
        QTest::qWait(100);
        QCOMPARE(f.view()->getLeftPage()->data(0).toString(), QStringLiteral("shown"));
        QCOMPARE(f.view()->getRightPage()->data(0).toString(), QStringLiteral("shown"));
        QVERIFY(watch.viewPaints > 0);
        QCOMPARE(watch.thumbnailPaints, 0);
        c()->setZoomValue(before);
    }

    void pagesAreChosenByIdAndLabel()
    {
        goToSinglePage(3);
        emit f.screen()->pageSelected(issue()->getPageIdByPosition(7));
        QCOMPARE(c()->getCurrentPage(), 7);
        QCOMPARE(f.toolBar()->getCurrentPageNumber(), labelOf(7));
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 7));

        emit f.toolBar()->pageSelected(labelOf(9));
        QCOMPARE(c()->getCurrentPage(), 9);

        // A label no page has: one warning, the reader stays.
        TestSupport::LogRecorder log;
        emit f.toolBar()->pageSelected(QStringLiteral("no such label"));
        QCOMPARE(c()->getCurrentPage(), 9);
        QVERIFY(log.contains(QStringLiteral("ReaderController::pageSelectedByToolbar() label: \"no such label\"")));

        // A page id that does not exist shows the first page.
        emit f.screen()->pageSelected(QStringLiteral("987654"));
        QCOMPARE(c()->getCurrentPage(), 1);
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 1));
    }

    void zoomStepsRenderTheZoomImage()
    {
        goToSinglePage(2);
        c()->setZoomValue(100);
        QCOMPARE(c()->getZoom(), 100);
        emit f.toolBar()->zoomUpClicked();
        QCOMPARE(c()->getZoom(), 120);
        QVERIFY(scaleIs(120));
        // The rendered page image at the zoom reaches the scene.
        QVERIFY(TestSupport::waitUntil([&] { return f.renderer->pageZoom(2) == 120; }, 20000));
        QVERIFY(TestSupport::waitUntil(
            [&] {
                PageGraphicsPixmap *p = f.view()->getLeftPage();
                return p && p->pixmap().width() >= ReaderFixture::pageWidth(2) * 1.2 - 2;
            },
            20000));
        QVERIFY(f.showsInk(PagePositionLeft));
        emit f.toolBar()->zoomDownClicked();
        emit f.toolBar()->zoomDownClicked();
        QCOMPARE(c()->getZoom(), 80);
        QVERIFY(scaleIs(80));

        // At the limits the buttons change nothing.
        c()->setZoomValue(EditionConfig::getMaxZoom());
        emit f.toolBar()->zoomUpClicked();
        QCOMPARE(c()->getZoom(), EditionConfig::getMaxZoom());
        c()->setZoomValue(30);
        emit f.toolBar()->zoomDownClicked();
        QCOMPARE(c()->getZoom(), EditionConfig::getMinZoom());
        emit f.toolBar()->zoomDownClicked();
        QCOMPARE(c()->getZoom(), EditionConfig::getMinZoom());
        // The slider follows, and its echo changes nothing.
        emit f.toolBar()->zoomValueChanged(150);
        QCOMPARE(c()->getZoom(), 150);
        c()->setZoomValue(100);
    }

    // A page held whole at a zoom above 100 % keeps no 100 % copy of
    // itself, nor does the page drawn ahead; back at 100 % the page shows a
    // sharp image at once (the zoomed one), then its image at 100 %, and
    // never its thumbnail.
    void aPageHeldWholeAtTheZoomKeepsNoHundredCopy()
    {
        goToSinglePage(8);
        const int zoom = 120;
        c()->setZoomValue(zoom);
        auto width = [&] {
            PageGraphicsPixmap *p = f.view()->getLeftPage();
            return p ? p->pixmap().width() : 0;
        };
        QVERIFY(TestSupport::waitUntil(
            [&] {
                return f.renderer->pageZoom(8) == zoom && f.renderer->pageZoom(9) == zoom
                    && f.renderer->queuedRequests().isEmpty() && width() >= ReaderFixture::pageWidth(8) * 1.2 - 2;
            },
            20000));
        QTest::qWait(100);
        const QStringList ids = f.renderer->cachedIds();
        QVERIFY2(!ids.contains(RenderId::forPage(8, 100)) && !ids.contains(RenderId::forPage(9, 100)),
                 qPrintable(ids.join(' ')));

        PaintWatch watch(f.view()->viewport(), [&] { return f.showsRenderedImage(PagePositionLeft, 8); });
        c()->setZoomValue(100);
        QVERIFY(f.showsRenderedImage(PagePositionLeft, 8));
        QVERIFY(TestSupport::waitUntil(
            [&] {
                return f.renderer->cachedIds().contains(RenderId::forPage(8, 100))
                    && width() < ReaderFixture::pageWidth(8) * 1.1;
            },
            20000));
        QVERIFY(f.showsRenderedImage(PagePositionLeft, 8));
        QVERIFY(f.showsInk(PagePositionLeft));
        QCOMPARE(watch.thumbnailPaints, 0);
    }

    void leavingForTheDashboardResetsThePageField()
    {
        goToSinglePage(6);
        QSignalSpy dashboard(c(), &ReaderController::showDashboard);
        emit f.toolBar()->dashboardClicked();
        QCOMPARE(dashboard.count(), 1);
        QCOMPARE(f.toolBar()->getCurrentPageNumber(), labelOf(1));
        QCOMPARE(c()->getCurrentPage(), 6);
    }

    void aMissingPageFileLeavesTheReaderGoing()
    {
        goToSinglePage(3);
        const QString path = FileManager::getPageFilePath(ReaderFixture::issueCode(), 5);
        const QString aside = path + QStringLiteral(".aside");
        QVERIFY(QFile::rename(path, aside));
        emit f.toolBar()->nextPageClicked();
        emit f.toolBar()->nextPageClicked();
        QCOMPARE(c()->getCurrentPage(), 5);
        // The thumbnail stays; the next page renders as usual.
        QVERIFY(f.view()->getLeftPage());
        QTest::qWait(200);
        QVERIFY(!f.showsRenderedImage(PagePositionLeft, 5));
        emit f.toolBar()->nextPageClicked();
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 6));
        QVERIFY(QFile::rename(aside, path));
    }

    // A page chosen in the preview grid (or by the reader) shows its label
    // in the tool bar's page field.
    void aChosenPageShowsItsLabel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("shown");
        QTest::newRow("single page") << int(DisplayModeSingle) << 7 << 7;
        QTest::newRow("spread, its right page") << int(DisplayModeDouble) << 9 << 8;
        QTest::newRow("spread, its left page") << int(DisplayModeDouble) << 6 << 6;
        QTest::newRow("the first spread") << int(DisplayModeDouble) << 1 << 0;
    }
    void aChosenPageShowsItsLabel()
    {
        QFETCH(int, mode);
        QFETCH(int, chosen);
        QFETCH(int, shown);
        emit f.toolBar()->displayModeChanged(DisplayMode(mode));
        emit f.screen()->pageSelectedByPreview(11);
        QCOMPARE(f.toolBar()->getCurrentPageNumber(), labelOf(mode == DisplayModeSingle ? 11 : 10));
        emit f.screen()->pageSelectedByPreview(chosen);
        QCOMPARE(c()->getCurrentPage(), shown);
        QCOMPARE(f.toolBar()->getCurrentPageNumber(), labelOf(shown == 0 ? 1 : shown));
    }

    // An image announced after it left the cache changes nothing on screen.
    void anImageGoneFromTheCacheKeepsThePage()
    {
        goToSinglePage(4);
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 4));
        // What the renderer still draws of the page (a zoom image, on a slow
        // run) comes first: the screen is still for a while.
        QSignalSpy settling(f.screen(), &ReaderMainWidget::setLeftImage);
        for (int i = 0; i < 50 && settling.wait(300); ++i) {}
        const QImage before = f.view()->getLeftPage()->pixmap().toImage();
        const QString gone = getRenderIdOf(4, 777);
        // Drawn meanwhile, the zoom image leaves the cache.
        f.renderer->removeImage(gone);
        QVERIFY(f.renderer->getImage(gone).isNull());
        QSignalSpy images(f.screen(), &ReaderMainWidget::setLeftImage);
        emit f.renderer->renderComplete(gone, 777);
        QCoreApplication::processEvents();
        QCOMPARE(images.count(), 0);
        QVERIFY(!f.view()->getLeftPage()->pixmap().isNull());
        QCOMPARE(f.view()->getLeftPage()->pixmap().toImage(), before);
    }
};

APP_TEST_CLASS(TestReaderDisplay)
#include "tst_display.moc"
