#include "platform/warmupthreads.h"

WarmUpThreads::~WarmUpThreads() { joinAll(); }

void WarmUpThreads::start(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.emplace_back(std::move(work));
}

bool WarmUpThreads::joinAll()
{
    std::vector<std::thread> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        done.swap(m_running);
    }
    for (std::thread &t : done)
        t.join();
    return !done.empty();
}
