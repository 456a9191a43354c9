#include "accounts/onlinestatus.h"

#include "accounts/networktrust.h"
#include "foundation/editionconfig.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

namespace {
OnlineStatus *s_instance = nullptr;
int s_answerLimitMs = 3000;
int s_cycleMs = 30000;
} // namespace

OnlineStatus *OnlineStatus::getInstance()
{
    if (!s_instance)
        s_instance = new OnlineStatus();
    return s_instance;
}

void OnlineStatus::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

void OnlineStatus::setTimingsForTests(int answerLimitMs, int cycleMs)
{
    s_answerLimitMs = answerLimitMs;
    s_cycleMs = cycleMs;
}

int OnlineStatus::answerLimitMs() { return s_answerLimitMs; }
int OnlineStatus::cycleMs() { return s_cycleMs; }

OnlineStatus::OnlineStatus(QObject *parent)
    : QObject(parent)
{
    NetworkTrust::install();
    m_networkManager = new QNetworkAccessManager();

    m_probeTimer = new QTimer();
    m_probeTimer->setInterval(s_cycleMs);
    m_probeTimer->setSingleShot(true);
    connect(m_probeTimer, &QTimer::timeout, this, &OnlineStatus::startChecking);

    m_answerTimer = new QTimer();
    m_answerTimer->setInterval(s_answerLimitMs);
    m_answerTimer->setSingleShot(true);
    connect(m_answerTimer, &QTimer::timeout, this, &OnlineStatus::finishedChecking);

    // Probing needs the application's event loop; without one the state
    // stays offline. The first probe goes out as the loop runs: whoever made
    // the probe (the login service, as it is made) may send a request first.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, this, &OnlineStatus::startChecking);
    else
        qWarning() << "OnlineStatus::OnlineStatus() No application object: the network is not probed";
}

OnlineStatus::~OnlineStatus()
{
    m_probeTimer->stop();
    m_answerTimer->stop();
    delete m_probeTimer;
    delete m_answerTimer;
    if (m_currentReply) {
        QNetworkReply *reply = m_currentReply;
        m_currentReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->close();
        delete reply;
    }
    delete m_networkManager; // also ends probes still running
}

bool OnlineStatus::isOnline() const { return m_online; }

void OnlineStatus::startChecking()
{
    m_checking = true;
    if (m_currentReply) {
        m_currentReply->disconnect(this);
        m_currentReply->deleteLater();
        m_currentReply = nullptr;
    }
    const QUrl probeUrl(EditionConfig::onlineProbeUrl());
    QNetworkRequest request(probeUrl);
    m_answerTimer->stop();
    m_answerTimer->start();
    QNetworkReply *reply = m_networkManager->get(request);
    m_currentReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

// A reply of an earlier probe, finishing after its limit, decides nothing.
void OnlineStatus::replyFinished(QNetworkReply *reply)
{
    if (reply != m_currentReply) {
        reply->deleteLater();
        return;
    }
    finishedChecking();
}

void OnlineStatus::finishedChecking()
{
    if (!m_checking)
        return;
    m_checking = false;
    if (m_currentReply) {
        m_online = m_currentReply->isFinished() && m_currentReply->error() == QNetworkReply::NoError;
        if (!m_currentReply->isFinished()) {
            // Past its limit: end it, so that no answer arrives for a later probe.
            QNetworkReply *late = m_currentReply;
            m_currentReply = nullptr;
            late->disconnect(this);
            late->abort();
            late->deleteLater();
        }
    } else {
        qWarning() << "OnlineStatus::finishedChecking() Network reply is NULL!";
    }
    m_probeTimer->stop();
    m_probeTimer->start();
    if (!m_readyEmitted) {
        m_readyEmitted = true;
        emit ready();
    }
}
