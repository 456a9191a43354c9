#include "downloads/splashcontroller.h"

#include "downloads/downloadmanager.h"
#include "downloads/splashmainwidget.h"
#include "downloads/urllog.h"
#include "downloads/webserviceapi.h"
#include "foundation/configfilemanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/catalogmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace {
std::function<void(int)> &exitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

QPointer<SplashMainWidget> &preparedWindow()
{
    static QPointer<SplashMainWidget> window;
    return window;
}

// The identity of the start-up's download, as runId() makes it, and of the
// same download asked for ahead: a splash that did not take the one ahead
// hears nothing of it.
QString startupRunId() { return QStringLiteral("splash|catalog"); }
QString aheadId() { return QStringLiteral("splash|catalog|ahead"); }

// The catalogue asked for ahead (prefetchCatalog): its downloader, its
// address, the folder it comes into (the user's, who may not be the one
// who logs in), the GUI thread's receiver of the downloader's reports, how
// it stands, and the splash that took it while it was still coming.
struct Prefetch {
    enum class State { Coming, Arrived, Failed };
    DownloadManager *downloader = nullptr;
    QString url;
    QString folder;
    std::unique_ptr<QObject> receiver;
    State state = State::Coming;
    QPointer<SplashController> taker;
};

std::unique_ptr<Prefetch> &prefetch()
{
    static std::unique_ptr<Prefetch> p;
    return p;
}

// Asks the downloader for the catalogue at url under id. The new copy always
// goes to the temporary catalogue; the installed one is replaced only once
// the new copy is complete. A leftover from an earlier run must not pass
// for this download.
bool askForCatalog(DownloadManager *downloader, const QString &id, const QString &url)
{
    QFile::remove(FileManager::getTempCatalogDbPath());
    return QMetaObject::invokeMethod(downloader, "addDownload", Qt::AutoConnection, Q_ARG(QString, id),
                                     Q_ARG(QString, url), Q_ARG(QString, FileManager::getCatalogFolder()),
                                     Q_ARG(QString, FileManager::getTempCatalogDbName()), Q_ARG(bool, false),
                                     Q_ARG(bool, true));
}
} // namespace

SplashController::SplashController(QObject *parent)
    : QObject(parent)
{}

SplashController::~SplashController()
{
    disconnectDownloader();
    if (m_widget) {
        m_widget->disconnect(this);
        m_widget->hide();
        delete m_widget;
        m_widget = nullptr;
    }
}

void SplashController::setExitHandlerForTests(std::function<void(int)> handler) { exitHandler() = std::move(handler); }

void SplashController::setDownloadManager(DownloadManager *downloadManager) { m_downloadManager = downloadManager; }

QString SplashController::runId() const { return m_idPrefix + m_idSeparator + m_idKind; }

bool SplashController::isSplashId(const QString &id)
{
    return id.split(QLatin1Char('|')).value(0) == QLatin1String("splash");
}

QString SplashController::getIdKind(const QString &id) { return id.split(QLatin1Char('|')).value(1); }

QString SplashController::getIdThird(const QString &id) { return id.split(QLatin1Char('|')).value(2); }

