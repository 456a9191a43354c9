/*
 * Prepares a home folder, a sample publisher and threaded downloaders for the downloads tests, and
 * records the signals those downloaders send. The environment starts the publisher, feeds its
 * settings to the edition and counts as valid only when all of that worked; its reset() empties
 * the publisher and the user's side between tests. The thread wrappers build a manager, move it to
 * a thread and let the end of that thread delete it. SignalLog brings the managers' signals back
 * to its own thread as entries that tests compare.
 */
#include "fixture.h"

#include "content_routes.h"
#include "downloads/downloadmanager.h"
#include "downloads/issuedownloadmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/catalogmanager.h"
#include "samplebook/samplebook.h"
#include "testsupport_user.h"

#include <QCoreApplication>
#include <QDir>

// A failed home folder or publisher start returns early, before the last line sets m_valid.
DownloadsEnv::DownloadsEnv(int stallMs)
{
    if (!m_home.isValid())
        return;
    // QDir::homePath() follows HOME on Unix, so it is set before anything below looks up a user
    // path.
    qputenv("HOME", m_home.path().toUtf8());
    UserTestAccess::setUsername(QStringLiteral("anna"));
    if (!m_publisher.start())
        return;
    QJsonObject settings = m_publisher.editionSettings();
    settings.insert(QStringLiteral("DOWNLOAD_STALL_TIMEOUT_MS"), QString::number(stallMs));
    EditionConfig::loadForTests(settings);
    ContentRoutes::clearBooks(m_publisher);
    m_publisher.setStallLimitMs(4000);
    ContentRoutes::setDownloadStallLimitMs(m_publisher, 4000);
    m_valid = true;
}

DownloadsEnv::~DownloadsEnv()
{
    m_publisher.stop();
}

SampleBook::IssueSpec DownloadsEnv::smallBook(const QString &code, int pages, quint32 seed)
{
    SampleBook::IssueSpec spec;
    spec.code = code;
    spec.pages = pages;
    spec.seed = seed;
    spec.pageExtras = false;
    return spec;
}

void DownloadsEnv::serve(const SampleBook::IssueSpec &spec)
{
    ContentRoutes::addBook(m_publisher, spec);
}

void DownloadsEnv::reset()
{
    m_publisher.clearFaults();
    m_publisher.clearRequests();
    ContentRoutes::clearDownloadFaults(m_publisher);
    ContentRoutes::clearPackageOverrides(m_publisher);
    ContentRoutes::clearCatalogBytes(m_publisher);
    ContentRoutes::clearBooks(m_publisher);
    CatalogManager::getInstance()->deleteDatabase();
    UserTestAccess::setUsername(QStringLiteral("anna"));
    const QString userFolder = FileManager::getUserFolder();
    // An empty path makes QDir stand for the current directory, which removeRecursively() would
    // then delete; hence the check.
    if (!userFolder.isEmpty())
        QDir(userFolder).removeRecursively();
}

DownloadsEnv &sharedEnv()
{
    // Built at the first call and destroyed at program exit, which is when the publisher is
    // stopped.
    static DownloadsEnv env;
    return env;
}

// The rest needs its own leading slash: "DURN0001" with "/pages/pdf" gives the base path followed
// by issue/DURN0001/pages/pdf.
std::string DownloadsEnv::issuePath(const QString &code, const std::string &rest)
{
    return std::string(ContentRoutes::BASE_PATH) + "issue/" + code.toStdString() + rest;
}

DownloaderThread::DownloaderThread(int stallMs)
{
    m_manager = new DownloadManager;
    // A negative value keeps the manager's own time-out; zero is passed on.
    if (stallMs >= 0)
        m_manager->setStallTimeout(stallMs);
    // Moved before the thread starts, so that init() runs on the new thread when started is
    // emitted.
    m_manager->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::started, m_manager, &DownloadManager::init);
    QObject::connect(&m_thread, &QThread::finished, m_manager, &QObject::deleteLater);
    m_thread.start();
}

DownloaderThread::~DownloaderThread()
{
    // A QThread must not be destroyed while it runs, so the destructor blocks until the event loop
    // has ended.
    m_thread.quit();
    m_thread.wait();
}

IssueDownloaderThreads::IssueDownloaderThreads(int stallMs)
    : m_downloads(stallMs)
{
    m_manager = new IssueDownloadManager;
    m_manager->setDownloadManager(m_downloads.manager());
    QObject::connect(&m_thread, &QThread::finished, m_manager, &QObject::deleteLater);
    m_manager->moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

// Only the issue manager's thread is stopped here. The downloader member is destroyed afterwards,
// so it outlives the manager that uses it.
IssueDownloaderThreads::~IssueDownloaderThreads()
{
    m_thread.quit();
    m_thread.wait();
}

// The manager lives on another thread, so the call is posted and returns before anything is
// queued; callers have to wait for an effect.
void IssueDownloaderThreads::queue(const QString &code)
{
    QMetaObject::invokeMethod(m_manager, "downloadIssue", Qt::AutoConnection, Q_ARG(QString, code));
}

// Passing this as the context makes the lambdas run on the log's thread, so the entries need no
// lock but arrive only while that thread processes events.
void SignalLog::watchIssueManager(IssueDownloadManager *manager)
{
    connect(manager, &IssueDownloadManager::downloadStarted, this,
            [this](const QString &code, qlonglong total) { add("downloadStarted", {code, total}); });
    connect(manager, &IssueDownloadManager::downloadProgress, this,
            [this](const QString &code, qlonglong current, qlonglong total) {
                add("downloadProgress", {code, current, total});
            });
    connect(manager, &IssueDownloadManager::unzipping, this, [this](const QString &code) { add("unzipping", {code}); });
    connect(manager, &IssueDownloadManager::downloadComplete, this,
            [this](const QString &code) { add("downloadComplete", {code}); });
    connect(manager, &IssueDownloadManager::downloadFailed, this,
            [this](const QString &code) { add("downloadFailed", {code}); });
}

QStringList SignalLog::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.name;
    return out;
}

QStringList SignalLog::codes(const QString &name) const
{
    QStringList out;
    for (const Entry &e : m_entries) {
        // An entry without arguments, such as emptyQueue, yields an empty string here, so count()
        // still counts it.
        if (e.name == name)
            out << e.args.value(0).toString();
    }
    return out;
}

void SignalLog::watchDownloader(DownloadManager *manager)
{
    connect(manager, &DownloadManager::downloadComplete, this,
            [this](const QString &id) { add("downloadComplete", {id}); });
    connect(manager, &DownloadManager::downloadError, this,
            [this](const QString &id, const QString &error) { add("downloadError", {id, error}); });
    connect(manager, &DownloadManager::headComplete, this,
            [this](const QString &id, qlonglong size) { add("headComplete", {id, size}); });
    connect(manager, &DownloadManager::emptyQueue, this, [this]() { add("emptyQueue", {}); });
}
