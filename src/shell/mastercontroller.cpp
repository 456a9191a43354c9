#include "shell/mastercontroller.h"

#include "accounts/loginpopup.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "downloads/downloadmanager.h"
#include "downloads/issuedescriptordownloadmanager.h"
#include "downloads/issuedownloadmanager.h"
#include "downloads/splashcontroller.h"
#include "epub/epubreader.h"
#include "epub/epubview.h"
#include "extras/quizorasdbmanager.h"
#include "foundation/filemanager.h"
#include "foundation/firstdrawing.h"
#include "foundation/listmapmodel.h"
#include "foundation/popupplacement.h"
#include "platform/fontwarmup.h"
#include "reader/pagerenderer.h"
#include "reader/renderqueueelement.h"
#include "readercontroller/readercontroller.h"
#include "shell/appmainwindow.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "sync/classmanager.h"
#include "sync/sync.h"
#include "usercontents/startupcleanup.h"
#include "usercontents/usercontents.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLayout>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>

Q_DECLARE_METATYPE(IssueDownloadManager *)

namespace {
// After the catalogue is installed, how long the descriptor downloads wait.
const int kDescriptorDelayMs = 250;
// The longest the synchronisation waits for the window's first drawing.
const int kSyncHoldMaxMs = 3000;
} // namespace

MasterController::MasterController(QObject *parent)
    : QObject(parent)
{
    // The archive screen follows the stores: every content of a kind it lists
    // that is written, changed or removed, by whichever screen, reloads it.
    // Queued, so that a reload never runs inside the handler of the tile or
    // popup that made the change.
    connect(
        UserContents::instance(), &UserContents::contentChanged, this,
        [this](const QString &, int kind) {
            if (UserContents::shownInArchive(kind))
                emit archiveContentsUpdated();
        },
        Qt::QueuedConnection);
}

void MasterController::setMainWindow(AppMainWindow *window)
{
    m_mainWindow = window;
    User *user = User::getInstance();
    connect(user, &User::ready, this, &MasterController::init);
    connect(user, &User::ready, QuizorasDbManager::getInstance(), &QuizorasDbManager::startSendTimer);
    // A stored login is being checked with the server: while its answer
    // comes, the event loop is free for what every start needs. Without one
    // nothing runs until the user has logged in.
    if (User::hasStoredLogin()) {
        SSO::getInstance()->openLoginConnection();
        // The synchronisation's first check, and the reading of its answer,
        // wait for the window's first drawing; should the window not be
        // drawn soon (shown on a desktop not in view), they run all the same.
        // So does what else the start needs done but not for that drawing
        // (the login's files written again, the usage log's first record),
        // which runs first.
        Sync::holdChecks();
        FirstDrawing::hold();
        const auto release = [] {
            FirstDrawing::release();
            Sync::releaseChecks();
        };
        connect(window, &AppMainWindow::firstDrawn, this, release);
        QTimer::singleShot(kSyncHoldMaxMs, this, release);
        QTimer::singleShot(0, this, [this] { prepareScreensStep(0); });
    }
}

void MasterController::prepareScreensStep(int step)
{
    switch (step) {
    case 0:
        // Before the other steps: the window's memory is written on a
        // worker meanwhile.
        if (m_mainWindow)
            m_mainWindow->prepareDrawingMemory();
        break;
    case 1:
        // The program's fonts may still be being added on the warm-up's
        // thread: they are taken at a later step, and the network's
        // answers (the online check, then the login) are read meanwhile
        // rather than after a wait for that thread.
        prepareThreads();
        // A catalogue too old to be kept comes while the login is checked:
        // the splash after the login finds it there, or on its way.
        if (!m_started)
            prefetchCatalogForStoredUser();
        break;
    case 2:
        // The dashboard's images need no font: they are read first, while
        // the warm-up's thread may still be adding the fonts, which the
        // text below then finds in place rather than waits for.
        if (!m_dashboard && !m_textWarmUp)
            DashboardMainWidget::preloadImages();
        break;
    case 3:
        if (!m_fontsRegistered)
            registerFonts();
        break;
    case 4:
        if (!m_dashboard && !m_textWarmUp) {
            m_textWarmUp = std::make_unique<QLabel>();
            m_textWarmUp->setText(QStringLiteral("<b>Aa</b> Aa"));
            m_textWarmUp->ensurePolished();
            m_textWarmUp->sizeHint();
        }
        break;
    case 5:
    case 6:
        // Still waiting for the login's answer: the dashboard is built now
        // rather than after it, then put among the screens in a pass of
        // its own. Once the login has been answered, init has made it (or
        // will, behind the splash).
        if (m_started || !m_mainWindow)
            return;
        if (step == 5) {
            makeScreens();
            createDashboard();
        } else {
            attachDashboard();
        }
        break;
    case 7:
        // The tiles' shadow for the first paint (made there otherwise),
        // then the window's icon.
        if (m_mainWindow && !m_mainWindow->isVisible())
            DashboardMainWidget::prepareTileShadow(m_mainWindow->devicePixelRatioF());
        break;
    case 8:
        if (m_mainWindow && !m_mainWindow->isVisible())
            m_mainWindow->prepareIcon();
        break;
    default:
        // And the splash's window, when the catalogue is to be downloaded
        // again.
        if (!m_started && !FileManager::isCatalogFresh())
            SplashController::prepareWindow();
        return;
    }
    // Each step is a pass of the event loop of its own: the login's
    // connection waits on this thread at its handshake's end, and again to
    // send its form (the network's thread hands both to the thread of the
    // request's manager), and a longer pass would hold its answer back by
    // as much.
    QTimer::singleShot(0, this, [this, step] { prepareScreensStep(step + 1); });
}

