// The shell's opening of an issue: the first page asked of the renderer
// before the issue is read, the screen set up with the page shown once, the
// lists the page does not show loaded after it. It must end on the screen
// the step-by-step opening ends on.
#include "readerfixture.h"

#include "annotations/drawwidget.h"
#include "annotations/readerdrawsubtoolpopupbar.h"
#include "annotations/readerdrawtoolpopupbar.h"
#include "foundation/blackbarbutton.h"
#include "foundation/safewebview.h"
#include "reader/renderqueueelement.h"
#include "readerscreen/bars/readerlateralbar.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"

#include <QGraphicsScene>
#include <QMessageBox>
#include <QSemaphore>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

class TestReaderOpening : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }

    // What a person sees of the opened reader.
    QVariantMap screenState() const
    {
        ReaderView *view = f.view();
        QVariantMap state;
        state["zoom"] = c()->getZoom();
        state["page"] = c()->getCurrentPage();
        state["mode"] = int(c()->getDisplayMode());
        state["scale"] = view->getScale();
        state["sceneRect"] = view->sceneRect();
        state["left"] = view->getLeftPage() != nullptr;
        state["right"] = view->getRightPage() != nullptr;
        state["rightRect"] = view->getRightPage() ? view->getRightPage()->sceneBoundingRect() : QRectF();
        state["items"] = view->scene()->items().size();
        state["field"] = f.toolBar()->getCurrentPageNumber();
        state["title"] = f.window->windowTitle();
        return state;
    }

    static bool sameState(const QVariantMap &a, const QVariantMap &b)
    {
        bool same = true;
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            if (b.value(it.key()) != it.value()) {
                qWarning() << "differs:" << it.key() << it.value() << b.value(it.key());
                same = false;
            }
        }
        return same;
    }

    void openAsTheShell()
    {
        c()->askFirstPage(ReaderFixture::issueCode());
        IssueManager::getInstance()->setIssue(ReaderFixture::issueCode());
        c()->setMainWindow(f.window.get());
        c()->openIssue();
    }

    bool cached(const QString &id) const { return f.renderer->cachedIds().contains(id); }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        // The screen built ahead, before any issue is open.
        c()->prepareScreen();
        f.window->setCentralWidget(c()->getMainWidget());
        f.window->addToolBar(c()->getToolBar());
        f.window->show();
    }
    void cleanupTestCase() { f.stop(); }

    // The first page is shown without the page tool bars and the PDF wait
    // box. The first press of a page's tool button makes the bars, and they
    // work as if made with the screen.
    void thePageToolsComeAtTheirFirstUse()
    {
        openAsTheShell();
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
        QCoreApplication::processEvents();
        ReaderMainWidget *screen = f.screen();
        QVERIFY(screen->findChildren<ReaderToolPopupBar *>().isEmpty());
        QVERIFY(screen->findChildren<ReaderScreenCaptureToolPopupBar *>().isEmpty());
        QVERIFY(screen->findChildren<ReaderDrawToolPopupBar *>().isEmpty());
        QVERIFY(screen->findChildren<ReaderDrawSubToolPopupBar *>().isEmpty());
        QVERIFY(screen->findChildren<QMessageBox *>().isEmpty());

        QTest::mouseClick(screen->getRightLateralBar()->tool(), Qt::LeftButton);
        const QList<ReaderToolPopupBar *> tools = screen->findChildren<ReaderToolPopupBar *>();
        QCOMPARE(tools.size(), 2);
        ReaderToolPopupBar *right = screen->getToolPopupBar(PagePositionRight);
        QVERIFY(right->isVisible());
        QCOMPARE(right->geometry().bottomRight(), QPoint(screen->width() - 1, screen->height() - 1));
        // Its pen button opens the draw bar and the page's drawing layer.
        QSignalSpy opened(screen, &ReaderMainWidget::openDrawArea);
        QTest::mouseClick(right->buttons().at(2), Qt::LeftButton);
        ReaderDrawToolPopupBar *draw = screen->getDrawToolPopupBar(PagePositionRight);
        QVERIFY(draw->isVisible());
        QCOMPARE(opened.count(), 1);
        QVERIFY(f.view()->getDrawArea(PagePositionRight)->isEnabled());
        // The draw bar's buttons act: the line mode opens its sub-bar, the
        // close button brings the tool bar back.
        QTest::mouseClick(draw->button(1), Qt::LeftButton);
        QVERIFY(screen->getDrawSubToolPopupBar(PagePositionRight)->isVisible());
        QTest::mouseClick(draw->button(0), Qt::LeftButton);
        QVERIFY(!draw->isVisible());
        QVERIFY(!screen->getDrawSubToolPopupBar(PagePositionRight)->isVisible());
        QVERIFY(right->isVisible());
        QVERIFY(!f.view()->getDrawArea(PagePositionRight)->isEnabled());
        right->hide();
    }

    void theFirstOpeningEndsOnTheScreenOfTheSteps()
    {
        // A screen made before any issue still shows the first page's label.
        openAsTheShell();
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
        const QVariantMap opened = screenState();
        QCOMPARE(opened.value("field").toString(), IssueManager::getInstance()->getPageLabelByPosition(1));
        QCOMPARE(opened.value("page").toInt(), 0);
        QVERIFY(!opened.value("left").toBool());

        f.openIssue();
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
        QVERIFY(sameState(screenState(), opened));
        // Again with the page drawn before the opening shows it.
        c()->askFirstPage(ReaderFixture::issueCode());
        QVERIFY(TestSupport::waitUntil([&] { return cached(RenderId::forPage(1, 100)); }, 20000));
        IssueManager::getInstance()->setIssue(ReaderFixture::issueCode());
        c()->setMainWindow(f.window.get());
        c()->openIssue();
        QVERIFY(f.showsRenderedImage(PagePositionRight, 1));
        QVERIFY(sameState(screenState(), opened));
    }

    // The reader made and a book opened build no web view: the web engine
    // is loaded when a page is first shown in one (a digital test's).
    void theOpenedReaderHasNoWebView()
    {
        openAsTheShell();
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
        QCoreApplication::processEvents();
        const auto webViews = [] {
            const QWidgetList widgets = QApplication::allWidgets();
            return int(std::count_if(widgets.cbegin(), widgets.cend(),
                                     [](QWidget *w) { return qobject_cast<SafeWebView *>(w) != nullptr; }));
        };
        QCOMPARE(webViews(), 0);
    }

    void theFirstPageIsDrawnBeforeTheIssueIsRead()
    {
        // The request names its file by the issue code alone.
        IssueManager::getInstance()->setIssue(QString());
        c()->askFirstPage(ReaderFixture::issueCode());
        QVERIFY(TestSupport::waitUntil([&] { return cached(RenderId::forPage(1, 100)); }, 20000));
        QCOMPARE(f.renderer->cachedIds(), QStringList{RenderId::forPage(1, 100)});

        // Opened, the page shows that image at once; when the page's plan
        // announces it again, nothing is set again.
        IssueManager::getInstance()->setIssue(ReaderFixture::issueCode());
        c()->setMainWindow(f.window.get());
        QSignalSpy images(f.screen(), &ReaderMainWidget::setRightImage);
        c()->openIssue();
        QVERIFY(f.showsRenderedImage(PagePositionRight, 1));
        PageGraphicsPixmap *shown = f.view()->getRightPage();
        const int set = images.count();
        QVERIFY(TestSupport::waitUntil(
            [&] { return f.renderer->queuedRequests().isEmpty() && cached(RenderId::forPage(2, 100)); }, 20000));
        QCoreApplication::processEvents();
        QCOMPARE(images.count(), set);
        QCOMPARE(f.view()->getRightPage(), shown);

        emit f.renderer->renderComplete(RenderId::forPage(1, 100), 100);
        QCoreApplication::processEvents();
        QCOMPARE(images.count(), set);

        // Once the side has shown something else, an announcement sets the
        // image as ever.
        emit f.toolBar()->nextPageClicked();
        emit f.toolBar()->previousPageClicked();
        QCOMPARE(c()->getCurrentPage(), 0);
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
        // The turn's own announcements come first.
        QVERIFY(f.waitForRendererQuiet());
        const int turned = images.count();
        emit f.renderer->renderComplete(RenderId::forPage(1, 100), 100);
        QCoreApplication::processEvents();
        QCOMPARE(images.count(), turned + 1);
        QVERIFY(f.showsRenderedImage(PagePositionRight, 1));
    }

    // Given the size its screen will have, the first page is asked for at
    // the zoom the opening then fits it to, whole: the opening shows that
    // image and page 1 is drawn at no other zoom. Without the size, or where
    // the page fits at 100 % or less, it is asked for at 100 % as before.
    void theFirstPageIsAskedAtTheZoomOfTheOpening_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("sizeGiven");
        QTest::addColumn<bool>("fitsAbove100");
        QTest::addColumn<bool>("atZoom");
        QTest::addColumn<bool>("openedWhileDrawn");
        QTest::newRow("tall window, size given") << QSize(1500, 1250) << true << true << true << false;
        QTest::newRow("tall window, opened while it is drawn") << QSize(1500, 1250) << true << true << true << true;
        QTest::newRow("tall window, no size") << QSize(1500, 1250) << false << true << false << false;
        QTest::newRow("low window, size given") << QSize(1200, 700) << true << false << false << false;
    }
    void theFirstPageIsAskedAtTheZoomOfTheOpening()
    {
        QFETCH(QSize, window);
        QFETCH(bool, sizeGiven);
        QFETCH(bool, fitsAbove100);
        QFETCH(bool, atZoom);
        QFETCH(bool, openedWhileDrawn);
        const QSize before = f.window->size();
        f.window->resize(window);
        QVERIFY(TestSupport::waitUntil([&] { return f.window->size() == window; }, 5000));
        QCoreApplication::processEvents();
        f.openIssue();
        QVERIFY(TestSupport::waitUntil([&] { return f.renderer->queuedRequests().isEmpty(); }, 20000));
        QTest::qWait(50);

        std::mutex lock;
        QList<QPair<QString, int>> drawn; // page 1's images, in the order drawn
        // Opened while it is drawn: the first drawing waits for the opening.
        QSemaphore opened;
        bool holdFirst = openedWhileDrawn;
        f.renderer->setRenderHook([&](const RenderQueueElement &request, int zoom) {
            if (RenderId::page(request.renderId) != 1)
                return;
            bool hold = false;
            {
                std::lock_guard<std::mutex> guard(lock);
                drawn.append(qMakePair(request.renderId, zoom));
                hold = holdFirst;
                holdFirst = false;
            }
            if (hold)
                opened.acquire();
        });
        // On any way out: the renderer let go and its hook gone with what it uses.
        const std::unique_ptr<void, std::function<void(void *)>> unhook(this, [&](void *) {
            opened.release();
            f.renderer->setRenderHook({});
        });
        IssueManager::getInstance()->setIssue(QString());
        c()->askFirstPage(ReaderFixture::issueCode(), sizeGiven ? f.screen()->size() : QSize());
        QVERIFY(TestSupport::waitUntil(
            [&] {
                std::lock_guard<std::mutex> guard(lock);
                return !drawn.isEmpty() && (openedWhileDrawn || f.renderer->cachedIds().contains(drawn.first().first));
            },
            20000));
        IssueManager::getInstance()->setIssue(ReaderFixture::issueCode());
        c()->setMainWindow(f.window.get());
        c()->openIssue();
        opened.release();
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
        QVERIFY(TestSupport::waitUntil([&] { return f.renderer->queuedRequests().isEmpty(); }, 20000));
        QTest::qWait(100);
        f.renderer->setRenderHook({});

        const int shownZoom = c()->getZoom();
        QCOMPARE(shownZoom > 100, fitsAbove100);
        std::lock_guard<std::mutex> guard(lock);
        if (atZoom) {
            QCOMPARE(drawn, (QList<QPair<QString, int>>{qMakePair(RenderId::forPage(1, shownZoom), shownZoom)}));
            QCOMPARE(f.view()->getRightPage()->pixmap().width(),
                     f.renderer->getImage(RenderId::forPage(1, shownZoom)).width());
        } else {
            QVERIFY(!drawn.isEmpty());
            QCOMPARE(drawn.first(), qMakePair(RenderId::forPage(1, 100), 100));
        }
        f.window->resize(before);
        QCoreApplication::processEvents();
    }

    void aRefusedCodeAsksForNothing()
    {
        f.openIssue();
        QVERIFY(TestSupport::waitUntil([&] { return f.renderer->queuedRequests().isEmpty(); }, 20000));
        c()->askFirstPage(QStringLiteral("../CTRLBOOK"));
        QVERIFY(f.renderer->queuedRequests().isEmpty());
        QVERIFY(f.renderer->cachedIds().isEmpty());
        // The reset of the issue that is open then empties the renderer anew.
        f.openIssue();
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
    }

    void theListsComeAfterThePageAndBeforeAnyPanel()
    {
        SliderMainWidget *slider = f.screen()->getSlider();
        VitrinMainWidget *vitrin = f.screen()->getVitrinWidget();
        slider->loadPreviews({});
        vitrin->loadPreviews({});
        openAsTheShell();
        QVERIFY(slider->tiles().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!slider->tiles().isEmpty());
        QVERIFY(!vitrin->tiles().isEmpty());

        // A panel opened before the event loop ran finds its list.
        slider->loadPreviews({});
        openAsTheShell();
        emit f.toolBar()->sliderToggled(true);
        QVERIFY(!slider->tiles().isEmpty());
        emit f.toolBar()->sliderToggled(false);
    }
};

APP_TEST_CLASS(TestReaderOpening)
#include "tst_opening.moc"
