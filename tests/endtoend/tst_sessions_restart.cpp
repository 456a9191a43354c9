// Runs of the program on one data folder: a quit and a new run keep the
// book and every content; a run killed right after it reported a note saved
// leaves the note and sound databases.

#include "tst_sessions.h"

#include "downloads/issuedownloadmanager.h"
#include "foundation/filemanager.h"
#include "readercontroller/readercontroller.h"
#include "samplepublisher/cm_routes.h"
#include "shell/mastercontroller.h"
#include "sync/sync.h"
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

using namespace Sessions;

namespace {

const QByteArray SAVED_LINE = QByteArrayLiteral("NOTE SAVED ");

QString credentialsPath() { return FileManager::getAppFolder() + FileManager::getCredentialsFileName(); }

// Every SQLite file of the data folder, each with its integrity answer when
// that is not "ok".
QStringList unsoundDatabases(int *count)
{
    QStringList unsound;
    const QStringList files = databasesBelow(dataFolder());
    *count = files.size();
    for (const QString &file : files) {
        const QString answer = integrityCheck(file);
        if (answer != QLatin1String("ok"))
            unsound << file + QStringLiteral(": ") + answer;
    }
    return unsound;
}

} // namespace

// The student quit the last run without logging out: the new run logs in by
// itself and has the book, the archive and the reader as they were.
void TestSessions::aNewRunKeepsEverything()
{
    QVERIFY(QFile::exists(credentialsPath()));
    TestSupport::publisher().clearRequests();
    {
        Pass pass;
        QVERIFY(waitForDashboard(pass));
        QVERIFY(pass.controller->loginPopup() == nullptr);
        QVERIFY(pass.controller->issueDownloader()->isDownloaded(bookCode()));

        const QMap<QString, QVariantMap> archived = archiveRows();
        QCOMPARE(archived.size(), m_made.all().size());
        for (const QString &id : m_made.all())
            QVERIFY2(archived.value(id).value("kel_id").toInt() > 0, qPrintable(id));
        QCOMPARE(QStringList(userContentRows(bookCode()).keys()), [this] {
            QStringList l = m_made.local();
            l.sort();
            return l;
        }());
        QCOMPARE(archiveTiles(pass), m_made.archiveScreen());

        ReaderController *reader = openBook(pass, bookCode());
        QVERIFY(reader);
        QVERIFY(readerShows(reader, m_made, 1));
        backToDashboard(pass);

        // The service's own check at the start finds everything in step.
        Sync *sync = Sync::getInstance();
        QCoreApplication::sendPostedEvents();
        QVERIFY(TestSupport::waitUntil([&] { return !sync->isBusy(); }, 15000));
        QVERIFY(!TestSupport::publisher().requestsTo("/cm/resources/list").empty());
        QVERIFY(onlyListRequests());
        QVERIFY(sync->isSynced());
    }
    betweenPasses();
}

// A real run of the program, in a process of its own on the same data
// folder, saves a note and is killed as soon as it reports the save; the
// next run has the note, and every database of the data folder is sound.
void TestSessions::aKillAfterASavedNoteLosesNothing()
{
    const QString editionPath = QDir::homePath() + QStringLiteral("/sessions-edition.json");
    {
        QFile edition(editionPath);
        QVERIFY(edition.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edition.write(QJsonDocument(TestSupport::testEdition()).toJson());
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SESSIONS_EDITION"), editionPath);
    env.insert(QStringLiteral("SESSIONS_BOOK"), bookCode());
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QDir::homePath());
    child.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_sessions_child"));
    child.start();
    QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));

    QByteArray out;
    const bool reported = TestSupport::waitUntil(
        [&] {
            out += child.readAllStandardOutput();
            const int at = out.indexOf(SAVED_LINE);
            return (at >= 0 && out.indexOf('\n', at) > at) || child.state() == QProcess::NotRunning;
        },
        60000);
    // Killed on the line, before anything else can happen in it.
    child.kill();
    QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(10000));
    const QByteArray errors = child.readAllStandardError();
    QVERIFY2(reported && out.contains(SAVED_LINE), errors.right(6000).constData());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const int at = out.indexOf(SAVED_LINE) + SAVED_LINE.size();
    m_killedNote = QString::fromLatin1(out.mid(at, out.indexOf('\n', at) - at)).trimmed();
    QCOMPARE(m_killedNote.size(), 32);
    QVERIFY(!m_made.all().contains(m_killedNote));

    int databases = 0;
    QStringList unsound = unsoundDatabases(&databases);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound.join(QLatin1Char('\n'))));
    QVERIFY(databases >= 4);

    {
        Pass pass;
        QVERIFY(waitForDashboard(pass));
        QVERIFY(pass.controller->loginPopup() == nullptr);
        const QMap<QString, QVariantMap> local = userContentRows(bookCode());
        QVERIFY(local.contains(m_killedNote));
        QCOMPARE(local.value(m_killedNote).value("table").toString(), QStringLiteral("note"));
        QVERIFY(archiveRows().contains(m_killedNote));
        QStringList expected = m_made.archiveScreen() << m_killedNote;
        expected.sort();
        QCOMPARE(archiveTiles(pass), expected);

        ReaderController *reader = openBook(pass, bookCode());
        QVERIFY(reader);
        QVERIFY(readerShows(reader, m_made, 2));
        Contents killed = m_made;
        killed.note = m_killedNote;
        QVERIFY(readerShows(reader, killed, 2));
        backToDashboard(pass);

        // It goes to the server with the next run like any other.
        QVERIFY(synchronise(pass));
        QVERIFY(archiveRows().value(m_killedNote).value("kel_id").toInt() > 0);
        QVERIFY(CmResources::exists(DemoData::STUDENT.userId, m_killedNote.toStdString()));

        // A digital test taken in the reader is stored, and its report is
        // shown again.
        QVERIFY(openBook(pass, bookCode()));
        QVERIFY(takeTestAndSeeItsReport(pass));
    }
    betweenPasses();
    unsound = unsoundDatabases(&databases);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound.join(QLatin1Char('\n'))));
}
