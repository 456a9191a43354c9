/*
 * Runs the extras downloader against a publisher that serves small zip packages from memory, and
 * checks the requests, the signals, the files on disk and the page states told by the manager.
 * init() sets up new packages before each test; load() fills them, installs the matching issue and
 * returns the manager loaded from it. A test then hands a section to its own ExtrasDownloader and
 * lets the event loop run until the signals arrive. load() writes into the packages, so it needs
 * init() to have run.
 */
#include "extrasfixture.h"

#include "content_routes.h"
#include "extras/extrasdownloader.h"
#include "extras/extrasmanager.h"
#include "foundation/filemanager.h"
#include "foundation/ziputils.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <mutex>
#include <set>

using ExtrasFixture::section;

namespace {
const QString kCode = QStringLiteral("EXTRA2");

// Page packages served by the test: page name ("0012") -> zip bytes; pages
// in `failing` answer 500, others without a package 404.
struct Packages {
    std::mutex mutex;
    std::map<std::string, std::string> zips;
    std::set<std::string> failing;
};

std::shared_ptr<Packages> servePackages()
{
    // The handler holds its own reference, so the packages stay alive for a late request even
    // after init() has replaced m_packages.
    auto packages = std::make_shared<Packages>();
    TestSupport::publisher().handle(SamplePublisher::Server::Both, SamplePublisher::Method::Get,
                                    std::string(ContentRoutes::BASE_PATH) + "issue/([^/]+)/extras/page/([^/]+)",
                                    [packages](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                                        // Held until the response is filled, because `it` points
                                        // into the map that a test may be changing.
                                        std::lock_guard<std::mutex> lock(packages->mutex);
                                        // The second group is the page name. The first, the issue
                                        // code, is not looked at, so any issue gets the same
                                        // packages.
                                        const std::string page = req.matches[2].str();
                                        // Checked before the lookup, so a page that has a package
                                        // still fails while it is listed here.
                                        if (packages->failing.count(page)) {
                                            res.status = 500;
                                            return;
                                        }
                                        auto it = packages->zips.find(page);
                                        if (it == packages->zips.end()) {
                                            res.status = 404;
                                            return;
                                        }
                                        res.set_content(it->second, "application/zip");
                                    });
    return packages;
}

std::string extrasPath(const char *page)
{
    // The path of one page's package, such as "issue/EXTRA2/extras/page/0012" after the base path.
    // Faults are set and requests counted under it.
    return std::string(ContentRoutes::BASE_PATH) + "issue/" + kCode.toStdString() + "/extras/page/" + page;
}
} // namespace

class TestExtrasDownloader : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<Packages> m_packages;

    // Sections A (10-20, child A1 from 12) and B (21-30) with extras on 12,
    // 13 and 25, each page one file and one folder.
    ExtrasManager *load()
    {
        ExtrasFixture::Issue issue;
        issue.code = kCode;
        issue.pages = 30;
        // Only start pages are given: A ends at 20 because B starts at 21, and A1 starts at 12
        // inside A.
        issue.index = QJsonArray{section("A", 10, QJsonArray{section("A1", 12)}), section("B", 21)};
        for (int p : {12, 13, 25}) {
            const QString dir = QStringLiteral("p%1/").arg(p);
            // Two names per page go into the database. The package also holds media/pic.txt, which
            // the database does not list.
            issue.files.insert(p, {dir + "index.html", dir + "media/"});
            issue.sizes.insert(p, 100);
            std::lock_guard<std::mutex> lock(m_packages->mutex);
            // The page number is padded to four digits, 12 becoming "0012", since that is the form
            // in which the route receives it.
            m_packages->zips[QStringLiteral("%1").arg(p, 4, 10, QLatin1Char('0')).toStdString()] =
                ExtrasFixture::zipOf({dir + "index.html", dir + "media/", dir + "media/pic.txt"}).toStdString();
        }
        if (!ExtrasFixture::install(issue))
            return nullptr;
        ExtrasManager *m = ExtrasManager::getInstance();
        // Sections are read after the install, from the files it has just written.
        m->loadSectionsForIssue(kCode);
        return m;
    }

