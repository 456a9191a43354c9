#include "testsupport/testsupport.h"

#include <QMutex>
#include <QMutexLocker>

namespace TestSupport {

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

} // namespace TestSupport
