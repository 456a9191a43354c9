#include "platform/networkwarmup.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSslConfiguration>

#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Threads
{
    std::mutex mutex;
    std::vector<std::thread> running;

    void start(void (*work)())
    {
        std::lock_guard<std::mutex> lock(mutex);
        running.emplace_back(work);
    }

    void joinAll()
    {
        std::vector<std::thread> done;
        {
            std::lock_guard<std::mutex> lock(mutex);
            done.swap(running);
        }
        for (std::thread &t : done)
            t.join();
    }

    ~Threads() { joinAll(); }
};

Threads &threads()
{
    static Threads t;
    return t;
}

void warmTls()
{
    // Loads the library, lists its ciphers and curves, and finds the
    // system's certificate store (read when a certificate is checked).
    QSslConfiguration::defaultConfiguration();
}

void warmNetworkAccess()
{
    // The configuration manager it starts is the process's own: made on
    // this thread, Qt hands it to the GUI thread.
    QNetworkAccessManager manager;
}

} // namespace

namespace NetworkWarmUp {

void start()
{
    if (!QCoreApplication::instance())
        return;
    threads().start(warmTls);
    threads().start(warmNetworkAccess);
}

void finish() { threads().joinAll(); }

} // namespace NetworkWarmUp
