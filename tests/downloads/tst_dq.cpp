/*
 * Runs a DQ against the fixture's local publisher and compares the signals it emits, in order,
 * with the sequence expected for three URLs of which at most one fails. The environment is reset
 * and the target folder emptied before each data row, so a file found afterwards was written by
 * that row's queue. The other tests give the queue empty input and check the file name derived
 * from a URL.
 */
#include "downloadsfixture.h"

#include "downloads/dq.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
const int kWait = 20000;
using Req = SamplePublisher::Request;
using Res = SamplePublisher::Response;
} // namespace

class TestDq : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();
    QString folder;

    QString url(const QString &path) const { return env.publisher().plainUrl(path); }

private slots:
    void initTestCase()
    {
        QVERIFY(env.isValid());
        // Registered once, while init() resets the environment before each row, so the tests rely
        // on routes outliving env.reset(). For /dq/a/one.bin the body is "body a/one.bin".
        env.publisher().handle(SamplePublisher::Server::Both, SamplePublisher::Method::Get, "/dq/(.+)",
                               [](const Req &req, Res &res) {
                                   res.set_content("body " + req.matches[1].str(), "application/octet-stream");
                               });
    }

    void init()
    {
        env.reset();
        folder = env.home() + "/dq";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }

    void runOfThreeUrls_data()
    {
        QTest::addColumn<int>("failing"); // index of the URL that fails, -1: none
        QTest::newRow("all succeed") << -1;
        QTest::newRow("second fails") << 1;
        QTest::newRow("last fails") << 2;
    }

    void runOfThreeUrls()
    {
        QFETCH(int, failing);
        const QStringList urls = {url("/dq/a/one.bin"), url("/dq/b/two.bin"), url("/dq/c/three.bin")};
        if (failing >= 0) {
            SamplePublisher::Fault fault;
            fault.status = 404;
            // Faults are keyed by path, without scheme and host: index 1 gives "/dq/b/two.bin".
            env.publisher().setFault(QUrl(urls.at(failing)).path().toStdString(), fault);
        }
        DQ queue;
        QStringList events;
        connect(&queue, &DQ::started, this, [&](const QString &u) { events << "started " + QUrl(u).fileName(); });
        connect(&queue, &DQ::finished, this, [&](const QString &u) { events << "finished " + QUrl(u).fileName(); });
        connect(&queue, &DQ::partial, this,
                [&](int done, int total) { events << QStringLiteral("partial %1/%2").arg(done).arg(total); });
        connect(&queue, &DQ::empty, this, [&] { events << "empty"; });
        queue.setFolder(folder).append(urls);
        QCOMPARE(queue.pendingCount(), 3);
        queue.start();
        queue.start(); // while busy: nothing
        QTRY_VERIFY_WITH_TIMEOUT(events.contains("empty"), kWait);
        // A failed URL gives neither "finished" nor "partial" but still counts as done. With
        // failing = 1 the list reads started one, finished one, partial 1/3, started two, started
        // three, finished three, partial 3/3, empty.
        QStringList expected;
        const QStringList names = {"one.bin", "two.bin", "three.bin"};
        for (int i = 0; i < 3; ++i) {
            expected << "started " + names.at(i);
            if (i != failing)
                expected << "finished " + names.at(i) << QStringLiteral("partial %1/3").arg(i + 1);
        }
        expected << "empty";
        QCOMPARE(events, expected);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QFile::exists(folder + "/" + names.at(i)), i != failing);
        QCOMPARE(queue.pendingCount(), 0);
        QVERIFY(!queue.isBusy());
    }

    void emptyInputsAreIgnored()
    {
        DQ queue;
        int signals_ = 0;
        connect(&queue, &DQ::empty, this, [&] { ++signals_; });
        connect(&queue, &DQ::started, this, [&] { ++signals_; });
        queue.start();
        queue.append(QString());
        QCOMPARE(queue.pendingCount(), 0);
        // A folder that does not exist is neither created nor kept: the queue falls back to the
        // current directory.
        queue.setFolder(folder + "/missing");
        QCOMPARE(queue.folder(), QString("."));
        QCOMPARE(signals_, 0);
    }

    void saveFileName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << ""
                               << "noname";
        QTest::newRow("file") << "http://h/a/b.zip"
                              << "b.zip";
        // The trailing slash is dropped first, so the last segment is "dir" and not an empty name.
        QTest::newRow("folder") << "http://h/a/dir/"
                                << "dir";
        QTest::newRow("lone slash") << "/"
                                    << "noname";
        QTest::newRow("no slash") << "name.txt"
                                  << "name.txt";
        // Used as a file name, ".." would point at the parent folder.
        QTest::newRow("parent") << "http://h/a/.."
                                << "noname";
    }

    void saveFileName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        DQ queue;
        QCOMPARE(queue.saveFileName(url), name);
    }
};

APP_TEST_CLASS(TestDq)

#include "tst_dq.moc"
