#pragma once

#include "foundation/syncrestype.h"
#include "sync/syncaction.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class Synchronizable;
class SyncExecutor;
class SyncPostprocessor;

// The class-management synchronisation service: sync ids for new contents,
// whether an item is on the server, the synchronisation state shown by the
// dashboard, the resource-list check every minute and the runs that follow
// it (executor, then post-processor), sharing and notification attachments.
// GUI thread only, except `generateSyncId`, which any thread may call.
class Sync : public QObject
{
    Q_OBJECT
public:
    static Sync *getInstance();
    static void destroy();

    // A new sync id; the same as `UserContentWriter::generateSyncId`.
    static QString generateSyncId();

    // Whether the item of this sync id has a server resource id in the
    // archive; false while the login state is not known yet.
    bool isItemOnServer(const QString &syncId);

    bool isSynced() const;
    // Whether the last run ended as failed, and when the minute check will
    // try it again; kept for the status panel, also across a new instance.
    static bool lastRunFailed();
    static QDateTime nextTryTime();
    // A list request, a run or a post-processing is under way.
    bool isBusy() const;

    void startSync();
    void stopSync();

    // While held, the resource-list checks wait, the first one at least:
    // a program that starts with a stored login holds them until its window
    // has first been drawn, so that the answer and the run it starts are not
    // worked through while the window waits for its first paint. A check
    // asked for meanwhile runs once they are released, as soon as control
    // is back in the event loop.
    static void holdChecks();
    static void releaseChecks();
    static bool checksHeld();

    // Updates the state from a list of actions; a non-empty list goes to the
    // executor.
    void loadActions(const QList<SyncAction *> &actions);
    // The end of a list answer or of a queued download: starts the executor
    // for a run the user asked for, else ends the busy state.
    void finishRequest();

    // A send (update false) or update action for a local content, given its
    // archive row; null when the content cannot be sent.
    SyncAction *createSendOrUpdateAction(const QString &syncId, const QVariantMap &contentsRow, bool update);
    // Compares the server's entries with the archive and appends the actions
    // to the run's list; returns a copy of that list.
    QList<SyncAction *> buildActions(QVariantList serverEntries);

    // What a resource-list answer says, read without side effects.
    struct ListAnswer {
        enum Result { Invalid, Refused, Accepted };
        Result result = Invalid;
        QVariantList entries; // "Metadatas" of an accepted list
        QString errorCodes;   // "ErrorCodes" of a refused one
        QVariantMap answer;   // the whole answer
    };
    static ListAnswer parseListAnswer(const QByteArray &body);

    // The pending notification download (owner's user id and sync id).
    QString pendingUserId() const;
    QString pendingSyncId() const;

    SyncExecutor *executor() const { return m_executor; }
    SyncPostprocessor *postprocessor() const { return m_postprocessor; }
    QList<SyncAction *> actions() const { return m_actions; }
    QWidget *shareWindow() const { return m_webview.data(); }

    // The sharing page address of an item.
    static QUrl shareUrl(const Synchronizable *item);
    // The publisher's home page, where the sharing page ends.
    static QString homePageUrl();

signals:
    void syncing();
    void synced();
    void notSynced();
    void metadataListReceived(const QVariantList &p_list);
    // A run ended without completing: its list was refused, dropped, stalled
    // or unreadable, or one of its actions failed (the content stays as it
    // was, for the next run). Followed by notSynced(); synced() is not sent.
    void syncFailed();
    // A receiving action for the item of this owner and sync id was queued.
    void receiveActionQueued(const QString &userId, const QString &syncId);

public slots:
    void checkSync();
    void mustSync();
    void shareItem(Synchronizable *p_item);
    void downloadNotificationAttachment(const QString &p_url);

private slots:
    void requestComplete(QNetworkReply *p_reply);
    void postProcessorFinished(QList<SyncAction *> p_actions);
    void webviewStartedLoading(const QUrl &url);
    void handlePendingDownload();

private:
    Sync();
    ~Sync() override;

    bool isIdle() const;
    // Ends a user's run that could not complete.
    void failRun();
    // Records a failed run for the status panel; the next minute check tries
    // again.
    void noteFailure();
    void endRunSynced();
    void sendListRequest();
    void releaseActions();
    void deleteActions();

    SyncExecutor *m_executor = nullptr;
    SyncPostprocessor *m_postprocessor = nullptr;
    QNetworkAccessManager *m_network_manager = nullptr;
    QTimer *m_timer = nullptr;
    bool m_synced = true;
    QPointer<QWidget> m_webview;
    bool m_sync_started = false;
    bool m_busy = false;
    // The run stores what it received and the server's answers (its own
    // changes, which must not stop it or mark it unfinished).
    bool m_storingReceived = false;
    // A content changed while a run went on: marked not synchronised once
    // the run ends.
    bool m_changedDuringRun = false;
    QString m_pending_sync_id;
    QString m_pending_user_id;
    QList<SyncAction *> m_actions;
    // Actions of notification downloads, released with the run's actions.
    QList<SyncAction *> m_single_actions;
    // The list request in flight; answers of abandoned requests are dropped.
    QNetworkReply *m_list_reply = nullptr;
    // The last run failed: the next minute check runs it again.
    bool m_retry = false;
    // A check was asked for while the checks were held.
    bool m_checkWaiting = false;
    // Server time of each resource the current run receives, and resources
    // (sync id, server time) that arrived but could never be stored: they
    // stay pending and are not fetched again until the server has a newer
    // copy, so that they fail one run, not every run.
    QHash<QString, uint> m_receiveTimes;
    QHash<QString, uint> m_unstorable;
};
