/*
 * Logs the student in and replaces the Sync singleton, using the publisher and the polling from
 * testsupport.
 */
#include "syncfixture.h"

#include "accounts/user.h"
#include "samplepublisher/demodata.h"
#include "sync/sync.h"

#include <QSignalSpy>

namespace SyncFixture {

bool loginStudent()
{
    User *user = User::getInstance();
    QSignalSpy ready(user, &User::ready);
    if (!ready.wait(10000))
        return false;
    QSignalSpy loggedIn(user, &User::loggedIn);
    QSignalSpy error(user, &User::error);
    user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
    // Either signal ends the wait, so a refused login returns at once instead of using up the 15
    // seconds.
    TestSupport::waitUntil([&] { return !loggedIn.isEmpty() || !error.isEmpty(); }, 15000);
    return !loggedIn.isEmpty() && loggedIn.last().at(0).toBool();
}

QString userId() { return User::getInstance()->getUserID(); }

Sync *freshSync()
{
    Sync::destroy();
    SamplePublisher &publisher = TestSupport::publisher();
    const int before = publisher.requestCount("/cm/resources/list");
    Sync *sync = Sync::getInstance();
    // The request has to be seen first: a Sync that has not started yet could also report that it
    // is not busy.
    TestSupport::waitUntil([&publisher, before] { return publisher.requestCount("/cm/resources/list") > before; });
    TestSupport::waitUntil([sync] { return !sync->isBusy(); });
    return sync;
}

} // namespace SyncFixture
