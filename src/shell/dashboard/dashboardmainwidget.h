#pragma once

#include "accounts/notification.h"
#include "epub/epubinfo.h"
#include "shell/archive/archivefilter.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/bookthumb.h"
#include "usercontents/synchronizable.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class ArchiveController;
class CheckSoftwareUpdatesManager;
class CheckSoftwareUpdatesPopup;
class FeatureButton;
class FilterWidget;
class InfoWidget;
class MainBar;
class NoteWidget;
class NotebookController;
class QStackedLayout;
class SyncPopup;
class TestCatalogRequestPopup;
class TransparentWidget;
class WebCatalog;

// The dashboard screen: the main bar on the left, and on the right a page
// stack with the user's shelf, the preview shelf, the web area and the
// archive. Popups (information, EPUB, archive item, filter, sync status,
// test catalogue) open over one translucent overlay. The window holds no
// business logic: it relays the user's actions as signals to its
// controller, which fills the shelves and pushes states and progress in.
class DashboardMainWidget : public QWidget
{
    Q_OBJECT
public:
    // Pages of the stack.
    enum Page { DashPage = 0, BooksPage = 1, WebPage = 2, ArchivePage = 3 };

    explicit DashboardMainWidget(QWidget *parent = nullptr);
    // Starts decoding the images of the dashboard's first drawing (its
    // backgrounds and its bar's icons) on a worker, as soon as the start
    // knows it will show the dashboard.
    static void prepareImages();
    // Makes those images ready where the dashboard then finds them (taking
    // what prepareImages decoded, waiting for it if need be); run while the
    // start waits for the server.
    static void preloadImages();
    // The book tiles' shadow, made ahead at the scale dpr for the first paint.
    static void prepareTileShadow(qreal dpr);
    ~DashboardMainWidget() override;

    void addIssueToDash(const QString &issueCode, const QString &title, const QString &authors,
                        const QString &thumbnailPath, BookThumb::State state);
    void addIssueToBooks(const QString &issueCode, const QString &title, const QString &authors,
                         const QString &thumbnailPath, BookThumb::State state);
    void addStretchToDashGrid();
    void addStretchToBooksGrid();
    void clearGrids();
    void updateIssueThumb(const QString &issueCode);
    void updateBooksIssueThumb(const QString &issueCode);
    void setEPubProgressBar(const QString &id, qlonglong value, qlonglong maxValue);
    void setEPubProgressBarIndeterminate(const QString &id);
    void showTransparentWidget();
    void hideTransparentWidget();
    void showTestCatalogRequestPopup();
    void showInfoWidget(const QString &path);
    void showSoftwareUpdatePopup();
    void setArchiveController(ArchiveController *controller);
    void setNotifications(const QList<Notification> &notifications);
    void showBookInfo(const QString &issueCode, const QString &label, const QString &cover);
    QSize getSize() const;
    QPoint getPosition() const;

