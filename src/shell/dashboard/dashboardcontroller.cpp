/*
 * Stands between the dashboard window and the downloaders: the window's requests arrive as signals
 * and are answered here or passed on as this controller's own signals, while download reports go
 * back to the tiles by issue code. The shelves are rebuilt from the catalogue on each reload, and
 * every tile's starting state is asked of the issue downloader. That downloader is handed in after
 * construction; until then tiles get no actions and download requests do nothing. What depends on
 * the user waits for startForUser, which the constructor runs itself unless the login is still
 * pending.
 */
#include "shell/dashboard/dashboardcontroller.h"

#include "accounts/sso.h"
#include "accounts/trackinghandler.h"
#include "accounts/usercatalog.h"
#include "downloads/issuedownloadmanager.h"
#include "epub/epubdownloadmanager.h"
#include "epub/tabscontentsdownloadmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/firstdrawing.h"
#include "foundation/messagebox.h"
#include "issuedata/catalogmanager.h"
#include "shell/archive/archivecontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/dashboard/mainbar.h"

#include <QMainWindow>
#include <QtDebug>

// The window and the archive controller are made without a parent, so the destructor has to delete
// them by hand and in the right order.
DashboardController::DashboardController(QObject *parent, MadeFor madeFor)
    : QObject(parent)
{
    m_window = new DashboardMainWidget;
    m_window->setObjectName(QStringLiteral("dash"));
    m_archive = new ArchiveController;

    connect(this, &DashboardController::archiveContentsUpdated, m_archive, &ArchiveController::loadArchiveContents);
    connect(m_archive, &ArchiveController::showNote, this, &DashboardController::showNote);
    connect(m_archive, &ArchiveController::showScreenCapture, this, &DashboardController::showScreenCapture);
    connect(m_window, &DashboardMainWidget::deleteItem, m_archive, &ArchiveController::setItemDeleted);
    m_window->setArchiveController(m_archive);

    DashboardMainWidget *w = m_window;
    connect(w, &DashboardMainWidget::openQuizora, this, &DashboardController::openQuizora);
    connect(w, &DashboardMainWidget::readIssue, this, &DashboardController::readIssue);
    connect(w, &DashboardMainWidget::downloadIssue, this, &DashboardController::downloadIssue);
    connect(w, &DashboardMainWidget::replaceWithNewRelease, this, &DashboardController::downloadNewRelease);
    connect(w, &DashboardMainWidget::ePubClicked, this, &DashboardController::ePubClicked);
    connect(w, &DashboardMainWidget::downloadEPub, this, &DashboardController::downloadEPub);
    connect(w, &DashboardMainWidget::cancelEPubDownload, this, &DashboardController::ePubCancelDownload);
    connect(w, &DashboardMainWidget::openDashboardPopup, this, &DashboardController::openDashboardPopup);
    connect(w, &DashboardMainWidget::downloadCatalog, this, &DashboardController::downloadCatalog);
    connect(w, &DashboardMainWidget::cancelDownload, this, &DashboardController::cancelDownloadSlot);
    connect(w, &DashboardMainWidget::tabContentsDownload_sig, this, &DashboardController::downloadTabsContents);
    connect(w, &DashboardMainWidget::tabContentsLoaded_sig, this, &DashboardController::SKUsAvailable);
    connect(w, &DashboardMainWidget::markNotificationAsRead, this, &DashboardController::markNotificationAsRead);
    connect(w, &DashboardMainWidget::resetNotificationsCount, this, &DashboardController::resetNotificationsCount);
    connect(w, &DashboardMainWidget::downloadNotificationAttachment, this,
            &DashboardController::downloadNotificationAttachment);
    connect(this, &DashboardController::notificationsCount, w, &DashboardMainWidget::notificationsCount);

    m_tabsDownloads = new TabsContentsDownloadManager;
    // Both outcomes rebuild the shelves. The lambdas leave the slot's argument at its default of
    // false, so the user is not moved to another page when the answer comes.
    connect(m_tabsDownloads, &TabsContentsDownloadManager::dataReady, this, [this]() { reloadDashboardBookList(); });
    connect(m_tabsDownloads, &TabsContentsDownloadManager::noDataReceived, this,
            [this]() { reloadDashboardBookList(); });

    m_ePubDownloads = new EPubDownloadManager;
    connect(m_ePubDownloads, &EPubDownloadManager::dataReady, w, &DashboardMainWidget::showEPubs);
    connect(m_ePubDownloads, &EPubDownloadManager::noDataReceived, w, &DashboardMainWidget::showEPubsFromDb);
    connect(m_ePubDownloads, QOverload<QString>::of(&EPubDownloadManager::ePubDownloaded), this,
            &DashboardController::ePubDownloaded);
    connect(m_ePubDownloads, QOverload<QString, qlonglong, qlonglong>::of(&EPubDownloadManager::ePubDownloadProgress),
            this, &DashboardController::ePubDownloading);
    connect(m_ePubDownloads, &EPubDownloadManager::ePubUnzipping, this, &DashboardController::ePubUnzipping);
    connect(m_ePubDownloads, &EPubDownloadManager::ePubDownloadFailed, this, &DashboardController::ePubDownloadFailed);

    connect(w, &DashboardMainWidget::readEPub, this, &DashboardController::readEPub);
    // Unlike the lambdas above, this connection hands on the signal's own flag, so the sender
    // decides whether the reload also switches page.
    connect(w, &DashboardMainWidget::reloadIssues, this, &DashboardController::reloadDashboardBookList);

    if (madeFor == MadeFor::User)
        startForUser();
}

