// A new user content is saved in both places or in neither.
#include "issuedata/issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontentwriter.h"

#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString archivePath() { return FileManager::getArchiveDbPath(); }

// The local half: a table of a file of the test's own.
QString localPath() { return QDir::current().absoluteFilePath(QStringLiteral("writer_local.sqlite")); }

// The local half handed to write(): its result decides whether the archive half is tried at all.
// The id goes into the statement as plain text, so it must hold no single quote; the generated hex
// ids and "given-id" do not.
bool writeLocalRow(const QString &syncId, uint timestamp)
{
    return Fixture::exec(
        localPath(),
        {QStringLiteral("INSERT INTO item (sync_id, timestamp) VALUES ('%1', %2)").arg(syncId).arg(timestamp)});
}

// The undo half, which write() calls when the archive refuses a record whose local row is already
// in. A DELETE that matches no row is no error in SQL, so the tests also look at localRows() and
// don't rely on the result alone.
bool removeLocalRow(const QString &syncId)
{
    return Fixture::exec(localPath(), {QStringLiteral("DELETE FROM item WHERE sync_id = '%1'").arg(syncId)});
}

QList<QVariantList> localRows()
{
    return Fixture::rows(localPath(), QStringLiteral("SELECT sync_id, timestamp FROM item"));
}

// The tests read these columns by index, 0 for sync_id up to 3 for type, so new columns belong at
// the end.
QList<QVariantList> archiveRows()
{
    return Fixture::rows(archivePath(),
                         QStringLiteral("SELECT sync_id, issue_code, timestamp, type, url, kel_id FROM contents"));
}

// The archive refuses every new record while the trigger exists.
bool setArchiveRefusing(bool refusing)
{
    // The trigger is stored in the database file, so it also stops inserts made over the archive
    // manager's own connection. RAISE(ABORT) undoes just the refused statement and leaves that
    // connection usable. IF EXISTS lets the removal run when no trigger is there.
    return Fixture::exec(archivePath(),
                         {refusing ? QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON contents "
                                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   : QStringLiteral("DROP TRIGGER IF EXISTS refuse_insert")});
}

} // namespace

// Each test passes write() a local callback and an undo callback, then compares both databases
// with the Result it returns. As init() starts every test with two empty tables, the row counts
// checked are totals.
class TestContentWriter : public QObject
{
    Q_OBJECT

