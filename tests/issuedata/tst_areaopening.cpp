// The areas, their extra contents and the extra-content look-ups, read on
// workers as the issue opens: every getter gets them whole and as the file
// gives them, whether it asks before the read is done or after, and never
// the answers of another issue or of a file let go meanwhile.
#include "issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"

#include <QJsonObject>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThreadPool>
#include <QtTest>

namespace {

// Columns without a declared type keep every value as it was written, so
// that the flags, ids and texts come as integers, reals, text and blobs.
QStringList untypedSchema()
{
    return {
        "DROP TABLE area",
        "DROP TABLE extra_content",
        "CREATE TABLE area (area_id, type, x, y, width, height, x_norm, y_norm, page_id)",
        "CREATE TABLE extra_content (area_id, page_id, title, caption, type, embedded, view_mode, definition, "
        "group_id, restricted, icon)",
    };
}

QString areaRow(const QString &values) { return QStringLiteral("INSERT INTO area VALUES (%1)").arg(values); }

QString extraRow(const QString &id, int pageId, const QString &title, const QString &caption, const QString &type,
                 const QString &embedded, const QString &viewMode, const QString &groupId, const QString &restricted,
                 const QString &icon)
{
    return QStringLiteral("INSERT INTO extra_content VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
        .arg(id, QString::number(pageId), title, caption, type, embedded, viewMode,
             QStringLiteral("'{\"items\":[{\"fileName\":\"%1\u00e8\"}]}'").arg(QString(id).remove('\'')), groupId,
             restricted, icon);
}

// Rows of every kind the file may hold: each flag spelling and type, group
// ids as text, numbers and out of range, captions that repeat the title or
// not, accented texts, repeated ids on two pages and in two extra rows.
QStringList trickyIssue()
{
    QStringList rows = untypedSchema();
    rows << Fixture::page(1, 1, "I") << Fixture::page(2, 2, "II")
         << Fixture::page(3, 3, "III")
         // A later row of a page id moves it.
         << Fixture::page(3, 4, "III bis");
    const QStringList flags = {"'true'", "'false'", "' FALSE '",    "'False'",       "'0'",        "0",
                               "1",      "2",       "0.0",          "0.5",           "NULL",       "''",
                               "'  '",   "'yes'",   "'fal\u017fe'", "X'66616c7365'", "'\tfalse\n'"};
    const QStringList groups = {"7", "' 7 '", "'7'", "3000000000", "-5", "NULL", "'7x'", "7.0", "'x'", "0"};
    const QStringList titles = {"'Video'", "'Citt\u00e0'", "'Caff\u00e8 e t\u00e8'", "NULL", "''", "42"};
    const QStringList types = {"'video'", "'link'", "'richText'", "NULL", "'group'", "'video'", "3"};
    const QStringList modes = {"'icon'", "'clear'", "NULL", "5", "'inplace'"};
    int n = 0;
    for (int i = 0; i < flags.size(); ++i) {
        for (int j = 0; j < 3; ++j, ++n) {
            const QString id = QString::number(100 + n);
            const QString title = titles.at(n % titles.size());
            // The caption repeats the title, differs, or is missing.
            const QString caption = j == 0 ? title : j == 1 ? QStringLiteral("'Didascalia \u00e8'") : "NULL";
            const int pageId = 1 + n % 3;
            rows << areaRow(
                QStringLiteral("%1, 'extra', %2, 20.5, 100, 50, 0.001, 0.002, %3").arg(id).arg(n).arg(pageId))
                 << extraRow(id, pageId, title, caption, types.at(n % types.size()), flags.at(i),
                             modes.at(n % modes.size()), groups.at(n % groups.size()),
                             flags.at((i + 1 + j) % flags.size()), n % 2 ? "'own.png'" : "NULL");
        }
    }
    // The first row of an id counts, in the area table and in the extras.
    rows << areaRow("'t1', 'extra', 1, 2, 3, 4, 1, 1, 1") << areaRow("'t1', 'extra', 9, 9, 9, 9, 1, 1, 2")
         << extraRow("'t1'", 1, "'Teacher'", "'Teacher'", "'video'", "'false'", "'icon'", "0", "'false'", "NULL")
         << extraRow("'t1'", 2, "'Second'", "'Second'", "'audio'", "'true'", "'clear'", "3", "'true'", "'second.png'")
         // Ids written as numbers and as text name one area.
         << areaRow("5, 'extra', 1, 1, 1, 1, 1, 1, 1") << areaRow("'5', 'link', 1, 1, 1, 1, 1, 1, 2")
         << extraRow("5", 1, "'Five'", "'Five'", "'pdf'", "'false'", "'icon'", "0", "'false'", "'five.png'")
         << areaRow("12.5, 'extra', 1.25, 1, 1, 1, 1, 1, '2'") << areaRow("NULL, 'extra', 1, 1, 1, 1, 1, 1, 3")
         << areaRow("'plain', 'link', 1, 1, 1, 1, 1, 1, 3") << areaRow("'nopage', 'extra', 1, 1, 1, 1, 1, 1, 99")
         << areaRow("'noextra', 'extra', 1, 1, 1, 1, 1, 1, 1");
    return rows;
}

// A book of many pages, three areas a page, ids written as integers and as
// text: an id on several pages (its first row, early in the table, on page
// 90), an integer and a text of the same digits, a real and a text of
// digits with a leading zero, each on a page of its own.
const int kManyPages = 150;
QStringList manyPagesIssue()
{
    QStringList rows = untypedSchema();
    for (int p = 1; p <= kManyPages; ++p)
        rows << Fixture::page(p, p, QString::number(p));
    rows << areaRow("'shared', 'extra', 1, 1, 1, 1, 1, 1, 90")
         << extraRow("'shared'", 90, "'Shared'", "'Shared'", "'video'", "'true'", "'icon'", "0", "'false'", "NULL");
    for (int p = 1; p <= kManyPages; ++p) {
        for (int k = 0; k < 3; ++k) {
            const QString id = k == 0 ? QString::number(1000 + p) : QStringLiteral("'p%1-%2'").arg(p).arg(k);
            rows << areaRow(QStringLiteral("%1, %2, %3, 2, 3, 4, 0.5, 0.25, %4")
                                .arg(id, k == 2 ? "'link'" : "'extra'")
                                .arg(k * 10 + p)
                                .arg(p));
            if (k < 2)
                rows << extraRow(id, p, QStringLiteral("'Title %1'").arg(p), "NULL", "'audio'", "'false'", "'icon'",
                                 "0", "'false'", "NULL");
        }
    }
    rows << areaRow("'shared', 'link', 9, 9, 9, 9, 1, 1, 3") << areaRow("'shared', 'extra', 9, 9, 9, 9, 1, 1, 150")
         << areaRow("42, 'extra', 1, 1, 1, 1, 1, 1, 5") << areaRow("'42', 'link', 1, 1, 1, 1, 1, 1, 6")
         << areaRow("7.5, 'extra', 1, 1, 1, 1, 1, 1, 7") << areaRow("'007', 'extra', 1, 1, 1, 1, 1, 1, 8")
         << extraRow("42", 5, "'Forty-two'", "NULL", "'pdf'", "'false'", "'icon'", "0", "'false'", "NULL")
         << extraRow("'007'", 8, "'Seven'", "NULL", "'pdf'", "'false'", "'icon'", "0", "'false'", "NULL")
         // A later extra row of an id answers for nothing.
         << extraRow("'shared'", 150, "'Later'", "NULL", "'audio'", "'false'", "'clear'", "0", "'true'", "'later.png'");
    return rows;
}

bool fileFlag(const QVariant &value)
{
    if (value.isNull())
        return false;
    const QString text = value.toString().trimmed();
    return !(text.isEmpty() || text == "0" || text.compare("false", Qt::CaseInsensitive) == 0);
}

struct FileAreas {
    QMap<QString, QVariantMap> areas;
    QHash<QString, QStringList> idsByPage;
};

// The areas as the file gives them through the SQL module, row by row: the
// first row of an id counts, an "extra" area carries its first extra row.
FileAreas fileAreas(const QString &code)
{
    FileAreas file;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reference"));
        db.setDatabaseName(FileManager::getIssueDbPath(code));
        if (!db.open())
            return file;
        QHash<QString, QVariantMap> extras;
        QSqlQuery query(db);
        query.exec("SELECT area_id, title, caption, type, embedded, view_mode, definition, group_id, restricted "
                   "FROM extra_content");
        while (query.next()) {
            const QString id = query.value(0).toString();
            if (extras.contains(id))
                continue;
            extras.insert(id,
                          {{"title", query.value(1).toString()},
                           {"caption", query.value(2).toString()},
                           {"extra_type", query.value(3).toString()},
                           {"embedded", fileFlag(query.value(4))},
                           {"view_mode", query.value(5).toString()},
                           {"definition", query.value(6).toByteArray()},
                           {"group_id", query.value(7).toString().trimmed().toInt()},
                           {"restricted", fileFlag(query.value(8))}});
        }
        QHash<QString, int> positions;
        query.exec("SELECT id, position FROM page ORDER BY position");
        while (query.next())
            positions.insert(query.value(0).toString(), query.value(1).toInt());
        query.exec("SELECT area_id, type, x, y, width, height, x_norm, y_norm, page_id FROM area");
        while (query.next()) {
            const QString id = query.value(0).toString();
            if (file.areas.contains(id))
                continue;
            const QString pageId = query.value(8).toString();
            QVariantMap area{{"id", id},
                             {"type", query.value(1).toString()},
                             {"page_id", pageId},
                             {"pagePosition", positions.value(pageId, 0)},
                             {"x", query.value(2).toString()},
                             {"y", query.value(3).toString()},
                             {"width", query.value(4).toString()},
                             {"height", query.value(5).toString()},
                             {"x_norm", query.value(6).toString()},
                             {"y_norm", query.value(7).toString()},
                             {"issueCode", code}};
            if (area.value("type") == QLatin1String("extra")) {
                const QVariantMap none{{"title", QString()}, {"caption", QString()},   {"extra_type", QString()},
                                       {"embedded", false},  {"view_mode", QString()}, {"definition", QByteArray()},
                                       {"group_id", 0},      {"restricted", false}};
                const QVariantMap extra = extras.value(id, none);
                for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
                    area.insert(it.key(), it.value());
            }
            file.areas.insert(id, area);
            file.idsByPage[pageId].append(id);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reference"));
    return file;
}

// Keeps every worker of the global pool busy until it goes, so that a read
// started meanwhile has not begun when the issue manager is asked.
class BusyWorkers
{
public:
    BusyWorkers()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_release.acquire();
            });
        }
        m_started.acquire(m_count);
    }
    ~BusyWorkers() { free(); }
    void free()
    {
        if (m_freed)
            return;
        m_freed = true;
        m_release.release(m_count);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_count;
    bool m_freed = false;
    QSemaphore m_started, m_release;
};

} // namespace

