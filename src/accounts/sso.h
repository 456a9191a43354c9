#pragma once

#include "accounts/user.h"

#include <QList>
#include <QObject>
#include <QString>

class CustomCookieJar;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class UserCatalog;

// The process's client of the edition's login web service. Turns a user
// name and password into a session (login form, token, user catalogue), ends
// it (logout), holds the session cookies that other network users borrow
// copies of, and owns the device-id, user-id and login-time files.
//
// At most one request is outstanding; a further request waits in a queue
// (the GUI thread is never blocked) and goes out when the one before has
// been answered or abandoned after the request limit (20000 ms). Every login
// attempt ends with either `loggedIn(true, ...)` or `error(cause)`.
// GUI thread only.
class SSO : public QObject
{
    Q_OBJECT
public:
    enum RequestKind { REQUEST_NONE = 1, REQUEST_LOGIN = 2, REQUEST_LOGOUT = 3, REQUEST_USER_CATALOG = 4 };

    static SSO *getInstance();
    static void destroy();

    bool isReady() const;
    bool isLoggedIn() const;

    void login(const QString &username, const QString &password);
    // Opens the connection to the login server (TCP and TLS) ahead of a
    // login that is about to go out, a stored one, while the network is
    // being probed: the login then goes out on it. Nothing is sent on it.
    // Once per service: a second call does nothing.
    void openLoginConnection();
    void requestUserDigitalCatalog(const QString &token);
    void logout();

    UserData getUserData() const;
    QString getToken() const;
    QString getUserID() const;
    UserCatalog *getUserCatalog();
    // A parentless copy of the session cookies; the caller owns it.
    CustomCookieJar *getCookieJar() const;
    QString buildCookieTokenUrl(const QString &url) const;
    QString getMACAddress();

    void loadUserID();
    void persistUserID();
    void saveLoginTime();
    bool isLoginTimeExpired() const;
    void deleteLoginTime();
    void loadTeacherFlagFromCookie();

    // The login form body of a user name, password and device id.
    static QByteArray buildLoginBody(const QString &username, const QString &password, const QString &deviceId);
    // The logout request body.
    QString buildLogoutBody() const;

    // What a login answer says, read without side effects: a token with the
    // user's data, or the cause the attempt fails with.
    struct LoginAnswer {
        bool parsed = false; // JSON that is neither null nor empty
        QString token;       // empty: the attempt fails with `failure`
        QString failure;
        UserData userData;
        QString userId;
    };
    static LoginAnswer parseLoginAnswer(const QString &answer);

    // Tests: the request limit of instances made afterwards (default 20000 ms).
    static void setRequestTimeoutForTests(int ms);
    static int requestTimeoutMs();
    // The outstanding request's kind (REQUEST_NONE when idle) and how many wait.
    int currentRequestKind() const;
    int pendingRequestCount() const;

signals:
    void ready();
    void error(const QString &cause);
    void loggedIn(bool isLoggedIn, const UserData &userData);
    void catalogDownloaded();

private slots:
    void onlineStatusReady();
    void redirectAnswer();
    void timeoutRequest();

private:
    struct PendingRequest {
        int kind;
        QString url;
        QString method;
        QByteArray body;
        QString contentType;
    };

    SSO();
    ~SSO() override;

    void sendRequest(int kind, const QString &url, const QString &method, const QByteArray &body,
                     const QString &contentType);
    void startRequest(const PendingRequest &request);
    void sendNextPending();
    void loginAnswer(const QString &answer);
    void catalogAnswer(const QString &answer);
    void logoutAnswer(const QString &answer);
    void releaseRequest();
    void setLoginUrl();
    void failLoginAttempt(const QString &cause);

    const QString m_providerId;
    const QString m_applicationId;
    const QString m_cookieTokenUrl;
    const int m_tokenLifetimeMinutes = 15;
    bool m_ready = false;
    bool m_loginConnectionOpened = false;
    bool m_loggedIn = false;
    bool m_loginAttempt = false; // a login chain (login, then catalogue) is under way
    UserData m_userData;
    QString m_loginUrl;
    QString m_logoutUrl;
    QString m_catalogUrl;
    QString m_token;
    QString m_userId;
    CustomCookieJar *m_cookieJar = nullptr;
    QNetworkReply *m_currentReply = nullptr;
    QNetworkAccessManager *m_networkManager = nullptr;
    int m_requestKind = REQUEST_NONE;
    QList<PendingRequest> m_pending;
    QTimer *m_requestTimer = nullptr;
    UserCatalog *m_userCatalog = nullptr;
    // Whether m_userCatalog is the server's answer of this run.
    bool m_catalogFromServer = false;
};
