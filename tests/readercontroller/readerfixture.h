#pragma once

#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "reader/pagerenderer.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "samplebook/samplebook.h"
#include "testsupport/testsupport.h"
#include "usercontents/usercontents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

// A sample book opened in the reader the way the shell opens one: the real
// reader screen, the real renderer on its own thread drawing the book's PDF
// pages, the real issue data and user contents.
// What reaches `Sync::mustSync` while it lives: each announcement of the
// stores and each request of the reader itself; and of those, the contents
// of kinds the archive screen lists.
class SyncHeard
{
public:
    explicit SyncHeard(ReaderController *reader)
        : changed(UserContents::instance(), &UserContents::contentChanged)
        , asked(reader, &ReaderController::mustSync)
    {}
    int count() const { return int(changed.count() + asked.count()); }
    int archived() const
    {
        int n = 0;
        for (const QList<QVariant> &args : changed)
            n += UserContents::shownInArchive(args.at(1).toInt()) ? 1 : 0;
        return n;
    }

private:
    QSignalSpy changed;
    QSignalSpy asked;
};

class ReaderFixture
{
public:
    static constexpr int PageCount = 12;

    static const QString &issueCode()
    {
        static const QString code = QStringLiteral("CTRLBOOK");
        return code;
    }

    // Writes the book once per program; false when it cannot be written.
    static bool writeBook()
    {
        static bool written = false;
        static bool ok = false;
        if (!written) {
            written = true;
            UserTestAccess::setUsername(QStringLiteral("reader"));
            SampleBook::IssueSpec spec;
            spec.code = issueCode();
            spec.seed = 23;
            spec.pages = PageCount;
            ok = SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code));
        }
        return ok;
    }

    bool start()
    {
        if (!writeBook())
            return false;
        registerRenderQueueTypes();
        thread = new QThread();
        renderer = new PageRenderer();
        QObject::connect(thread, &QThread::started, renderer, &PageRenderer::init);
        renderer->moveToThread(thread);
        thread->start();
        window = std::make_unique<QMainWindow>();
        window->resize(1200, 900);
        controller = new ReaderController();
        controller->setPageRenderer(renderer);
        return true;
    }

    // The shell's order for opening an issue.
    void openIssue()
    {
        IssueManager::getInstance()->setIssue(issueCode());
        controller->setMainWindow(window.get());
        controller->reset();
        window->addToolBar(controller->getToolBar());
        controller->getToolBar()->show();
        if (window->centralWidget() != controller->getMainWidget())
            window->setCentralWidget(controller->getMainWidget());
        window->show();
        controller->fitZoomToView();
        controller->extendSceneRect();
        controller->loadPreviews();
    }

    void stop()
    {
        delete controller;
        controller = nullptr;
        window.reset();
        if (thread) {
            thread->quit();
            thread->wait();
            delete renderer;
            delete thread;
        }
        renderer = nullptr;
        thread = nullptr;
    }

    ReaderMainWidget *screen() const { return controller->getMainWidget(); }
    ReaderView *view() const { return screen()->getReaderView(); }
    ReaderToolBar *toolBar() const { return controller->getToolBar(); }

    static double pageWidth(int position)
    {
        return IssueManager::getInstance()->getPageByPosition(position).value("width").toDouble();
    }

    // Whether the side shows a rendered image of the page (not its
    // thumbnail): the pixmap is at least as wide as the page at 100 %.
    bool showsRenderedImage(PagePosition side, int position) const
    {
        PageGraphicsPixmap *page = side == PagePositionLeft ? view()->getLeftPage() : view()->getRightPage();
        return page && page->pixmap().width() >= pageWidth(position) - 1;
    }

    bool waitForRenderedImage(PagePosition side, int position) const
    {
        return TestSupport::waitUntil([&] { return showsRenderedImage(side, position); }, 20000);
    }

    // Waits until the renderer has answered what it was asked and announced
    // nothing for half a second: an image put up ahead at a turn holds off
    // the first announcement of it, which must have come before a test
    // announces the image itself.
    bool waitForRendererQuiet() const
    {
        QObject receiver;
        int announced = 0;
        QObject::connect(renderer, &PageRenderer::renderComplete, &receiver, [&] { ++announced; });
        int seen = -1;
        QElapsedTimer still;
        return TestSupport::waitUntil(
            [&] {
                if (announced != seen || !renderer->queuedRequests().isEmpty()) {
                    seen = announced;
                    still.start();
                }
                return still.elapsed() >= 500;
            },
            20000);
    }

    // Whether the pixmap of a side has both dark and light pixels.
    bool showsInk(PagePosition side) const
    {
        PageGraphicsPixmap *page = side == PagePositionLeft ? view()->getLeftPage() : view()->getRightPage();
        if (!page || page->pixmap().isNull())
            return false;
        const QImage image = page->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        int dark = 0;
        int light = 0;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                const int g = qGray(image.pixel(x, y));
                if (g < 128)
                    ++dark;
                else
                    ++light;
            }
        }
        return dark > 0 && light > 0;
    }

    QThread *thread = nullptr;
    PageRenderer *renderer = nullptr;
    std::unique_ptr<QMainWindow> window;
    ReaderController *controller = nullptr;
};
