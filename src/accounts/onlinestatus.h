#pragma once

#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Whether the network can be reached. Fetches the edition's probe page at
// construction and again 30000 ms after each probe has ended; a probe counts
// as online only when the page arrived without error within 3000 ms.
// `ready` is emitted once, when the first probe has ended. Later changes are
// not signalled: callers ask isOnline() when they need the answer.
// GUI thread only.
class OnlineStatus : public QObject
{
    Q_OBJECT
public:
    static OnlineStatus *getInstance();
    static void destroy();

    bool isOnline() const;

    // Tests: the answer limit and the cycle of instances made afterwards
    // (defaults 3000 and 30000 ms).
    static void setTimingsForTests(int answerLimitMs, int cycleMs);
    static int answerLimitMs();
    static int cycleMs();

signals:
    void ready();

private slots:
    void startChecking();
    void finishedChecking();

private:
    explicit OnlineStatus(QObject *parent = nullptr);
    ~OnlineStatus() override;
    void replyFinished(QNetworkReply *reply);

    bool m_readyEmitted = false;
    bool m_online = false;
    bool m_checking = false;
    QNetworkReply *m_currentReply = nullptr;
    QNetworkAccessManager *m_networkManager = nullptr;
    QTimer *m_probeTimer = nullptr;
    QTimer *m_answerTimer = nullptr;
};