    // Children, for the controller's tests and for tests.
    MainBar *mainBar() const { return m_mainBar; }
    BookGridWidget *dashGrid() const { return m_dashGrid; }
    BookGridWidget *booksGrid() const { return m_booksGrid; }
    // Made on first use (or shortly after the dashboard is built).
    QWidget *webPage() const;
    WebCatalog *webCatalog() const;
    QStackedLayout *pageStack() const { return m_pages; }
    int currentPage() const;
    BookGridWidget *shownGrid() const;
    TransparentWidget *overlay() const { return m_overlay; }
    InfoWidget *infoWidget() const;
    // Made on first use.
    SyncPopup *syncPopup() const;
    EPubInfo *ePubInfo() const { return m_ePubInfo; }
    NoteWidget *noteWidget() const { return m_noteWidget; }
    FilterWidget *filterWidget() const { return m_filterWidget; }
    TestCatalogRequestPopup *testCatalogRequestPopup() const { return m_testCatalogPopup; }
    bool isSyncing() const { return m_syncing; }
    CheckSoftwareUpdatesPopup *softwareUpdatePopup() const { return m_updatePopup; }

signals:
    void sizeChange(QSize s);
    void positionChange(QPoint p);
    void gravoClicked(QString issueCode);
    void readIssue(QString issueCode);
    void downloadIssue(QString issueCode);
    void replaceWithNewRelease(QString issueCode);
    void downloadEPub(QVariantMap info);
    void cancelEPubDownload(QString id);
    void openDashboardPopup(QString buttonId);
    void downloadCatalog(bool forceDownload, bool switchCatalog);
    void reloadDashboardBookList();
    void reloadDashboardBookList(QStringList issueCodes);
    void cancelDownload(QString issueCode);
    void reloadIssues(bool goToBooks);
    void openArchive();
    void tabContentsLoaded_sig();
    void tabContentsDownload_sig();
    void markNotificationAsRead(int id);
    void resetNotificationsCount();
    void deleteItem(QString syncId);
    void downloadNotificationAttachment(QString url);
    void openQuizora(QString url);
    void trackShowDashboard();
    void trackSummaryOpen(QString p_issue_title);
    void trackIssueDownload(QString p_issue_title);
    void trackIssueDeletion(QString p_issue_title);
    void ePubClicked(QVariantMap info);
    void readEPub(QString id);
    void vitrinSuggestionReady(QVariantList p_items);
    void vitrinSearchReady(QVariantList p_items);

public slots:
    void setBookInfoState(const QString &issueCode, BookThumb::State state);
    void hideInfoWidget();
    void showEPubInfo(const QVariantMap &p_data);
    void setEPubInfoState(const QString &p_id, EPubInfo::State p_state);
    void hideEPubInfo();
    void hideTestCatalogRequestPopup(bool hideTransparentWidget);
    void setProgressBar(const QString &issueCode, qlonglong value, qlonglong maxValue);
    void setProgressBarIndeterminate(const QString &issueCode);
    void closeApplication();
    void showEPubs(const QVariantList &p_contents);
    void showEPubsFromDb();
    void startCheckSoftwareUpdate(bool isStartupRequest);
    void showArchive();
    void showDashboard(const QString &buttonId = QStringLiteral("dash"));
    void showCatalog();
    void showArchiveItem(Synchronizable *p_item, bool p_from_notebook = false);
    void deleteItemSlot(const QString &p_sync_id);
    void showNotifications();
    void notificationsCount(int p_count);

private slots:
    void showSyncPopup();
    void hideSyncPopup();
    void setSyncingState();
    void setSyncedState();
    void setNotSyncedState();
    void openDashboardFeature(const QString &url);
    void showUpdateErrorFeedback();
    void showUpdateResponseFeedback(bool isUpToDate, bool isCriticalUpdate, const QString &upgradeUrl);
    void hideSoftwareUpdatePopup();
    void hideNoteWidget();
    void showFilterWidget(ArchiveFilter filter);
    void hideFilterWidget();
    void setArchiveFilter(ArchiveFilter filter);
    void readEPubSlot(const QString &p_id);
    void showAgorix();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The web area built a moment after the dashboard is shown (see the source).
    void startWebAreaSoon();
    BookGridWidget *buildGrid();
    // The web area and the sync popup are made when first needed: most runs
    // never open them, and making them is a good part of the start.
    WebCatalog *ensureWebCatalog();
    WebCatalog *placeWebCatalog();
    // The controller's archive page among the pages, made if need be.
    void placeArchivePage(ArchiveController *controller);
    SyncPopup *ensureSyncPopup();
    InfoWidget *ensureInfoWidget();
    void updatePopupsGeometry();
    void removeOverlay();
    template <typename Popup>
    void dropPopup(Popup *&popup);

    MainBar *m_mainBar = nullptr;
    BookGridWidget *m_dashGrid = nullptr;
    BookGridWidget *m_booksGrid = nullptr;
    WebCatalog *m_webPage = nullptr;
    QStackedLayout *m_pages = nullptr;

    InfoWidget *m_infoWidget = nullptr;
    SyncPopup *m_syncPopup = nullptr;
    EPubInfo *m_ePubInfo = nullptr;
    NoteWidget *m_noteWidget = nullptr;
    FilterWidget *m_filterWidget = nullptr;
    TestCatalogRequestPopup *m_testCatalogPopup = nullptr;
    TransparentWidget *m_overlay = nullptr;
    CheckSoftwareUpdatesPopup *m_updatePopup = nullptr;
    CheckSoftwareUpdatesManager *m_updateManager = nullptr; // lives for the run

    ArchiveController *m_archiveController = nullptr;
    NotebookController *m_notebookController = nullptr;
    FeatureButton *m_featureButton = nullptr;
    QList<BookInfo *> m_bookInfos;
    bool m_syncing = false;
    bool m_shownOnce = false;
    bool m_webAreaWaiting = false;
};
