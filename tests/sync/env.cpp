/*
 * Supplies a shared publisher, a logged-in user and a settled Sync to tests, waiting by polling
 * while Qt events keep running.
 */
#include "env.h"

#include "accounts/user.h"
#include "sync/sync.h"
#include "samplepublisher/demodata.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

namespace SyncEnv {

SamplePublisher &publisher()
{
    // Built on the first call and then shared by all callers.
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
    // One last look after the time is up; with ms at 0 it is the only one.
    return condition();
}

bool loginStudent()
{
    User *user = User::getInstance();
    QSignalSpy ready(user, &User::ready);
    // The spy sees only later emissions, so a ready signal sent before this call ends in false
    // after ten seconds.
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
    // Counted before the new Sync exists, so that its first request is sure to raise the number.
    const int before = publisher().requestCount("/cm/resources/list");
    Sync *sync = Sync::getInstance();
    waitUntil([before] { return publisher().requestCount("/cm/resources/list") > before; });
    waitUntil([sync] { return !sync->isBusy(); });
    return sync;
}


} // namespace SyncEnv
