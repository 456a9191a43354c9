#pragma once

#include <QByteArray>
#include <QMap>
#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QVariantList>

class QNetworkAccessManager;
class QNetworkReply;

// Client of the publisher's content-search service: opens a session (the
// "PHPSESSID" cookie), fetches the entities suggested for a term and the
// results page of a term narrowed by chosen entities. One request at a time;
// a new request stops the one in progress. Every request has the edition's
// time limit and its answer the edition's size limit. One engine per
// process. GUI thread only.
class VitrinSearchEngine : public QObject
{
    Q_OBJECT
public:
    static VitrinSearchEngine *getInstance();
    static void destroy();

    explicit VitrinSearchEngine(QObject *parent = nullptr);
    ~VitrinSearchEngine() override;

    void fetchCookies();
    void stopCurrentOperation();
    bool hasSession() const { return m_cookies_loaded; }

    // The form bodies of the two POST requests.
    static QByteArray suggestionsBody(const QString &term);
    static QByteArray searchBody(const QString &term, const QMap<QString, QString> &items);
    // Rows of a suggestions answer; `error` receives the reader's error text.
    static QVariantList parseSuggestions(const QByteArray &xml, QString *error);

signals:
    void cookiesReady_sig();
    void suggestionReady_sig(QVariantList);
    void searchReady_sig(QByteArray);
    // A request ended without its answer (refused, dropped, stalled beyond
    // the time limit, too large); sent after the signal above that the
    // request would have sent. Not sent for a request that a new one stopped.
    void searchFailed_sig();

public slots:
    void fetchSuggestions(QString p_term);
    void fetchSearch(QString p_term, QMap<QString, QString> p_items);

private slots:
    void cookiesReceived_slot();
    void suggestionsReceived_slot();
    void searchReceived_slot();

private:
    enum class Kind { Session, Suggestions, Results };
    void send(Kind kind, const QByteArray &body);
    QNetworkReply *takeReply(const char *handler);

    QNetworkAccessManager *m_network_manager = nullptr;
    QNetworkReply *m_network_reply = nullptr;
    QNetworkCookie m_session_cookie;
    bool m_cookies_loaded = false;
    bool m_stopping = false; // the running request is being stopped on purpose
    bool m_failed = false;   // the reply just taken did not bring its answer
};