    const UserContentWriter::ArchiveRecord record{QStringLiteral("ISSW"), SYNC_RES_TYPE_NOTE};

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{});
        UserTestAccess::setUsername(QStringLiteral("walt"));
    }

    void init()
    {
        // The manager is destroyed before its file is removed, so that no open connection is left
        // on a deleted file. getInstance() must then build the archive at once, because a test may
        // put a trigger on its contents table before writing anything.
        ArchiveDbManager::destroy();
        QFile::remove(archivePath());
        ArchiveDbManager::getInstance();
        QFile::remove(localPath());
        QVERIFY(Fixture::exec(localPath(), {QStringLiteral("CREATE TABLE item (sync_id text, timestamp integer)")}));
    }

    void cleanupTestCase() { ArchiveDbManager::destroy(); }

    void bothHalvesShareSyncIdAndTimestamp()
    {
        // write() chooses the timestamp itself here, so the test can only bracket it between a
        // reading taken before and one taken after.
        const uint before = UserContentWriter::currentTimestamp();
        const UserContentWriter::Result saved = UserContentWriter::write(record, writeLocalRow, removeLocalRow);
        QVERIFY(saved.written());
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(saved.syncId).hasMatch());
        QVERIFY(saved.timestamp >= before && saved.timestamp <= UserContentWriter::currentTimestamp());

        const QList<QVariantList> local = localRows();
        QCOMPARE(local.size(), 1);
        QCOMPARE(local.at(0).at(0).toString(), saved.syncId);
        QCOMPARE(local.at(0).at(1).toUInt(), saved.timestamp);
        const QList<QVariantList> archived = archiveRows();
        QCOMPARE(archived.size(), 1);
        QCOMPARE(archived.at(0).at(0).toString(), saved.syncId);
        QCOMPARE(archived.at(0).at(1).toString(), QStringLiteral("ISSW"));
        QCOMPARE(archived.at(0).at(2).toUInt(), saved.timestamp);
        QCOMPARE(archived.at(0).at(3).toInt(), SYNC_RES_TYPE_NOTE);

        // A second save is a second content.
        const UserContentWriter::Result again = UserContentWriter::write(record, writeLocalRow, removeLocalRow);
        QVERIFY(again.written());
        // The record passed in is the same both times, so only a newly made sync id keeps the two
        // saves apart.
        QVERIFY(again.syncId != saved.syncId);
        QCOMPARE(archiveRows().size(), 2);

        // A sync id and timestamp given by the caller are the ones used.
        const UserContentWriter::Result given =
            UserContentWriter::write(QStringLiteral("given-id"), 1234, record, writeLocalRow, removeLocalRow);
        QVERIFY(given.written());
        QCOMPARE(given.syncId, QStringLiteral("given-id"));
        // A missing record would give 0 here, since an absent value converts to 0, so the
        // comparison with 1234 also proves that the record was found.
        QCOMPARE(ArchiveDbManager::getInstance()->getSyncData("given-id").value("timestamp").toUInt(), 1234u);
    }

    void aLocalFailureWritesNothing()
    {
        bool removeCalled = false;
        TestSupport::LogRecorder log;
        // The undo callback returns the value of its own assignment, so it notes the call and
        // reports success in one expression. It must not run: the local half failed, so there is
        // nothing to take back.
        const UserContentWriter::Result saved = UserContentWriter::write(
            record, [](const QString &, uint) { return false; },
            [&removeCalled](const QString &) { return removeCalled = true; });
        QCOMPARE(saved.outcome, UserContentWriter::LocalFailed);
        QVERIFY(!saved.written());
        QVERIFY(!removeCalled);
        QVERIFY(archiveRows().isEmpty());
        // writtenOrWarn() gets a message for each half and logs the one that fits the outcome,
        // which is why the second message must be absent from the log.
        QVERIFY(!saved.writtenOrWarn(QStringLiteral("local half refused"), QStringLiteral("archive half refused")));
        QVERIFY(log.contains(QStringLiteral("local half refused")));
        QVERIFY(!log.contains(QStringLiteral("archive half refused")));
    }

    void anArchiveFailureLeavesNeitherHalf_data()
    {
        // The two rows cover an undo that works and one that fails; the outcome is ArchiveFailed
        // in both, and only localRemoved tells them apart.
        QTest::addColumn<bool>("removable");
        QTest::newRow("row removed") << true;
        QTest::newRow("row cannot be removed") << false;
    }
    void anArchiveFailureLeavesNeitherHalf()
    {
        QFETCH(bool, removable);
        QVERIFY(setArchiveRefusing(true));
        TestSupport::LogRecorder log;
        QString removedId;
        const UserContentWriter::Result saved =
            UserContentWriter::write(record, writeLocalRow, [&](const QString &syncId) {
                removedId = syncId;
                // With removable false the && stops before removeLocalRow(), so the row really
                // stays in the table while the callback reports failure.
                return removable && removeLocalRow(syncId);
            });
        // The trigger has to go before the last write of this test, which expects the archive to
        // accept a record.
        QVERIFY(setArchiveRefusing(false));

        QCOMPARE(saved.outcome, UserContentWriter::ArchiveFailed);
        // The result carries the sync id even when the save failed, and it is the id the undo
        // callback was given.
        QCOMPARE(removedId, saved.syncId);
        QCOMPARE(saved.localRemoved, removable);
        QVERIFY(archiveRows().isEmpty());
        QVERIFY(!saved.writtenOrWarn(QStringLiteral("local half refused"), QStringLiteral("archive half refused")));
        QVERIFY(log.contains(QStringLiteral("archive half refused")));
        if (removable) {
            QVERIFY(localRows().isEmpty());
        } else {
            // The row that stays is reported, never silently kept.
            QCOMPARE(localRows().size(), 1);
            QVERIFY(log.contains(QStringLiteral("Unable to remove the unarchived local row \"") + saved.syncId));
        }

        // The archive takes records again once it can.
        QVERIFY(UserContentWriter::write(record, writeLocalRow, removeLocalRow).written());
        // Only the archive is counted: in the "row cannot be removed" case the local table now
        // holds two rows, the one left behind and the new one.
        QCOMPARE(archiveRows().size(), 1);
    }
};

APP_TEST_CLASS(TestContentWriter)
#include "tst_contentwriter.moc"