void MasterController::prefetchCatalogForStoredUser()
{
    // Asked before, it would come into the data folder's root (no user's
    // folder yet) and be asked for again by the splash, behind its window.
    if (!User::getInstance()->getUsername().isEmpty()) {
        SplashController::prefetchCatalog(m_catalogDownloader);
        return;
    }
    if (m_prefetchWait)
        return;
    // The account reads the stored login on the same report, connected before.
    m_prefetchWait = connect(SSO::getInstance(), &SSO::ready, this, [this] {
        disconnect(m_prefetchWait);
        m_prefetchWait = {};
        if (!m_started && !User::getInstance()->getUsername().isEmpty())
            SplashController::prefetchCatalog(m_catalogDownloader);
    });
}

void MasterController::prepareScreens()
{
    if (!m_fontsRegistered)
        registerFonts();
    prepareThreads();
}

void MasterController::prepareThreads()
{
    if (m_screensPrepared)
        return;
    m_screensPrepared = true;
    registerMetaTypes();
    startWorkerThreads();
}

void MasterController::init()
{
    User *user = User::getInstance();
    disconnect(user, &User::ready, this, &MasterController::init);

    if (!user->isLoggedIn()) {
        if (m_loginPopup)
            return;
        m_loginPopup = new LoginPopup(nullptr);
        connect(m_loginPopup, &LoginPopup::loginSuccessful, this, &MasterController::init);
        // Over the main window, which is not shown yet: the screen's middle.
        PopupPlacement::centreOver(m_loginPopup, m_mainWindow);
        m_loginPopup->show();
        return;
    }
    // Guards against a second login report after the start-up has run.
    if (m_started)
        return;
    m_started = true;

    ClassManager::getInstance()->start();

    if (m_loginPopup) {
        disconnect(m_loginPopup, nullptr, this, nullptr);
        m_loginPopup->hide();
        // The popup may be inside its own signal: release it later.
        m_loginPopup->deleteLater();
        m_loginPopup = nullptr;
    }

    prepareScreens();
    makeScreens();
    // Made while the login was being checked: now it is the user's.
    if (m_dashboard) {
        m_dashboard->startForUser();
        // The synchronisation, made with the dashboard, looked for the
        // user's contents before there was a user: it looks again, as it
        // does when it is made after the login.
        QTimer::singleShot(0, Sync::getInstance(), &Sync::checkSync);
    }

    // The reader of EPub books (a web view) is made when a book is first
    // opened; the window takes its title now as it always has.
    EPubReader::setMainWindow(m_mainWindow);
    initAndShowSplash(false, false);
    // The repairs a kill may have made needed run once the window is first
    // drawn: until then no screen of the user's contents can be reached, and
    // the synchronisation's first check, let go with that drawing, comes
    // after them. Between the window's showing and its first paint only the
    // window's own work runs. At once when nothing waits for that drawing
    // (a login typed in its popup).
    FirstDrawing::after([] { StartupCleanup::run(); });
}

void MasterController::makeScreens()
{
    if (m_screens)
        return;
    m_screens = new QStackedWidget(nullptr);
    m_screens->layout()->setSpacing(0);
    m_screens->layout()->setContentsMargins(0, 0, 0, 0);
    m_screens->setContentsMargins(0, 0, 0, 0);
    m_mainWindow->setCentralWidget(m_screens);
}

