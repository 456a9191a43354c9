// Every kind of user content, saved through the typed calls the screens use
// on one data folder, reaches the server and comes back whole, under its
// sync id and in its own table or folder, on a second data folder of the
// same user.
#include "syncfixture.h"

#include "extras/quizorasdbmanager.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "samplepublisher/cm_routes.h"
#include "sync/sync.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"
#include "usercontents/quizorareport.h"
#include "usercontents/usercontents.h"
#include "usercontents/usercontentwriter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString ISSUE = QStringLiteral("DURN0005");

enum Kind {
    Bookmark,
    DrawingPath,
    ArticleMarkers,
    PageNote,
    ArticleNote,
    OverlayText,
    ScreenCapture,
    VocalNote,
    ArticleVocalNote,
    Notebook,
    TestReport
};

// The row of a table with that sync id (its own id left out, which each
// database numbers by itself).
QVariantMap localRow(const QString &table, const QString &syncId)
{
    QVariantMap row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("roundtrip"));
        db.setDatabaseName(FileManager::getIssueLocalDbPath(ISSUE));
        if (QFileInfo(db.databaseName()).isFile() && db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE sync_id = ?"));
            query.addBindValue(syncId);
            if (query.exec() && query.first())
                for (int i = 0; i < query.record().count(); ++i)
                    row.insert(query.record().fieldName(i), query.value(i).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("roundtrip"));
    row.remove(QStringLiteral("id"));
    return row;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestRoundTrip : public QObject
{
    Q_OBJECT

    QString m_firstHome;
    std::unique_ptr<QTemporaryDir> m_secondHome;

    static bool runSync(Sync *sync)
    {
        // Wired as the dashboard is: "not synchronised" stops a run, so a run
        // that took what it stores itself for a change would stop itself.
        const QMetaObject::Connection stop = QObject::connect(sync, &Sync::notSynced, sync, &Sync::stopSync);
        QSignalSpy synced(sync, &Sync::synced);
        sync->startSync();
        const bool done = TestSupport::waitUntil([&] { return !synced.isEmpty() && !sync->isBusy(); });
        QObject::disconnect(stop);
        return done;
    }

    static void useHome(const QString &home)
    {
        qputenv("HOME", QFile::encodeName(home));
        ArchiveDbManager::getInstance()->openDatabase();
        QuizorasDbManager::destroy();
    }

private slots:
    void initTestCase()
    {
        m_firstHome = QDir::homePath();
        QVERIFY(QDir().mkpath(FileManager::getIssueDataFolder(ISSUE)));
        // The page reader's and the article view's contents are made on
        // the issue open in them.
        IssueManager::getInstance()->setIssue(ISSUE);
    }

    // Each kind travels alone: nothing of the other rows is on either side.
    void init()
    {
        CmResources::clear();
        ArchiveDbManager::getInstance()->deleteAllItems();
    }

    void cleanup()
    {
        useHome(m_firstHome);
        m_secondHome.reset();
    }

    void cleanupTestCase() { QuizorasDbManager::destroy(); }

    void everyKindReachesASecondDataFolder_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("table"); // empty: a folder or a store of its own
        QTest::newRow("bookmark") << Bookmark << "bookmark";
        QTest::newRow("drawing path") << DrawingPath << "path";
        QTest::newRow("article markers") << ArticleMarkers << "marker";
        QTest::newRow("page note") << PageNote << "note";
        QTest::newRow("article note") << ArticleNote << "note";
        QTest::newRow("overlay text") << OverlayText << "overlaytext";
        QTest::newRow("screen capture") << ScreenCapture << "screencapture";
        QTest::newRow("vocal note") << VocalNote << "note";
        QTest::newRow("article vocal note") << ArticleVocalNote << "note";
        QTest::newRow("notebook") << Notebook << "";
        QTest::newRow("digital-test report") << TestReport << "";
    }

    void everyKindReachesASecondDataFolder()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, table);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        QString syncId;
        QString file; // a file that travels with the content
        QByteArray fileBytes;
        QString fileBack; // where it lands on the second data folder
        {
            ContentsManager contents(ISSUE);
        }

        switch (kind) {
        case Bookmark:
            syncId = UserContents::saveBookmark("4", "Capitolo").syncId;
            break;
        case DrawingPath:
            syncId = UserContents::saveDrawingPath("4", "marker", "255,255,0", "130", 12, "0.25,0.5,0.75,1").syncId;
            break;
        case ArticleMarkers: {
            const UserContents::MarkersResult saved = UserContents::replaceArticleMarkers(
                ISSUE, "42", QStringLiteral("[{\"text\":\"riga\",\"ranges\":[\"1/2:0,1/2:4\"],\"color\":\"ffff00\"}]"));
            QVERIFY(saved.written());
            syncId = saved.syncId;
            break;
        }
        case PageNote:
            syncId = UserContents::savePageNoteInPlace("4", "Ripassare", "text", 20.5, 40).syncId;
            break;
        case ArticleNote:
            syncId = UserContents::saveArticleNote(ISSUE, "42", "Rileggere", "text").syncId;
            break;
        case OverlayText:
            syncId = UserContents::saveOverlayText(4, 14.0f, "#FF000000", "#B3FFFFFF", "Da ricordare",
                                                   "[0.1, 0.2, 0.3, 0.4]")
                         .syncId;
            break;
        case ScreenCapture:
            file = FileManager::getScreenCapturesFolder(ISSUE) + "SC_" + tag + ".png";
            fileBytes = "PIXELS";
            QVERIFY(writeFile(file, fileBytes));
            syncId = UserContents::saveScreenCapture("4", file, "Cattura").syncId;
            break;
        case VocalNote:
        case ArticleVocalNote:
            file = FileManager::getVocalNotesFolder(ISSUE) + "vocalNote_" + tag + ".mp4";
            fileBytes = "AUDIO";
            QVERIFY(writeFile(file, fileBytes));
            syncId = kind == VocalNote ? UserContents::savePageVocalNote("4", file, 1500).syncId
                                       : UserContents::saveArticleVocalNote(ISSUE, "42", file, 1500).syncId;
            break;
        case Notebook: {
            syncId = UserContentWriter::generateSyncId();
            const QString folder = FileManager::getNotebooksFolder() + syncId + "/";
            QVERIFY(writeFile(folder + "index.html", "<html>quaderno</html>"));
            QVERIFY(writeFile(folder + "descriptor.json", "{\"title\":\"Quaderno\"}"));
            QVERIFY(writeFile(folder + "archive.json", "[]"));
            QVERIFY(UserContents::recordNotebook(syncId, UserContentWriter::currentTimestamp()));
            file = folder + "index.html";
            fileBytes = "<html>quaderno</html>";
            break;
        }
        case TestReport:
            QVERIFY(QuizorasDbManager::getInstance()->insertTest("4", "7", "8/10", "<p>Bravo</p>", ISSUE, syncId));
            break;
        }
        QCOMPARE(syncId.size(), 32);
        const QVariantMap made = table.isEmpty() ? QVariantMap() : localRow(table, syncId);
        QVERIFY(table.isEmpty() || !made.isEmpty());

        Sync *sync = SyncFixture::freshSync();
        QVERIFY(runSync(sync));
        QVERIFY(CmResources::exists(SyncFixture::userId().toStdString(), syncId.toStdString()));
        const QVariantMap archived = ArchiveDbManager::getInstance()->getSyncData(syncId);
        QVERIFY(archived.value("kel_id").toInt() != 0);

        // Received in a later second than the server's copy was made, so
        // that a content stored at the time of its receiving would not look
        // in step with the server.
        QVERIFY(TestSupport::waitUntil(
            [&] { return UserContentWriter::currentTimestamp() > archived.value("timestamp").toUInt(); }, 3000));

        // The second data folder of the same user.
        m_secondHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/roundtrip-XXXXXX"));
        QVERIFY(m_secondHome->isValid());
        useHome(m_secondHome->path());
        QVERIFY(!ArchiveDbManager::getInstance()->itemExists(syncId));
        QuizorasDbManager::getInstance();
        sync = SyncFixture::freshSync();
        QVERIFY(runSync(sync));

        const QVariantMap back = ArchiveDbManager::getInstance()->getSyncData(syncId);
        QCOMPARE(back.value("type").toInt(), archived.value("type").toInt());
        QCOMPARE(back.value("kel_id").toInt(), archived.value("kel_id").toInt());
        // Stored at the server's time: the next run finds it in step and
        // sends nothing back.
        QCOMPARE(back.value("timestamp").toUInt(), archived.value("timestamp").toUInt());
        TestSupport::publisher().clearRequests();
        QVERIFY(runSync(SyncFixture::freshSync()));
        for (const SamplePublisher::LoggedRequest &r : TestSupport::publisher().requests())
            QVERIFY2(r.path.rfind("/cm/", 0) != 0 || r.path == "/cm/resources/list", (r.method + " " + r.path).c_str());
        if (!table.isEmpty()) {
            QVariantMap received = localRow(table, syncId);
            QVariantMap expected = made;
            if (!file.isEmpty()) {
                // The file lands in the second data folder: compared by name.
                fileBack = received.value("associated_file").toString();
                QCOMPARE(QFileInfo(fileBack).fileName(), QFileInfo(file).fileName());
                QVERIFY(fileBack.startsWith(m_secondHome->path()));
                received.remove("associated_file");
                expected.remove("associated_file");
            }
            if (received != expected)
                qWarning() << "made" << expected << "\nreceived" << received;
            QCOMPARE(received, expected);
        } else if (kind == Notebook) {
            fileBack = FileManager::getNotebooksFolder() + syncId + "/index.html";
        } else {
            std::unique_ptr<QuizoraReport> report(QuizorasDbManager::getInstance()->getReportBySyncId(syncId, ISSUE));
            QVERIFY(report);
            QCOMPARE(report->getReport(), QStringLiteral("<p>Bravo</p>"));
            QCOMPARE(report->getResult(), QStringLiteral("8/10"));
        }
        if (!fileBack.isEmpty())
            QCOMPARE(readAll(fileBack), fileBytes);
    }
};

APP_TEST_CLASS(TestRoundTrip)
#include "tst_roundtrip.moc"
