/*
 * Checks how ExtrasManager turns an installed sample issue into sections, labels, page lists,
 * sizes and download states, and how it deletes a page's files. A test that needs an issue fills
 * an ExtrasFixture::Issue, installs it, calls loadSectionsForIssue() on the singleton and then
 * reads the answers back. Files that a test touches or overwrites are put in place after the
 * install and before the load. The manager outlives a single test, so the fixture is reset before
 * each one and the singleton is destroyed at the end.
 */
#include "extrasfixture.h"

#include "extras/extrasmanager.h"
#include "foundation/filemanager.h"

#include <QDir>
#include <QFile>
#include <QTest>

using ExtrasFixture::section;

namespace {
const QString kCode = QStringLiteral("EXTRA1");

// "title|start-end|pages" per section, children below it prefixed with ">".
QStringList describe(const QList<ExtrasSection *> &sections)
{
    // Flattens the tree to plain strings so that one QCOMPARE covers titles, ranges, pages and
    // order together. It goes one level down: children of children would not show up in the
    // result.
    QStringList out;
    for (const ExtrasSection *s : sections) {
        out << QStringLiteral("%1|%2-%3|%4").arg(s->title).arg(s->startPage).arg(s->endPage).arg(s->pages.join(','));
        for (const ExtrasSection *c : s->children)
            out << QStringLiteral(">%1|%2-%3|%4")
                       .arg(c->title)
                       .arg(c->startPage)
                       .arg(c->endPage)
                       .arg(c->pages.join(','));
    }
    return out;
}

// Gives every listed page one file in a folder of its own, for example {2, 3} becomes 2 ->
// "p2/a.html" and 3 -> "p3/a.html". A page named twice still has one entry, because insert()
// replaces the value of an existing key.
QMap<int, QStringList> filesOn(const QList<int> &pages)
{
    QMap<int, QStringList> files;
    for (int p : pages)
        files.insert(p, {QStringLiteral("p%1/a.html").arg(p)});
    return files;
}
} // namespace

