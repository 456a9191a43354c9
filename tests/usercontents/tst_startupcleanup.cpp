// What a killed run leaves in the data folder, put right by the start-up:
// notebook folders without their archive record (listed when they hold the
// user's text, removed when empty), capture images that no capture names,
// the packages of book downloads, and modes readable by others.
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"
#include "usercontents/startupcleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QtTest>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    FileManager::ensureFolder(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

class TestStartupCleanup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("cleanup"));
    }

    void cleanupTestCase() { ArchiveDbManager::destroy(); }

    void init()
    {
        ArchiveDbManager::destroy();
        QDir(FileManager::getUserFolder()).removeRecursively();
    }

    // A notebook folder without its archive record may be the only copy of
    // what the user wrote: it is listed again when it holds anything of the
    // user's, and removed when it holds nothing.
    void orphanNotebooks_data()
    {
        QTest::addColumn<QStringList>("files"); // name=content
        QTest::addColumn<bool>("listed");
        QTest::newRow("text") << QStringList{"index.html=<div>Appunti di storia</div>", "descriptor.json={}"} << true;
        QTest::newRow("a picture only") << QStringList{"index.html=<div><img src=\"p.png\"></div>", "p.png=PNG"}
                                        << true;
        QTest::newRow("a recording") << QStringList{"index.html=<div><br></div>", "voce.mp4=MP4"} << true;
        QTest::newRow("an empty page") << QStringList{"index.html=<div><br></div> &nbsp;", "descriptor.json={}",
                                                      "archive.json=[]"}
                                       << false;
        QTest::newRow("nothing") << QStringList() << false;
    }

    void orphanNotebooks()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, listed);
        const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString folder = FileManager::getNotebooksFolder() + id + "/";
        QVERIFY(QDir().mkpath(folder));
        for (const QString &file : files)
            QVERIFY(writeFile(folder + file.section('=', 0, 0), file.section('=', 1).toUtf8()));
        // A recorded notebook, however empty, and the editing folder stay as they are.
        const QString recorded = QStringLiteral("fedcba9876543210fedcba9876543210");
        QVERIFY(QDir().mkpath(FileManager::getNotebooksFolder() + recorded));
        QVERIFY(ArchiveDbManager::getInstance()->insertItem(recorded, QString(), 5, SYNC_RES_TYPE_NOTEBOOK_DOC,
                                                            QString(), QString(), 0));
        QVERIFY(writeFile(FileManager::getNotebooksTmpFolder() + "index.html", ""));

        StartupCleanup::run().waitForFinished();

        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        QCOMPARE(archive->itemExists(id), listed);
        QCOMPARE(QFileInfo(folder).isDir(), listed);
        if (listed) {
            QCOMPARE(archive->getItemType(id), int(SYNC_RES_TYPE_NOTEBOOK_DOC));
            QVERIFY(archive->isShownInArchive(id));
            QCOMPARE(entriesOf(folder).size(), files.size());
        }
        QVERIFY(archive->itemExists(recorded));
        QVERIFY(QFileInfo(FileManager::getNotebooksFolder() + recorded).isDir());
        QVERIFY(QFileInfo::exists(FileManager::getNotebooksTmpFolder() + "index.html"));
        QCOMPARE(archive->getAllSyncIds().size(), listed ? 2 : 1);
    }

    // A first save killed after its complete copy was made and before it
    // was renamed into place and recorded: the start puts the copy in place
    // and lists it, with the text it was saved with.
    void killedFirstSaveIsListed()
    {
        const QString id = QStringLiteral("00112233445566778899aabbccddeeff");
        const QString root = FileManager::getNotebooksFolder();
        QVERIFY(writeFile(root + "." + id + ".saving/index.html", "<div>Salvato</div>"));
        QVERIFY(writeFile(root + "." + id + ".saving/" + FileManager::notebookCopyCompleteMarker(), "1"));

        StartupCleanup::run().waitForFinished();

        QCOMPARE(readAll(root + id + "/index.html"), QByteArray("<div>Salvato</div>"));
        QCOMPARE(entriesOf(root), QStringList{id});
        QVERIFY(ArchiveDbManager::getInstance()->itemExists(id));
    }

    // Capture images that no capture row names are removed; nothing else of
    // the capture folders is touched, and nothing at all where the issue's
    // database is missing or cannot be read.
    void unnamedCaptures()
    {
        const QString code = QStringLiteral("CAPT1");
        const QString captures = FileManager::getScreenCapturesFolder(code);
        const QStringList kept{"SC_100.jpg", "SC_101.jpg", "SC_102.jpg.part", "SC_x.jpg",
                               "photo.jpg",  "sc_103.jpg", "SC_104.png"};
        // SC_202.jpg.Ab12Cd: a capture's copy that a kill cut short while written.
        for (const QString &name : kept + QStringList{"SC_200.jpg", "SC_201.jpg", "SC_202.jpg.Ab12Cd"})
            QVERIFY(writeFile(captures + name, "JPEG"));
        {
            ContentsManager contents(code);
            QVERIFY(contents.insertScreenCapture("1", captures + "SC_100.jpg", "uno", "s1", 1));
            // Named by its file name where another folder held it.
            QVERIFY(contents.insertScreenCapture("2", "/elsewhere/screenCaptures/SC_101.jpg", "due", "s2", 2));
        }
        const QString noDatabase = FileManager::getScreenCapturesFolder(QStringLiteral("CAPT2"));
        QVERIFY(writeFile(noDatabase + "SC_300.jpg", "JPEG"));
        const QString unreadable = FileManager::getScreenCapturesFolder(QStringLiteral("CAPT3"));
        QVERIFY(writeFile(unreadable + "SC_400.jpg", "JPEG"));
        QVERIFY(writeFile(FileManager::getIssueLocalDbPath(QStringLiteral("CAPT3")), "not a database at all"));

        StartupCleanup::run().waitForFinished();

        QStringList expected = kept;
        expected.sort();
        QCOMPARE(entriesOf(captures), expected);
        QCOMPARE(entriesOf(noDatabase), QStringList{"SC_300.jpg"});
        QCOMPARE(entriesOf(unreadable), QStringList{"SC_400.jpg"});
    }

    // The packages of a download cut short, whole or being written, and what
    // was being unpacked, go; the issue's own files stay.
    void downloadLeftovers()
    {
        const QString code = QStringLiteral("BOOK1");
        const QString folder = FileManager::getIssueFolder(code);
        const QStringList left{"issue.zip",  "articles.zip",   "pdf.zip",       "extras.zip",
                               "thumbs.zip", "searchdata.zip", "pdf.zip.a1B2c3"};
        const QStringList kept{"." + code, "index.json", "issue.sqlite", "notes.zip", "pdf.zip.old"};
        for (const QString &name : left + kept)
            QVERIFY(writeFile(folder + name, "x"));
        QVERIFY(writeFile(folder + "pdf/0001.pdf", "%PDF"));
        QVERIFY(writeFile(FileManager::getUnpackingFolder() + code + "/pdf/0001.pdf", "%PDF"));

        StartupCleanup::run().waitForFinished();

        QStringList expected = kept;
        expected << "pdf";
        expected.sort();
        QCOMPARE(entriesOf(folder), expected);
        QVERIFY(!QFileInfo::exists(FileManager::getUnpackingFolder()));
    }
};

APP_TEST_CLASS(TestStartupCleanup)
#include "tst_startupcleanup.moc"
