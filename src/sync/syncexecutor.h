#pragma once

#include "sync/syncaction.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class Bookmark;
class Marker;
class Note;
class QNetworkAccessManager;
class QNetworkReply;
class Synchronizable;
class SyncOverlayText;

// Works the actions of a synchronisation run one after the other, one
// request to the class-management server per step, and records each outcome
// on its action. `finished` carries the whole list after the last action.
// GUI thread only.
class SyncExecutor : public QObject
{
    Q_OBJECT
public:
    explicit SyncExecutor(QObject *parent = nullptr);
    ~SyncExecutor() override;

    // Takes the list for the next run; refused while a run is in progress.
    void load(QList<SyncAction *> actions);
    // Chooses and starts the action at the current index, or ends the run.
    void next(bool p_start);
    // Abandons the run.
    void stop();
    // Lets go of every action pointer (the actions are about to be deleted);
    // a late answer to an earlier request is then dropped.
    void releaseActions();
    bool isRunning() const { return m_running; }

    SyncAction *currentAction() const { return m_current_action; }
    int currentStep() const { return m_current_step; }
    int currentIndex() const { return m_current_index; }
    bool isFinished() const { return m_finished; }
    QList<SyncAction *> loadedActions() const { return m_actions; }
    QNetworkAccessManager *networkManager() const { return m_network_manager; }

    // JSON resource descriptors of the contents that travel without files.
    QVariantMap createNoteDescriptor(Note *item);
    QVariantMap createBookmarkDescriptor(Bookmark *item);
    QVariantMap createMarkerDescriptor(Marker *item);
    QVariantMap createOverlayTextDescriptor(SyncOverlayText *item);
    // "alpha,red,green,blue" to "#aarrggbb"; "#000000" unless four parts.
    static QString argbToHexColor(const QString &color);

    // What the answer to one step says, read without side effects.
    struct StepAnswer {
        bool ok = false;        // "Result" is "OK"
        bool notExists = false; // "ErrorCodes" names "NotExists"
        QVariantMap metadata;
        uint updated = 0; // the metadata's "Updated", as parseServerDate reads it
    };
    static StepAnswer parseStepAnswer(const QByteArray &body);

    // Builds the resource zip of a content with files in the archive folder;
    // returns its path, empty on failure.
    QString createResourceZip(Synchronizable *item);

signals:
    void finished(QList<SyncAction *> actions);
    void actionFinished(SyncAction *action);

private slots:
    void actionFinishedSlot(SyncAction *action);
    void requestComplete(QNetworkReply *p_reply);

private:
    void startAction();
    void sendCreate();
    void sendUpdate();
    void sendConfirm();
    void sendDownload();
    void sendDelete();
    // Request body of a send or update; false when it cannot be built.
    bool buildBody(QByteArray *body, QString *contentType);
    QString resourcePath(const QString &pathTemplate) const;
    void send(const QByteArray &verb, const QString &path, const QByteArray &body = QByteArray(),
              const QString &contentType = QString());
    void failCurrent();

    bool m_running = false;
    QList<SyncAction *> m_actions;
    SyncAction *m_current_action = nullptr;
    QNetworkAccessManager *m_network_manager = nullptr;
    int m_current_step = SYNC_ACTION_STEP_NONE;
    int m_current_index = 0;
    bool m_finished = true;
    QNetworkReply *m_reply = nullptr;
    QString m_sent_zip;
};
