#include "shell/dashboard/dashboardmainwidget.h"

#include "accounts/infowidget.h"
#include "accounts/sso.h"
#include "epub/tabcontentsdbmanager.h"
#include "foundation/iconpaths.h"
#include "shell/archive/archivecontroller.h"
#include "shell/archive/archivemainwidget.h"
#include "shell/dashboard/bookthumb.h"
#include "shell/dashboard/dashboardimages.h"
#include "shell/dashboard/featurebutton.h"
#include "shell/dashboard/mainbar.h"
#include "shell/dashboard/tileshadow.h"
#include "shell/dashboard/webcatalog.h"
#include "shell/update/checksoftwareupdatesmanager.h"
#include "sync/sync.h"
#include "sync/syncpopup.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QPixmap>
#include <QStackedLayout>
#include <QStyleOption>
#include <QTimer>
#include <QUrl>

namespace {

// How long after the dashboard is built its web area is made.
const int kWebAreaDelayMs = 1000;

} // namespace

namespace {

// The pictures the dashboard's first paint draws itself with.
QStringList firstPaintImages()
{
    return {DashboardImages::shelfBackgroundPath(),
            DashboardImages::barBackgroundPath(),
            QStringLiteral(":/icons/icons/dashboard_mainbar/unknown_user_big.png"),
            IconPaths::getMainBarDashboardIcon(),
            IconPaths::getMainBarDashboardActiveIcon(),
            IconPaths::getMainBarBooksIcon(),
            IconPaths::getMainBarBooksActiveIcon(),
            IconPaths::getMainBarArchiveIcon(),
            IconPaths::getMainBarArchiveActiveIcon(),
            IconPaths::getMainBarAgorixIcon(),
            IconPaths::getMainBarAgorixActiveIcon(),
            IconPaths::getMainBarUpdateCatalogIcon(),
            IconPaths::getMainBarLogoutIcon(),
            IconPaths::getMainBarSettingsIcon(),
            IconPaths::getMainBarCreditsIcon(),
            BookThumb::newReleaseIconPath()};
}

} // namespace

void DashboardMainWidget::prepareImages() { DashboardImages::prepare(firstPaintImages()); }

void DashboardMainWidget::preloadImages() { DashboardImages::preload(firstPaintImages()); }

void DashboardMainWidget::prepareTileShadow(qreal dpr) { BookGridWidget::prepareTileShadow(dpr); }

DashboardMainWidget::DashboardMainWidget(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(800, 600);

    // The bar and the grids are made inside the dashboard: a widget moved
    // into another later takes its styles anew, with all its children.
    m_mainBar = new MainBar(this);
    m_mainBar->setObjectName(QStringLiteral("mainBar"));
    // The bar paints each of its pixels (its colour, then its picture): what
    // lies beneath it (the window's background) is not drawn first.
    m_mainBar->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_mainBar, &MainBar::openDashboardPopup, this, &DashboardMainWidget::openDashboardPopup);
    connect(m_mainBar, &MainBar::openSyncPopup, this, &DashboardMainWidget::showSyncPopup);
    connect(m_mainBar, &MainBar::showNotifications, this, &DashboardMainWidget::showNotifications);
    connect(m_mainBar, &MainBar::openArchive, this, &DashboardMainWidget::showArchive);
    connect(m_mainBar, &MainBar::openAgorix, this, &DashboardMainWidget::showAgorix);
    connect(m_mainBar, &MainBar::openCatalog, this, &DashboardMainWidget::showCatalog);
    connect(m_mainBar, &MainBar::openDashboard, this, [this](const QString &id) { showDashboard(id); });

    m_dashGrid = buildGrid();
    connect(m_dashGrid, &BookGridWidget::reloadIssues, this, &DashboardMainWidget::reloadIssues);
    m_booksGrid = buildGrid();

    // The page stack is in its place before it takes the pages: a stack
    // without a widget shows its first page as a window of its own.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    setLayout(row);
    row->addWidget(m_mainBar);
    m_pages = new QStackedLayout;
    m_pages->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_pages);
    m_pages->addWidget(m_dashGrid);
    m_pages->addWidget(m_booksGrid);

    connect(Sync::getInstance(), &Sync::synced, this, &DashboardMainWidget::setSyncedState);
    connect(Sync::getInstance(), &Sync::notSynced, this, &DashboardMainWidget::setNotSyncedState);
}

