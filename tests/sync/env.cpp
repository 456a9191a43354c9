#include "env.h"

#include "accounts/user.h"
#include "sync/sync.h"
#include "samplepublisher/demodata.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

namespace SyncEnv {

namespace {
QStringList s_log;
QMutex s_logMutex;
int s_recorders = 0;
QtMessageHandler s_previous = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&s_logMutex);
        if (s_recorders > 0)
            s_log << message;
    }
    if (s_previous)
        s_previous(type, context, message);
}
} // namespace

SamplePublisher &publisher()
{
    static SamplePublisher p;
    return p;
}

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (condition())
            return true;
        QTest::qWait(20);
    }
    return condition();
}

bool loginStudent()
{
    User *user = User::getInstance();
    QSignalSpy ready(user, &User::ready);
    if (!ready.wait(10000))
        return false;
    QSignalSpy loggedIn(user, &User::loggedIn);
    QSignalSpy error(user, &User::error);
    user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
    waitUntil([&] { return !loggedIn.isEmpty() || !error.isEmpty(); }, 15000);
    return !loggedIn.isEmpty() && loggedIn.last().at(0).toBool();
}

QString userId()
{
    return User::getInstance()->getUserID();
}

Sync *freshSync()
{
    Sync::destroy();
    const int before = publisher().requestCount("/cm/resources/list");
    Sync *sync = Sync::getInstance();
    waitUntil([before] { return publisher().requestCount("/cm/resources/list") > before; });
    waitUntil([sync] { return !sync->isBusy(); });
    return sync;
}

LogRecorder::LogRecorder()
{
    QMutexLocker lock(&s_logMutex);
    if (s_recorders++ == 0) {
        s_log.clear();
        s_previous = qInstallMessageHandler(recordMessage);
    }
}

LogRecorder::~LogRecorder()
{
    QMutexLocker lock(&s_logMutex);
    if (--s_recorders == 0)
        qInstallMessageHandler(s_previous);
}

QStringList LogRecorder::messages() const
{
    QMutexLocker lock(&s_logMutex);
    return s_log;
}

bool LogRecorder::contains(const QString &text) const
{
    for (const QString &m : messages())
        if (m.contains(text))
            return true;
    return false;
}

std::vector<Factory> &registry()
{
    static std::vector<Factory> r;
    return r;
}

} // namespace SyncEnv
