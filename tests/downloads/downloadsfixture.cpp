/*
 * Gives the download tests a clean local publisher with sample issues, the two download managers
 * on threads of their own, and a log of the signals they send. Requests go from the test to the
 * issue manager's thread, which uses the download manager on another thread. The signals come back
 * to the thread of the log, where tests can compare their names and codes.
 */
#include "downloadsfixture.h"

#include "content_routes.h"
#include "downloads/downloadmanager.h"
#include "downloads/issuedownloadmanager.h"
#include "foundation/filemanager.h"
#include "issuedata/catalogmanager.h"
#include "samplebook/samplebook.h"
#include "testsupport_user.h"

#include <QCoreApplication>
#include <QDir>

DownloadsFixture::DownloadsFixture()
{
    UserTestAccess::setUsername(QStringLiteral("anna"));
    ContentRoutes::clearBooks(publisher());
    publisher().setStallLimitMs(4000);
    ContentRoutes::setDownloadStallLimitMs(publisher(), 4000);
}

SampleBook::IssueSpec DownloadsFixture::smallBook(const QString &code, int pages, quint32 seed)
{
    SampleBook::IssueSpec spec;
    spec.code = code;
    spec.pages = pages;
    spec.seed = seed;
    spec.pageExtras = false;
    return spec;
}

void DownloadsFixture::serve(const SampleBook::IssueSpec &spec) { ContentRoutes::addBook(publisher(), spec); }

// Puts server and user data back to the start, so that files or faults left by one test do not
// decide the next.
void DownloadsFixture::reset()
{
    TestSupport::resetPublisher();
    ContentRoutes::clearDownloadFaults(publisher());
    ContentRoutes::clearPackageOverrides(publisher());
    ContentRoutes::clearCatalogBytes(publisher());
    ContentRoutes::clearBooks(publisher());
    CatalogManager::getInstance()->deleteDatabase();
    // Set before the folder is asked for, in case a test has changed the user.
    UserTestAccess::setUsername(QStringLiteral("anna"));
    const QString userFolder = FileManager::getUserFolder();
    // An empty path means the current directory to QDir, so without this check the removal would
    // empty the working directory.
    if (!userFolder.isEmpty())
        QDir(userFolder).removeRecursively();
}

DownloadsFixture &DownloadsFixture::shared()
{
    static DownloadsFixture fixture;
    return fixture;
}

std::string DownloadsFixture::issuePath(const QString &code, const std::string &rest)
{
    // Nothing is put between the code and rest, so rest must bring its own slash: "/x" for code
    // "ab" ends in "issue/ab/x".
    return std::string(ContentRoutes::BASE_PATH) + "issue/" + code.toStdString() + rest;
}

DownloaderThread::DownloaderThread(int stallMs)
{
    m_manager = new DownloadManager;
    // A negative value keeps the manager's own limit; 0 is passed on. It is set before the move,
    // while the manager still belongs to this thread.
    if (stallMs >= 0)
        m_manager->setStallTimeout(stallMs);
    m_manager->moveToThread(&m_thread);
    // init() runs on the new thread, because the manager has moved there before the signal is
    // sent.
    QObject::connect(&m_thread, &QThread::started, m_manager, &DownloadManager::init);
    // The manager is deleted as its thread ends, so the destructor only has to stop the thread and
    // wait.
    QObject::connect(&m_thread, &QThread::finished, m_manager, &QObject::deleteLater);
    m_thread.start();
}

DownloaderThread::~DownloaderThread()
{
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

IssueDownloaderThreads::~IssueDownloaderThreads()
{
    // This thread stops first. m_downloads is a member and is destroyed after this body, so the
    // download manager outlives the issue manager that uses it.
    m_thread.quit();
    m_thread.wait();
}

void IssueDownloaderThreads::queue(const QString &code)
{
    // Called from another thread, this only posts the request and returns at once. The slot is
    // found by name, so renaming it would fail at run time and not when building.
    QMetaObject::invokeMethod(m_manager, "downloadIssue", Qt::AutoConnection, Q_ARG(QString, code));
}

void SignalLog::watchIssueManager(IssueDownloadManager *manager)
{
    // With the log as context, the lambdas run on the log's thread, so that thread needs a running
    // event loop and the entries need no lock.
    connect(manager, &IssueDownloadManager::downloadStarted, this, [this](const QString &code, qlonglong total) {
        add("downloadStarted", {code, total});
    });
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
        // Relies on the code or id being the first argument; an entry without arguments gives an
        // empty string.
        if (e.name == name)
            out << e.args.value(0).toString();
    }
    return out;
}

void SignalLog::watchDownloader(DownloadManager *manager)
{
    // Both managers have a downloadComplete signal, logged under one name. A log that watches both
    // would mix download ids with issue codes in codes().
    connect(manager, &DownloadManager::downloadComplete, this,
            [this](const QString &id) { add("downloadComplete", {id}); });
    connect(manager, &DownloadManager::downloadError, this, [this](const QString &id, const QString &error) {
        add("downloadError", {id, error});
    });
    connect(manager, &DownloadManager::headComplete, this, [this](const QString &id, qlonglong size) {
        add("headComplete", {id, size});
    });
    connect(manager, &DownloadManager::emptyQueue, this, [this]() { add("emptyQueue", {}); });
}