bool SplashController::isUsableCatalog(const QString &path)
{
    QFile file(path);
    if (file.size() <= 0 || !file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

SplashMainWidget *SplashController::widget()
{
    // Made only when it is to be shown: a start with a fresh catalogue goes
    // straight to the dashboard.
    if (!m_widget) {
        m_widget = preparedWindow().data();
        preparedWindow().clear();
        if (!m_widget)
            m_widget = new SplashMainWidget(nullptr);
        connect(m_widget, &SplashMainWidget::exitButtonClicked, this, &SplashController::closeApplication);
        connect(m_widget, &SplashMainWidget::reDownloadButtonClicked, this, &SplashController::reDownloadCatalogSlot);
        connect(m_widget, &SplashMainWidget::continueButtonClicked, this, &SplashController::usingCurrentCatalog);
    }
    return m_widget;
}

void SplashController::prepareWindow()
{
    // A catalogue asked for ahead that has come needs no window.
    if (preparedWindow() || (prefetch() && prefetch()->state == Prefetch::State::Arrived))
        return;
    auto *window = new SplashMainWidget(nullptr);
    // Its native window too: showing it then only maps it.
    window->winId();
    preparedWindow() = window;
}

void SplashController::releasePreparedWindow()
{
    delete preparedWindow().data();
    preparedWindow().clear();
}

void SplashController::prefetchCatalog(DownloadManager *downloadManager)
{
    if (!downloadManager || prefetch() || FileManager::isCatalogFresh())
        return;
    auto ahead = std::make_unique<Prefetch>();
    ahead->downloader = downloadManager;
    ahead->url = WebserviceAPI::getInstance()->getCatalogUrl();
    ahead->folder = FileManager::getCatalogFolder();
    ahead->receiver = std::make_unique<QObject>();
    const QString id = aheadId();
    QObject *receiver = ahead->receiver.get();
    connect(downloadManager, &DownloadManager::downloadComplete, receiver, [id](const QString &done) {
        if (done == id)
            prefetchEnded(true, QString());
    });
    connect(downloadManager, &DownloadManager::downloadError, receiver,
            [id](const QString &failed, const QString &error) {
                if (failed == id)
                    prefetchEnded(false, error);
            });
    connect(downloadManager, &DownloadManager::downloadProgress, receiver,
            [id](const QString &coming, qlonglong received, qlonglong total) {
                if (coming == id && prefetch() && prefetch()->taker)
                    prefetch()->taker->catalogDownloadProgress(startupRunId(), received, total);
            });
    const QString url = ahead->url;
    prefetch() = std::move(ahead);
    if (!askForCatalog(downloadManager, id, url))
        prefetch().reset();
}

void SplashController::releasePrefetch() { prefetch().reset(); }

void SplashController::prefetchEnded(bool arrived, const QString &error)
{
    Prefetch *ahead = prefetch().get();
    if (!ahead || ahead->state != Prefetch::State::Coming)
        return;
    const QPointer<SplashController> taker = ahead->taker;
    if (!taker) {
        ahead->state = arrived ? Prefetch::State::Arrived : Prefetch::State::Failed;
        return;
    }
    // The splash waiting for it takes the end as its own download's. The
    // receiver is inside its own report: it goes later.
    ahead->receiver.release()->deleteLater();
    prefetch().reset();
    if (arrived)
        taker->catalogDownloadCompleteSlot(startupRunId());
    else
        taker->catalogDownloadError(startupRunId(), error);
}

bool SplashController::takePrefetch()
{
    Prefetch *ahead = prefetch().get();
    if (!ahead)
        return false;
    m_catalogUrl = runCatalogUrl();
    if (ahead->downloader != m_downloadManager || ahead->url != m_catalogUrl || runId() != startupRunId()
        || ahead->folder != FileManager::getCatalogFolder()) {
        releasePrefetch();
        return false;
    }
    switch (ahead->state) {
    case Prefetch::State::Arrived:
        releasePrefetch();
        installCatalog();
        return true;
    case Prefetch::State::Failed:
        // Asked again, this time with the window.
        releasePrefetch();
        return false;
    case Prefetch::State::Coming:
        break;
    }
    // A splash that took it before (and is going) hands it to this one.
    ahead->taker = this;
    showDownloading();
    return true;
}

void SplashController::showDownloading()
{
    m_received = 0;
    m_sizeKnown = false;
    widget()->setMessage(tr("Downloading catalog..."));
    widget()->setBusy();
    widget()->show();
}

void SplashController::hideWindow()
{
    if (m_widget)
        m_widget->hide();
}

SplashMainWidget *SplashController::getWidget() const { return const_cast<SplashController *>(this)->widget(); }

void SplashController::start(bool forceDownload, bool switchCatalog)
{
    if (!m_downloadManager)
        return;
    m_forceDownload = forceDownload;
    m_switchCatalog = switchCatalog;

    if (!m_forceDownload && FileManager::isCatalogFresh()) {
        installCatalog();
        return;
    }
    if (!m_forceDownload && !m_switchCatalog && takePrefetch())
        return;
    // The size and the catalogue itself are asked for at once: the
    // downloader's thread sends both requests while this one makes and shows
    // the splash, and the bar takes the size from the first answer that
    // brings it.
    connect(m_downloadManager, &DownloadManager::headComplete, this, &SplashController::catalogHeadComplete);
    connect(m_downloadManager, &DownloadManager::downloadComplete, this,
            &SplashController::catalogDownloadCompleteSlot);
    connect(m_downloadManager, &DownloadManager::downloadProgress, this, &SplashController::catalogDownloadProgress);
    connect(m_downloadManager, &DownloadManager::downloadError, this, &SplashController::catalogDownloadError);
    m_catalogUrl = runCatalogUrl();
    const bool headAsked = QMetaObject::invokeMethod(m_downloadManager, "addHead", Qt::AutoConnection,
                                                     Q_ARG(QString, runId()), Q_ARG(QString, m_catalogUrl));
    const bool downloadAsked = headAsked && startCatalogDownload();
    showDownloading();
    if (!downloadAsked)
        catalogDownloadError(runId(),
                             headAsked ? QStringLiteral("the downloader refused addDownload")
                                       : QStringLiteral("the downloader refused addHead"));
}

QString SplashController::runCatalogUrl() const
{
    ConfigFileManager *config = ConfigFileManager::getInstance();
    if (!m_switchCatalog)
        return WebserviceAPI::getInstance()->getCatalogUrl();
    if (config->testCatalogIsEnabled())
        return WebserviceAPI::productionCatalogUrl();
    return WebserviceAPI::testCatalogUrl(config->getTestWebserviceAppId(), config->getTestWebservicePassword());
}

void SplashController::catalogHeadComplete(const QString &id, qlonglong contentSize)
{
    if (!isSplashId(id) || getIdKind(id) != m_idKind)
        return;
    disconnect(m_downloadManager, &DownloadManager::headComplete, this, &SplashController::catalogHeadComplete);
    // A failed HEAD (no size) leaves a size the download has brought.
    if (contentSize > 0 || !m_sizeKnown) {
        widget()->setDownloadSize(contentSize);
        m_sizeKnown = contentSize > 0;
    }
    widget()->setDownloadProgress(m_received);
}

bool SplashController::startCatalogDownload() { return askForCatalog(m_downloadManager, runId(), m_catalogUrl); }

void SplashController::catalogDownloadProgress(const QString &id, qlonglong received, qlonglong total)
{
    if (id != runId())
        return;
    m_received = received;
    // Before the HEAD's answer the download's own length gives the size.
    if (!m_sizeKnown && total > 0) {
        widget()->setDownloadSize(total);
        m_sizeKnown = true;
    }
    widget()->setDownloadProgress(received);
}

void SplashController::disconnectDownloader()
{
    if (!m_downloadManager)
        return;
    disconnect(m_downloadManager, nullptr, this, nullptr);
}

void SplashController::catalogDownloadCompleteSlot(const QString &id)
{
    if (id != runId())
        return;
    disconnectDownloader();
    installCatalog();
}

QString SplashController::forcedFailureMessage() const
{
    if (!m_switchCatalog)
        return tr("The catalog could not be downloaded. Please check your connection.\n"
                  "If you want to use the previous one press \"Continue\".");
    if (ConfigFileManager::getInstance()->testCatalogIsEnabled())
        return tr("Production catalog could not be downloaded. Please check your connection.\n"
                  "If you want to use the test catalog press \"Continue\".");
    return tr("Test catalog could not be downloaded. Please check your connection.\n"
              "If you want to use the production catalog press \"Continue\".");
}

void SplashController::installCatalog()
{
    const QString catalogPath = FileManager::getCatalogDbPath();
    const QString tempPath = FileManager::getTempCatalogDbPath();

    if (isUsableCatalog(tempPath)) {
        CatalogManager::getInstance()->deleteDatabase();
        QFile::remove(catalogPath);
        if (!QFile::rename(tempPath, catalogPath)) {
            qWarning() << "SplashController::installCatalog() Unable to install the new catalogue" << tempPath;
            if (!isUsableCatalog(catalogPath)) {
                widget()->show();
                widget()->showError(tr("The catalog could not be downloaded. Please check your connection."));
                return;
            }
        }
        if (m_switchCatalog) {
            ConfigFileManager *config = ConfigFileManager::getInstance();
            if (config->testCatalogIsEnabled())
                config->resetTestCatalog();
            else
                config->setTestCatalogEnabled(true);
        }
        emit startDescriptorDownload();
        emit complete();
        return;
    }

    if (QFile::exists(tempPath)) {
        qWarning() << "SplashController::installCatalog() The downloaded catalogue is not usable; keeping"
                   << catalogPath;
        QFile::remove(tempPath);
    }
    if (!isUsableCatalog(catalogPath)) {
        widget()->show();
        widget()->showError(tr("The catalog could not be downloaded. Please check your connection."));
        return;
    }
    if (!m_forceDownload) {
        emit startDescriptorDownload();
        emit complete();
        return;
    }
    widget()->show();
    widget()->showErrorWithContinue(forcedFailureMessage());
}

void SplashController::catalogDownloadError(const QString &id, const QString &error)
{
    if (id != runId())
        return;
    disconnectDownloader();
    qWarning() << "SplashController::catalogDownloadError() Catalogue download failed with error" << error
               << UrlLog::loggable(m_catalogUrl);
    QFile::remove(FileManager::getTempCatalogDbPath());
    if (!isUsableCatalog(FileManager::getCatalogDbPath())) {
        // Nothing to fall back on: the dashboard opens without a catalogue.
        emit complete();
        return;
    }
    if (!m_forceDownload) {
        emit startDescriptorDownload();
        emit complete();
        return;
    }
    widget()->showErrorWithContinue(forcedFailureMessage());
}

void SplashController::closeApplication()
{
    if (exitHandler())
        exitHandler()(-1);
    else
        QCoreApplication::exit(-1);
}

void SplashController::usingCurrentCatalog()
{
    QFile::remove(FileManager::getTempCatalogDbPath());
    emit complete();
}

void SplashController::reDownloadCatalogSlot() { emit reDownloadCatalog(m_forceDownload, m_switchCatalog); }