class TestAreaOpening : public QObject
{
    Q_OBJECT

    IssueManager *im = nullptr;
    FileAreas tricky, other, many;

    // Each page's list and then its areas, in the order asked.
    void comparePages(const FileAreas &file, const QVector<int> &positions)
    {
        for (const int position : positions) {
            const QString pageId = QString::number(position);
            const QStringList ids = im->getAreaIdsByPageId(pageId);
            QCOMPARE(ids, file.idsByPage.value(pageId));
            for (const QString &id : ids) {
                QCOMPARE(im->areaRecord(id).toMap(), file.areas.value(id));
                QCOMPARE(im->getArea(id), file.areas.value(id));
            }
        }
    }

    void compareWith(const FileAreas &file)
    {
        const QMap<QString, QVariantMap> areas = im->getAreas();
        QCOMPARE(areas.keys(), file.areas.keys());
        for (auto it = file.areas.constBegin(); it != file.areas.constEnd(); ++it) {
            QCOMPARE(areas.value(it.key()), it.value());
            QCOMPARE(im->getArea(it.key()), it.value());
            QCOMPARE(im->areaRecord(it.key()).toMap(), it.value());
        }
        for (auto it = file.idsByPage.constBegin(); it != file.idsByPage.constEnd(); ++it)
            QCOMPARE(im->getAreaIdsByPageId(it.key()), it.value());
    }

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("alice"));
        // Every area listed, restricted ones too.
        IssueManager::setTeacherFlagProvider([] { return true; });
        im = IssueManager::getInstance();
        Fixture::writeIssue("TRICKY", trickyIssue());
        Fixture::writeIssue("PLAIN",
                            {Fixture::page(1, 1, "1"), Fixture::area("only", "extra", 1),
                             Fixture::extra("only", 1, "Only", "video", "true", "0", "{}", "only.png")});
        Fixture::writeIssue("MANY", manyPagesIssue());
        tricky = fileAreas("TRICKY");
        other = fileAreas("PLAIN");
        many = fileAreas("MANY");
        QCOMPARE(many.areas.size(), 3 * kManyPages + 4);
        QCOMPARE(many.idsByPage.value("90").first(), QStringLiteral("shared"));
        QVERIFY(!many.idsByPage.value("150").contains("shared"));
        QVERIFY(many.idsByPage.value("5").contains("42"));
        QVERIFY(!many.idsByPage.value("6").contains("42"));
        QVERIFY(tricky.areas.size() > 50);
        QCOMPARE(other.areas.size(), 1);
    }

    void cleanupTestCase() { IssueManager::setTeacherFlagProvider({}); }

    void readAsTheFileGivesThem()
    {
        im->setIssue("TRICKY");
        compareWith(tricky);
        QCOMPARE(im->getAreas().value("t1").value("title").toString(), QStringLiteral("Teacher"));
        QCOMPARE(im->getPageCount(), 3);
        // A call of its own reads the file again and lists nothing twice.
        im->clearAreas();
        QVERIFY(im->getAreas().isEmpty());
        im->loadAreas();
        compareWith(tricky);
        im->loadAreas();
        compareWith(tricky);
    }

    void thePagesAskedForGiveTheAreasOfTheWholeFile_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("pages first") << "pages";
        QTest::newRow("ids first") << "ids";
        QTest::newRow("pages turned on and back") << "turned";
        QTest::newRow("the whole read first") << "whole";
    }

    void thePagesAskedForGiveTheAreasOfTheWholeFile()
    {
        QFETCH(QString, order);
        im->setIssue("MANY");
        QVector<int> forward, back;
        for (int p = 1; p <= kManyPages; ++p) {
            forward << p;
            back.prepend(p);
        }
        if (order == "ids") {
            for (auto it = many.areas.constBegin(); it != many.areas.constEnd(); ++it)
                QCOMPARE(im->getArea(it.key()), it.value());
        } else if (order == "whole") {
            QCOMPARE(im->getAreas(), many.areas);
        }
        comparePages(many, forward);
        if (order == "turned")
            comparePages(many, back);
        QCOMPARE(im->getAreas(), many.areas);
        QVERIFY(im->getArea("nope").isEmpty());
        QVERIFY(im->getAreaIdsByPageId("999").isEmpty());
        // The look-ups answer for the first extra row of an id and of a page.
        QVERIFY(!im->isAreaRestricted("shared"));
        QCOMPARE(im->getAreaIcon("shared"), QString());
        QCOMPARE(im->getAreaIdByPosition(150), QStringLiteral("1150"));
        QCOMPARE(im->getAreaIdByPosition(90), QStringLiteral("shared"));
    }

    void theOpenIssueKeepsTheAreasOfThePagesShownOnly()
    {
        im->setIssue("MANY");
        QCOMPARE(im->getPageCount(), kManyPages);
        QCOMPARE(im->keptAreaCount(), 0);
        QCOMPARE(im->getAreaIdsByPosition(1).size(), 3);
        QCOMPARE(im->keptAreaCount(), 3);
        QCOMPARE(im->areaRecord("1100").pagePosition, 100);
        QCOMPARE(im->keptAreaCount(), 4);
        // Turning through the book keeps a few screens' worth.
        for (int p = 1; p <= kManyPages; ++p)
            im->getAreaIdsByPosition(p);
        QVERIFY2(im->keptAreaCount() <= 64 * 3 + 1, qPrintable(QString::number(im->keptAreaCount())));
        QCOMPARE(im->areaRecord("p2-1").pagePosition, 2);
    }

    void askedBeforeTheWorkersBeginTheGettersGetTheWholeIssue_data()
    {
        QTest::addColumn<int>("first");
        QTest::newRow("areas") << 0;
        QTest::newRow("area ids of a page") << 1;
        QTest::newRow("pages") << 2;
        QTest::newRow("restricted flag") << 3;
        QTest::newRow("first area at a position") << 4;
    }

    void askedBeforeTheWorkersBeginTheGettersGetTheWholeIssue()
    {
        QFETCH(int, first);
        BusyWorkers busy;
        im->setIssue("TRICKY");
        switch (first) {
        case 0:
            QCOMPARE(im->getAreas().size(), tricky.areas.size());
            break;
        case 1:
            QCOMPARE(im->getAreaIdsByPageId("1"), tricky.idsByPage.value("1"));
            break;
        case 2:
            QCOMPARE(im->getPageCount(), 3);
            break;
        case 3:
            QVERIFY(!im->isAreaRestricted("t1"));
            QCOMPARE(im->getAreaIcon("101"), QStringLiteral("own.png"));
            break;
        case 4:
            QCOMPARE(im->getAreaIdByPosition(1), QStringLiteral("100"));
            break;
        }
        compareWith(tricky);
        QCOMPARE(im->getPageLabelsByPosition().value(3), QStringLiteral("III"));
        QCOMPARE(im->getPageByPosition(4).value("id").toString(), QStringLiteral("3"));
        busy.free();
        compareWith(tricky);
    }

    void anotherIssueOpenedMeanwhileKeepsOnlyItsOwn_data()
    {
        QTest::addColumn<bool>("workersBusy");
        QTest::newRow("read not begun") << true;
        QTest::newRow("read under way") << false;
    }

    void anotherIssueOpenedMeanwhileKeepsOnlyItsOwn()
    {
        QFETCH(bool, workersBusy);
        auto busy = workersBusy ? std::make_unique<BusyWorkers>() : nullptr;
        im->setIssue("TRICKY");
        im->setIssue("PLAIN");
        compareWith(other);
        QVERIFY(im->getArea("t1").isEmpty());
        QVERIFY(im->isAreaRestricted("only"));
        QCOMPARE(im->getAreaIcon("only"), QStringLiteral("only.png"));
        QCOMPARE(im->getPageCount(), 1);
        busy.reset();
        QThreadPool::globalInstance()->waitForDone();
        compareWith(other);
        QVERIFY(im->getAreaIdsByPageId("2").isEmpty());
        QCOMPARE(im->getPageCount(), 1);
    }

    void clearedWhileBeingReadTheyStayCleared()
    {
        BusyWorkers busy;
        im->setIssue("TRICKY");
        im->clearAreas();
        busy.free();
        QVERIFY(im->getAreas().isEmpty());
        QVERIFY(im->getAreaIdsByPageId("1").isEmpty());
        im->loadAreas();
        compareWith(tricky);
    }

    void aFileLetGoAfterTheReadIsAskedAgainForTheLookups()
    {
        Fixture::writeIssue("CHANGING",
                            {Fixture::page(1, 1, "1"), Fixture::area("a", "extra", 1),
                             Fixture::extra("a", 1, "Before", "video", "false", "0", "{}", "before.png")});
        im->setIssue("CHANGING");
        // The read ends before anything asks for it.
        QThreadPool::globalInstance()->waitForDone();
        Fixture::writeIssue("CHANGING",
                            {Fixture::page(1, 1, "1"), Fixture::area("a", "extra", 1),
                             Fixture::extra("a", 1, "After", "video", "true", "0", "{}", "after.png")});
        im->closeIssueDb();
        // The look-ups ask the file anew once its connection was let go; the
        // areas stay as the issue opened with them.
        QCOMPARE(im->getAreaIcon("a"), QStringLiteral("after.png"));
        QVERIFY(im->isAreaRestricted("a"));
        QCOMPARE(im->getArea("a").value("title").toString(), QStringLiteral("Before"));
    }
};

APP_TEST_CLASS(TestAreaOpening)
#include "tst_areaopening.moc"