namespace {

// The usage log (its database in the user's folder, the manager that sends
// its items) is opened by the first use it records, in the pass of the
// event loop after the one that reports it, and at a start once the window
// is first drawn: the first is the dashboard's first showing, whose window
// is then asked to show and whose books are laid out and drawn first. The
// uses are recorded in the order they come.
template <typename Sender, typename... Args>
void recordLater(Sender *sender, void (Sender::*signal)(Args...), QObject *context,
                 void (TrackingHandler::*record)(Args...))
{
    // The queued connection gives the one-pass delay, and with this context a report still queued
    // when the controller is destroyed is dropped. The arguments are captured by value because
    // they are used long after the signal has returned. getInstance() is called only in the inner
    // lambda, so connecting alone does not open the log.
    QObject::connect(
        sender, signal, context,
        [record](Args... args) {
            FirstDrawing::after([record, args...] { (TrackingHandler::getInstance()->*record)(args...); });
        },
        Qt::QueuedConnection);
}

} // namespace

void DashboardController::startForUser()
{
    // A second run would connect the usage signals again, and each use would then be recorded
    // twice.
    if (m_userStarted)
        return;
    m_userStarted = true;
    // The bar was made with whatever name the account held then.
    m_window->mainBar()->showUserName();
    // The archive page is read when it is first shown, not on the way to
    // the dashboard's first paint.
    m_archive->loadArchiveContentsWhenShown();
    // The usage log is the user's own (in the user's folder).
    DashboardMainWidget *w = m_window;
    recordLater(w, &DashboardMainWidget::trackSummaryOpen, this, &TrackingHandler::trackSummaryOpen_slot);
    recordLater(w, &DashboardMainWidget::trackIssueDownload, this, &TrackingHandler::trackIssueDownload_slot);
    recordLater(w, &DashboardMainWidget::trackIssueDeletion, this, &TrackingHandler::trackIssueDeletion_slot);
    recordLater(w, &DashboardMainWidget::trackShowDashboard, this, &TrackingHandler::trackShowDashboard_slot);
    recordLater(this, &DashboardController::trackShowBookInfo, this, &TrackingHandler::trackBookInfoOpen_slot);
}

DashboardController::~DashboardController()
{
    // The downloaders go first, so neither can report to a window that has already been deleted.
    delete m_tabsDownloads;
    delete m_ePubDownloads;
    // The archive controller goes before the window that holds its page:
    // it must not outlive the page it points at.
    delete m_archive;
    m_archive = nullptr;
    if (m_window) {
        // Cuts every connection from the window to this controller, so a signal emitted while the
        // window is torn down cannot reach a half-destroyed object.
        m_window->disconnect(this);
        delete m_window;
    }
}

// The manager is borrowed, not owned: the destructor leaves it alone. Null is accepted and turns
// issue downloads off, since each method that uses the manager checks for it first.
void DashboardController::setIssueDownloadManager(IssueDownloadManager *manager)
{
    m_issueDownloads = manager;
    if (!manager)
        return;
    connect(manager, &IssueDownloadManager::downloadComplete, this, &DashboardController::issueDownloaded);
    connect(manager, &IssueDownloadManager::downloadFailed, this, &DashboardController::issueDownloadFailed);
    connect(manager, &IssueDownloadManager::downloadProgress, this, &DashboardController::issueDownloadProgress);
    connect(manager, &IssueDownloadManager::unzipping, this, &DashboardController::issueUnzipping);
}

