#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that do start-up work for the GUI thread and are waited for,
// all at once, before what they prepared goes. The holder waits for them
// too when it goes itself.
class WarmUpThreads
{
public:
    WarmUpThreads() = default;
    WarmUpThreads(const WarmUpThreads &) = delete;
    WarmUpThreads &operator=(const WarmUpThreads &) = delete;
    ~WarmUpThreads();

    void start(std::function<void()> work);
    // True when there was a thread to wait for.
    bool joinAll();

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_running;
};
