#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class AppMainWindow;
class DashboardController;
class DownloadManager;
class EPubReader;
class IdleSteps;
class IssueDescriptorDownloadManager;
class IssueDownloadManager;
class LoginPopup;
class PageRenderer;
class QStackedWidget;
class QThread;
class QToolBar;
class QWidget;
class ReaderController;
class RichtextController;
class SplashController;

// The top-level object of one pass of the application. It waits for the
// login, then builds the page of screens, starts the five worker threads
// (three serial downloaders, the issue downloader and the page renderer),
// creates the EPUB reader and runs the splash; after the splash it shows
// the dashboard. It owns the controllers of every mode and switches between
// them. Its destructor stops and waits for the worker threads, deletes the
// controllers and destroys the heap singletons of the pass.
//
// GUI thread only.
class MasterController : public QObject
{
    Q_OBJECT
public:
    explicit MasterController(QObject *parent = nullptr);
    ~MasterController() override;

    // Stores the window and waits for the user's login state (User::ready).
    void setMainWindow(AppMainWindow *window);

    // For tests and the entry: what the pass shows.
    LoginPopup *loginPopup() const { return m_loginPopup; }
    DashboardController *dashboard() const { return m_dashboardShown ? m_dashboard : nullptr; }
    ReaderController *reader() const { return m_reader; }
    RichtextController *richtext() const { return m_richtext; }
    SplashController *splash() const { return m_splash; }
    IssueDownloadManager *issueDownloader() const { return m_issueDownloadManager; }
    PageRenderer *pageRenderer() const { return m_pageRenderer; }
    QStackedWidget *screens() const { return m_screens; }
    QToolBar *currentToolBar() const { return m_currentToolBar; }
    bool threadsStarted() const { return m_pageRendererThread != nullptr; }

    // The program's own font files, beside the program (the entry hands
    // them to FontWarmUp as soon as the application object exists).
    static QStringList applicationFontFiles();
    // As soon as the application object is made: with a stored login the
    // dashboard is the first screen, and its pictures are read on a worker
    // while the window is made.
    static void prepareFirstScreen();

signals:
    void archiveContentsUpdated();

public slots:
    void init();
    void initAndShowSplash(bool forceDownload, bool switchCatalog);

    // Switching modes (mastercontroller_modes.cpp).
    void showIssue(const QString &issueCode);
    void showQuizora(const QString &crQuizoraURL);
    void showDashboard();
    void showRichtext(const QString &articleId, const QString &fragment = QString());
    void hideRichtext();
    void inhibitRichText(bool inhibited);
    void showEPub(const QString &p_id);

private slots:
    void deleteSplash();
    void destructAndDisconnectSplash();
    void reloadSplash(bool forceDownload, bool switchCatalog);
    void startDescriptorDownload();
    void startDescriptorDownloadSoon();
    void descriptorsDownloadComplete();
    void issueThumbDownloadComplete(const QString &issueCode);

private:
    // What the screens need whoever logs in (fonts, types, worker threads),
    // done once: while the stored login is being checked, or at init.
    void prepareScreens();
    // The types and worker threads of prepareScreens, once.
    void prepareThreads();
    // The same, one step per pass of the event loop so that the server's
    // answers are read between the steps; then the style sheets' machinery
    // and the fonts' engines that the dashboard's first widgets would
    // otherwise make, the page of screens with the dashboard, made for
    // nobody yet (see makeDashboard), the tiles' shadow and the window's
    // icon, and last the splash's window when it will be needed.
    void prepareScreensStep(int step);
    // The catalogue asked for ahead, while the stored login is checked: it
    // comes into the stored user's folder, so it waits for that user's name,
    // read once the network's probe has answered.
    void prefetchCatalogForStoredUser();
    // The page of screens, the window's central widget, made once.
    void makeScreens();
    void registerFonts();
    void registerMetaTypes();
    void startWorkerThreads();
    void createEPubReader();
    bool removeSplash();
    void removeDescriptorManager();
    QThread *startDownloader(DownloadManager **downloader);
    static void stopThread(QThread *&thread);

    void showDashboard(bool reloadBooks);
    // The dashboard made and put among the screens, not shown: while the
    // catalogue downloads behind the splash it is built, ready for its books.
    // Made while the stored login is being checked, it reads nothing of a
    // user until the login is answered (init then starts it for the user).
    void makeDashboard();
    // Its two halves, each a pass of the start's steps: the dashboard made,
    // then put among the screens.
    void createDashboard();
    void attachDashboard();
    void installToolBar(QToolBar *toolBar);
    void makeReaderController();
    // The size the reader's screen takes once shown with its tool bar.
    QSize readerScreenSize() const;
    void placeReaderScreen();
    void keepUnshownReaderScreen();
    // The reader's screen built once the dashboard has settled, so that the
    // first opening of a book finds it made.
    void prepareReaderAhead();
    // What follows a book's first page once it is drawn (see the source).
    void afterFirstPage();
    void ensureRichtextController();

    AppMainWindow *m_mainWindow = nullptr;
    // The start-up after the login has run (init, logged in).
    bool m_started = false;
    bool m_screensPrepared = false;
    bool m_fontsRegistered = false;
    // Kept until the dashboard is made: the fonts its text was laid out in
    // stay in the font cache as long as it lives.
    std::unique_ptr<QLabel> m_textWarmUp;
    QStackedWidget *m_screens = nullptr;
    LoginPopup *m_loginPopup = nullptr;
    DownloadManager *m_descriptorDownloader = nullptr;
    DownloadManager *m_catalogDownloader = nullptr;
    QMetaObject::Connection m_prefetchWait;
    DownloadManager *m_packageDownloader = nullptr;
    IssueDownloadManager *m_issueDownloadManager = nullptr;
    IssueDescriptorDownloadManager *m_descriptorManager = nullptr;
    QThread *m_descriptorThread = nullptr;
    QThread *m_catalogThread = nullptr;
    QThread *m_packageThread = nullptr;
    QThread *m_issueDownloadThread = nullptr;
    QThread *m_pageRendererThread = nullptr;
    PageRenderer *m_pageRenderer = nullptr;
    DashboardController *m_dashboard = nullptr;
    bool m_dashboardShown = false;
    ReaderController *m_reader = nullptr;
    QPointer<IdleSteps> m_readerAhead;
    bool m_modulesOnInputArmed = false;
    RichtextController *m_richtext = nullptr;
    SplashController *m_splash = nullptr;
    QToolBar *m_currentToolBar = nullptr;
    int m_toolBarArea = 4; // Qt::TopToolBarArea
    EPubReader *m_ePubReader = nullptr;
    QWidget *m_ePubScreen = nullptr;
    bool m_richtextInhibited = false;
};