void MasterController::prepareFirstScreen()
{
    if (User::hasStoredLogin())
        DashboardMainWidget::prepareImages();
}

QStringList MasterController::applicationFontFiles()
{
    static const char *const files[] = {"Helvetica.ttf",      "HelveticaBold.ttf",         "HelveticaBoldOblique.ttf",
                                        "HelveticaLight.ttf", "HelveticaLightOblique.ttf", "HelveticaOblique.ttf",
                                        "EasyReading.ttf",    "EasyReadingBold.ttf",       "EasyReadingItalic.ttf"};
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/");
    QStringList paths;
    for (const char *file : files)
        paths << folder + QLatin1String(file);
    return paths;
}

void MasterController::registerFonts()
{
    // Added on the warm-up's thread when the entry started it; otherwise
    // here (a missing font is skipped).
    if (!FontWarmUp::finish()) {
        for (const QString &file : applicationFontFiles())
            QFontDatabase::addApplicationFont(file);
    }
    m_fontsRegistered = true;
}

void MasterController::registerMetaTypes()
{
    qRegisterMetaType<PageRenderer *>("PageRendererPointer");
    qRegisterMetaType<IssueDownloadManager *>("IssueDownloadManagerPointer");
    registerRenderQueueTypes();
    qRegisterMetaType<ListMapModel>("ListMapModel");
    qRegisterMetaType<QNetworkAccessManager::Operation>("Operation");
}

