#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class TrackingDbManager;

// Analytics report bodies and the report frame (placeholders %1, %2, ...).
extern const QString ANALYTICS_PLATFORM;
extern const QString ANALYTICS_REQUEST_TEMPLATE;
extern const QString ANALYTICS_BODY_HOMEPAGE;
extern const QString ANALYTICS_BODY_HOMEPAGE_PIN;
extern const QString ANALYTICS_BODY_COVER;
extern const QString ANALYTICS_BODY_DOWNLOAD;
extern const QString ANALYTICS_BODY_DELETION;
extern const QString ANALYTICS_BODY_SUMMARY;
extern const QString ANALYTICS_BODY_PREVIEW_PAGE;
extern const QString ANALYTICS_BODY_VIEWER_PAGE;
extern const QString ANALYTICS_BODY_INDEX;
extern const QString ANALYTICS_BODY_MULTIMEDIA;
extern const QString ANALYTICS_BODY_TEXT;
extern const QString ANALYTICS_BODY_TOOL;
extern const QString ANALYTICS_BODY_SEARCH;
QString analyticsUrl(); // "http://" + ANALYTICS_SERVICE_HOST + "/b/ss//6"

// Builds XML usage reports, keeps them in the persistent queue and posts
// them one at a time to the analytics collection service, removing each only
// when the service answers <status>SUCCESS</status>. A report the service
// does not accept goes to the back of the queue and is posted again after a
// pause, so one report never holds the others up; after a few refusals it is
// left for the next run. In this edition the track slots create no report.
// GUI thread only.
class TrackingHandler : public QObject
{
    Q_OBJECT
public:
    using Item = QPair<quint32, QString>;

    static TrackingHandler *getInstance();
    static void destroy();

    void addItemToQueue(const QString &body);
    void processNextItem();
    void sendCurrentItemToServer();
    void removeItemFromDb(quint32 key);

    // A report around a body (the frame's values XML-escaped).
    static QString buildReport(const QString &body, quint32 timestampSeconds);
    // A body template with each value XML-escaped and put in its place.
    static QString buildBody(const QString &bodyTemplate, const QStringList &values);
    static QString xmlEscape(const QString &text);

    QList<Item> queue() const { return m_queue; }
    bool isSending() const { return m_running; }

    // Tests: the pause before a refused report is posted again (default
    // 30000 ms) and the refusals a report gets per run (default 5).
    static void setRetryForTests(int delayMs, int maxAttempts);

public slots:
    void trackShowDashboard_slot();
    void trackPinInsert_slot();
    void trackBookInfoOpen_slot(QString p_issue_title);
    void trackSummaryOpen_slot(QString p_issue_title);
    void trackIssueDownload_slot(QString p_issue_title);
    void trackIssueDeletion_slot(QString p_issue_title);
    void trackViewerPage_slot(bool p_single_page, QString p_issue_title, int p_page);
    void trackPreviewPage_slot(bool p_single_page, QString p_issue_title, int p_page);
    void trackSearch_slot(QString p_issue_title, QString p_string);
    void trackIssueIndex_slot(QString p_issue_title);
    void trackViewerTool_slot(QString p_issue_title, QString p_tool_name);
    void trackRichtext_slot(QString p_issue_title, QString p_name);
    void trackMultimedia_slot(QString p_issue_title, QString p_media_type, QString p_media_name);

private slots:
    void networkXmlResponse(QNetworkReply *reply);

private:
    TrackingHandler();
    ~TrackingHandler() override;
    quint32 newKey() const;
    void refuseCurrent();

    TrackingDbManager *m_db = nullptr;
    QNetworkAccessManager *m_networkManager = nullptr;
    QList<Item> m_queue;
    quint32 m_currentKey = 0;
    QString m_currentReport;
    bool m_running = false;
    bool m_stopping = false;
    QList<QPair<quint32, int>> m_refusals; // key, refusals in this run
    QTimer *m_retryTimer = nullptr;
};
