#include "platform/memorytrim.h"

#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The process's resident memory, in pages.
long residentPages()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLong();
}

} // namespace

class TestMemoryTrim : public QObject
{
    Q_OBJECT

private slots:
    // Small blocks freed below one still held stay in the heap, resident,
    // until they are given back.
    void freedMemoryGoesBack()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("the C library's own allocator only");
#else
        constexpr int Blocks = 32 * 1024;
        std::vector<char *> blocks;
        for (int i = 0; i < Blocks; ++i) {
            char *block = static_cast<char *>(std::malloc(1024));
            std::memset(block, 1, 1024);
            blocks.push_back(block);
        }
        char *last = static_cast<char *>(std::malloc(1024));
        std::memset(last, 1, 1024);
        for (char *block : blocks)
            std::free(block);
        const long before = residentPages();
        MemoryTrim::releaseFreed();
        const long after = residentPages();
        std::free(last);
        QVERIFY(before > 0);
        // 32 MB were freed: most of it is no longer resident.
        const long freedPages = 32L * 1024 * 1024 / sysconf(_SC_PAGESIZE);
        QVERIFY2(before - after > freedPages / 2, qPrintable(QStringLiteral("%1 -> %2 pages").arg(before).arg(after)));
#endif
    }

    // Threads that allocate at the same time share the few pools rather
    // than each making its own.
    void poolsStayFewWithManyThreads()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("the C library's own allocator only");
#else
        MemoryTrim::limitPools();
        constexpr int Threads = 6;
        std::mutex mutex;
        std::condition_variable allocated;
        std::condition_variable release;
        int holding = 0;
        bool done = false;
        std::vector<void *> blocks(Threads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < Threads; ++i) {
            threads.emplace_back([&, i] {
                void *block = std::malloc(4096);
                std::unique_lock<std::mutex> lock(mutex);
                blocks[size_t(i)] = block;
                ++holding;
                allocated.notify_all();
                release.wait(lock, [&] { return done; });
                lock.unlock();
                std::free(blocks[size_t(i)]);
            });
        }
        int pools = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            allocated.wait(lock, [&] { return holding == Threads; });
            char *text = nullptr;
            size_t size = 0;
            FILE *out = open_memstream(&text, &size);
            QVERIFY(out);
            malloc_info(0, out);
            std::fclose(out);
            pools = QByteArray(text, int(size)).count("<heap nr=");
            std::free(text);
            done = true;
            release.notify_all();
        }
        for (std::thread &t : threads)
            t.join();
        QVERIFY(pools >= 1);
        QVERIFY2(pools <= MemoryTrim::MaxPools, qPrintable(QStringLiteral("%1 pools").arg(pools)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestMemoryTrim)
#include "tst_memorytrim.moc"
