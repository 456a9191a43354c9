// Killed at random moments, and between the two halves of a save, a
// process that saves, changes and removes contents leaves nothing the next
// start does not mend: once the start's repair has run, every local row of
// the issue has its live archive record and every live record its row,
// every save reported done is there (a received one with the server's id
// and address), every removal reported done is gone, and no intent is left.
#include "issuedata/issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

const QString ISSUE = QStringLiteral("SAVEKILL");

// Read as the next start reads, on a connection that may write: a killed
// writer's journal is rolled back first, which a read-only one cannot do.
QSet<QString> column(const QString &path, const QString &statement)
{
    QSet<QString> values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("savekills"));
        db.setDatabaseName(path);
        if (QFileInfo(path).isFile() && db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement))
                while (query.next())
                    values.insert(query.value(0).toString());
            else
                values.insert(QStringLiteral("unreadable: ") + query.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("savekills"));
    return values;
}

QString describe(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    list.sort();
    return list.mid(0, 4).join(QLatin1Char(' '));
}

} // namespace

class TestSaveKills : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/savekills-XXXXXX")};
    QByteArray m_ownHome;
    int m_run = 0;
    int m_saves = 0;

    // One child run, killed after `randomMs` (random kills) or by itself at
    // its `between`-th half; then the next start's repair and the checks.
    void killAndCheck(int randomMs, int between)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("SAVES_ISSUE"), ISSUE);
        env.insert(QStringLiteral("SAVE_RUN"), QString::number(++m_run));
        if (between > 0)
            env.insert(QStringLiteral("SAVE_KILL_BETWEEN"), QString::number(between));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_savekills_child"));
        child.start();
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        QByteArray out;
        if (between > 0) {
            QVERIFY(child.waitForFinished(20000));
        } else {
            QVERIFY(TestSupport::waitUntil(
                [&] {
                    out += child.readAllStandardOutput();
                    return out.contains("\n") || child.state() == QProcess::NotRunning;
                },
                20000));
            QThread::usleep(ulong(randomMs) * 1000u + QRandomGenerator::global()->bounded(1000u));
            child.kill();
            QVERIFY(child.waitForFinished(10000));
        }
        out += child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());

        // The next start.
        QCOMPARE(UserContents::repairInterruptedSaves() >= 0, true);
        const QString local = FileManager::getIssueLocalDbPath(ISSUE);
        const QString archive = FileManager::getArchiveDbPath();
        QSet<QString> rows;
        for (const char *table : {"note", "path", "overlaytext", "bookmark"})
            rows += column(local, QStringLiteral("SELECT sync_id FROM %1 WHERE sync_id != ''").arg(table));
        const QSet<QString> live = column(
            archive, QStringLiteral("SELECT sync_id FROM contents WHERE issue_code = '%1' AND deleted = 0").arg(ISSUE));
        QVERIFY2(rows - live == QSet<QString>(), qPrintable("rows without their record: " + describe(rows - live)));
        QVERIFY2(live - rows == QSet<QString>(), qPrintable("records without their row: " + describe(live - rows)));
        QCOMPARE(Fixture::rows(archive, QStringLiteral("SELECT count(*) FROM pending")).value(0).value(0).toInt(), 0);

        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3)
                continue;
            const QString syncId = QString::fromLatin1(parts.at(1));
            if (parts.at(0) == "REMOVING")
                continue;
            ++m_saves;
            if (parts.at(0) == "REMOVED") {
                QVERIFY2(!rows.contains(syncId), qPrintable("removed, still there: " + syncId));
                continue;
            }
            // Only a removal may take a content away, once begun.
            if (!out.contains("REMOVING " + parts.at(1)))
                QVERIFY2(rows.contains(syncId),
                         qPrintable(QStringLiteral("run %1 (between %2): reported ").arg(m_run).arg(between)
                                    + QString::fromLatin1(line) + ", not there"));
            if (parts.at(0) == "RECEIVED") {
                const QList<QVariantList> record = Fixture::rows(
                    archive, QStringLiteral("SELECT kel_id, url FROM contents WHERE sync_id = ?"), {syncId});
                QCOMPARE(record.value(0).value(0).toInt(), parts.at(2).toInt());
                QCOMPARE(record.value(0).value(1).toString(), QStringLiteral("cm://") + parts.at(2));
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        m_ownHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        UserTestAccess::setUsername(QStringLiteral("savekills"));
    }

    void cleanupTestCase()
    {
        ArchiveDbManager::destroy();
        qputenv("HOME", m_ownHome);
    }

    // Each of the first steps of a run (a note, a path, an overlay text, a
    // bookmark, an article note, a change, a removal, a received note) cut
    // between its halves, twice over.
    void killedBetweenTheHalves()
    {
        for (int round = 0; round < 2; ++round)
            for (int between = 1; between <= 16; ++between) {
                killAndCheck(0, between);
                if (QTest::currentTestFailed())
                    return;
            }
    }

    // SAVE_KILLS (default 60) kills at random moments.
    void killedAtRandomMoments()
    {
        const int kills = qEnvironmentVariableIsSet("SAVE_KILLS") ? qEnvironmentVariableIntValue("SAVE_KILLS") : 60;
        const int before = m_saves;
        for (int k = 0; k < kills; ++k) {
            killAndCheck(int(QRandomGenerator::global()->bounded(120u)), 0);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("save kills: %d kills, %d steps reported done, none lost or left half-done", kills, m_saves - before);
    }

    // Rows that an older build left without their record (it wrote the two
    // halves in two commits): recorded as the user's new contents when their
    // book is installed and the server does not know them; a removed book's
    // rows and rows the server has wait for the server's copies.
    void olderLeftoversAreRecorded()
    {
        ArchiveDbManager::getInstance();
        const QStringList books = {QStringLiteral("OLDA"), QStringLiteral("OLDB")};
        for (const QString &code : books) {
            FileManager::ensureFolder(FileManager::getIssueFolder(code));
            QVERIFY(Fixture::exec(
                FileManager::getIssueLocalDbPath(code),
                {QStringLiteral("CREATE TABLE IF NOT EXISTS note (id integer primary key, page_id integer, "
                                "note_text text, timestamp integer, sync_id text default '')"),
                 QStringLiteral("CREATE TABLE IF NOT EXISTS path (id integer primary key, page_id integer, "
                                "timestamp integer, sync_id text default '')"),
                 QStringLiteral("INSERT INTO note (page_id, note_text, timestamp, sync_id) VALUES "
                                "(1, 'a', 111, '%1-note'), (2, 'b', 222, '%1-known'), (3, 'c', 333, '')")
                     .arg(code),
                 QStringLiteral("INSERT INTO path (page_id, timestamp, sync_id) VALUES (1, 444, '%1-path')")
                     .arg(code)}));
        }
        QFile marker(FileManager::getIssueInstalledMarkerPath(QStringLiteral("OLDA")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();

        UserContents::forgetAdoptedFolders();
        QCOMPARE(UserContents::adoptUnrecordedRows({QStringLiteral("OLDA-known"), QStringLiteral("OLDB-known")}), 2);
        const QList<QVariantList> records =
            Fixture::rows(FileManager::getArchiveDbPath(),
                          QStringLiteral("SELECT sync_id, issue_code, timestamp, type, kel_id, deleted FROM contents "
                                         "WHERE issue_code LIKE 'OLD%' ORDER BY sync_id"));
        QCOMPARE(records,
                 (QList<QVariantList>{{"OLDA-note", "OLDA", 111, "100804", 0, 0},
                                      {"OLDA-path", "OLDA", 444, "100802", 0, 0}}));
        // Once a run.
        QCOMPARE(UserContents::adoptUnrecordedRows({}), 0);
    }
};

APP_TEST_CLASS(TestSaveKills)
#include "tst_savekills.moc"