private slots:
    void init()
    {
        ExtrasFixture::reset();
        // The route is added after the reset, which clears routes changed by an earlier test.
        m_packages = servePackages();
    }
    void cleanupTestCase() { ExtrasManager::destroy(); }

    void downloadsEachPageOnce()
    {
        ExtrasManager *m = load();
        QVERIFY(m);
        ExtrasSection *a = m->getSections().first();
        // Pages 12 and 13 belong to A and to its child A1, so they stand in the list twice. The
        // queue below must still hold two entries, not four.
        QCOMPARE(a->pages, (QStringList{"12", "13", "12", "13"}));
        ExtrasDownloader d;
        QSignalSpy done(&d, &ExtrasDownloader::itemDownloaded);
        QSignalSpy stopped(&d, &ExtrasDownloader::itemDownloadStopped);
        QSignalSpy percent(&d, &ExtrasDownloader::itemPercentDownloaded);
        d.setExtrasToDownloadSlot(kCode, 0, a);
        // Checked before the event loop runs, so no finished page has left the queue yet.
        QCOMPARE(d.queue().size(), 2);
        QVERIFY(done.wait(10000));
        // One signal reports the whole section, not one for each of its two pages.
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().first().value<ExtrasSection *>(), a);
        QCOMPARE(stopped.count(), 0);

        // Reduces each page request to its last path part and its query, in order of arrival. The
        // comparison thus covers the page order, the absence of repeats and the query parameters
        // together.
        const auto requests = TestSupport::publisher().requests();
        QStringList asked;
        for (const auto &r : requests)
            if (r.path.find("/extras/page/") != std::string::npos)
                asked << QString::fromStdString(r.path.substr(r.path.rfind('/') + 1) + "?" + r.query);
        QCOMPARE(asked, (QStringList{"0012?device_id=desktop&platform=ios", "0013?device_id=desktop&platform=ios"}));

        const QString extras = FileManager::getIssueExtrasFolder(kCode);
        QVERIFY(QFile::exists(extras + "p12/media/pic.txt"));
        QVERIFY(QFile::exists(extras + "p13/index.html"));
        // The package itself must not stay behind in the extras folder once it is unpacked.
        QVERIFY(!QFile::exists(extras + "0012.zip"));
        // State 2 means that both names listed for the page, its index.html and its media folder,
        // are on disk.
        QCOMPARE(m->getPageDownloadState("12"), 2);
        QVERIFY(!percent.isEmpty());
        for (const auto &args : percent)
            QVERIFY(args.first().toInt() >= 0 && args.first().toInt() <= 100);

        // Everything on disk now: nothing is fetched, the end comes at once.
        TestSupport::publisher().clearRequests();
        TestSupport::LogRecorder log;
        d.setExtrasToDownloadSlot(kCode, 0, a);
        // There is no wait here: with nothing to fetch, the signal is sent before the slot
        // returns. The count includes the one from the first download.
        QCOMPARE(done.count(), 2);
        QVERIFY(d.queue().isEmpty());
        QVERIFY(log.contains("ExtrasDownloader::setExtrasToDownloadSlot() Will not download section existing page "));
        QVERIFY(log.contains("ExtrasDownloader::setExtrasToDownloadSlot() Will not download child existing page "));
        QCOMPARE(TestSupport::publisher().requestCount(extrasPath("0012")), 0);

        // Deleting: each page once, every one removed.
        QSignalSpy deleted(&d, &ExtrasDownloader::itemDeleted);
        d.deleteDownloadedExtrasSlot(0, a);
        QCOMPARE(deleted.count(), 1);
        // The second argument tells the two cases apart: false here, where files were removed, and
        // true on the repeat below, which finds none.
        QCOMPARE(deleted.first().at(1).toBool(), false);
        QVERIFY(!QDir(extras + "p12/media").exists());
        QCOMPARE(m->getPageDownloadState("13"), 0);
        // Again: nothing left to delete.
        d.deleteDownloadedExtrasSlot(0, a);
        QCOMPARE(deleted.last().at(1).toBool(), true);
    }

    void failingPackageDoesNotStopTheOthers()
    {
        ExtrasManager *m = load();
        QVERIFY(m);
        m_packages->failing.insert("0012");
        // A section of the three pages (the model's records stay untouched).
        ExtrasSection all(kCode, "all", 1, 30, {"12", "13", "25"}, 0, false);
        // Declared after `all`, so it is destroyed first and does not outlive the section whose
        // address it receives.
        ExtrasDownloader d;
        // Both signals write to one list, because two separate spies could not show which came
        // first.
        QStringList order;
        connect(&d, &ExtrasDownloader::itemDownloaded, this, [&order] { order << "downloaded"; });
        connect(&d, &ExtrasDownloader::itemDownloadStopped, this, [&order] { order << "stopped"; });
        QList<int> percents;
        connect(&d, &ExtrasDownloader::itemPercentDownloaded, this, [&percents](int p) { percents << p; });
        d.setExtrasToDownloadSlot(kCode, 3, &all);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 10000);
        // The 500 for page 12 is told as a stop, and the section still ends with one "downloaded"
        // after pages 13 and 25 are done.
        QCOMPARE(order, (QStringList{"stopped", "downloaded"}));
        QCOMPARE(TestSupport::publisher().requestCount(extrasPath("0013")), 1);
        QCOMPARE(TestSupport::publisher().requestCount(extrasPath("0025")), 1);
        QCOMPARE(m->getPageDownloadState("25"), 2);
        QCOMPARE(m->getPageDownloadState("12"), 0);
        // Several packages advance package by package and never pass 100.
        for (int p : percents)
            QVERIFY(p >= 0 && p <= 100);
    }

    // A page package that cannot be written whole (a full disk) is told as
    // stopped and leaves none of its files; the other pages are installed.
    void fullDiskLeavesThePageNotDownloaded()
    {
        ExtrasManager *m = load();
        QVERIFY(m);
        {
            // The small package made by load() is replaced by one with 42 entries: the index, the
            // folder and pic0.txt to pic39.txt.
            std::lock_guard<std::mutex> lock(m_packages->mutex);
            QStringList names{"p12/index.html", "p12/media/"};
            for (int i = 0; i < 40; ++i)
                names << QStringLiteral("p12/media/pic%1.txt").arg(i);
            m_packages->zips["0012"] = ExtrasFixture::zipOf(names).toStdString();
        }
        ExtrasSection one(kCode, "one", 1, 30, {"12"}, 0, false);
        ExtrasDownloader d;
        QStringList order;
        connect(&d, &ExtrasDownloader::itemDownloaded, this, [&order] { order << "downloaded"; });
        connect(&d, &ExtrasDownloader::itemDownloadStopped, this, [&order] { order << "stopped"; });
        // The limit is set just before the download starts, after the issue itself has been
        // written to disk.
        AppZip::JlCompress::setDiskRoomForTests(40);
        d.setExtrasToDownloadSlot(kCode, 3, &one);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 10000);
        // Lifted before the comparisons that follow, since a failed one returns from the test at
        // once and would leave the limit to later tests.
        AppZip::JlCompress::setDiskRoomForTests(-1);
        // Even when its single page fails, the section ends with "downloaded" after "stopped".
        QCOMPARE(order, (QStringList{"stopped", "downloaded"}));
        const QString extras = FileManager::getIssueExtrasFolder(kCode);
        // The index is the first entry of the package. Its absence shows that files unpacked
        // before the room ran out are taken away again.
        QVERIFY(!QFile::exists(extras + "p12/index.html"));
        QVERIFY(!QFile::exists(extras + "p12/media/pic0.txt"));
        QCOMPARE(m->getPageDownloadState("12"), 0);
    }

    void progressWithoutSizesIsZero()
    {
        ExtrasManager *m = load();
        QVERIFY(m);
        ExtrasSection none(kCode, "x", 1, 30, {"12", "13"}, 0, false);
        // Pages without a size row: build sizes 0 by loading an issue without them.
        ExtrasFixture::Issue issue;
        issue.code = kCode;
        issue.pages = 30;
        // No sizes are set, so the fixture writes 0 for both pages. The packages put up by load()
        // are still served, so the downloads themselves succeed.
        issue.index = QJsonArray{section("A", 10)};
        issue.files.insert(12, {"p12/index.html"});
        issue.files.insert(13, {"p13/index.html"});
        QVERIFY(ExtrasFixture::install(issue));
        // Fetched again because the install has destroyed the manager that `m` pointed to.
        m = ExtrasManager::getInstance();
        m->loadSectionsForIssue(kCode);
        ExtrasDownloader d;
        QSignalSpy done(&d, &ExtrasDownloader::itemDownloaded);
        QList<int> percents;
        connect(&d, &ExtrasDownloader::itemPercentDownloaded, this, [&percents](int p) { percents << p; });
        d.setExtrasToDownloadSlot(kCode, 0, &none);
        QVERIFY(done.wait(10000));
        // Without this check the loop below would pass on an empty list. With a total size of 0
        // there is nothing to divide by, and the progress has to stay at 0.
        QVERIFY(!percents.isEmpty());
        for (int p : percents)
            QCOMPARE(p, 0);
    }

    void stopBeforeAnyRequest()
    {
        ExtrasDownloader d;
        QSignalSpy stopped(&d, &ExtrasDownloader::itemDownloadStopped);
        TestSupport::LogRecorder log;
        // Nothing is running, yet the stop is reported, and before the slot returns. A null
        // section is accepted here.
        d.stopExtrasDownloadSlot(0, nullptr);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(log.contains("ExtrasDownloader::stopDownload() NULL m_reply!"));
    }

    void stopWhileFetching()
    {
        ExtrasManager *m = load();
        QVERIFY(m);
        SamplePublisher::Fault slow;
        // The delay holds back the answer for page 12, which leaves time to stop while the request
        // is under way.
        slow.delayMs = 3000;
        TestSupport::publisher().setFault(extrasPath("0012"), slow);
        ExtrasSection *a = m->getSections().first();
        ExtrasDownloader d;
        QSignalSpy done(&d, &ExtrasDownloader::itemDownloaded);
        QSignalSpy stopped(&d, &ExtrasDownloader::itemDownloadStopped);
        d.setExtrasToDownloadSlot(kCode, 0, a);
        // Waits until the publisher has seen the request; an earlier stop would test the case
        // without a running download.
        QTRY_COMPARE(TestSupport::publisher().requestCount(extrasPath("0012")), 1);
        TestSupport::LogRecorder log;
        d.stopExtrasDownloadSlot(0, a);
        QTRY_COMPARE(stopped.count(), 1);
        // The stop also drops the waiting page 13, which must never be asked for.
        QVERIFY(d.queue().isEmpty());
        QVERIFY(log.contains("ExtrasDownloader::itemDownloadComplete() Download failed "));
        // Lets the event loop run a little longer, so that a late signal or a request for the next
        // page would show up in the two counts below.
        QTest::qWait(100);
        QCOMPARE(done.count(), 0);
        QCOMPARE(TestSupport::publisher().requestCount(extrasPath("0013")), 0);
    }

    void nullSection()
    {
        ExtrasDownloader d;
        QSignalSpy done(&d, &ExtrasDownloader::itemDownloaded);
        TestSupport::LogRecorder log;
        d.setExtrasToDownloadSlot(kCode, 0, nullptr);
        QVERIFY(log.contains("Will not download because of NULL p_section"));
        // A null section sends no signal, unlike a section with nothing left to fetch, which
        // reports its end at once.
        QCOMPARE(done.count(), 0);
    }
};

APP_TEST_CLASS(TestExtrasDownloader)
#include "tst_extrasdownloader.moc"
