// The restricted flag, the own icon and the first area of a page, as the
// issue manager answers them from its one reading of the table, against the
// same questions asked of the file row by row.
#include "issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The publisher's files keep ids as integers.
QStringList integerIdIssue()
{
    return {
        "DROP TABLE extra_content",
        "CREATE TABLE extra_content (area_id INTEGER, page_id INTEGER, title TEXT, caption TEXT, type TEXT, "
        "embedded TEXT, view_mode TEXT, definition TEXT, group_id TEXT, restricted TEXT, icon TEXT)",
        Fixture::page(501, 1, "1"),
        Fixture::page(502, 2, "2"),
        Fixture::page(503, 3, "3"),
        // Two pages at one position: the first row names the page.
        Fixture::page(509, 3, "3b"),
        Fixture::page(504, 4, "4"),
        "INSERT INTO extra_content (area_id, page_id, restricted, icon) VALUES (7, 501, 'true', 'seven.png')",
        "INSERT INTO extra_content (area_id, page_id, restricted, icon) VALUES (8, 501, '0', NULL)",
        // A second row of area 7 does not answer for it.
        "INSERT INTO extra_content (area_id, page_id, restricted, icon) VALUES (7, 502, 'false', 'other.png')",
        "INSERT INTO extra_content (area_id, page_id, restricted, icon) VALUES ('x1', 502, ' FALSE ', '')",
        "INSERT INTO extra_content (area_id, page_id, restricted, icon) VALUES (12.5, 503, 'yes', 'half.png')",
        "INSERT INTO extra_content (area_id, page_id, restricted, icon) VALUES (NULL, 509, 'true', 'none.png')",
        "INSERT INTO extra_content (area_id, page_id, restricted, icon) VALUES (9, 509, NULL, 'nine.png')",
    };
}

} // namespace

class TestExtraContentLookups : public QObject
{
    Q_OBJECT

    IssueManager *im = nullptr;

    // The answers of the row-by-row statements on the issue's file.
    static QVariant fileAnswer(const QString &code, const QString &statement, const QVariant &value, bool *found)
    {
        QVariant answer;
        *found = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reference"));
            db.setDatabaseName(FileManager::getIssueDbPath(code));
            if (db.open()) {
                QSqlQuery query(db);
                query.prepare(statement);
                query.addBindValue(value);
                if (query.exec() && query.next()) {
                    *found = true;
                    answer = query.value(0);
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reference"));
        return answer;
    }

    static bool fileRestricted(const QString &code, const QString &areaId)
    {
        bool found = false;
        const QString text = fileAnswer(code, "SELECT restricted FROM extra_content WHERE area_id = ?", areaId, &found)
                                 .toString()
                                 .trimmed();
        return found && !(text.isEmpty() || text == "0" || text.compare("false", Qt::CaseInsensitive) == 0);
    }

    static QString fileIcon(const QString &code, const QString &areaId)
    {
        bool found = false;
        const QVariant icon = fileAnswer(code, "SELECT icon FROM extra_content WHERE area_id = ?", areaId, &found);
        return icon.isNull() ? QString() : icon.toString();
    }

    static QString fileAreaAt(const QString &code, int position)
    {
        bool found = false;
        const QString pageId = fileAnswer(code, "SELECT id FROM page WHERE position = ?", position, &found).toString();
        if (pageId.isEmpty())
            return QString();
        return fileAnswer(code, "SELECT area_id FROM extra_content WHERE page_id = ?", pageId, &found).toString();
    }

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("alice"));
        im = IssueManager::getInstance();
        Fixture::writeIssue("LOOKINT", integerIdIssue());
    }