void DashboardController::setMainWindow(QMainWindow *window)
{
    // Kept to centre the credits window over it; without a main window the dashboard's own window
    // is used.
    m_mainWindow = window;
    if (window)
        window->setWindowTitle(EditionConfig::getAppTitle());
}

void DashboardController::init() {}

// Emits the window's signal on its behalf. Only the connection made in startForUser records it, so
// a showing reported before that is not logged.
void DashboardController::trackShowDashboard() { emit m_window->trackShowDashboard(); }

void DashboardController::hidePopupOverlay() { m_window->hideTransparentWidget(); }

void DashboardController::createPopupOverlay() { m_window->showTransparentWidget(); }

bool DashboardController::isDashboardSyncing() const { return m_window->isSyncing(); }

// ---- book list ----

void DashboardController::reloadDashboardBookList(bool p_go_books)
{
    // The shelves are emptied before anything is added; otherwise the tiles made below would join
    // the old ones.
    m_window->clearGrids();
    // Every tile asks the catalogue several things: one open file for all.
    const CatalogManager::KeepOpen keepOpen;

    // Without a user catalogue the list stays empty. The purchased lookup still runs with it, and
    // the page choice below treats the user as having no releases.
    QStringList releases;
    if (UserCatalog *catalog = SSO::getInstance()->getUserCatalog())
        releases = catalog->getReleases(EditionConfig::getMagazineId());

    CatalogManager *catalog = CatalogManager::getInstance();
    const QStringList purchased = catalog->getPurchasedIssueCodes(releases);
    if (!purchased.isEmpty())
        addIssues(purchased, false);
    const QStringList free = catalog->getFreePublishedIssueCodes();
    if (!free.isEmpty())
        addIssues(free, true);

    if (p_go_books) {
        // The page follows the releases, not the tiles made: with 2 releases the dashboard opens
        // even if no purchased code was found. With 0 releases and 3 free issues the books page
        // opens, and with 0 of both the catalogue does.
        if (releases.isEmpty()) {
            if (!free.isEmpty())
                m_window->showDashboard(QStringLiteral("books"));
            else
                m_window->showCatalog();
        } else {
            m_window->showDashboard(QStringLiteral("dash"));
        }
    }

    // The connections made by updateCatalog last until the next reload. If the user asks twice
    // before the answer, two are held; the first to fire gets here and removes both, so the
    // shelves are rebuilt once.
    for (const QMetaObject::Connection &c : qAsConst(m_catalogReloads))
        disconnect(c);
    m_catalogReloads.clear();
}

// The first match wins, so the order of the questions matters: an issue that is installed shows as
// DOWNLOADED whatever the queue says. NOT_DOWNLOADED is what remains when every question is
// answered no.
BookThumb::State DashboardController::stateOf(const QString &issueCode) const
{
    if (!m_issueDownloads)
        return BookThumb::NO_ACTIONS;
    if (m_issueDownloads->isDownloaded(issueCode))
        return BookThumb::DOWNLOADED;
    if (m_issueDownloads->isInQueue(issueCode))
        return BookThumb::WAITING;
    if (m_issueDownloads->isDownloading(issueCode))
        return BookThumb::DOWNLOADING;
    if (m_issueDownloads->isUnzipping(issueCode))
        return BookThumb::UNPACKING;
    return BookThumb::NOT_DOWNLOADED;
}

void DashboardController::addIssues(const QStringList &codes, bool free)
{
    CatalogManager *catalog = CatalogManager::getInstance();
    for (const QString &code : codes) {
        const QString label = catalog->getIssueLabelByIssueCode(code);
        const QString thumb = FileManager::getCatalogThumbPath(code);
        // The issue's "authors" property, as its full information has it, without
        // the four other reads of that information.
        const QString authors = catalog->getIssueAuthorsByIssueId(catalog->getIssueIdByIssueCode(code));
        // Asked afresh for each tile, so a reload in the middle of a download gives the new tile
        // the running state, not the Download button.
        const BookThumb::State state = stateOf(code);
        if (free)
            m_window->addIssueToBooks(code, label, authors, thumb, state);
        else
            m_window->addIssueToDash(code, label, authors, thumb, state);
    }
    if (codes.isEmpty())
        return;
    // The stretch closes the grid and so comes after the last tile, once per batch.
    if (free)
        m_window->addStretchToBooksGrid();
    else
        m_window->addStretchToDashGrid();
}