QThread *MasterController::startDownloader(DownloadManager **downloader)
{
    *downloader = new DownloadManager(nullptr);
    auto *thread = new QThread(nullptr);
    (*downloader)->moveToThread(thread);
    connect(thread, &QThread::started, *downloader, &DownloadManager::init);
    connect(thread, &QThread::finished, *downloader, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return thread;
}

void MasterController::startWorkerThreads()
{
    m_descriptorThread = startDownloader(&m_descriptorDownloader);
    m_descriptorThread->start();

    m_catalogThread = startDownloader(&m_catalogDownloader);
    connect(m_catalogThread, &QThread::finished, this, &MasterController::destructAndDisconnectSplash);
    m_catalogThread->start();

    m_packageThread = startDownloader(&m_packageDownloader);
    m_packageThread->start();

    m_issueDownloadManager = new IssueDownloadManager(nullptr);
    m_issueDownloadManager->setDownloadManager(m_packageDownloader);
    m_issueDownloadThread = new QThread(nullptr);
    m_issueDownloadManager->moveToThread(m_issueDownloadThread);
    connect(m_issueDownloadThread, &QThread::finished, m_issueDownloadManager, &QObject::deleteLater);
    connect(m_issueDownloadThread, &QThread::finished, m_issueDownloadThread, &QObject::deleteLater);
    m_issueDownloadThread->start();

    m_pageRenderer = new PageRenderer(nullptr);
    m_pageRendererThread = new QThread(nullptr);
    m_pageRenderer->moveToThread(m_pageRendererThread);
    connect(m_pageRendererThread, &QThread::started, m_pageRenderer, &PageRenderer::init);
    connect(m_pageRendererThread, &QThread::finished, m_pageRenderer, &QObject::deleteLater);
    connect(m_pageRendererThread, &QThread::finished, m_pageRendererThread, &QObject::deleteLater);
    m_pageRendererThread->start();
}

void MasterController::createEPubReader()
{
    if (!m_ePubReader) {
        m_ePubReader = new EPubReader(this);
        connect(m_ePubReader, &EPubReader::dashboardClicked, this,
                static_cast<void (MasterController::*)()>(&MasterController::showDashboard));
        m_ePubScreen = m_ePubReader->getView();
        m_screens->addWidget(m_ePubScreen);
    }
}

void MasterController::initAndShowSplash(bool forceDownload, bool switchCatalog)
{
    if (!m_splash)
        m_splash = new SplashController(this);
    connect(m_splash, &SplashController::startDescriptorDownload, this, &MasterController::startDescriptorDownloadSoon,
            Qt::UniqueConnection);
    connect(m_splash, &SplashController::complete, this, &MasterController::deleteSplash, Qt::UniqueConnection);
    connect(m_splash, &SplashController::reDownloadCatalog, this, &MasterController::reloadSplash,
            Qt::UniqueConnection);
    m_splash->setDownloadManager(m_catalogDownloader);
    m_splash->start(forceDownload, switchCatalog);
    // Still there, the splash waits for the catalogue: the dashboard is built
    // meanwhile, its books added once the catalogue is in place.
    if (m_splash && !m_dashboard)
        QTimer::singleShot(0, this, [this] { makeDashboard(); });
}

bool MasterController::removeSplash()
{
    if (!m_splash)
        return false;
    disconnect(m_splash, nullptr, this, nullptr);
    disconnect(this, nullptr, m_splash, nullptr);
    // The splash may be inside one of its own signals.
    m_splash->deleteLater();
    m_splash = nullptr;
    return true;
}

void MasterController::deleteSplash()
{
    // Deleted later: the splash may be inside its own signal.
    QPointer<SplashController> splash = m_splash;
    removeSplash();
    showDashboard(true);
    // The splash leaves the screen as the dashboard comes onto it, and is
    // not drawn again while it waits to be deleted.
    if (splash)
        splash->hideWindow();
    // A window made ahead that this start did not show.
    QTimer::singleShot(0, this, [] { SplashController::releasePreparedWindow(); });
}

void MasterController::destructAndDisconnectSplash() { removeSplash(); }

void MasterController::removeDescriptorManager()
{
    if (!m_descriptorManager)
        return;
    disconnect(m_descriptorManager, nullptr, this, nullptr);
    m_descriptorManager->deleteLater();
    m_descriptorManager = nullptr;
}

void MasterController::reloadSplash(bool forceDownload, bool switchCatalog)
{
    removeSplash();
    removeDescriptorManager();
    initAndShowSplash(forceDownload, switchCatalog);
}

void MasterController::startDescriptorDownloadSoon()
{
    // The splash asks as it hands over to the dashboard: the dashboard is
    // drawn first, then the list of books to bring up to date is read.
    QTimer::singleShot(kDescriptorDelayMs, this, &MasterController::startDescriptorDownload);
}

void MasterController::startDescriptorDownload()
{
    if (!m_descriptorManager) {
        m_descriptorManager = new IssueDescriptorDownloadManager(m_descriptorDownloader, nullptr);
        connect(m_descriptorManager, &IssueDescriptorDownloadManager::complete, this,
                &MasterController::descriptorsDownloadComplete);
        connect(m_descriptorManager, &IssueDescriptorDownloadManager::issueThumbDownloadComplete, this,
                &MasterController::issueThumbDownloadComplete);
    }
    m_descriptorManager->updateIssueList();
    m_descriptorManager->startDownloads();
}

void MasterController::descriptorsDownloadComplete() { removeDescriptorManager(); }

void MasterController::issueThumbDownloadComplete(const QString &issueCode)
{
    if (m_dashboard)
        m_dashboard->updateIssueThumb(issueCode);
}

void MasterController::stopThread(QThread *&thread)
{
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    thread = nullptr;
}

MasterController::~MasterController()
{
    // What waited for the window's first drawing is done now (the login's
    // files): the run's work is ending.
    FirstDrawing::release();
    SplashController::releasePreparedWindow();
    SplashController::releasePrefetch();
    // The splash listens to the catalogue downloader: it goes first.
    if (m_splash) {
        disconnect(m_splash, nullptr, this, nullptr);
        delete m_splash;
        m_splash = nullptr;
    }
    stopThread(m_catalogThread);
    stopThread(m_packageThread);
    stopThread(m_issueDownloadThread);
    stopThread(m_pageRendererThread);
    m_catalogDownloader = nullptr;
    m_packageDownloader = nullptr;
    m_issueDownloadManager = nullptr;
    m_pageRenderer = nullptr;

    if (m_dashboard) {
        disconnect(m_dashboard, nullptr, this, nullptr);
        disconnect(m_dashboard, nullptr, m_mainWindow, nullptr);
        delete m_dashboard;
        m_dashboard = nullptr;
    }
    delete m_loginPopup;
    m_loginPopup = nullptr;
    // The current tool bar belongs to the main window, which deletes it.
    if (m_currentToolBar && m_mainWindow)
        m_mainWindow->removeToolBar(m_currentToolBar);
    m_currentToolBar = nullptr;

    // The descriptor manager posts to its downloader: it goes before the
    // downloader's thread ends.
    if (m_descriptorManager) {
        disconnect(m_descriptorManager, nullptr, this, nullptr);
        delete m_descriptorManager;
        m_descriptorManager = nullptr;
    }
    if (m_descriptorThread) {
        m_descriptorThread->exit(0);
        m_descriptorThread->wait();
        m_descriptorThread = nullptr;
    }
    m_descriptorDownloader = nullptr;

    delete m_reader;
    m_reader = nullptr;
    delete m_ePubReader;
    m_ePubReader = nullptr;
}
