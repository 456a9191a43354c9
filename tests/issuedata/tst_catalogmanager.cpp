/*
 * Runs CatalogManager against small catalogue files written to the current user's path, and checks
 * its lookups, purchase filter, date comparisons and connection handling. The manager is a single
 * shared instance, so state carries over between tests unless it is put back: init() sets the
 * user, the test-catalogue flag and the file again before each test and each data row. A test may
 * therefore change any of the three and leave it so. Warnings that a test counts on are announced
 * with QTest::ignoreMessage just before the call that logs them, and QtTest fails the test if an
 * announced one never comes.
 */
#include "issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/configfilemanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/catalogmanager.h"
#include "samplebook/samplebook.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

// Makes a one-byte file whose modification time is the given instant; what it contains plays no
// part in the tests. A failing QVERIFY in here marks the test as failed but returns only from this
// helper, so the caller still runs on.
void touch(const QString &path, const QDateTime &modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    // The byte has to reach the file before the time is set. Left in the buffer, it would be
    // written on close and move the modification time to now.
    f.flush();
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// An instant on 15 March 2017, the day of the 10:20:30 UTC export the fixture rows carry, so a
// test states just the time of day.
QDateTime utc(int h, int m, int s, int ms = 0) { return QDateTime(QDate(2017, 3, 15), QTime(h, m, s, ms), Qt::UTC); }

} // namespace

class TestCatalogManager : public QObject
{
    Q_OBJECT