InfoWidget *DashboardMainWidget::ensureInfoWidget()
{
    // Made when first shown or given the notifications: the dashboard's
    // first paint does not show it.
    if (!m_infoWidget) {
        m_infoWidget = new InfoWidget(this);
        connect(m_infoWidget, &InfoWidget::closeButtonClicked, this, &DashboardMainWidget::hideInfoWidget);
        connect(m_infoWidget, &InfoWidget::markNotificationAsRead, this, &DashboardMainWidget::markNotificationAsRead);
        connect(m_infoWidget, &InfoWidget::resetNotificationsCount, this,
                &DashboardMainWidget::resetNotificationsCount);
        connect(m_infoWidget, &InfoWidget::downloadNotificationAttachment, this,
                &DashboardMainWidget::downloadNotificationAttachment);
        connect(m_infoWidget, &InfoWidget::openQuizora, this, &DashboardMainWidget::openQuizora);
        m_infoWidget->hide();
    }
    return m_infoWidget;
}

InfoWidget *DashboardMainWidget::infoWidget() const
{
    return const_cast<DashboardMainWidget *>(this)->ensureInfoWidget();
}

void DashboardMainWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    DashboardImages::prepare({DashboardImages::barBackgroundPath(), DashboardImages::shelfBackgroundPath()});
    if (m_shownOnce) {
        startWebAreaSoon();
        return;
    }
    m_shownOnce = true;
    // The web area's page starts loading once the dashboard has been drawn,
    // so that it is ready when the user turns to it; the check for a newer
    // program goes out then too (its answer shows only a newer version).
    QTimer::singleShot(kWebAreaDelayMs, this, [this] { startCheckSoftwareUpdate(true); });
    startWebAreaSoon();
}

void DashboardMainWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden for another screen (a book read), not with its window: the
    // pictures it draws with go until it paints again.
    if (event->spontaneous())
        return;
    DashboardImages::release();
    TileShadow::releaseImage();
}

void DashboardMainWidget::startWebAreaSoon()
{
    if (m_webPage || m_webAreaWaiting)
        return;
    m_webAreaWaiting = true;
    // Built while the dashboard is on screen: a book opened before the
    // second is up is read without the web engine, which is loaded when the
    // dashboard shows again.
    QTimer::singleShot(kWebAreaDelayMs, this, [this] {
        m_webAreaWaiting = false;
        if (isVisible())
            ensureWebCatalog();
    });
}

WebCatalog *DashboardMainWidget::ensureWebCatalog()
{
    if (!m_webPage) {
        m_webPage = new WebCatalog;
        m_webPage->setObjectName(QStringLiteral("webCatalog"));
        // A hidden child until it takes its place among the pages.
        m_webPage->setParent(this);
        m_webPage->hide();
        m_webPage->loadAgorixPage();
    }
    return m_webPage;
}

WebCatalog *DashboardMainWidget::placeWebCatalog()
{
    // Into the pages only when asked for: a new page in the stack lays the
    // dashboard out again, which the user would see drawn anew.
    WebCatalog *web = ensureWebCatalog();
    if (m_pages->indexOf(web) < 0)
        m_pages->insertWidget(WebPage, web);
    return web;
}

WebCatalog *DashboardMainWidget::webCatalog() const
{
    return const_cast<DashboardMainWidget *>(this)->placeWebCatalog();
}

SyncPopup *DashboardMainWidget::ensureSyncPopup()
{
    if (!m_syncPopup) {
        m_syncPopup = new SyncPopup(this);
        connect(m_syncPopup, &SyncPopup::closePopup, this, &DashboardMainWidget::hideSyncPopup);
        connect(m_syncPopup, &SyncPopup::startSync, this, &DashboardMainWidget::setSyncingState);
        connect(m_syncPopup, &SyncPopup::stopSync, this, &DashboardMainWidget::setNotSyncedState);
        m_syncPopup->hide();
    }
    return m_syncPopup;
}

