// Runs of the program on one data folder: a quit and a new run keep the
// book and every content; a run killed right after it reported a note saved
// leaves the note and sound databases.

#include "tst_sessions.h"

#include "downloads/issuedownloadmanager.h"
#include "foundation/filemanager.h"
#include "foundation/loggingwebpage.h"
#include "notebook/notebookmainwidget.h"
#include "readercontroller/readercontroller.h"
#include "samplepublisher/cm_routes.h"
#include "shell/archive/notewidget.h"
#include "shell/mastercontroller.h"
#include "sync/sync.h"
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/notebook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Sessions;

namespace {

const QByteArray SAVED_LINE = QByteArrayLiteral("NOTE SAVED ");

QString credentialsPath() { return FileManager::getAppFolder() + FileManager::getCredentialsFileName(); }

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

// What runs killed at other moments leave: a save of the notebook cut short
// between its two renames, a new notebook's folder without its record
// (one with text, one empty), a capture's picture without its row, a book's
// download with its packages and what it was unpacking. The next run puts it
// right before it lists anything: the archive lists the notebook with the
// text last saved, in its preview and in its editor, and the folder that
// holds text; the rest is gone, and the data folder is the user's alone.
void TestSessions::whatKilledRunsLeftIsPutRightAtTheStart()
{
    const QString user = dataFolder() + QStringLiteral("/files/") + QString::fromUtf8(DemoData::STUDENT.username) + "/";
    const QString notebooks = user + QStringLiteral("cm/notebooks/");
    const QString issue = user + QStringLiteral("issues/") + bookCode() + "/";
    const QString id = m_made.notebook;
    const QByteArray saved = QByteArrayLiteral("<div>Scritto prima della fine</div>");
    const QString previous = notebooks + "." + id + ".previous";
    const QString copy = notebooks + "." + id + ".saving/";
    QVERIFY(QDir().rename(notebooks + id, previous));
    QVERIFY(QDir().mkpath(copy));
    for (const QString &name : QDir(previous).entryList(QDir::Files))
        QVERIFY(QFile::copy(previous + "/" + name, copy + name));
    QVERIFY(writeFile(copy + "index.html", saved));
    QVERIFY(writeFile(copy + FileManager::notebookCopyCompleteMarker(), "1"));
    const QString orphan = QStringLiteral("0badc0de0badc0de0badc0de0badc0de");
    QVERIFY(writeFile(notebooks + orphan + "/index.html", "<div>Solo in questa cartella</div>"));
    const QString empty = QStringLiteral("0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e");
    QVERIFY(writeFile(notebooks + empty + "/index.html", "<div><br></div>"));
    const QString picture = issue + QStringLiteral("screenCaptures/SC_1000000000.jpg");
    QVERIFY(writeFile(picture, "JPEG"));
    for (const char *package : {"issue.zip", "articles.zip"})
        QVERIFY(writeFile(issue + QLatin1String(package), "PK"));
    QVERIFY(writeFile(user + QStringLiteral(".unpacking/") + bookCode() + "/pdf/0001.pdf", "%PDF"));

    {
        Pass pass;
        QVERIFY(waitForDashboard(pass));
        const QStringList tiles = archiveTiles(pass);
        QVERIFY(tiles.contains(id));
        QVERIFY(tiles.contains(orphan));
        QVERIFY(!tiles.contains(empty));
        QCOMPARE(readFile(notebooks + id + "/index.html"), saved);

        // The notebook as the archive lists it.
        const QVariantMap listed = ArchiveDbManager::getInstance()->getNotebook(id);
        Notebook notebook(listed, id, listed.value(QStringLiteral("sync_data")).toMap());
        NoteWidget viewer(&notebook, false);
        QVERIFY2(viewer.notebookContents().contains(QStringLiteral("Scritto prima della fine")),
                 qPrintable(viewer.notebookContents()));
        QSignalSpy opened(&viewer, &NoteWidget::openNotebook);
        viewer.findChild<QPushButton *>(QStringLiteral("openButton"))->click();
        QCOMPARE(opened.count(), 1);
        NotebookMainWidget editor;
        editor.resize(900, 600);
        editor.show();
        LoggingWebPage *page = editor.webPage();
        QVERIFY(TestSupport::waitUntil(
            [page] { return page->evaluateJavaScript(QStringLiteral("typeof getHTML")).toString() == "function"; },
            20000));
        editor.openNotebook(id, opened.at(0).at(1).toString(), opened.at(0).at(2).toString());
        QVERIFY(page->evaluateJavaScript(QStringLiteral("getHTML()")).toString().contains("Scritto prima della fine"));

        QVERIFY(!QFileInfo::exists(notebooks + empty));
        QCOMPARE(QDir(notebooks).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(id),
                 QStringList{id});
        QVERIFY(!QFileInfo::exists(picture));
        QVERIFY(!QFileInfo::exists(issue + "issue.zip"));
        QVERIFY(!QFileInfo::exists(issue + "articles.zip"));
        QVERIFY(!QFileInfo::exists(user + QStringLiteral(".unpacking")));
        QVERIFY(pass.controller->issueDownloader()->isDownloaded(bookCode()));
        QCOMPARE(widerThanOwner(dataFolder()), QStringList());
    }
    betweenPasses();
}
