// One pass of the program against the sample publisher: the login, the
// dashboard with the user's books, a download, the reader on its first page,
// back to the dashboard, the logout and a clean next pass.

#include "accounts/infowidget.h"
#include "accounts/loginpopup.h"
#include "accounts/user.h"
#include "articles/richtextcontroller.h"
#include "articles/richtextmainwidget.h"
#include "downloads/issuedownloadmanager.h"
#include "downloads/splashcontroller.h"
#include "downloads/splashmainwidget.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/issuemanager.h"
#include "reader/pagerenderer.h"
#include "reader/renderqueueelement.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "samplebook/samplebook.h"
#include "samplepublisher/content_routes.h"
#include "samplepublisher/demodata.h"
#include "shell/applicationpass.h"
#include "shell/appmainwindow.h"
#include "shell/archive/archivemainwidget.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/dashboard/mainbar.h"
#include "shell/dashboard/userspace.h"
#include "shell/mastercontroller.h"
#include "shell/startupseams.h"
#include "sync/sync.h"
#include "testsupport/loginsteps.h"
#include "testsupport/pixelcheck.h"
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPixmapCache>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <mutex>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

using TestSupport::inkPixels;
using TestSupport::tryLogin;

// The smallest of the student's purchased books.
QString smallestPurchased(const QStringList &codes)
{
    QString best;
    int bestPages = 1 << 30;
    for (const SampleBook::DemoBook &b : SampleBook::demoLibrary()) {
        if (codes.contains(b.spec.code) && !b.spec.large && b.spec.pages < bestPages) {
            best = b.spec.code;
            bestPages = b.spec.pages;
        }
    }
    return best;
}

// Runs onFirstPaint when the watched window is first drawn: at the first
// paint of any widget of it, watched from the application (what lies beneath
// a widget that paints all of its pixels, the window itself among them, is
// not painted).
struct FirstPaintWatch : QObject {
    QWidget *window = nullptr;
    std::function<void()> onFirstPaint;
    std::function<void()> onShow;     // at the window's first showing
    std::function<void()> onExposure; // at its first exposure
    bool painted = false;
    bool shown = false;
    bool exposed = false;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && window && object == window->windowHandle() && !exposed && onExposure) {
            exposed = true;
            onExposure();
        }
        if (!object->isWidgetType() || static_cast<QWidget *>(object)->window() != window)
            return false;
        if (event->type() == QEvent::Show && object == window && !shown && onShow) {
            shown = true;
            onShow();
        }
        if (event->type() == QEvent::Paint && !painted && onFirstPaint) {
            painted = true;
            onFirstPaint();
        }
        return false;
    }
};

// Counts the requests to be drawn once more, later, that the widgets of the
// watched window (each widget shown makes one) take after the window's
// first paint since the watch began: each draws its part a second time.
struct LateRepaintWatch : QObject {
    QWidget *window = nullptr;
    bool painted = false;
    int lateRequests = 0;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!object->isWidgetType() || static_cast<QWidget *>(object)->window() != window)
            return false;
        if (event->type() == QEvent::Paint)
            painted = true;
        else if (event->type() == QEvent::UpdateLater && painted)
            ++lateRequests;
        return false;
    }
};

// The program of this build.
QString programPath()
{
    const QString binary = qEnvironmentVariable("APP_BINARY_DIR");
    return (binary.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../..") : binary)
        + QStringLiteral("/bin/calvise");
}

// Presses Return on the screen of a program drawn by Qt's VNC platform
// (QT_QPA_PLATFORM=vnc:port=N), as a viewer of that screen would; false
// when the screen cannot be reached or does not answer as one.
bool pressReturnOnVncScreen(quint16 port)
{
    QTcpSocket viewer;
    viewer.connectToHost(QHostAddress::LocalHost, port);
    if (!viewer.waitForConnected(1000))
        return false;
    const auto read = [&viewer](int n) {
        QByteArray bytes;
        while (bytes.size() < n && (viewer.bytesAvailable() > 0 || viewer.waitForReadyRead(2000)))
            bytes += viewer.read(n - bytes.size());
        return bytes;
    };
    // The server's version, echoed; no authentication; a shared session.
    const QByteArray version = read(12);
    if (!version.startsWith("RFB 003.003"))
        return false;
    viewer.write(version);
    if (read(4) != QByteArray("\0\0\0\1", 4))
        return false;
    viewer.write(QByteArray(1, '\1'));
    const QByteArray init = read(24);
    if (init.size() != 24)
        return false;
    read(int(qFromBigEndian<quint32>(init.constData() + 20))); // the screen's name
    for (const char down : {'\1', '\0'}) {
        QByteArray key(8, '\0');
        key[0] = 4; // a key event
        key[1] = down;
        qToBigEndian<quint32>(0xff0d, key.data() + 4); // Return
        viewer.write(key);
    }
    return viewer.waitForBytesWritten(1000);
}

// One pass of the program made by hand (the QApplication of the test
// program stands for the pass's own).
struct Pass {
    AppMainWindow *window = new AppMainWindow;
    MasterController *controller = new MasterController;
    Pass() { controller->setMainWindow(window); }
    ~Pass()
    {
        delete controller;
        delete window;
    }
};

// A pass in which the student logs in and the dashboard shows, leaving the
// login stored; returns the student's folder (empty when it did not show).
QString passStoringTheStudentsLogin()
{
    Pass first;
    if (!TestSupport::waitUntil([&] { return first.controller->loginPopup() != nullptr; }, 15000)
        || !tryLogin(first.controller->loginPopup(), DemoData::STUDENT.username,
                     QString::fromUtf8(DemoData::STUDENT.password))
        || !TestSupport::waitUntil([&] { return first.window->isVisible(); }, 30000))
        return QString();
    return FileManager::getUserFolder();
}

// A label that counts its paints and keeps the sizes it is given.
struct WatchedLabel : QLabel {
    QList<QSize> sizes;
    int paints = 0;
    WatchedLabel()
        : QLabel(QStringLiteral("Aa"))
    {}
    void resizeEvent(QResizeEvent *event) override
    {
        sizes << event->size();
        QLabel::resizeEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QLabel::paintEvent(event);
    }
};

} // namespace

