#pragma once

#include "accounts/notification.h"
#include "shell/dashboard/bookthumb.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ArchiveController;
class DashboardMainWidget;
class EPubDownloadManager;
class IssueDownloadManager;
class Note;
class QMainWindow;
class ScreenCapture;
class Synchronizable;
class TabsContentsDownloadManager;

// The logic behind the dashboard window: it builds the two shelves from the
// catalogue and the user's purchases, starts issue downloads (one at a
// time) and mirrors the issue downloader's progress on the tiles by issue
// code, refreshes the catalogue on request and relays the dashboard's
// requests to the master controller. It owns the window, the archive
// controller and the EPUB and tab-contents downloaders.
class DashboardController : public QObject
{
    Q_OBJECT
public:
    // For whom the dashboard is made: the logged-in user, or nobody yet (it
    // is made while the stored login is being checked; nothing of a user is
    // read until startForUser).
    enum class MadeFor { User, LoginPending };

    explicit DashboardController(QObject *parent = nullptr, MadeFor madeFor = MadeFor::User);
    ~DashboardController() override;

    void setIssueDownloadManager(IssueDownloadManager *manager);
    void setMainWindow(QMainWindow *window);
    DashboardMainWidget *getMainWidget() const { return m_window; }
    ArchiveController *getArchiveController() const { return m_archive; }
    EPubDownloadManager *getEPubDownloadManager() const { return m_ePubDownloads; }

    void updateIssueThumb(const QString &issueCode);
    void init();
    // Once the login is answered, for a dashboard made before: the user's
    // name, archive and usage tracking. Does nothing the second time.
    void startForUser();
    void trackShowDashboard();
    void hidePopupOverlay();
    void createPopupOverlay();
    bool isDashboardSyncing() const;
    void loadGravos();

signals:
    void readIssue(QString issueCode);
    void downloadCatalog(bool forceDownload, bool switchCatalog);
    void restartApplication();
    void markNotificationAsRead(int id);
    void resetNotificationsCount();
    void downloadNotificationAttachment(QString url);
    void openQuizora(QString url);
    void notificationsCount(int count);
    void archiveContentsUpdated();
    void trackShowBookInfo(QString p_title);
    void readEPub(QString id);
    void SKUsAvailable();
    void reloadIssues(bool goToBooks);

public slots:
    void reloadDashboardBookList(bool p_go_books = false);
    void downloadTabsContents();
    void downloadIssue(const QString &issueCode);
    // The installed release is removed once the new one's download is
    // accepted, never when it is refused.
    void downloadNewRelease(const QString &issueCode);
    void issueDownloaded(const QString &issueCode);
    void issueDownloadFailed(const QString &id);
    void issueDownloadProgress(const QString &id, qlonglong currentSize, qlonglong totalSize);
    void issueUnzipping(const QString &issueCode);
    void cancelDownloadSlot(const QString &issueCode);
    void updateCatalog();

    // Bottom buttons, features, logout, notifications, archive items and the
    // EPUB panel (dashboardcontroller_popups.cpp).
    void openDashboardPopup(const QString &buttonId);
    void loggedOutSlot(bool loggedIn);
    void newNotifications(const QList<Notification> &p_notifications);
    void showNote(Synchronizable *p_note, bool p_from_notebook);
    void shareNote(Note *p_note);
    void showScreenCapture(Synchronizable *p_screen, bool p_from_notebook);
    void shareScreenCapture(ScreenCapture *p_screen);
    void ePubClicked(QVariantMap p_data);
    void downloadEPub(const QVariantMap &p_data);
    void ePubDownloaded(const QString &p_id);
    void ePubDownloading(const QString &p_id, qlonglong p_current_size, qlonglong p_total_size);
    void ePubUnzipping(const QString &p_id);
    void ePubCancelDownload(const QString &p_id);
    void ePubDownloadFailed(const QString &p_id);

private:
    void addIssues(const QStringList &codes, bool free);
    BookThumb::State stateOf(const QString &issueCode) const;

    ArchiveController *m_archive = nullptr;
    DashboardMainWidget *m_window = nullptr;
    IssueDownloadManager *m_issueDownloads = nullptr;
    QString m_cancelling; // the issue whose download the user is cancelling
    QMainWindow *m_mainWindow = nullptr;
    TabsContentsDownloadManager *m_tabsDownloads = nullptr;
    EPubDownloadManager *m_ePubDownloads = nullptr;
    QList<QMetaObject::Connection> m_catalogReloads;
    bool m_userStarted = false;
};