SyncPopup *DashboardMainWidget::syncPopup() const { return const_cast<DashboardMainWidget *>(this)->ensureSyncPopup(); }

DashboardMainWidget::~DashboardMainWidget()
{
    qDeleteAll(m_bookInfos);
    m_bookInfos.clear();
    delete m_updateManager;
}

BookGridWidget *DashboardMainWidget::buildGrid()
{
    auto *grid = new BookGridWidget(this);
    grid->setObjectName(QStringLiteral("bookGrid"));
    // Its background, then its picture: every pixel of its own (see the bar's).
    grid->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(grid, &BookGridWidget::readIssue, this, &DashboardMainWidget::readIssue);
    connect(grid, &BookGridWidget::downloadIssue, this, &DashboardMainWidget::downloadIssue);
    connect(grid, &BookGridWidget::replaceWithNewRelease, this, &DashboardMainWidget::replaceWithNewRelease);
    connect(grid, &BookGridWidget::cancelDownload, this, &DashboardMainWidget::cancelDownload);
    return grid;
}

void DashboardMainWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DashboardMainWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePopupsGeometry();
}

// ---- shelves ----

namespace {

BookInfo makeInfo(const QString &issueCode, const QString &title, const QString &authors, const QString &thumbnailPath,
                  BookThumb::State state)
{
    BookInfo info;
    info.issueCode = issueCode;
    info.thumbnailPath = thumbnailPath;
    info.title = title;
    info.authors = authors;
    info.state = state;
    return info;
}

} // namespace

void DashboardMainWidget::addIssueToDash(const QString &issueCode, const QString &title, const QString &authors,
                                         const QString &thumbnailPath, BookThumb::State state)
{
    m_dashGrid->addBook(makeInfo(issueCode, title, authors, thumbnailPath, state));
}

void DashboardMainWidget::addIssueToBooks(const QString &issueCode, const QString &title, const QString &authors,
                                          const QString &thumbnailPath, BookThumb::State state)
{
    m_booksGrid->addBook(makeInfo(issueCode, title, authors, thumbnailPath, state));
}

void DashboardMainWidget::addStretchToDashGrid() { m_dashGrid->addStretch(); }

void DashboardMainWidget::addStretchToBooksGrid() { m_booksGrid->addStretch(); }

void DashboardMainWidget::clearGrids()
{
    m_dashGrid->clear();
    m_booksGrid->clear();
}

void DashboardMainWidget::updateIssueThumb(const QString &issueCode) { m_dashGrid->updateIssueThumb(issueCode); }

void DashboardMainWidget::updateBooksIssueThumb(const QString &issueCode) { m_booksGrid->updateIssueThumb(issueCode); }

int DashboardMainWidget::currentPage() const { return m_pages->currentIndex(); }

BookGridWidget *DashboardMainWidget::shownGrid() const
{
    QWidget *shown = m_pages->currentWidget();
    if (shown == m_dashGrid)
        return m_dashGrid;
    if (shown == m_booksGrid)
        return m_booksGrid;
    return nullptr;
}

void DashboardMainWidget::setBookInfoState(const QString &issueCode, BookThumb::State state)
{
    if (BookGridWidget *grid = shownGrid())
        grid->setBookInfoState(issueCode, state);
}

namespace {

// value out of maxValue as millionths, in 64 bits, truncated toward zero.
int millionths(qlonglong value, qlonglong maxValue) { return int(qint64(value) * qint64(1000000) / qint64(maxValue)); }

} // namespace

void DashboardMainWidget::setProgressBar(const QString &issueCode, qlonglong value, qlonglong maxValue)
{
    if (maxValue <= 0)
        return;
    if (BookGridWidget *grid = shownGrid())
        grid->setProgressBar(issueCode, millionths(value, maxValue), 1000000);
}

void DashboardMainWidget::setProgressBarIndeterminate(const QString &)
{
    // The tile shows its own busy bar while waiting and unpacking.
}

