#pragma once

#include "sync/syncaction.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QNetworkAccessManager;
class QNetworkReply;

// The last stage of a synchronisation run: downloads the contents of every
// receive action still waiting, stores them locally (zip packages and JSON
// descriptors) and hands the list on. GUI thread only.
class SyncPostprocessor : public QObject
{
    Q_OBJECT
public:
    explicit SyncPostprocessor(QObject *parent = nullptr);
    ~SyncPostprocessor() override;

    void stop();
    // Lets go of every action pointer (the actions are about to be deleted);
    // a late answer to an earlier download is then dropped.
    void releaseActions();
    bool isRunning() const { return m_running; }
    bool isFinished() const { return m_finished; }
    int currentStep() const { return m_current_step; }
    SyncAction *currentAction() const { return m_current_action; }
    QNetworkAccessManager *networkManager() const { return m_network_manager; }

    static QString resTypeName(int resType);
    static QString hexColorToRgb(const QString &color);
    QString pointsToString(const QVariantList &points);

    // Stores a downloaded resource of the given action (exposed for tests and
    // for callers that fetched the data themselves).
    bool storeResource(SyncAction *action, const QByteArray &data);
    // Whether the action's resource arrived whole but could not be stored.
    static bool wasUnstorable(const SyncAction *action);

    QString getAttachmentFolder(const QString &key);
    // Copies the named files; a file already at a destination is replaced
    // only by a complete copy. `allCopied`, when given, tells whether every
    // file was copied.
    QString copyAttachmentToFolder(const QStringList &files, const QString &srcDir, const QString &destDir,
                                   bool *allCopied = nullptr);
    bool copyNotebookAttachmentsToFolder(const QString &srcDir, const QString &destDir);

public slots:
    void load(QList<SyncAction *> actions);

signals:
    void finished(QList<SyncAction *> actions);
    void actionComplete();

private slots:
    void processingComplete();
    void requestComplete(QNetworkReply *p_reply);

private:
    void next();
    void downloadResource();
    bool handleResourceData(const QByteArray &data);
    bool handleZipResource(const QByteArray &data);
    bool handleJsonResource(const QByteArray &data);

    SyncAction *m_current_action = nullptr;
    bool m_running = false;
    QList<SyncAction *> m_actions;
    int m_current_index = 0;
    QNetworkAccessManager *m_network_manager = nullptr;
    int m_current_step = SYNC_ACTION_STEP_NONE;
    bool m_finished = true;
    QNetworkReply *m_reply = nullptr;
};
