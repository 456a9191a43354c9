// Kills at chosen moments: a child process (this program, running the
// writer function below) creates the archive and writes rows to it, telling
// each row it was told is saved; the parent kills it at a chosen point, from
// right after the start (while the file is made) to well into the writes,
// then opens the archive as the next start would. Every row reported saved
// must be there, and the archive must take new rows: a file left without its
// table is repaired, never taken as ready.
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "usercontents/archivedbmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <cstdio>

namespace {
const char *const kChildHome = "APP_KILL_CHILD_HOME";
const QString kUser = QStringLiteral("killed");
} // namespace

class TestKilledWrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}}); }

    // The child's part: runs only when started by killedArchiveWrites().
    void archiveWriterChild()
    {
        const QByteArray home = qgetenv(kChildHome);
        if (home.isEmpty())
            QSKIP("the writer runs only as the child of killedArchiveWrites");
        qputenv("HOME", home);
        UserTestAccess::setUsername(kUser);
        std::printf("opening\n");
        std::fflush(stdout);
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        for (int i = 0;; ++i) {
            const QString id = QStringLiteral("kill-%1").arg(i);
            if (archive->insertItem(id, QStringLiteral("ISS"), uint(i), SYNC_RES_TYPE_NOTE, QString(), QString(), 0)) {
                std::printf("saved %s\n", qPrintable(id));
                std::fflush(stdout);
            }
        }
    }

    void killedArchiveWrites()
    {
        UserTestAccess::setUsername(kUser);
        const QString path = FileManager::getArchiveDbPath();
        int kills = 0;
        int saves = 0;
        int losses = 0;
        int early = 0;
        // Kill points: microseconds after the child says it opens the store,
        // then after a number of saves.
        QList<QPair<int, int>> points; // (saves to wait for, microseconds after)
        for (int us = 0; us <= 6000; us += 250)
            points << qMakePair(0, us);
        for (int n : {1, 2, 5, 20, 60})
            points << qMakePair(n, 0);
        for (const auto &point : qAsConst(points)) {
            ArchiveDbManager::destroy();
            QFile::remove(path);
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kChildHome), QDir::homePath());
            // The child's own scratch folder, which a kill leaves behind,
            // goes inside this program's.
            env.insert(QStringLiteral("TMPDIR"), QDir::homePath());
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("archiveWriterChild")});
            QVERIFY(child.waitForStarted(10000));
            QByteArray out;
            auto lines = [&out](const QByteArray &prefix) {
                int n = 0;
                for (const QByteArray &line : out.split('\n'))
                    n += line.startsWith(prefix);
                return n;
            };
            while (lines("opening") == 0 || lines("saved ") < point.first) {
                QVERIFY2(child.waitForReadyRead(10000), "the child stopped before the kill point");
                out += child.readAllStandardOutput();
            }
            QElapsedTimer spin;
            spin.start();
            while (spin.nsecsElapsed() < qint64(point.second) * 1000) {}
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            out += child.readAllStandardOutput();
            ++kills;

            // The next start.
            const bool fileBefore = QFile::exists(path);
            ArchiveDbManager *archive = ArchiveDbManager::getInstance();
            for (const QByteArray &line : out.split('\n')) {
                if (!line.startsWith("saved "))
                    continue;
                ++saves;
                if (!archive->itemExists(QString::fromUtf8(line.mid(6))))
                    ++losses;
            }
            const bool usable = archive->insertItem(QStringLiteral("after"), QStringLiteral("ISS"), 1,
                                                    SYNC_RES_TYPE_NOTE, QString(), QString(), 0)
                && archive->itemExists(QStringLiteral("after"));
            QVERIFY2(usable,
                     qPrintable(QStringLiteral("store not usable after a kill %1 us after opening, %2 saves")
                                    .arg(point.second)
                                    .arg(point.first)));
            early += fileBefore && lines("saved ") == 0;
        }
        ArchiveDbManager::destroy();
        qInfo("kill run: %d kills, %d saves reported, %d lost, %d kills before the first save", kills, saves, losses,
              early);
        QCOMPARE(losses, 0);
    }
};

APP_TEST_CLASS(TestKilledWrites)
#include "tst_killedwrites.moc"
