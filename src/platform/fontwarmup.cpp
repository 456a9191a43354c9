#include "platform/fontwarmup.h"

#include "platform/warmupthreads.h"

#include <QCoreApplication>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable handed;
    bool configRead = false; // once a process
    // The thread that read the configuration waits for start()'s files, or
    // to be let go without them.
    bool waiting = false;
    bool filesGiven = false;
    bool released = false;
    QStringList files;
    bool started = false;
    QList<int> ids;
    // Last: its threads are waited for before the rest goes.
    WarmUpThreads threads;

    ~State()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        handed.notify_all();
    }
};

State &state()
{
    static State s;
    return s;
}

// On a warm-up thread. The system's fonts first: files added to an empty
// list make Qt list the system's fonts again at the next text.
void addFonts(const QStringList &fontFiles)
{
    QFontDatabase().families();
    QList<int> ids;
    for (const QString &file : fontFiles)
        ids.append(QFontDatabase::addApplicationFont(file));
    std::lock_guard<std::mutex> lock(state().mutex);
    state().ids = ids;
}

} // namespace

namespace FontWarmUp {

void readConfiguration()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.configRead)
        return;
    s.configRead = true;
    s.waiting = true;
    // The same thread lists the fonts then: what it made of the
    // configuration stays in one place.
    s.threads.start([] {
        // The configuration's files and the caches of the fonts they name;
        // the font list Qt makes takes the configuration as read.
        FcInit();
        State &st = state();
        QStringList files;
        {
            std::unique_lock<std::mutex> lock(st.mutex);
            st.handed.wait(lock, [&st] { return st.filesGiven || st.released; });
            st.waiting = false;
            if (!st.filesGiven)
                return;
            files = st.files;
        }
        addFonts(files);
    });
}

void start(const QStringList &fontFiles)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!QCoreApplication::instance() || s.started)
        return;
    s.started = true;
    s.ids.clear();
    if (s.waiting && !s.filesGiven) {
        s.files = fontFiles;
        s.filesGiven = true;
        s.handed.notify_all();
        return;
    }
    s.threads.start([fontFiles] { addFonts(fontFiles); });
}

bool finish(QList<int> *fontIds)
{
    State &s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.waiting && !s.filesGiven)
            s.released = true;
    }
    s.handed.notify_all();
    const bool joined = s.threads.joinAll();
    std::lock_guard<std::mutex> lock(s.mutex);
    const bool added = joined && s.started;
    s.started = false;
    s.filesGiven = false;
    s.files.clear();
    if (added && fontIds)
        *fontIds = s.ids;
    return added;
}

} // namespace FontWarmUp
