#include "platform/memorytrim.h"

#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {

// The process's resident memory, in pages.
long residentPages()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLong();
}

// How many pools the allocator has, as it tells of them.
int poolCount()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const int count = QByteArray(text, int(size)).count("<heap nr=");
    std::free(text);
    return count;
}

} // namespace
#endif

class TestMemoryTrim : public QObject
{
    Q_OBJECT

private slots:
    // Before any thread of the test.
    void initTestCase() { MemoryTrim::limitPools(); }

    // Threads that allocate at the same time share the bounded pools.
    void threadsSharePools()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("the C library's own allocator only");
#else
        constexpr int Threads = 12;
        std::atomic<int> allocated{0};
        std::atomic<bool> counted{false};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < Threads; ++i) {
            threads.emplace_back(QThread::create([&allocated, &counted] {
                void *block = std::malloc(4096);
                std::memset(block, 1, 4096);
                ++allocated;
                while (!counted)
                    QThread::msleep(1);
                std::free(block);
            }));
            threads.back()->start();
        }
        QTRY_COMPARE(allocated.load(), Threads);
        const int pools = poolCount();
        counted = true;
        for (auto &thread : threads)
            thread->wait();
        QVERIFY2(pools >= 1 && pools <= MemoryTrim::MaxPools, qPrintable(QString::number(pools)));
#endif
    }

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

    // A thread of the shared pool left idle ends soon after its task, well
    // before Qt's own 30 s; a task after that still runs.
    void idleWorkersEnd()
    {
        MemoryTrim::endIdleWorkersSoon();
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int round = 0; round < 2; ++round) {
            std::atomic<QThread *> worker{nullptr};
            pool->start([&worker] { worker = QThread::currentThread(); });
            QTRY_VERIFY(worker.load() != nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(worker.load()->isFinished(), 3000);
        }
    }
};

QTEST_GUILESS_MAIN(TestMemoryTrim)
#include "tst_memorytrim.moc"
