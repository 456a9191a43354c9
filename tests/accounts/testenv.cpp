/*
 * Runs the accounts tests against one in-process publisher and gives each a clean start. The
 * publisher supplies the edition settings, which edition() adjusts and loadEdition() installs;
 * reset() clears account state, then publisher state, and loads the plain edition last.
 * startUser() and loginOnline() turn the User singleton's signals into blocking calls with a time
 * limit.
 */
#include "testenv.h"

#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "foundation/editionconfig.h"
#include "samplepublisher/account_routes.h"
#include "samplepublisher/demodata.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

namespace TestEnv {

SamplePublisher &publisher()
{
    // Built on the first call and shared by every later one, so faults, routes and logged requests
    // carry over between tests until reset() clears them.
    static SamplePublisher p;
    return p;
}

QString homeFolder()
{
    return QDir::homePath();
}

QString dataFolder()
{
    return QDir::homePath() + QStringLiteral("/DURONA/files/");
}

QString userFolder(const QString &name)
{
    return dataFolder() + name + QLatin1Char('/');
}

QJsonObject edition(const QJsonObject &overrides)
{
    QJsonObject o = publisher().editionSettings();
    o.insert(QStringLiteral("CREDENTIALS_KEY"), QStringLiteral("TestKey123456789"));
    // Overrides are applied last and so win over the fixed key too: {"CREDENTIALS_KEY": null}
    // yields an edition without that key.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (it.value().isNull())
            o.remove(it.key());
        else
            o.insert(it.key(), it.value());
    }
    return o;
}

void loadEdition(const QJsonObject &overrides)
{
    EditionConfig::loadForTests(edition(overrides));
}

void reset()
{
    User::destroy();
    OnlineStatus::destroy();
    QDir(QDir::homePath() + QStringLiteral("/DURONA")).removeRecursively();
    // Relative to the working directory, not the home folder, so removing DURONA does not cover
    // it.
    QFile::remove(QStringLiteral("./devid.dat"));
    SamplePublisher &p = publisher();
    p.clearFaults();
    registerAccountRoutes(p);
    p.clearRequests();
    OnlineStatus::setTimingsForTests(1500, 600000);
    SSO::setRequestTimeoutForTests(20000);
    // Called without overrides, which discards whatever edition the previous test loaded.
    loadEdition();
}

void setProbeOffline(bool offline)
{
    if (offline) {
        SamplePublisher::Fault f;
        f.status = 503;
        publisher().setFault("/online", f);
    } else {
        publisher().clearFault("/online");
    }
}

User *startUser()
{
    User *user = User::getInstance();
    // A `ready` emitted before this spy exists is not counted, so call this on a freshly reset
    // account.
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
    // Gives up after about 10 s (200 × 50 ms); with neither signal seen, the result below is
    // false.
    for (int i = 0; i < 200 && loggedIn.isEmpty() && error.isEmpty(); ++i)
        QTest::qWait(50);
    // The signal alone is not success: its first argument must be true as well.
    return !loggedIn.isEmpty() && loggedIn.last().at(0).toBool();
}

int unixMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}


} // namespace TestEnv