void DashboardMainWidget::setEPubProgressBar(const QString &id, qlonglong value, qlonglong maxValue)
{
    if (maxValue > 0 && m_ePubInfo && m_ePubInfo->isVisible())
        m_ePubInfo->setProgressBar(id, millionths(value, maxValue), 1000000);
}

void DashboardMainWidget::setEPubProgressBarIndeterminate(const QString &id)
{
    if (m_ePubInfo && m_ePubInfo->isVisible())
        m_ePubInfo->setProgressBarIndeterminate(id);
}

void DashboardMainWidget::setEPubInfoState(const QString &p_id, EPubInfo::State p_state)
{
    if (m_ePubInfo)
        m_ePubInfo->setState(p_id, p_state);
}

// ---- pages ----

void DashboardMainWidget::showDashboard(const QString &buttonId)
{
    if (buttonId == QLatin1String("dash"))
        m_pages->setCurrentWidget(m_dashGrid);
    else if (buttonId == QLatin1String("books"))
        m_pages->setCurrentWidget(m_booksGrid);
    m_mainBar->deselectAllButtons();
    m_mainBar->setButtonSelected(buttonId, true);
}

void DashboardMainWidget::showCatalog() { showDashboard(QStringLiteral("dash")); }

QWidget *DashboardMainWidget::webPage() const { return webCatalog(); }

void DashboardMainWidget::showAgorix()
{
    m_pages->setCurrentWidget(placeWebCatalog());
    m_webPage->loadRedirectPage();
    m_mainBar->setAgorixButtonSelected(true);
}

void DashboardMainWidget::showArchive()
{
    if (!m_archiveController)
        return;
    m_archiveController->resetFilter();
    m_archiveController->resetOrder();
    m_archiveController->quitSelectionMode();
    m_archiveController->loadArchiveContents();
    // The pages keep their places: the web area before the archive.
    placeWebCatalog();
    placeArchivePage(m_archiveController);
    if (QWidget *page = m_archiveController->getMainWidget())
        m_pages->setCurrentWidget(page);
}

void DashboardMainWidget::placeArchivePage(ArchiveController *controller)
{
    QWidget *page = controller->getMainWidget();
    if (page && m_pages->indexOf(page) < 0)
        m_pages->addWidget(page);
}

void DashboardMainWidget::setArchiveController(ArchiveController *controller)
{
    if (!controller)
        return;
    if (!m_archiveController) {
        m_archiveController = controller;
        connect(Sync::getInstance(), &Sync::synced, controller, &ArchiveController::loadArchiveContents);
        connect(controller, &ArchiveController::showFilterWidget, this, &DashboardMainWidget::showFilterWidget);
    }
    // Its page takes its place when the archive is first shown, or now when
    // made already, after the web area, made or not yet (it takes its place
    // before this page).
    if (controller->hasMainWidget())
        placeArchivePage(controller);
}

// ---- other slots ----

void DashboardMainWidget::setNotifications(const QList<Notification> &notifications)
{
    ensureInfoWidget()->setNotifications(notifications);
}

void DashboardMainWidget::notificationsCount(int p_count)
{
    if (m_featureButton)
        m_featureButton->setNotificationsCount(p_count);
}

void DashboardMainWidget::showEPubs(const QVariantList &) { TabContentsDbManager::getInstance()->deleteAllEPubs(); }

void DashboardMainWidget::showEPubsFromDb() {}

void DashboardMainWidget::openDashboardFeature(const QString &url)
{
    QDesktopServices::openUrl(QUrl(SSO::getInstance()->buildCookieTokenUrl(url), QUrl::TolerantMode));
}

void DashboardMainWidget::closeApplication() { QCoreApplication::quit(); }

void DashboardMainWidget::showBookInfo(const QString &issueCode, const QString &label, const QString &cover)
{
    QVariantMap record;
    record.insert(QStringLiteral("issue_code"), issueCode);
    record.insert(QStringLiteral("label"), label);
    record.insert(QStringLiteral("cover"), cover);
    Q_UNUSED(record)
}

QSize DashboardMainWidget::getSize() const { return size(); }

QPoint DashboardMainWidget::getPosition() const { return pos(); }
