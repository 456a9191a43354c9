#include "testenv.h"

#include "../testsupport_user.h"
#include "accounts/onlinestatus.h"
#include "foundation/editionconfig.h"
#include "samplepublisher/extras_routes.h"

#include <QMutex>
#include <QSignalSpy>

namespace TestEnv {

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

void reset()
{
    SamplePublisher &p = publisher();
    p.clearFaults();
    registerExtrasRoutes(p);
    p.clearRequests();
    EditionConfig::loadForTests(p.editionSettings());
    UserTestAccess::setUsername(QStringLiteral("lia"));
}

bool setOnline(bool online)
{
    if (online) {
        publisher().clearFault("/online");
    } else {
        SamplePublisher::Fault f;
        f.status = 503;
        publisher().setFault("/online", f);
    }
    OnlineStatus::destroy();
    OnlineStatus::setTimingsForTests(3000, 600000);
    OnlineStatus *status = OnlineStatus::getInstance();
    QSignalSpy ready(status, &OnlineStatus::ready);
    if (!ready.wait(10000))
        return false;
    return status->isOnline() == online;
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
    const QStringList all = messages();
    for (const QString &m : all)
        if (m.contains(text))
            return true;
    return false;
}

std::vector<Factory> &registry()
{
    static std::vector<Factory> r;
    return r;
}

} // namespace TestEnv