class TestMasterPass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApplicationShell::installStartupSeams();
        // No data folder at all: the first start.
        QDir(QDir::homePath() + QStringLiteral("/DURONA")).removeRecursively();
    }

    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The whole road of one user: login popup, a refused password, the
    // dashboard with the user's books, a download, the reader with ink on
    // its first page, back, and the logout that asks for a restart.
    void loginToReaderAndLogout()
    {
        MessageBox::Recorder boxes;
        boxes.enqueue(MessageBox::Answer::yes()); // the logout question
        QString firstUserFolder;
        {
            Pass pass;
            QVERIFY(TestSupport::waitUntil([&] { return pass.controller->loginPopup() != nullptr; }, 15000));
            LoginPopup *popup = pass.controller->loginPopup();
            QVERIFY(popup->isVisible());
            QVERIFY(!pass.controller->threadsStarted()); // nothing runs before the login
            QVERIFY(!pass.window->isVisible());
            // The main window is not shown yet: the popup opens in the
            // screen's middle, not at its corner.
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            const QPoint centred(screen.x() + (screen.width() - popup->width()) / 2,
                                 screen.y() + (screen.height() - popup->height()) / 2);
            QCOMPARE(popup->pos(), centred);

            QVERIFY(tryLogin(popup, DemoData::STUDENT.username, QStringLiteral("wrong-password")));
            QVERIFY(TestSupport::waitUntil([&] { return popup->currentPage() == LoginPopup::ErrorPage; }, 15000));
            QCOMPARE(popup->errorText(), QString::fromLatin1(DemoData::ACCESS_DENIED));
            QVERIFY(!pass.controller->threadsStarted());

            QTest::keyClick(popup, Qt::Key_Return); // back to the fields
            // The window is first drawn with the user's books already on
            // the dashboard: it is drawn once, complete.
            QStringList booksAtFirstPaint;
            FirstPaintWatch watch;
            watch.onFirstPaint = [&] {
                if (pass.controller->dashboard())
                    booksAtFirstPaint = pass.controller->dashboard()->getMainWidget()->dashGrid()->codes();
            };
            watch.window = pass.window;
            qApp->installEventFilter(&watch);
            // The first start downloads the catalogue; held for a while, it
            // leaves time to build the dashboard behind the splash, unshown.
            SamplePublisher::Fault slowCatalogue;
            slowCatalogue.delayMs = 1500;
            slowCatalogue.method = "GET";
            TestSupport::publisher().setFault(std::string(ContentRoutes::BASE_PATH) + "catalog/DURN", slowCatalogue);
            QVERIFY(tryLogin(popup, DemoData::STUDENT.username, QString::fromUtf8(DemoData::STUDENT.password)));
            QVERIFY(TestSupport::waitUntil(
                [&] {
                    return pass.controller->screens()
                        && pass.controller->screens()->findChild<DashboardMainWidget *>() != nullptr;
                },
                15000));
            QVERIFY(pass.controller->splash());
            QVERIFY(pass.controller->splash()->getWidget()->isVisible());
            QVERIFY(!pass.window->isVisible());
            QVERIFY(!pass.controller->dashboard()); // made, not shown
            QVERIFY(!QFile::exists(FileManager::getCatalogDbPath()));
            QVERIFY(TestSupport::waitUntil([&] { return pass.controller->dashboard() != nullptr; }, 30000));
            TestSupport::publisher().clearFaults();
            QVERIFY(!pass.controller->splash());
            QVERIFY(pass.controller->loginPopup() == nullptr);
            QVERIFY(pass.controller->threadsStarted());
            QVERIFY(pass.window->isVisible());
            firstUserFolder = FileManager::getUserFolder();
            QVERIFY(firstUserFolder.contains(QString::fromUtf8(DemoData::STUDENT.username)));

            DashboardController *dash = pass.controller->dashboard();
            DashboardMainWidget *w = dash->getMainWidget();
            QCOMPARE(pass.controller->screens()->currentWidget(), static_cast<QWidget *>(w));
            QVERIFY(TestSupport::waitUntil([&] { return !w->dashGrid()->codes().isEmpty(); }, 15000));
            const QStringList bought = w->dashGrid()->codes();
            QCOMPARE(bought,
                     CatalogManager::getInstance()->getPurchasedIssueCodes(
                         CatalogManager::getInstance()->getUserReleaseCodes()));
            QVERIFY(watch.painted);
            QCOMPARE(booksAtFirstPaint, bought);
            qApp->removeEventFilter(&watch);

            const QString code = smallestPurchased(bought);
            QVERIFY(!code.isEmpty());
            IssueDownloadManager *downloads = pass.controller->issueDownloader();
            QVERIFY(!downloads->isDownloaded(code));
            dash->downloadIssue(code);
            QVERIFY(TestSupport::waitUntil([&] { return downloads->isDownloaded(code); }, 120000));
            QVERIFY(TestSupport::waitUntil(
                [&] {
                    return w->dashGrid()->tile(code)
                        && w->dashGrid()->tile(code)->currentPage() == int(BookThumb::InstalledPage);
                },
                10000));

            // Open it: the reader with its tool bar and ink on the first page.
            // What Qt's pixmap cache held for the dashboard goes once the
            // page is shown and the window still.
            QPixmap dashboardPicture(64, 64);
            dashboardPicture.fill(Qt::red);
            const QString cached = QStringLiteral("a dashboard's picture");
            QVERIFY(QPixmapCache::insert(cached, dashboardPicture));
            // On a window tall enough for a zoom above 100 %, the first page
            // is drawn first at the zoom the opening shows it at: the room
            // told ahead is the screen's less the reader's tool bar.
            pass.window->showNormal();
            pass.window->resize(1500, 1300);
            QVERIFY(TestSupport::waitUntil([&] { return pass.window->size() == QSize(1500, 1300); }, 5000));
            QCoreApplication::processEvents();
            // The screen's first paint draws all of it: none of its widgets
            // asks to be drawn again after it.
            LateRepaintWatch lateRepaints;
            lateRepaints.window = pass.window;
            qApp->installEventFilter(&lateRepaints);
            std::mutex firstLock;
            int firstZoom = 0;
            pass.controller->pageRenderer()->setRenderHook([&](const RenderQueueElement &request, int zoom) {
                std::lock_guard<std::mutex> guard(firstLock);
                if (!firstZoom && RenderId::page(request.renderId) == 1)
                    firstZoom = zoom;
            });
            emit dash->readIssue(code);
            ReaderController *reader = pass.controller->reader();
            QVERIFY(reader);
            QCOMPARE(pass.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));
            QCOMPARE(pass.controller->currentToolBar(), static_cast<QToolBar *>(reader->getToolBar()));
            QCOMPARE(reader->getCurrentPage(), 0);
            QVERIFY(TestSupport::waitUntil([&] { return lateRepaints.painted; }, 10000));
            QTest::qWait(100);
            qApp->removeEventFilter(&lateRepaints);
            QCOMPARE(lateRepaints.lateRequests, 0);
            QVERIFY(TestSupport::waitUntil(
                [&] {
                    std::lock_guard<std::mutex> guard(firstLock);
                    return firstZoom != 0;
                },
                20000));
            pass.controller->pageRenderer()->setRenderHook({});
            QVERIFY(reader->getZoom() > 100);
            QCOMPARE(firstZoom, reader->getZoom());
            QVERIFY(TestSupport::waitUntil([&] { return inkPixels(reader->getMainWidget()->grab().toImage()) > 500; },
                                           20000));
            QVERIFY(TestSupport::waitUntil([&] { return !QPixmapCache::find(cached, &dashboardPicture); }, 10000));

            // Another content opened over an article swallows the article of
            // that click only: the next request (the tool bar's article
            // button, a later click) opens it.
            QString article;
            for (int page = 1; article.isEmpty() && page <= IssueManager::getInstance()->getPageCount(); ++page)
                article = IssueManager::getInstance()
                              ->getDistinctArticleIdsOfPage(IssueManager::getInstance()->getPageIdByPosition(page))
                              .value(0);
            QVERIFY(!article.isEmpty());
            emit reader->inhibitRichText(true);
            emit reader->showRichtext(article);
            QCOMPARE(pass.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));
            QCoreApplication::processEvents();
            emit reader->showRichtext(article);
            QVERIFY(pass.controller->richtext());
            QCOMPARE(pass.controller->screens()->currentWidget(),
                     static_cast<QWidget *>(pass.controller->richtext()->getMainWidget()));
            pass.controller->hideRichtext();
            QCOMPARE(pass.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));

            // Back: the dashboard without a tool bar; the reader's stays alive.
            emit reader->showDashboard();
            QCOMPARE(pass.controller->screens()->currentWidget(), static_cast<QWidget *>(w));
            QVERIFY(pass.controller->currentToolBar() == nullptr);
            QVERIFY(reader->getToolBar() != nullptr);

            // Logout: Yes, then the restart request.
            QSignalSpy restart(dash, &DashboardController::restartApplication);
            dash->openDashboardPopup(QStringLiteral("logout"));
            QVERIFY(TestSupport::waitUntil([&] { return restart.count() == 1; }, 15000));
            QCOMPARE(boxes.count(MessageBox::Kind::Question), 1);
        }
        // The pass is down; between passes nothing of the user is kept.
        ApplicationShell::resetProcessSingletons();
        QVERIFY(!QSqlDatabase::contains(CatalogManager::CONNECTION_NAME));
        QVERIFY(CatalogManager::getInstance()->getUserReleaseCodes().isEmpty());
        for (const QString &name : QSqlDatabase::connectionNames())
            QVERIFY2(QSqlDatabase::database(name, false).databaseName().indexOf(firstUserFolder) < 0, qPrintable(name));
        QVERIFY(!FileManager::getUserFolder().contains(QString::fromUtf8(DemoData::STUDENT.username)));

        // The next pass starts from the login.
        {
            Pass next;
            QVERIFY(TestSupport::waitUntil([&] { return next.controller->loginPopup() != nullptr; }, 15000));
            QVERIFY(!next.controller->threadsStarted());
        }
        ApplicationShell::resetProcessSingletons();
    }

    // The network falls silent (every request held, none answered) and a
    // download fails: the window keeps drawing all along, and closing it or
    // logging out ends the pass at once, the requests still held.
    void aSilentNetworkNeverHoldsTheWindow_data()
    {
        QTest::addColumn<bool>("logout");
        QTest::newRow("closed") << false;
        QTest::newRow("logged out") << true;
    }
    void aSilentNetworkNeverHoldsTheWindow()
    {
        QFETCH(bool, logout);
        MessageBox::Recorder boxes;
        SamplePublisher &publisher = TestSupport::publisher();
        // The held requests end a while after the test. After the pass,
        // whatever became of it, the next test finds no pass and no login.
        publisher.setStallLimitMs(15000);
        const std::shared_ptr<void> restore(nullptr, [&publisher](void *) {
            publisher.clearFaults();
            publisher.setStallLimitMs(10 * 60 * 1000);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ApplicationShell::resetProcessSingletons();
            User::deleteCredentials();
        });
        {
            Pass pass;
            QVERIFY(TestSupport::waitUntil([&] { return pass.controller->loginPopup() != nullptr; }, 15000));
            QVERIFY(tryLogin(pass.controller->loginPopup(), DemoData::STUDENT.username,
                             QString::fromUtf8(DemoData::STUDENT.password)));
            QVERIFY(TestSupport::waitUntil([&] { return pass.controller->dashboard() != nullptr; }, 30000));
            DashboardController *dash = pass.controller->dashboard();
            QVERIFY(
                TestSupport::waitUntil([&] { return !dash->getMainWidget()->dashGrid()->codes().isEmpty(); }, 15000));
            const QString code = smallestPurchased(dash->getMainWidget()->dashGrid()->codes());
            QVERIFY(!code.isEmpty());

            // The longest stretch the event loop went without turning.
            QElapsedTimer sinceTick;
            qint64 longest = 0;
            QTimer ticks;
            connect(&ticks, &QTimer::timeout, [&] { longest = qMax(longest, sinceTick.restart()); });
            sinceTick.start();
            ticks.start(10);

            // The book's requests are cut; every other one is held.
            SamplePublisher::Fault dropped;
            dropped.dropConnection = true;
            publisher.setFault(std::string(ContentRoutes::BASE_PATH) + "issue/.*", dropped);
            SamplePublisher::Fault held;
            held.stall = true;
            publisher.setFault(".*", held);
            dash->downloadIssue(code);
            QVERIFY(TestSupport::waitUntil([&] { return boxes.count(MessageBox::Kind::Information) == 1; }, 20000));
            QCOMPARE(boxes.last().text, QStringLiteral("Download non riuscito"));
            QTest::qWait(500);

            QElapsedTimer ending;
            ending.start();
            if (logout) {
                // Yes to the question; the logout's own request is held.
                QSignalSpy restart(dash, &DashboardController::restartApplication);
                boxes.enqueue(MessageBox::Answer::yes());
                dash->openDashboardPopup(QStringLiteral("logout"));
                QVERIFY(TestSupport::waitUntil([&] { return restart.count() == 1; }, 5000));
            } else {
                // As by the title bar's button: the last window goes and the
                // event loop ends.
                QTimer::singleShot(0, pass.window, [&] { pass.window->close(); });
                QTimer::singleShot(20000, [] { QCoreApplication::exit(-1); });
                QCOMPARE(QCoreApplication::exec(), 0);
            }
            ticks.stop();
            QVERIFY2(longest < 1500, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longest)));
            // Then the pass is taken down.
            delete pass.controller;
            pass.controller = nullptr;
            QVERIFY2(ending.elapsed() < 2000, qPrintable(QStringLiteral("ending took %1 ms").arg(ending.elapsed())));
        }
    }

    // One run at a time on a data folder: a second run is told and ends;
    // the lock that a killed run left behind does not block the next.
    void oneRunPerDataFolder()
    {
        // The program started twice on one data folder: the second start
        // says so (its box answered with Return, on the screen it is drawn
        // on) and ends, the first runs on and keeps its claim.
        {
            QTemporaryDir home;
            QVERIFY(home.isValid());
            QVERIFY(QFileInfo::exists(programPath()));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // no desktop keyring
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            QProcess first;
            first.setProcessEnvironment(env);
            first.setStandardOutputFile(QProcess::nullDevice());
            first.setStandardErrorFile(QProcess::nullDevice());
            first.start(programPath(), QStringList());
            QVERIFY(first.waitForStarted());
            // The lock file in that home, where this program has it in its own.
            QVERIFY(ApplicationShell::dataFolderLockPath().startsWith(QDir::homePath() + QLatin1Char('/')));
            const QString lock = home.path() + ApplicationShell::dataFolderLockPath().mid(QDir::homePath().size());
            const auto heldByFirst = [&] {
                QFile file(lock);
                return file.open(QIODevice::ReadOnly)
                    && file.readLine().trimmed() == QByteArray::number(first.processId());
            };
            QVERIFY(TestSupport::waitUntil(heldByFirst, 60000));

            QTcpServer free;
            QVERIFY(free.listen(QHostAddress::LocalHost));
            const quint16 port = free.serverPort();
            free.close();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=640x480:port=%1").arg(port));
            QProcess second;
            second.setProcessEnvironment(env);
            second.setStandardOutputFile(QProcess::nullDevice());
            second.setStandardErrorFile(QProcess::nullDevice());
            second.start(programPath(), QStringList());
            QVERIFY(second.waitForStarted());
            // Return until the box is there to take it and the run ends.
            for (int i = 0; i < 100 && second.state() != QProcess::NotRunning; ++i) {
                pressReturnOnVncScreen(port);
                second.waitForFinished(300);
            }
            QCOMPARE(second.state(), QProcess::NotRunning);
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QVERIFY(second.exitCode() != 0);
            QTest::qWait(500);
            QCOMPARE(first.state(), QProcess::Running);
            QVERIFY(heldByFirst());
            first.kill();
            QVERIFY(first.waitForFinished());
        }

        const QString path = ApplicationShell::dataFolderLockPath();
        QVERIFY(path.startsWith(FileManager::getAppFolder()));
        MessageBox::Recorder boxes;
        {
            QLockFile other(path); // another run, alive
            QVERIFY(other.tryLock(0));
            QVERIFY(!ApplicationShell::claimDataFolder());
            QCOMPARE(boxes.count(MessageBox::Kind::Information), 1);
            QCOMPARE(boxes.last().text, QStringLiteral("The program is already running"));
            QVERIFY(QFile::exists(path));
        }
        QVERIFY(!QFile::exists(path));

        // This run's claim keeps others out until it is released.
        QVERIFY(ApplicationShell::claimDataFolder());
        QVERIFY(ApplicationShell::claimDataFolder());
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        {
            QLockFile other(path);
            QVERIFY(!other.tryLock(0));
        }
        ApplicationShell::releaseDataFolder();
        QVERIFY(!QFile::exists(path));

        // The lock of a run whose process is gone, as a kill leaves it.
        QProcess gone;
        gone.start(QStringLiteral("true"), QStringList());
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QByteArray left;
        {
            QLockFile made(path);
            QVERIFY(made.tryLock(0));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            left = file.readAll();
        }
        QVERIFY(left.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        left = QByteArray::number(deadPid) + left.mid(left.indexOf('\n'));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(left + "longer than a holder's own lines\n"), qint64(left.size()) + 33);
        }
        QVERIFY(QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QFile stale(path); // held open: the file as it was left
        QVERIFY(stale.open(QIODevice::ReadOnly));
        QVERIFY(ApplicationShell::claimDataFolder());
        QCOMPARE(boxes.count(), 1);
        // Taken over where it lies: the same file, still at its path, naming
        // this run alone, and this run's own.
        {
            struct stat taken {};
            QCOMPARE(::fstat(stale.handle(), &taken), 0);
            QCOMPARE(taken.st_nlink, nlink_t(1));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(),
                     QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                         + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
                         + '\n');
            QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        }
        stale.close();
        ApplicationShell::releaseDataFolder();
        QVERIFY(!QFile::exists(path));

        // Another process holding the file's lock keeps this run out,
        // whatever the file says; once it is gone its file is taken over.
        QProcess holder;
        holder.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("exec 9>\"$0\"; flock 9; echo locked; exec sleep 60"), path});
        QVERIFY(holder.waitForStarted());
        QVERIFY(TestSupport::waitUntil([&] { return holder.readAllStandardOutput().contains("locked"); }, 10000));
        QVERIFY(!ApplicationShell::claimDataFolder());
        QCOMPARE(boxes.count(MessageBox::Kind::Information), 2);
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QVERIFY(QFile::exists(path));
        QVERIFY(ApplicationShell::claimDataFolder());
        ApplicationShell::releaseDataFolder();

        // A file naming a process that is alive but runs another program
        // (its number taken again after the run ended) is stale too.
        QProcess other;
        other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(other.waitForStarted());
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(other.processId()) + '\n' + QCoreApplication::applicationName().toUtf8()
                       + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
        }
        QVERIFY(ApplicationShell::claimDataFolder());
        QCOMPARE(boxes.count(), 2);
        other.kill();
        other.waitForFinished();
        ApplicationShell::releaseDataFolder();
        QVERIFY(!QFile::exists(path));
    }

    // A pass as the program starts it speaks Italian from its first text
    // on: a second run is refused in Italian, ends with 1 and leaves no
    // translation installed.
    void aSecondRunIsRefusedInItalian()
    {
        MessageBox::Recorder boxes;
        QLockFile other(ApplicationShell::dataFolderLockPath()); // another run, alive
        QVERIFY(other.tryLock(0));
        QCOMPARE(ApplicationShell::startPass(qEnvironmentVariable("APP_BINARY_DIR") + QStringLiteral("/bin")), 1);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().kind, MessageBox::Kind::Information);
        QCOMPARE(boxes.last().text, QStringLiteral("Il programma è già in esecuzione"));
        QCOMPARE(boxes.last().informativeText,
                 QStringLiteral("Un'altra finestra del programma è già aperta su questo computer. Chiudila prima di "
                                "avviare di nuovo il programma."));
        QCOMPARE(boxes.last().buttons, QStringList{QStringLiteral("Chiudi")});
        QCOMPARE(QCoreApplication::translate("QObject", "The program is already running"),
                 QStringLiteral("The program is already running"));
    }

    // The restart slot ends the event loop with the restart code, and a
    // whole pass ended by the login popup's exit asks nothing without a
    // credentials file.
    void passEndsWithItsCode()
    {
        AppMainWindow window;
        QTimer::singleShot(0, &window, &AppMainWindow::restartSlot);
        QCOMPARE(QCoreApplication::exec(), AppMainWindow::RESTART_CODE);

        MessageBox::Recorder boxes;
        QFile::remove(FileManager::getAppFolder() + FileManager::getCredentialsFileName());
        QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
        QCOMPARE(ApplicationShell::runPass(), 0);
        QCOMPARE(boxes.count(), 0);
        ApplicationShell::resetProcessSingletons();
    }

    // Made ready before it shows, the window's drawing memory has the size
    // of its screen, the window staying hidden; shown, the window draws as
    // one that was not made ready, the worker done.
    void drawingMemoryIsReadyBeforeTheWindowShows()
    {
        const auto build = [](AppMainWindow &w) {
            w.setCentralWidget(new QLabel(QStringLiteral("Aa")));
            w.resize(400, 300);
        };
        AppMainWindow ready;
        AppMainWindow plain;
        build(ready);
        build(plain);
        ready.prepareDrawingMemory();
        QVERIFY(!ready.isVisible());
        QVERIFY(ready.backingStore());
        QCOMPARE(ready.backingStore()->size(), ready.screen()->geometry().size());
        ready.show();
        plain.show();
        QVERIFY(!ready.preparingDrawingMemory());
        QVERIFY(QTest::qWaitForWindowExposed(&ready));
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QTest::qWait(50);
        const QImage a = ready.screen()->grabWindow(ready.winId()).toImage();
        const QImage b = plain.screen()->grabWindow(plain.winId()).toImage();
        QCOMPARE(a.size(), QSize(400, 300));
        QCOMPARE(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
        // Once shown, nothing more is made ready.
        ready.prepareDrawingMemory();
        QVERIFY(!ready.preparingDrawingMemory());
    }

    // Shown maximized, the window's contents are laid out once, at the size
    // the window then has, not first at the size it was given and again at
    // the maximized one; they are drawn in the window's first paint, and the
    // window keeps the size it was given for when it is no longer maximized.
    void maximizedWindowLaysItsContentsOutOnce()
    {
        AppMainWindow window;
        auto *contents = new WatchedLabel;
        window.setCentralWidget(contents);
        window.resize(400, 300);
        window.move(10, 10);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.size() != QSize(400, 300));
        QTRY_VERIFY(contents->paints > 0);
        QTest::qWait(50);
        QVERIFY(contents->isVisible());
        QCOMPARE(contents->size(), window.size());
        QCOMPARE(contents->sizes, QList<QSize>{window.size()});
        QCOMPARE(contents->paints, 1);
        QCOMPARE(window.normalGeometry().size(), QSize(400, 300));
        // Shown again later, the window's contents stay as they are.
        window.hide();
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(contents->isVisible());
    }

    // Shown maximized or not, the window tells its first drawing once,
    // after its contents have been painted in it, and not when it shows
    // again; its icon is read as it first shows.
    void firstDrawnToldOnceAfterTheFirstPaint_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("maximized") << true;
        QTest::newRow("normal") << false;
    }

    void firstDrawnToldOnceAfterTheFirstPaint()
    {
        QFETCH(bool, maximized);
        AppMainWindow window;
        auto *contents = new WatchedLabel;
        window.setCentralWidget(contents);
        window.resize(400, 300);
        window.setIconFile(QStringLiteral(":/icons/icon/icon-mac.png"));
        QVERIFY(window.windowIcon().isNull());
        QList<int> paintsWhenTold;
        connect(&window, &AppMainWindow::firstDrawn, &window, [&] { paintsWhenTold << contents->paints; });
        if (maximized)
            window.showMaximized();
        else
            window.show();
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(paintsWhenTold.size(), 1);
        QVERIFY(paintsWhenTold.first() >= 1);
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QCOMPARE(paintsWhenTold.size(), 1);
    }

    // Set ahead, while the login is checked, the icon is the window's before
    // it first shows.
    void iconSetAhead()
    {
        AppMainWindow window;
        window.setIconFile(QStringLiteral(":/icons/icon/icon-mac.png"));
        window.prepareIcon();
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(!window.isVisible());
    }

    // The pointer already over a button when the window first shows: the
    // button is drawn under the pointer in the window's first paint, and
    // the pointer's coming, told a moment later, draws nothing again; the
    // pointer leaving draws the button as before.
    void buttonUnderThePointerDrawnOnceAtTheFirstPaint()
    {
        struct Button : QPushButton {
            QList<bool> paintedUnderMouse;
            Button()
                : QPushButton(QStringLiteral("Leggi"))
            {}
            void paintEvent(QPaintEvent *event) override
            {
                paintedUnderMouse << underMouse();
                QPushButton::paintEvent(event);
            }
        };
        AppMainWindow window;
        auto *contents = new QWidget;
        auto *button = new Button;
        button->setParent(contents);
        button->setGeometry(100, 80, 120, 30);
        window.setCentralWidget(contents);
        window.resize(400, 300);
        const QPoint over(160, 95);
        const QPoint pointerBefore = QCursor::pos();
        QCursor::setPos(window.screen()->availableGeometry().topLeft() + over);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!button->paintedUnderMouse.isEmpty());
        QCOMPARE(button->paintedUnderMouse, QList<bool>{true});
        QTest::mouseMove(&window, button->mapTo(&window, QPoint(60, 15)));
        QTest::qWait(50);
        QVERIFY(button->underMouse());
        QCOMPARE(button->paintedUnderMouse, QList<bool>{true});
        QTest::mouseMove(&window, QPoint(5, 5));
        QTRY_COMPARE(button->paintedUnderMouse.size(), 2);
        QCOMPARE(button->paintedUnderMouse.last(), false);
        QCursor::setPos(pointerBefore);
    }

    // A pass ended by a restart (the logout) takes its window off the
    // screen before it is taken down: the teardown joins the workers'
    // threads, and the window would stay there meanwhile, drawing nothing.
    void restartHidesTheWindowBeforeTheTeardown()
    {
        MessageBox::Recorder boxes;
        QPointer<QWidget> window;
        bool shownAtTeardown = true;
        bool tornDown = false;
        QTimer::singleShot(200, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<AppMainWindow *>(w))
                    window = w;
            }
            QVERIFY(window && User::existing());
            window->show();
            // The user goes with the pass.
            connect(User::existing(), &QObject::destroyed, [&] {
                tornDown = true;
                shownAtTeardown = window && window->isVisible();
            });
            QTimer::singleShot(0, window, [&] { qobject_cast<AppMainWindow *>(window.data())->restartSlot(); });
        });
        QCOMPARE(ApplicationShell::runPass(), AppMainWindow::RESTART_CODE);
        QVERIFY(tornDown);
        QVERIFY(!shownAtTeardown);
        QVERIFY(!window);
        ApplicationShell::resetProcessSingletons();
    }

    // With a stored login the dashboard is made while its check is under
    // way, for nobody: nothing of the user is read or shown before the
    // answer. Accepted, the window first shows with the logged-in user's
    // name and books; refused, no dashboard shows, only the login popup,
    // and whoever logs in there gets a dashboard with their own name.
    void storedLoginDashboardMadeWhileTheLoginIsChecked_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    void storedLoginDashboardMadeWhileTheLoginIsChecked()
    {
        QFETCH(bool, accepted);
        MessageBox::Recorder boxes;
        const auto shownName = [](MasterController *controller) {
            auto *w = controller->screens() ? controller->screens()->findChild<DashboardMainWidget *>() : nullptr;
            return w ? w->mainBar()->userSpace()->nameLabel()->text() : QStringLiteral("(no dashboard)");
        };
        const auto nameOf = [](const DemoData::Account &a) {
            return QString::fromUtf8(a.firstName) + QLatin1Char(' ') + QString::fromUtf8(a.secondName);
        };
        // A login stored by a pass before.
        const QString folder = passStoringTheStudentsLogin();
        QVERIFY(!folder.isEmpty());
        const QString tracking = folder + QStringLiteral("tracking");
        ApplicationShell::resetProcessSingletons();
        QVERIFY(User::hasStoredLogin());
        // What the dashboard writes for its user, gone: it comes back only
        // once the dashboard is the user's.
        QVERIFY(QDir(tracking).removeRecursively());
        // What a killed run was unpacking: the start's repairs remove it.
        const QString unpacking = folder + QStringLiteral(".unpacking/");
        QVERIFY(QDir().mkpath(unpacking + QStringLiteral("BOOK")));

        // The check's answer held for a while; refused, once.
        SamplePublisher::Fault held;
        held.delayMs = 1500;
        if (!accepted) {
            held.status = 200;
            held.contentType = "application/json";
            held.body = "{\"token\":\"\",\"errors\":[{\"code\":\"401\",\"description\":\""
                + std::string(DemoData::ACCESS_DENIED) + "\"}]}";
            held.times = 1;
        }
        TestSupport::publisher().setFault("/webservices/trovel/login/index.php", held);
        const std::shared_ptr<void> clear(nullptr, [](void *) {
            TestSupport::publisher().clearFaults();
            User::deleteCredentials();
            ApplicationShell::resetProcessSingletons();
        });
        // Each pass of the event loop sees whether a dashboard is made and
        // not yet among the screens: its making and its adoption are passes
        // of their own, between which what the network's thread hands to this
        // one (the login's handshake ended, its form to send) is served.
        bool seenMadeApart = false;
        QTimer passes;
        passes.setInterval(0);
        QObject::connect(&passes, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                seenMadeApart = seenMadeApart || qobject_cast<DashboardMainWidget *>(w);
        });
        passes.start();
        // The pages the first paint does not show are not made for it.
        const auto unshownPagesMade = [] {
            for (QWidget *w : QApplication::allWidgets())
                if (qobject_cast<ArchiveMainWidget *>(w)
                    || (qobject_cast<InfoWidget *>(w) && qobject_cast<DashboardMainWidget *>(w->parentWidget())))
                    return true;
            return false;
        };
        Pass pass;
        QString nameAtFirstPaint;
        QStringList booksAtFirstPaint;
        bool unshownMadeAtFirstPaint = true;
        // What the start needs done but not for the first paint comes after
        // it: the login's files written again, the usage log opened, the
        // repairs of what a killed run left.
        bool afterWorkDoneAtFirstPaint = true;
        bool repairedAtFirstPaint = true;
        FirstPaintWatch watch;
        watch.onFirstPaint = [&] {
            if (!pass.controller->dashboard())
                return;
            nameAtFirstPaint = shownName(pass.controller);
            unshownMadeAtFirstPaint = unshownPagesMade();
            booksAtFirstPaint = pass.controller->dashboard()->getMainWidget()->dashGrid()->codes();
            afterWorkDoneAtFirstPaint = User::hasStoredLogin() || QDir(tracking).exists();
            repairedAtFirstPaint = !QFileInfo::exists(unpacking);
        };
        // The usage log is opened after the window is asked to show, with
        // the first use it records (the dashboard's showing).
        bool trackingAtShow = true;
        watch.onShow = [&] { trackingAtShow = QDir(tracking).exists(); };
        watch.window = pass.window;
        qApp->installEventFilter(&watch);
        // The repairs wait for the window's first drawing (not made when
        // its exposure comes) and run as it is told (this handler comes
        // after the pass's own).
        bool repairedAtExposure = true;
        watch.onExposure = [&] { repairedAtExposure = !QFileInfo::exists(unpacking); };
        bool repairedAtFirstDrawn = false;
        QObject::connect(pass.window, &AppMainWindow::firstDrawn,
                         [&] { repairedAtFirstDrawn = !QFileInfo::exists(unpacking); });
        QVERIFY(TestSupport::waitUntil(
            [&] {
                return pass.controller->screens()
                    && pass.controller->screens()->findChild<DashboardMainWidget *>() != nullptr;
            },
            1000));
        passes.stop();
        QVERIFY(seenMadeApart);
        QVERIFY(!unshownPagesMade());
        QVERIFY(!pass.controller->dashboard());
        QVERIFY(!pass.window->isVisible());
        QCOMPARE(shownName(pass.controller).trimmed(), QString());
        QVERIFY(!QDir(tracking).exists());
        // The synchronisation's checks wait for the window's first drawing,
        // and are let go as soon as it is drawn.
        QVERIFY(Sync::checksHeld());

        if (accepted) {
            QVERIFY(TestSupport::waitUntil([&] { return pass.window->isVisible(); }, 30000));
            QTRY_VERIFY_WITH_TIMEOUT(watch.painted, 5000);
            QCOMPARE(nameAtFirstPaint, nameOf(DemoData::STUDENT));
            QVERIFY(!booksAtFirstPaint.isEmpty());
            QVERIFY(!unshownMadeAtFirstPaint);
            QVERIFY(!trackingAtShow);
            QVERIFY(!afterWorkDoneAtFirstPaint);
            QVERIFY(!repairedAtExposure);
            QVERIFY(!repairedAtFirstPaint);
            QTRY_VERIFY_WITH_TIMEOUT(QDir(tracking).exists(), 1000);
            QTRY_VERIFY_WITH_TIMEOUT(!Sync::checksHeld(), 1000);
            QVERIFY(repairedAtFirstDrawn);
            QVERIFY(User::hasStoredLogin());
        } else {
            QVERIFY(TestSupport::waitUntil([&] { return pass.controller->loginPopup() != nullptr; }, 30000));
            QVERIFY(pass.controller->loginPopup()->isVisible());
            QTest::qWait(200);
            QVERIFY(!pass.controller->dashboard());
            QVERIFY(!pass.window->isVisible());
            QVERIFY(!QDir(tracking).exists());
            QVERIFY(nameAtFirstPaint.isEmpty());
            QVERIFY(tryLogin(pass.controller->loginPopup(), DemoData::TEACHER.username,
                             QString::fromUtf8(DemoData::TEACHER.password)));
            QVERIFY(TestSupport::waitUntil([&] { return pass.window->isVisible(); }, 30000));
            QTRY_VERIFY_WITH_TIMEOUT(watch.painted, 5000);
            QCOMPARE(nameAtFirstPaint, nameOf(DemoData::TEACHER));
        }
        qApp->removeEventFilter(&watch);
    }

    // With a stored login the catalogue to be downloaded again is asked for
    // while the login is checked, into the stored user's folder, also when
    // the network's probe (with whose answer the stored login is read)
    // answers late: it is downloaded once, and nothing comes into the data
    // folder's root.
    void catalogueAskedAheadIntoTheStoredUsersFolder()
    {
        const QString folder = passStoringTheStudentsLogin();
        QVERIFY(!folder.isEmpty());
        const QString catalogue = folder + QStringLiteral("catalog/") + FileManager::getCatalogDbName();
        ApplicationShell::resetProcessSingletons();
        QVERIFY(User::hasStoredLogin());
        QVERIFY(QFile::remove(catalogue));
        const QString rootCatalogue = FileManager::getAppFolder() + QStringLiteral("catalog");
        QVERIFY(!QFileInfo::exists(rootCatalogue));

        SamplePublisher::Fault lateProbe;
        lateProbe.delayMs = 400;
        TestSupport::publisher().setFault("/online", lateProbe);
        TestSupport::publisher().clearRequests();
        const std::shared_ptr<void> clear(nullptr, [](void *) {
            TestSupport::publisher().clearFaults();
            User::deleteCredentials();
            ApplicationShell::resetProcessSingletons();
        });
        Pass pass;
        QVERIFY(TestSupport::waitUntil([&] { return pass.window->isVisible(); }, 30000));
        QVERIFY(QFile::exists(catalogue));
        QCOMPARE(TestSupport::publisher().requestCount(std::string(ContentRoutes::BASE_PATH) + "catalog/DURN"), 1);
        QVERIFY(!QFileInfo::exists(rootCatalogue));
    }

    // With stored credentials a pass that ends asks once; Yes removes them,
    // No keeps them; the code is returned either way.
    void logoutQuestionAtQuit_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("code");
        QTest::newRow("yes, code 0") << true << 0;
        QTest::newRow("no, code -1") << false << -1;
    }
    void logoutQuestionAtQuit()
    {
        QFETCH(bool, yes);
        QFETCH(int, code);
        const QString credentials = FileManager::getAppFolder() + FileManager::getCredentialsFileName();
        QFile f(credentials);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{}");
        f.close();
        MessageBox::Recorder boxes;
        boxes.enqueue(yes ? MessageBox::Answer::yes() : MessageBox::Answer::no());
        QTimer::singleShot(200, [code] { QCoreApplication::exit(code); });
        QCOMPARE(ApplicationShell::runPass(), code);
        QCOMPARE(boxes.count(MessageBox::Kind::Question), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Do you want to log out before quit?"));
        QCOMPARE(boxes.last().icon, MessageBox::Icon::Information);
        QCOMPARE(boxes.last().defaultButton, 0); // Yes
        QCOMPARE(QFile::exists(credentials), !yes);
        QFile::remove(credentials);
        ApplicationShell::resetProcessSingletons();
    }
};

APP_TEST_CLASS(TestMasterPass)
#include "tst_masterpass.moc"
