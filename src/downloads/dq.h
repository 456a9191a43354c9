#pragma once

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QStringList>

// Downloads a list of URLs one after the other, each into a file of its own
// in a download folder, and reports the progress of the run.
class DQ : public QObject
{
    Q_OBJECT
public:
    explicit DQ(QObject *parent = nullptr);
    ~DQ() override;

    DQ &setFolder(const QString &folder);
    DQ &append(const QString &url);
    DQ &append(const QStringList &urls);
    void start();
    int pendingCount() const;
    void startNextDownload();
    QString saveFileName(const QString &url) const;

    QString folder() const { return m_folder; }
    bool isBusy() const { return m_busy; }

signals:
    void empty();
    void started(QString url);
    void finished(QString url);
    void partial(int partialCount, int totalCount);

private slots:
    void downloadReadyRead();
    void downloadFinished();
    void downloadError(QNetworkReply::NetworkError code);

private:
    void advance();
    void endRun();

    QString m_folder = QStringLiteral(".");
    QStringList m_urls;
    int m_pending = 0;
    int m_currentIndex = 0;
    bool m_busy = false;
    QNetworkAccessManager m_nam;
    QFile m_output;
    QNetworkReply *m_currentReply = nullptr;
    bool m_currentFailed = false;
};