// Passes true, so this reload also picks the page to show.
void DashboardController::downloadTabsContents() { reloadDashboardBookList(true); }

void DashboardController::updateIssueThumb(const QString &issueCode)
{
    if (!m_window)
        return;
    // The issue may be on either shelf, so both are told and the code selects the tile.
    m_window->updateIssueThumb(issueCode);
    m_window->updateBooksIssueThumb(issueCode);
}

void DashboardController::updateCatalog()
{
    SSO *sso = SSO::getInstance();
    // Connected before the request is sent, so the answer cannot arrive unheard. The connection is
    // kept in the list so that the reload can remove it.
    m_catalogReloads.append(connect(sso, &SSO::catalogDownloaded, this, [this]() { reloadDashboardBookList(); }));
    sso->requestUserDigitalCatalog(sso->getToken());
    emit downloadCatalog(true, false);
}

void DashboardController::loadGravos()
{
    CatalogManager *catalog = CatalogManager::getInstance();
    for (const QString &code : catalog->getAllGravos())
        m_window->showBookInfo(code, catalog->getIssueLabelByIssueCode(code), FileManager::getCatalogThumbPath(code));
}

// ---- issue downloads ----

void DashboardController::downloadIssue(const QString &issueCode)
{
    if (!m_issueDownloads)
        return;
    // One issue at a time: a request made while another is running is refused with a message, not
    // queued, and the tile's state is left as it was.
    if (m_issueDownloads->isBusy()) {
        qWarning() << "DashboardController::downloadIssue() Will not download " << issueCode;
        showInformationBox(tr("Alert"), tr("Please wait until the current download is complete"));
        return;
    }
    IssueDownloadManager *manager = m_issueDownloads;
    // Queued, so this slot returns without waiting for the download to start. The manager is also
    // the context object: if it is destroyed first, the call is dropped. The code is captured by
    // value because the reference may be gone by then.
    QMetaObject::invokeMethod(
        manager, [manager, issueCode]() { manager->downloadIssue(issueCode); }, Qt::QueuedConnection);
    // Shown at once, before the manager has reported anything, so the click has a visible effect.
    m_window->setBookInfoState(issueCode, BookThumb::WAITING);
    m_window->setProgressBarIndeterminate(issueCode);
}

void DashboardController::downloadNewRelease(const QString &issueCode)
{
    if (!m_issueDownloads)
        return;
    if (m_issueDownloads->isBusy()) {
        // Refused as any other download: the installed release stays.
        downloadIssue(issueCode);
        return;
    }
    // Removal comes after the busy check because the old release cannot be brought back from here
    // if the new download is turned down.
    BookThumb::removeIssueFromDisk(issueCode);
    downloadIssue(issueCode);
}

void DashboardController::issueDownloadProgress(const QString &id, qlonglong currentSize, qlonglong totalSize)
{
    // The state is sent with every report because no separate signal announces the start: the
    // first progress report is what takes the tile from WAITING to DOWNLOADING.
    m_window->setBookInfoState(id, BookThumb::DOWNLOADING);
    m_window->setProgressBar(id, currentSize, totalSize);
}

void DashboardController::issueUnzipping(const QString &issueCode)
{
    m_window->setBookInfoState(issueCode, BookThumb::UNPACKING);
}

void DashboardController::issueDownloaded(const QString &issueCode)
{
    m_window->setBookInfoState(issueCode, BookThumb::DOWNLOADED);
    // Rebuilds both shelves with the issue now installed; false keeps the user on the current
    // page.
    reloadDashboardBookList(false);
}

void DashboardController::issueDownloadFailed(const QString &id)
{
    // Set for cancelled and failed downloads alike, so the tile offers the download again in both
    // cases.
    m_window->setBookInfoState(id, BookThumb::NOT_DOWNLOADED);
    // A download the user cancelled is no failure to tell about.
    if (id == m_cancelling)
        return;
    showInformationBox(tr("Download non riuscito"), tr("Non è stato possibile scaricare il libro. Riprova più tardi."));
}

void DashboardController::cancelDownloadSlot(const QString &issueCode)
{
    if (!m_issueDownloads)
        return;
    // The downloader announces the cancelled issue as failed within this call.
    m_cancelling = issueCode;
    m_issueDownloads->cancelDownload(issueCode);
    // Cleared at once, so the silence covers this cancellation only: if the same issue is
    // downloaded again later and fails, its code no longer matches and the user is told.
    m_cancelling.clear();
}
