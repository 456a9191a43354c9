/*
 * Tests the pieces of synchronisation that work on plain values: actions, name lookups and the
 * conversions between server and local formats. No login or running Sync is used; the name tables
 * are filled once before the first test. Most conversions are driven by tables of input and
 * expected output, which also fix what unreadable input turns into.
 */
#include "syncfixture.h"

#include "sync/serverdate.h"
#include "sync/syncaction.h"
#include "sync/syncexecutor.h"
#include "sync/syncpostprocessor.h"
#include "usercontents/note.h"

#include <QDateTime>
#include <QPointer>
#include <QtTest>

#include <memory>

// Action records, their codes and name tables, server dates and the colour
// and point conversions of the resource formats.
class TestActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SyncAction::initEnumNames(); }

    void newActionDefaults()
    {
        SyncAction action(QStringLiteral("abc"), SYNC_ACTION_TYPE_DELETE);
        QCOMPARE(action.getSyncId(), QStringLiteral("abc"));
        QCOMPARE(action.getType(), SYNC_ACTION_TYPE_DELETE);
        // The enum value is cast because QCOMPARE needs both sides to have the same type, and the
        // getter returns an int.
        QCOMPARE(action.getResType(), int(SYNC_RES_TYPE_NONE));
        QCOMPARE(action.getStatus(), int(SYNC_ACTION_STATUS_WAITING));
        QVERIFY(!action.getItem());
        QCOMPARE(action.getUpdated(), 0u);
        QVERIFY(action.getMetadata().isEmpty());
        QVERIFY(action.getUserId().isEmpty());
        QVERIFY(action.inherits("SyncAction"));
    }

    void metadataSetsResourceType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QVariant(100804) << 100804;
        QTest::newRow("text") << QVariant(QStringLiteral("100804")) << 100804;
        // Text that is no number gives 0, which differs from -1, the code that the name table
        // lists as SYNC_RES_TYPE_NONE.
        QTest::newRow("not a number") << QVariant(QStringLiteral("note")) << 0;
    }

    void metadataSetsResourceType()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        SyncAction action(QStringLiteral("a"), SYNC_ACTION_TYPE_RECEIVE);
        action.setMetadata({{QStringLiteral("ResourceType"), value}});
        QCOMPARE(action.getResType(), expected);
        // Later metadata without the key keeps the type.
        action.setMetadata({{QStringLiteral("Updated"), QStringLiteral("x")}});
        QCOMPARE(action.getResType(), expected);
        // The second map replaces the first instead of being merged into it: only "Updated" is
        // left, while the type read earlier stays.
        QCOMPARE(action.getMetadata().size(), 1);
    }

    // An action only refers to its item and does not own it. Here the unique_ptr is the owner; if
    // the action deleted the note as well, it would be freed twice.
    void deletingAnActionKeepsItsItem()
    {
        std::unique_ptr<Note> note(new Note(QVariantMap(), QStringLiteral("n"), QVariantMap()));
        auto *action = new SyncAction(QStringLiteral("n"), SYNC_ACTION_TYPE_SEND);
        action->setItem(note.get());
        delete action;
        QCOMPARE(note->getSyncId(), QStringLiteral("n"));
    }

    void nameTables()
    {
        // Filling the tables twice must not add entries, which is why the sizes are checked after
        // this second call.
        SyncAction::initEnumNames(); // again: same tables
        QCOMPARE(SyncAction::resTypeNames.size(), 11);
        QCOMPARE(SyncAction::typeNames.size(), 4);
        QCOMPARE(SyncAction::stepNames.size(), 6);
        QCOMPARE(SyncAction::statusNames.size(), 3);
        QCOMPARE(SyncPostprocessor::resTypeName(100804), QStringLiteral("SYNC_RES_TYPE_NOTE"));
        QCOMPARE(SyncPostprocessor::resTypeName(100808), QStringLiteral("SYNC_RES_TYPE_QUIZORA_RESULT"));
        QCOMPARE(SyncPostprocessor::resTypeName(-1), QStringLiteral("SYNC_RES_TYPE_NONE"));
        QCOMPARE(SyncPostprocessor::resTypeName(1008), QStringLiteral("SYNC_RES_TYPE_ALL"));
        // An unknown code gives an empty name, not the name for "none".
        QCOMPARE(SyncPostprocessor::resTypeName(42), QString());
        QCOMPARE(SyncAction::stepNames.value(SYNC_ACTION_STEP_CONFIRMING),
                 QStringLiteral("SYNC_ACTION_STEP_CONFIRMING"));
    }

    void serverDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        // Expected values are built in UTC, so the result does not depend on the time zone of the
        // machine.
        const auto utc = [](int y, int m, int d, int h, int min, int s) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC).toSecsSinceEpoch();
        };
        QTest::newRow("december with GMT") << "15 Dec 2016 10:20:30 GMT" << utc(2016, 12, 15, 10, 20, 30);
        QTest::newRow("without GMT") << "01 Jan 2020 00:00:01" << utc(2020, 1, 1, 0, 0, 1);
        QTest::newRow("same spelling") << "03 Mar 2021 08:09:10 GMT" << utc(2021, 3, 3, 8, 9, 10);
        QTest::newRow("may") << "31 May 2019 23:59:59 GMT" << utc(2019, 5, 31, 23, 59, 59);
        // The Italian month abbreviation must be understood like the English one: "Dic" and "Dec"
        // give the same second.
        QTest::newRow("local abbreviation") << "15 Dic 2016 10:20:30" << utc(2016, 12, 15, 10, 20, 30);
        // Unreadable dates give 4294967295, the largest 32-bit unsigned value and what -1 becomes
        // as a uint. It is greater than every real date in this table, so code that compares dates
        // has to look out for it.
        QTest::newRow("empty") << "" << qint64(4294967295LL);
        QTest::newRow("other layout") << "2016-12-15T10:20:30Z" << qint64(4294967295LL);
    }

    void serverDates()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        // Widening from unsigned keeps 4294967295 positive, so it matches the table and does not
        // turn into -1.
        QCOMPARE(qint64(parseServerDate(text)), expected);
    }

    void serverDateRoundTrip()
    {
        const uint t = 1766300000u;
        QCOMPARE(parseServerDate(formatServerDate(t)), t);
    }

    // The input order is alpha, red, green, blue. In "130,255,255,0" the 130 becomes 82 in front
    // of ffff00. An alpha of 0 is left out, giving six digits, and any count of parts other than
    // four in this table gives black.
    void argbToHex_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("marker") << "130,255,255,0"
                                << "#82ffff00";
        QTest::newRow("pen") << "255,0,0,0"
                             << "#ff000000";
        QTest::newRow("no alpha") << "0,255,0,0"
                                  << "#ff0000";
        QTest::newRow("three parts") << "255,0,0"
                                     << "#000000";
        QTest::newRow("five parts") << "1,2,3,4,5"
                                    << "#000000";
        QTest::newRow("empty") << ""
                               << "#000000";
    }

    void argbToHex()
    {
        QFETCH(QString, color);
        QFETCH(QString, hex);
        QCOMPARE(SyncExecutor::argbToHexColor(color), hex);
    }

    // Alpha is lost in this direction: in "#80FF8000" the leading 80 is dropped and FF, 80, 00
    // become 255, 128, 0. The hash is optional, and empty or unreadable text gives black.
    void hexToRgb_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("rgb");
        QTest::newRow("alpha dropped") << "#80FF8000"
                                       << "255,128,0";
        QTest::newRow("six digits") << "#FF8000"
                                    << "255,128,0";
        QTest::newRow("blue") << "#000000FF"
                              << "0,0,255";
        QTest::newRow("no hash") << "FF0000"
                                 << "255,0,0";
        QTest::newRow("empty") << ""
                               << "0,0,0";
        QTest::newRow("unreadable") << "#zz"
                                    << "0,0,0";
    }

    void hexToRgb()
    {
        QFETCH(QString, hex);
        QFETCH(QString, rgb);
        QCOMPARE(SyncPostprocessor::hexColorToRgb(hex), rgb);
    }

    // Points are flattened into one comma-separated list, with nothing to mark where a pair ends,
    // so a reader must take the numbers two by two. Whole values lose their decimals: 20.0 is
    // written as 20. No points give an empty string.
    void pointsText()
    {
        SyncPostprocessor post;
        QCOMPARE(post.pointsToString(QVariantList()), QString());
        QCOMPARE(post.pointsToString(QVariantList{QVariantList{1, 2}}), QStringLiteral("1,2"));
        QCOMPARE(post.pointsToString(QVariantList{QVariantList{10.5, 20.0}, QVariantList{30, 40.25}}),
                 QStringLiteral("10.5,20,30,40.25"));
    }
};

APP_TEST_CLASS(TestActions)
#include "tst_actions.moc"