    CatalogManager *cm = nullptr;

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject());
        UserTestAccess::setUsername(QStringLiteral("dora"));
        cm = CatalogManager::getInstance();
        // In a zone without an offset, an export date wrongly read as local time would still
        // compare equal, and the date tests would prove nothing.
        QVERIFY(QDateTime::currentDateTime().offsetFromUtc() != 0); // TZ is not UTC
    }

    // QtTest calls this before every test function and every data row.
    // missingCatalogIsNeverCreated() also calls it by hand to put a catalogue back halfway
    // through.
    void init()
    {
        UserTestAccess::setUsername(QStringLiteral("dora"));
        ConfigFileManager::getInstance()->setTestCatalogEnabled(false);
        using Fixture::catalogIssue;
        // The two flags are published, then free. PAID2 stands twice with one id and two dates, to
        // show which lists repeat a code. HIDDEN shares magazine, year and number with PAID1 but
        // is unpublished, so a release code that fits both must yield PAID1 alone. GRAVO is the
        // one row of magazine DURN, and only issue 10 has properties.
        Fixture::writeCatalog({
            catalogIssue("FREE1", "10", "Free one", "DUVE", "2017", "1", true, true, "2017-09-01"),
            catalogIssue("PAID1", "11", "Paid one", "DUVE", "2017", "2", true, false, "2017-09-02"),
            catalogIssue("PAID2", "12", "Paid two", "DUVE", "2018", "1", true, false, "2018-01-01"),
            catalogIssue("PAID2", "12", "Paid two", "DUVE", "2018", "1", true, false, "2018-02-02"),
            catalogIssue("HIDDEN", "13", "Unpublished", "DUVE", "2017", "2", false, false),
            catalogIssue("GRAVO", "14", "Gravo", "DURN", "2017", "1", true, false, "2017-01-01", "2017-03-15 10:20:30",
                         "en"),
            "INSERT INTO issue_properties VALUES ('10', 'authors', 'A. Author')",
            "INSERT INTO issue_properties VALUES ('10', 'brand', 'Brand')",
            "INSERT INTO issue_properties VALUES ('10', 'volume', '2')",
        });
    }

    void singleValues()
    {
        QCOMPARE(cm->getIssueLabelByIssueCode("FREE1"), QStringLiteral("Free one"));
        QCOMPARE(cm->getIssueLanguageByIssueCode("GRAVO"), QStringLiteral("en"));
        QCOMPARE(cm->getIssueIdByIssueCode("PAID1"), QStringLiteral("11"));
        QCOMPARE(cm->getIssueCodeByID("14"), QStringLiteral("GRAVO"));
        QCOMPARE(cm->getIssueAuthorsByIssueId("10"), QStringLiteral("A. Author"));
        QCOMPARE(cm->getIssueBrandByIssueId("10"), QStringLiteral("Brand"));
        QCOMPARE(cm->getIssueVolumeByIssueId("10"), QStringLiteral("2"));
        // An unknown code gives an empty string, so a caller can't tell it from an issue whose
        // label is empty.
        QCOMPARE(cm->getIssueLabelByIssueCode("NONE"), QString());
        // Pasted into the statement, this text would make the condition true for every row and
        // bring back some label. The empty answer shows it is matched as a plain value.
        QCOMPARE(cm->getIssueLabelByIssueCode("x' OR '1'='1"), QString());
        // The second argument matters: by default database() opens a closed connection when asked
        // for it, and the check would then defeat itself.
        QVERIFY(!QSqlDatabase::database(CatalogManager::CONNECTION_NAME, false).isOpen());
    }

    // Kept open, the lookups share one connection (the same answers) until
    // the outermost keeper goes.
    void keptOpenAcrossLookups()
    {
        const auto isOpen = [] { return QSqlDatabase::database(CatalogManager::CONNECTION_NAME, false).isOpen(); };
        {
            // The keeper must be a named object. An unnamed temporary would be gone at the end of
            // its own statement, before the first lookup.
            const CatalogManager::KeepOpen outer;
            QCOMPARE(cm->getIssueLabelByIssueCode("FREE1"), QStringLiteral("Free one"));
            QVERIFY(isOpen());
            {
                const CatalogManager::KeepOpen inner;
                QCOMPARE(cm->getIssueInfo("FREE1").value("authors").toString(), QStringLiteral("A. Author"));
                QCOMPARE(cm->getIssueCodeByID("14"), QStringLiteral("GRAVO"));
            }
            // The inner keeper has gone by now, and its end must not close the connection under
            // the outer one.
            QVERIFY(isOpen());
            QCOMPARE(cm->getFreePublishedIssueCodes(), cm->getFreePublishedIssueCodes());
        }
        QVERIFY(!isOpen());
        // Without a keeper a lookup still works, opening the connection for itself and closing it
        // again.
        QCOMPARE(cm->getIssueLabelByIssueCode("FREE1"), QStringLiteral("Free one"));
        QVERIFY(!isOpen());
    }

    // The map joins columns of the issue row (label, year, teaser) with the three entries from
    // issue_properties.
    void issueInfo()
    {
        QCOMPARE(cm->getIssueInfo("FREE1"),
                 (QVariantMap{{"label", "Free one"},
                              {"year", "2017"},
                              {"teaser", "teaser FREE1"},
                              {"authors", "A. Author"},
                              {"brand", "Brand"},
                              {"volume", "2"}}));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^CatalogManager::getIssueInfo\\(\\) Could not retrieve issue info"));
        // For an unknown code the property keys are still there with empty values, while label,
        // year and teaser are missing. A caller can't use an empty map as the sign of failure.
        QCOMPARE(cm->getIssueInfo("NONE"), (QVariantMap{{"authors", ""}, {"brand", ""}, {"volume", ""}}));
    }

    void codeLists()
    {
        // Here PAID2 comes once although it has two rows; the published list below gives it once
        // per row. Neither list is sorted by code.
        QCOMPARE(cm->getAllIssueCodes(), (QStringList{"FREE1", "PAID1", "PAID2", "HIDDEN", "GRAVO"}));
        QCOMPARE(cm->getFreePublishedIssueCodes(), QStringList{"FREE1"});
        QCOMPARE(cm->getPublishedIssueCodes(), (QStringList{"FREE1", "PAID1", "PAID2", "PAID2", "GRAVO"}));
        QCOMPARE(cm->getAllGravos(), QStringList{"GRAVO"});
        QCOMPARE(cm->executeQuery(QString()), QStringList());
    }

    // A release code reads magazine_year_number: DUVE_2017_2 stands for magazine DUVE, year 2017,
    // number 2. The expected lists are written in sorted order, because the test sorts what it
    // gets.
    void purchasedCodes_data()
    {
        QTest::addColumn<QStringList>("releases");
        QTest::addColumn<bool>("testCatalog");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList() << false << QStringList();
        QTest::newRow("one") << QStringList{"DUVE_2017_2"} << false << QStringList{"PAID1"};
        QTest::newRow("fourth part ignored") << QStringList{"DUVE_2017_2_x"} << false << QStringList{"PAID1"};
        QTest::newRow("two dates, listed twice")
            << QStringList{"DUVE_2018_1"} << false << QStringList{"PAID2", "PAID2"};
        QTest::newRow("two codes") << QStringList{"DUVE_2018_1", "DUVE_2017_2"} << false
                                   << QStringList{"PAID1", "PAID2", "PAID2"};
        // Naming a release twice does not double its issue. Repeats come only from several
        // catalogue rows, as with PAID2.
        QTest::newRow("twice") << QStringList{"DUVE_2017_2", "DUVE_2017_2"} << false << QStringList{"PAID1"};
        // DUVE_2017_1 fits FREE1, which is left out because a free issue is not a purchase.
        QTest::newRow("free and unpublished never") << QStringList{"DUVE_2017_1"} << false << QStringList();
        QTest::newRow("short code") << QStringList{"DUVE_2017"} << false << QStringList();
        QTest::newRow("injection") << QStringList{"DUVE_2017_2' OR '1'='1"} << false << QStringList();
        // With the test catalogue on, no release is needed: all published issues that are not free
        // count as purchased, while FREE1 and HIDDEN stay out.
        QTest::newRow("test catalogue") << QStringList() << true << QStringList{"GRAVO", "PAID1", "PAID2", "PAID2"};
    }

    void purchasedCodes()
    {
        QFETCH(QStringList, releases);
        QFETCH(bool, testCatalog);
        QFETCH(QStringList, expected);
        ConfigFileManager::getInstance()->setTestCatalogEnabled(testCatalog);
        QStringList got = cm->getPurchasedIssueCodes(releases);
        got.sort();
        QCOMPARE(got, expected);
        // The codes are kept exactly as passed in, with repeats and malformed ones included.
        QCOMPARE(cm->getUserReleaseCodes(), releases);
        QCOMPARE(cm->getEnvironmentName(), testCatalog ? QStringLiteral("test") : QStringLiteral("production"));
    }

    // A statement can bind only a limited number of values, and 3000 codes of three parts would
    // already need 9000. The long list must neither fail nor lose a match.
    void manyReleaseCodes()
    {
        QStringList releases;
        for (int i = 0; i < 3000; ++i)
            releases << QStringLiteral("MAG_%1_%2").arg(1900 + i % 100).arg(i);
        // The loop gives MAG_1900_0 up to MAG_1999_2999, none of which is in the catalogue. The
        // one real code stands last, where a dropped remainder would lose it.
        releases << "DUVE_2017_2";
        QCOMPARE(cm->getPurchasedIssueCodes(releases), QStringList{"PAID1"});
        // Now there is a match at each end of the list, so results from its far ends have to be
        // put together.
        releases.prepend("DUVE_2018_1");
        QStringList got = cm->getPurchasedIssueCodes(releases);
        got.sort();
        QCOMPARE(got, (QStringList{"PAID1", "PAID2", "PAID2"}));
    }

    void exportDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("plain") << "2017-03-15 10:20:30" << utc(10, 20, 30);
        // An hour that is not a number counts as 0 and the rest of the time is kept, giving
        // 00:20:30.
        QTest::newRow("not numbers") << "2017-03-15 xx:20:30" << utc(0, 20, 30);
        // A bad date part, unlike a bad hour, makes the whole result invalid.
        QTest::newRow("month 0") << "2017-00-15 10:20:30" << QDateTime();
        QTest::newRow("no time") << "2017-03-15" << utc(0, 0, 0);
        QTest::newRow("garbage") << "garbage" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void exportDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // Replaces the catalogue from init() with a single issue that carries the text under test
        // as its export date.
        Fixture::writeCatalog(
            {Fixture::catalogIssue("E", "1", "e", "DUVE", "2017", "1", true, true, "2017-01-01", text)});
        const QDateTime got = cm->getIssueLatestExportDate("E");
        // This holds for invalid results too. A plain QDateTime() is in local time, so the manager
        // has to mark even a failed date as UTC.
        QCOMPARE(got.timeSpec(), Qt::UTC);
        QCOMPARE(got.isValid(), expected.isValid());
        // Invalid dates are compared by validity alone, since the expected QDateTime() is local
        // time and the result is UTC.
        if (expected.isValid())
            QCOMPARE(got, expected);
        QVERIFY(cm->getIssueLatestExportDate("NONE").isNull());
    }

    void stalenessComparesInstants_data()
    {
        QTest::addColumn<QDateTime>("fileTime");
        QTest::addColumn<bool>("outdated");
        const QTimeZone plusOne(3600);
        // 11:19 at UTC+1 is 10:19 UTC: before the 10:20:30 UTC export.
        QTest::newRow("an hour east, earlier") << QDateTime(QDate(2017, 3, 15), QTime(11, 19), plusOne) << true;
        // 11:19 local wall-clock text would look later than 10:20:30.
        QTest::newRow("local time, earlier") << utc(10, 19, 0).toLocalTime() << true;
        // Only a file strictly older than the export is outdated; an equal time counts as current.
        QTest::newRow("exactly the export") << utc(10, 20, 30) << false;
        QTest::newRow("a second later") << utc(10, 20, 31) << false;
        // Guards against rounding to whole seconds: 10:20:29.999 would become 10:20:30 and pass
        // for current.
        QTest::newRow("a millisecond earlier") << utc(10, 20, 29, 999) << true;
    }

    void stalenessComparesInstants()
    {
        QFETCH(QDateTime, fileTime);
        QFETCH(bool, outdated);
        // Cover, thumbnail and installed marker get the same time, so all four questions below
        // must give the same answer.
        touch(FileManager::getCatalogCoverPath("FREE1"), fileTime);
        touch(FileManager::getCatalogThumbPath("FREE1"), fileTime);
        touch(FileManager::getIssueInstalledMarkerPath("FREE1"), fileTime);
        QCOMPARE(cm->isCoverOutdated("FREE1"), outdated);
        QCOMPARE(cm->isThumbnailOutdated("FREE1"), outdated);
        QCOMPARE(cm->isIssuePackageOutdated("FREE1"), outdated);
        QCOMPARE(cm->isNewIssueVersionAvailable("FREE1"), outdated);
        // Without the marker the issue is not installed, and then there is no new version to
        // offer, even in the rows where the old marker was outdated.
        QFile::remove(FileManager::getIssueInstalledMarkerPath("FREE1"));
        QVERIFY(!cm->isNewIssueVersionAvailable("FREE1"));
        // No catalogue row: never outdated.
        touch(FileManager::getCatalogCoverPath("NONE"), utc(1, 0, 0));
        QVERIFY(!cm->isCoverOutdated("NONE"));
    }

    void issuesToRefresh()
    {
        using Fixture::catalogIssue;
        Fixture::writeCatalog({catalogIssue("A", "1", "a", "DUVE", "2017", "1", true, true),
                               catalogIssue("B", "2", "b", "DUVE", "2017", "2", true, true),
                               catalogIssue("C", "3", "c", "DUVE", "2017", "3", true, false),
                               catalogIssue("D", "4", "d", "DUVE", "2017", "4", true, false)});
        for (const QString &code : {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
            Fixture::writeIssue(code, {Fixture::page(1, 1, "1")});
        // B's files at 9:00 are older than the 10:20:30 export, C's at 11:00 are newer.
        touch(FileManager::getCatalogCoverPath("B"), utc(9, 0, 0));
        touch(FileManager::getCatalogThumbPath("B"), utc(9, 0, 0));
        touch(FileManager::getCatalogCoverPath("C"), utc(11, 0, 0));
        touch(FileManager::getCatalogThumbPath("C"), utc(11, 0, 0));
        // D's descriptor came, its cover did not: the cover is asked for.
        QFile::remove(FileManager::getCatalogCoverPath("D"));
        touch(FileManager::getCatalogThumbPath("D"), utc(11, 0, 0));
        // The list is not freed of repeats, and its order is part of the check. A, given no files
        // here, comes twice and the outdated B four times; D comes once for its cover, and C not
        // at all.
        QCOMPARE(cm->getIssueCodesToRefresh(), (QStringList{"A", "B", "B", "D", "A", "B", "B"}));
    }

    void missingCatalogIsNeverCreated()
    {
        cm->deleteDatabase();
        QVERIFY(!QFileInfo::exists(FileManager::getCatalogDbPath()));
        QVERIFY(!QSqlDatabase::contains(CatalogManager::CONNECTION_NAME));
        // SQLite makes an empty file when it opens a path that does not exist, so a missing
        // catalogue has to be refused before that.
        QVERIFY(!cm->openDatabase());
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^CatalogManager::getIssueLabelByIssueCode\\(\\) Could not open database. Cause:"));
        QCOMPARE(cm->getIssueLabelByIssueCode("FREE1"), QString());
        QCOMPARE(cm->getAllIssueCodes(), QStringList());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^CatalogManager::executeQuery\\(\\) Could not open database. Cause:"));
        QCOMPARE(cm->getFreePublishedIssueCodes(), QStringList());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^CatalogManager::getIssueLatestExportDate\\(\\) Could not open"));
        // With no catalogue there is no export date, and without one a cover is not called
        // outdated.
        QVERIFY(!cm->isCoverOutdated("FREE1"));
        QVERIFY(!QFileInfo::exists(FileManager::getCatalogDbPath()));
        // The next file in place is used at once.
        init();
        QCOMPARE(cm->getIssueLabelByIssueCode("FREE1"), QStringLiteral("Free one"));
    }

    void catalogueIsNeverWritten()
    {
        QVERIFY(cm->openDatabase());
        QSqlQuery q(QSqlDatabase::database(CatalogManager::CONNECTION_NAME));
        // The connection the manager opens must refuse writes by itself, even for a statement run
        // past the manager's own methods.
        QVERIFY(!q.exec("DELETE FROM issue"));
        // q outlives the closing of the connection, so its statement is let go first.
        q.finish();
        cm->closeDatabase();
        QCOMPARE(cm->getAllIssueCodes().size(), 5);
    }

    void damagedCatalogue()
    {
        QFile f(FileManager::getCatalogDbPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // These bytes are no database, yet opening succeeds, since SQLite reads the content only
        // when a statement runs. That is why the warning below speaks of the query and not of
        // opening.
        f.write(QByteArray(2048, '\x7f'));
        f.close();
        QCOMPARE(cm->getIssueLabelByIssueCode("FREE1"), QString());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^CatalogManager::getAllIssueCodes\\(\\) Cannot exec query:"));
        QCOMPARE(cm->getAllIssueCodes(), QStringList());
        QCOMPARE(cm->getPurchasedIssueCodes({"DUVE_2017_2"}), QStringList());
        // The damaged file is left as it was, neither emptied nor replaced.
        QCOMPARE(f.size(), 2048);
    }

    // The catalogue path depends on the user name, so a connection kept from the previous user
    // would go on answering from the wrong file.
    void followsTheLoggedInUser()
    {
        QCOMPARE(cm->getIssueLabelByIssueCode("FREE1"), QStringLiteral("Free one"));
        // Logout, then a login as another user in the same process.
        UserTestAccess::setUsername(QStringLiteral("erin"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not open database"));
        // Erin has no catalogue yet. Getting dora's label here would mean the old connection was
        // still in use.
        QCOMPARE(cm->getIssueLabelByIssueCode("FREE1"), QString());
        Fixture::writeCatalog({Fixture::catalogIssue("ERIN1", "1", "Erin's", "DUVE", "2017", "1", true, true)});
        QVERIFY(FileManager::getCatalogDbPath().contains("/erin/"));
        QCOMPARE(cm->getAllIssueCodes(), QStringList{"ERIN1"});
        QCOMPARE(QSqlDatabase::database(CatalogManager::CONNECTION_NAME, false).databaseName(),
                 FileManager::getCatalogDbPath());
        // Going back finds dora's five codes, so writing erin's catalogue did not touch dora's
        // file.
        UserTestAccess::setUsername(QStringLiteral("dora"));
        QCOMPARE(cm->getAllIssueCodes().size(), 5);
    }

    // Checks that a catalogue written by SampleBook is one the manager can read, by way of the
    // same lookups as the fixture's.
    void sampleCatalogue()
    {
        SampleBook::IssueSpec spec;
        spec.code = QStringLiteral("SB");
        SampleBook::CatalogEntry paid = SampleBook::catalogEntryFor(spec, 21);
        // A free entry would be missing from the purchased codes checked below.
        paid.free = false;
        paid.number = QStringLiteral("7");
        SampleBook::CatalogEntry gravo;
        gravo.issueCode = QStringLiteral("GR");
        gravo.id = 22;
        gravo.magazineId = QStringLiteral("DURN");
        QVERIFY(SampleBook::writeCatalog({paid, gravo}, FileManager::getCatalogDbPath()));
        QCOMPARE(cm->getPurchasedIssueCodes({paid.releaseCode()}), QStringList{"SB"});
        QCOMPARE(cm->getAllGravos(), QStringList{"GR"});
        QCOMPARE(cm->getIssueInfo("SB").value("authors").toString(), SampleBook::bookAuthors(spec));
        QCOMPARE(cm->getIssueLatestExportDate("SB"), utc(10, 20, 30));
    }
};

APP_TEST_CLASS(TestCatalogManager)

#include "tst_catalogmanager.moc"
