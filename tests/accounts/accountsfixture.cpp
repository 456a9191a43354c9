/*
 * Puts the account state back to a known start and makes the asynchronous start-up and login
 * usable as plain calls. A test runs reset() first, then startUser(), then loginOnline(); the last
 * two share the User singleton and spin the event loop until a signal comes or time runs out. The
 * folders hang off QDir::homePath(), which reset() partly deletes, so it must point at a home that
 * tests may wipe.
 */
#include "accountsfixture.h"

#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "samplepublisher/account_routes.h"
#include "shell/serviceowner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

namespace AccountsFixture {

QString homeFolder() { return QDir::homePath(); }

QString dataFolder() { return QDir::homePath() + QStringLiteral("/DURONA/files/"); }

QString userFolder(const QString &name) { return dataFolder() + name + QLatin1Char('/'); }

void reset()
{
    ServiceOwner::endServices();
    OnlineStatus::destroy();
    QDir(QDir::homePath() + QStringLiteral("/DURONA")).removeRecursively();
    TestSupport::resetPublisher();
    registerAccountRoutes(TestSupport::publisher());
    OnlineStatus::setTimingsForTests(1500, 600000);
    SSO::setRequestTimeoutForTests(20000);
    TestSupport::loadTestEdition();
}

User *startUser()
{
    User *user = User::getInstance();
    // Counts only signals from here on: if `ready` was emitted earlier and does not come again,
    // the wait runs its full 10 s and the result is null.
    QSignalSpy ready(user, &User::ready);
    if (!ready.wait(10000))
        return nullptr;
    return user;
}

bool loginOnline(const char *username, const char *password)
{
    User *user = User::getInstance();
    QSignalSpy loggedIn(user, &User::loggedIn);
    QSignalSpy error(user, &User::error);
    user->login(QString::fromUtf8(username), QString::fromUtf8(password));
    // At most 200 waits of 50 ms, about 10 s; either signal ends the loop early.
    for (int i = 0; i < 200 && loggedIn.isEmpty() && error.isEmpty(); ++i)
        QTest::qWait(50);
    return !loggedIn.isEmpty() && loggedIn.last().at(0).toBool();
}

int unixMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Drops the file-type bits: 0100600 becomes 0600.
    return int(st.st_mode & 0777);
}

} // namespace AccountsFixture
