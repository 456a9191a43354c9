// Killed at random moments while it saves an article's markers, a process
// leaves the pair of files consistent: the article has one marker row, its
// sync id has a live archive record, and every other marker record of the
// article is marked removed (none is left live without its row).
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/filemanager.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

const QString ISSUE = QStringLiteral("MARKKILL");

// Returns an empty list when the file is missing, can't be opened or the statement fails. Callers
// therefore check for an exact size or value, so that a failed read can't pass as a good result.
QList<QVariantList> rowsOf(const QString &path, const QString &statement)
{
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("markerkills"));
        db.setDatabaseName(path);
        // The file is checked first because SQLite would create an empty database at a path that
        // does not exist.
        if (QFileInfo(path).isFile() && db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement))
                while (query.next()) {
                    QVariantList row;
                    for (int i = 0; i < query.record().count(); ++i)
                        row << query.value(i);
                    rows << row;
                }
        }
        db.close();
    }
    // The inner block has ended by now, so the database handle and the query are destroyed; Qt
    // warns that a connection is still in use if it is removed while they exist.
    QSqlDatabase::removeDatabase(QStringLiteral("markerkills"));
    return rows;
}

} // namespace

class TestMarkerKills : public QObject
{
    Q_OBJECT

private slots:
    void aKillLeavesTheOldPairOrTheNew()
    {
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/markerkills-XXXXXX"));
        QVERIFY(home.isValid());
        UserTestAccess::setUsername(QStringLiteral("markers"));
        const QByteArray ownHome = qgetenv("HOME");
        // The paths depend on HOME, so it points to the child's folder just while they are worked
        // out and is then put back. The user name must also be the one the child sets, or the two
        // would look at different files.
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString localPath = FileManager::getIssueLocalDbPath(ISSUE);
        const QString archivePath = FileManager::getArchiveDbPath();
        qputenv("HOME", ownHome);
        QVERIFY(QDir().mkpath(QFileInfo(localPath).absolutePath()));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("MARKERS_ISSUE"), ISSUE);
        const int kills = 25;
        int saves = 0;
        // The two files are not reset between kills: each child carries on from what the previous
        // kill left, so a leftover from one round would show up in the later ones too.
        for (int k = 0; k < kills; ++k) {
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_markerkills_child"));
            child.start();
            QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
            // Past the first save, then a random moment among the next ones.
            QByteArray out;
            QVERIFY(TestSupport::waitUntil(
                [&] {
                    // Output is collected across reads, as a line may arrive in pieces. The wait
                    // also ends when the child stops by itself, and the next check then fails with
                    // the child's error output.
                    out += child.readAllStandardOutput();
                    return out.contains("SAVED 1\n") || child.state() == QProcess::NotRunning;
                },
                20000));
            QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
            const int wait = int(QRandomGenerator::global()->bounded(150u));
            // Waits 0 to 149 milliseconds plus 0 to 999 microseconds; 12 and 345 give 12345
            // microseconds.
            QThread::usleep(ulong(wait) * 1000u + QRandomGenerator::global()->bounded(1000u));
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            out += child.readAllStandardOutput();
            // Counts reported saves only: a kill can fall after a save is complete but before its
            // line is written.
            saves += out.count("SAVED");
            // A child that gave up would return 1 and count as a normal exit, so this proves that
            // the kill ended it.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const QList<QVariantList> local =
                rowsOf(localPath, QStringLiteral("SELECT sync_id FROM marker WHERE article_id = 42"));
            QCOMPARE(local.size(), 1);
            const QString current = local.at(0).at(0).toString();
            // The deleted flag is accepted as the number 0 or the text 'false'. The child saves
            // markers for article 42 alone, so a second live record would be one whose row has
            // been replaced.
            const QList<QVariantList> live =
                rowsOf(archivePath,
                       QStringLiteral(
                           "SELECT sync_id FROM contents WHERE type = 100802 AND (deleted = 0 OR deleted = 'false')"));
            QCOMPARE(live.size(), 1);
            QCOMPARE(live.at(0).at(0).toString(), current);
            // value(0) on an empty list gives an empty value, so a failed read ends as a mismatch
            // with "ok" and not as an out-of-range access.
            QCOMPARE(rowsOf(localPath, QStringLiteral("PRAGMA integrity_check")).value(0).value(0).toString(),
                     QStringLiteral("ok"));
            QCOMPARE(rowsOf(archivePath, QStringLiteral("PRAGMA integrity_check")).value(0).value(0).toString(),
                     QStringLiteral("ok"));
        }
        qInfo("marker saves: %d kills, %d saves reported, no archive record without its row", kills, saves);
    }
};

APP_TEST_CLASS(TestMarkerKills)
#include "tst_markerkills.moc"
