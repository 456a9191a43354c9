#pragma once

#include <QWidget>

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
};