    void answersAsTheFileGivesThem_data()
    {
        QTest::addColumn<QString>("areaId");
        QTest::newRow("integer id") << "7";
        QTest::newRow("no icon") << "8";
        QTest::newRow("text id") << "x1";
        QTest::newRow("real id") << "12.5";
        QTest::newRow("null restricted") << "9";
        // Numbers written otherwise still equal the stored integer.
        QTest::newRow("leading zero") << "007";
        QTest::newRow("blanks") << " 7 ";
        QTest::newRow("real form") << "7.0";
        QTest::newRow("unknown") << "70";
        QTest::newRow("unknown text") << "x2";
        QTest::newRow("text case") << "X1";
    }

    void answersAsTheFileGivesThem()
    {
        QFETCH(QString, areaId);
        im->setIssue("LOOKINT");
        QCOMPARE(im->isAreaRestricted(areaId), fileRestricted("LOOKINT", areaId));
        QCOMPARE(im->getAreaIcon(areaId), fileIcon("LOOKINT", areaId));
    }

    void firstAreaOfThePageAtAPosition()
    {
        im->setIssue("LOOKINT");
        for (int position : {0, 1, 2, 3, 4, 5})
            QCOMPARE(im->getAreaIdByPosition(position), fileAreaAt("LOOKINT", position));
        QCOMPARE(im->getAreaIdByPosition(1), QStringLiteral("7"));
        // The first page row at a position names its page.
        QCOMPARE(im->getAreaIdByPosition(3), QStringLiteral("12.5"));
    }

    void answersFollowTheOpenIssue()
    {
        Fixture::writeIssue(
            "LOOKTXT",
            {Fixture::page(1, 1, "1"), Fixture::extra("7", 1, "t", "video", "false", "0", "{}", "second.png")});
        im->setIssue("LOOKINT");
        QVERIFY(im->isAreaRestricted("7"));
        QCOMPARE(im->getAreaIcon("7"), QStringLiteral("seven.png"));
        im->setIssue("LOOKTXT");
        QVERIFY(!im->isAreaRestricted("7"));
        QCOMPARE(im->getAreaIcon("7"), QStringLiteral("second.png"));
        QCOMPARE(im->getAreaIdByPosition(1), QStringLiteral("7"));
        // A file changed between openings is read again.
        Fixture::writeIssue(
            "LOOKTXT",
            {Fixture::page(1, 1, "1"), Fixture::extra("7", 1, "t", "video", "true", "0", "{}", "third.png")});
        im->closeIssueDb();
        QVERIFY(im->isAreaRestricted("7"));
        QCOMPARE(im->getAreaIcon("7"), QStringLiteral("third.png"));
    }

    void readsTogetherHoldTheFileOnce()
    {
        // Between the two ends the questions share one read lock of the
        // file, kept from the first of them to the end (a writer of the
        // file is held off meanwhile), and given back at the end.
        im->setIssue("LOOKINT");
        im->closeIssueDb();
        QVERIFY(!im->beginIssueReads()); // nothing open yet
        QVERIFY(im->isAreaRestricted("7"));
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        writer.setDatabaseName(FileManager::getIssueDbPath("LOOKINT"));
        // Told at once when the file is held, not after the driver's wait.
        writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(writer.open());
        const auto writable = [&writer] {
            QSqlQuery query(writer);
            const bool locked = query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            if (locked)
                query.exec(QStringLiteral("ROLLBACK"));
            return locked;
        };
        QVERIFY(writable());
        QVERIFY(im->beginIssueReads());
        QVERIFY(!im->beginIssueReads()); // the reads under way go on
        QVERIFY(im->isAreaRestricted("7"));
        QCOMPARE(im->getAreaIcon("7"), QStringLiteral("seven.png"));
        QVERIFY(!im->isAreaRestricted("8"));
        QVERIFY(!writable());
        im->endIssueReads();
        QVERIFY(writable());
        // Ended twice, or without a beginning: nothing happens.
        im->endIssueReads();
        QVERIFY(im->isAreaRestricted("7"));
        QVERIFY(writable());
        writer.close();
        writer = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    }
};

APP_TEST_CLASS(TestExtraContentLookups)
#include "tst_extracontentlookups.moc"
