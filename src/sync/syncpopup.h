#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;

// The dashboard's panel of the synchronisation state: synced, running or
// not synced, with a button to start or interrupt a run and a close button.
class SyncPopup : public QWidget
{
    Q_OBJECT
public:
    explicit SyncPopup(QWidget *parent = nullptr);

    void setSyncedStateWidget();
    void setSyncingStateWidget();
    void setNotSyncedStateWidget();

    QWidget *syncedPage() const { return syncedStateWidget; }
    QWidget *syncingPage() const { return syncingStateWidget; }
    QWidget *notSyncedPage() const { return notSyncedStateWidget; }
    QWidget *currentPage() const;
    // The line of the not-synced page that tells that the last run failed
    // and when it is tried again; hidden when the last run did not fail.
    QLabel *failureLabel() const { return failureLine; }

signals:
    void closePopup();
    void startSync();
    void stopSync();

private:
    void initSyncedStateWidget();
    void initNotSyncedStateWidget();
    void initSyncingStateWidget();
    void initStackedLayout();

    QWidget *syncedStateWidget = nullptr;
    QWidget *syncingStateWidget = nullptr;
    QWidget *notSyncedStateWidget = nullptr;
    QStackedLayout *stackedLayout = nullptr;
    QLabel *failureLine = nullptr;
};
