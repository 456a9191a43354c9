#include "platform/fontwarmup.h"

#include "platform/warmupthreads.h"

#include <QCoreApplication>
#include <QFontDatabase>

#include <mutex>

namespace {

struct State {
    WarmUpThreads threads;
    std::mutex mutex;
    bool started = false;
    QList<int> ids;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

namespace FontWarmUp {

void start(const QStringList &fontFiles)
{
    State &s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!QCoreApplication::instance() || s.started)
            return;
        s.started = true;
        s.ids.clear();
    }
    s.threads.start([fontFiles] {
        // The system's fonts first: files added to an empty list make Qt
        // list the system's fonts again at the next text.
        QFontDatabase().families();
        QList<int> ids;
        for (const QString &file : fontFiles)
            ids.append(QFontDatabase::addApplicationFont(file));
        std::lock_guard<std::mutex> lock(state().mutex);
        state().ids = ids;
    });
}

bool finish(QList<int> *fontIds)
{
    State &s = state();
    if (!s.threads.joinAll())
        return false;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.started = false;
    if (fontIds)
        *fontIds = s.ids;
    return true;
}

} // namespace FontWarmUp