class TestExtrasModel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again before every data row, so rows of
    // one table do not see each other's issue.
    void init() { ExtrasFixture::reset(); }
    // Several test classes run in the same program, so the singleton must not carry this class's
    // issue into the next one.
    void cleanupTestCase() { ExtrasManager::destroy(); }

    void withoutLoad()
    {
        // Destroying first makes getInstance() hand out a manager that has loaded nothing,
        // whatever ran before.
        ExtrasManager::destroy();
        ExtrasManager *m = ExtrasManager::getInstance();
        QVERIFY(!m->pageHasExtras(5));
        // With no known files nothing is left to download, so the answer is true even though the
        // page has no extras.
        QVERIFY(m->arePageExtrasDownloaded(5));
        QVERIFY(m->getSections().isEmpty());
        QCOMPARE(m->getPagesExtrasSize({}), qint64(0));
    }

    // Three ways for the index to give no sections: JSON whose root is an object instead of an
    // array, an array without entries, and text that breaks off in the middle.
    void badIndex_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("object") << QByteArray("{\"title\":\"A\",\"page\":1}");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("not json") << QByteArray("[{\"title\": ");
    }
    void badIndex()
    {
        QFETCH(QByteArray, json);
        ExtrasFixture::Issue issue;
        issue.code = kCode;
        issue.files = filesOn({2, 3});
        QVERIFY(ExtrasFixture::install(issue));
        QFile f(FileManager::getIssueIndexJsonPath(kCode));
        // The install has already written an index, so Truncate is needed to keep the tail of the
        // old text from following the shorter new one. The close below flushes the bytes before
        // the manager reads the file.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        f.close();
        ExtrasManager *m = ExtrasManager::getInstance();
        m->loadSectionsForIssue(kCode);
        QVERIFY(m->getSections().isEmpty());
        // The extras come from the database, not from the index, so a page keeps its extras when
        // the index gives no sections.
        QVERIFY(m->pageHasExtras(2));
    }

    void missingFiles()
    {
        // One Issue object serves two installs: first without the extras database but with an
        // index, then the other way round. Both flags have to be set explicitly, since the object
        // keeps its values between installs.
        ExtrasFixture::Issue issue;
        issue.code = kCode;
        issue.index = QJsonArray{section("A", 1)};
        issue.files = filesOn({2});
        issue.writeExtrasDb = false;
        QVERIFY(ExtrasFixture::install(issue));
        // The recorder has to exist before the load whose message it should catch. It stays alive
        // for the second half too, where a different message is looked for.
        TestSupport::LogRecorder log;
        ExtrasManager *m = ExtrasManager::getInstance();
        m->loadSectionsForIssue(kCode);
        QVERIFY(m->getSections().isEmpty());
        QVERIFY(!m->pageHasExtras(2));
        QVERIFY(log.contains("ExtrasManager::openDatabase() Unexisting DB"));

        issue.writeExtrasDb = true;
        issue.writeIndex = false;
        QVERIFY(ExtrasFixture::install(issue));
        // The manager is fetched again after the second install instead of going through m, so
        // this half does not depend on the old pointer still being valid.
        ExtrasManager::getInstance()->loadSectionsForIssue(kCode);
        QVERIFY(log.contains("ExtrasManager::loadSections() Unexisting "));
        QVERIFY(ExtrasManager::getInstance()->getSections().isEmpty());
    }

    void sections_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QJsonArray>("index");
        QTest::addColumn<QList<int>>("extras");
        QTest::addColumn<QStringList>("expected");

        // Page 3 lies before the first indexed section, so a section with an empty title covers
        // pages 1 to 9. A section ends one page before the next one starts, and the last one ends
        // at the issue's page count, here 100.
        QTest::newRow("leading untitled section")
            << 100 << QJsonArray{section("A", 10), section("B", 20)} << QList<int>{3, 12, 25}
            << QStringList{"|1-9|3", "A|10-19|12", "B|20-100|25"};
        // B would cover 10 to 19 but has no extras there. It is dropped and A grows from 1-9 to
        // 1-19, so the ranges still leave no gap.
        QTest::newRow("empty section goes, previous stretches")
            << 30 << QJsonArray{section("A", 1), section("B", 10), section("C", 20)} << QList<int>{2, 25}
            << QStringList{"A|1-19|2", "C|20-30|25"};
        // B starts at 10 but its first child at 12. Pages 10 and 11 have extras and belong to no
        // listed child, so an untitled child 10-11 is put in front, as happens for sections.
        QTest::newRow("children with a leading untitled child")
            << 20 << QJsonArray{section("A", 1), section("B", 10, QJsonArray{section("B1", 12), section("B2", 15)})}
            << QList<int>{2, 10, 11, 13, 16}
            << QStringList{"A|1-9|2", "B|10-20|10,11,13,16,10,11,13,16", ">|10-11|10,11", ">B1|12-14|13",
                           ">B2|15-20|16"};
        // B2 has no extras from page 15 on, so it goes, and B1 stretches from 12-14 to 12-20, the
        // end of its parent.
        QTest::newRow("empty last child, the previous one reaches the end")
            << 20 << QJsonArray{section("B", 10, QJsonArray{section("B1", 12), section("B2", 15)})}
            << QList<int>{10, 11, 13} << QStringList{"B|10-20|10,11,13,10,11,13", ">|10-11|10,11", ">B1|12-20|13"};
        QTest::newRow("two sections on one page: the second stays")
            << 20 << QJsonArray{section("First", 10), section("Second", 10)} << QList<int>{12}
            << QStringList{"Second|10-20|12"};
    }
    void sections()
    {
        QFETCH(int, pages);
        QFETCH(QJsonArray, index);
        QFETCH(QList<int>, extras);
        QFETCH(QStringList, expected);
        ExtrasFixture::Issue issue;
        issue.code = kCode;
        issue.pages = pages;
        issue.index = index;
        issue.files = filesOn(extras);
        QVERIFY(ExtrasFixture::install(issue));
        ExtrasManager *m = ExtrasManager::getInstance();
        m->loadSectionsForIssue(kCode);
        // The string lists are compared in order, so a change in the order of sections or children
        // fails here as well.
        QCOMPARE(describe(m->getSections()), expected);
    }

    void labelsAndStates()
    {
        ExtrasFixture::Issue issue;
        issue.code = kCode;
        issue.labels.insert(1, QStringLiteral("I"));
        issue.index = QJsonArray{section("A", 1), section("B", 10)};
        // Page 3 lists three names and gets one of them on disk, page 12 has its single file, and
        // page 14 gets none. That yields the states 1, 2 and 0 checked below.
        issue.files.insert(3, {"p3/a.html", "p3/b.html", "p3/media/"});
        issue.files.insert(12, {"p12.html"});
        issue.files.insert(14, {"p14.html"});
        QVERIFY(ExtrasFixture::install(issue));
        QVERIFY(ExtrasFixture::touch(kCode, "p3/b.html"));
        QVERIFY(ExtrasFixture::touch(kCode, "p12.html"));
        ExtrasManager *m = ExtrasManager::getInstance();
        m->loadSectionsForIssue(kCode);
        const QList<ExtrasSection *> s = m->getSections();
        QCOMPARE(s.size(), 2);
        QCOMPARE(s[0]->startLabel, QStringLiteral("I"));
        // No label was given for page 9 or 20, so these come from the fixture's default labels. A
        // ends at 9 because B starts at 10; the page count is left at the fixture's default too.
        QCOMPARE(s[0]->endLabel, QStringLiteral("L9"));
        QCOMPARE(s[1]->endLabel, QStringLiteral("L20"));
        QCOMPARE(m->getPageDownloadState("3"), 1);
        QCOMPARE(m->getPageDownloadState("14"), 0);
        QCOMPARE(m->getPageDownloadState("12"), 2);
        // A page without extras reads the same as one whose files are all absent.
        QCOMPARE(m->getPageDownloadState("99"), 0);
        QCOMPARE(s[0]->downloadState, 2); // its one page has a file on disk
        // A section counts pages, and a page counts as soon as one of its files is there. B has
        // pages 12 and 14 and only 12 has a file, so one of two gives 1.
        QCOMPARE(s[1]->downloadState, 1);
        QVERIFY(m->pageHasExtras(12));
        QVERIFY(!m->pageHasExtras(13));
        // The upper bound is included, so 12 is in and 14 is out. The order is numeric although
        // the pages are returned as strings; sorted as text, "12" would come before "3".
        QCOMPARE(m->getPagesWithExtrasInRange(1, 12), (QStringList{"3", "12"}));
    }

    void computeState_data()
    {
        QTest::addColumn<int>("downloaded");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("state");
        QTest::newRow("none") << 0 << 3 << 0;
        QTest::newRow("all") << 3 << 3 << 2;
        QTest::newRow("some") << 1 << 3 << 1;
        // A count above the total is treated as nothing downloaded rather than as complete.
        QTest::newRow("more than total") << 4 << 3 << 0;
    }
    void computeState()
    {
        QFETCH(int, downloaded);
        QFETCH(int, total);
        QFETCH(int, state);
        QCOMPARE(ExtrasManager::computeDownloadState(downloaded, total), state);
    }

    void packageSizes()
    {
        ExtrasFixture::Issue issue;
        issue.code = kCode;
        issue.index = QJsonArray{section("A", 1)};
        issue.files = filesOn({2, 5, 7});
        // The size of page 7 is above 2147483647, the largest 32-bit int, so the stored value
        // needs a 64-bit type. The sums below do not ask for that page.
        issue.sizes = {{2, 1000}, {5, 2500}, {7, 3000000000LL}};
        QVERIFY(ExtrasFixture::install(issue));
        ExtrasManager *m = ExtrasManager::getInstance();
        m->loadSectionsForIssue(kCode);
        QCOMPARE(m->getPagesExtrasSize({}), qint64(0));
        // The repeated "2" is counted once: 1000 + 2500 = 3500.
        QCOMPARE(m->getPagesExtrasSize({"2", "5", "2"}), qint64(3500));
        QCOMPARE(m->getPagesExtrasSize({"9"}), qint64(0));
    }

    void deleting()
    {
        ExtrasFixture::Issue issue;
        issue.code = kCode;
        issue.index = QJsonArray{section("A", 1)};
        issue.files.insert(2, {"p2/a.html", "p2/media"});
        issue.files.insert(3, {"solo/"});
        issue.files.insert(4, {"solo4"});
        issue.files.insert(5, {"never.html"});
        issue.files.insert(6, {"../outside.txt", "six.html"});
        issue.files.insert(8, {"shared/p8"});
        QVERIFY(ExtrasFixture::install(issue));
        // Touching a file inside a folder makes the folder too, which is how p2/media, solo and
        // solo4 come to exist. never.html is left out on purpose, and p2/other.html and
        // shared/keep.html are on disk without being listed for a page.
        for (const char *name : {"p2/a.html", "p2/media/x.png", "p2/other.html", "solo/x", "solo4/y", "six.html",
                                 "shared/p8/z", "shared/keep.html"})
            QVERIFY(ExtrasFixture::touch(kCode, name));
        // This sits one level above the extras folder, exactly where the listed name
        // "../outside.txt" leads.
        const QString outside = FileManager::getIssueFolder(kCode) + "outside.txt";
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString extras = FileManager::getIssueExtrasFolder(kCode);

        ExtrasManager *m = ExtrasManager::getInstance();
        m->loadSectionsForIssue(kCode);
        TestSupport::LogRecorder log;
        QVERIFY(m->deletePageExtras("2"));
        QVERIFY(!QFile::exists(extras + "p2/a.html"));
        QVERIFY(!QDir(extras + "p2/media").exists());
        QVERIFY(QFile::exists(extras + "p2/other.html"));
        QVERIFY(m->deletePageExtras("3")); // a folder with a trailing "/"
        QVERIFY(!QDir(extras + "solo").exists());
        QVERIFY(m->deletePageExtras("4")); // and without
        QVERIFY(!QDir(extras + "solo4").exists());
        // Removing whole folders below it must not take the extras folder itself along.
        QVERIFY(QDir(extras).exists());
        // A nested folder goes alone, not with its parent's other files.
        QVERIFY(m->deletePageExtras("8"));
        QVERIFY(QFile::exists(extras + "shared/keep.html"));
        QVERIFY(!log.contains("Some file cannot be deleted"));

        // Having nothing to delete counts as success, unlike page 5, whose listed file is absent
        // from the disk. The recorder keeps all messages, so the checks for silence have to come
        // before page 5 is tried.
        QVERIFY(m->deletePageExtras("42")); // no rows
        QVERIFY(!log.contains("Some file cannot be deleted"));
        QVERIFY(!m->deletePageExtras("5")); // never downloaded
        QVERIFY(log.contains("ExtrasManager::deletePageExtras() Some file cannot be deleted"));
        // A name that leaves the extras folder is refused.
        QVERIFY(!m->deletePageExtras("6"));
        QVERIFY(QFile::exists(outside));
        // One refused name makes the result false but does not stop the loop: the other file
        // listed for page 6 is still removed.
        QVERIFY(!QFile::exists(extras + "six.html"));
    }
};

APP_TEST_CLASS(TestExtrasModel)
#include "tst_extrasmodel.moc"
