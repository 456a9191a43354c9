/*
 * Builds on disk the archive that the tests read: a session with one user, then a known set of
 * contents for a test to start from. setUpSession() must run first, because it loads the settings
 * and sets the user before any file is written. fill() begins with clear(), writes note and
 * capture records through ContentsManager, then adds archive rows under the same sync ids through
 * ArchiveDbManager. The functions at the end query the database files by path, so they report what
 * was stored and not what a manager holds in memory.
 */
#include "archivefixture.h"

#include "issuedata/issuefixture.h"
#include "testsupport_user.h"

#include "accounts/sso.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"

#include <QImage>
#include <QJsonObject>
#include <QPainter>

namespace ArchiveFixture {

const QString kUser = QStringLiteral("archivist");
const QString kUserId = QStringLiteral("u-archivist");
const QString kOther = QStringLiteral("u-other");
const QString kIssue = QStringLiteral("ARCA");
const QString kIssueLabel = QStringLiteral("Storia e geografia 1");
const QString kGone = QStringLiteral("GONE");

// Times of the contents: some days of an autumn term.
static uint at(uint offset) { return 1730000000u + offset * 3600u; }

void setUpSession()
{
    // QSignalSpy and queued connections can store such an argument only when its type is known at
    // run time.
    qRegisterMetaType<Synchronizable *>();
    EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
    UserTestAccess::setUsername(kUser);
    QDir().mkpath(FileManager::getUserFolder());
    // The id is written and the file closed before loadUserID() is called, so the load finds the
    // whole id on disk.
    QFile uid(FileManager::getUserIdFilePath());
    QVERIFY(uid.open(QIODevice::WriteOnly));
    uid.write(kUserId.toUtf8());
    uid.close();
    SSO::getInstance()->loadUserID();
    Fixture::writeCatalog({Fixture::catalogIssue(kIssue, "1", kIssueLabel, "DUVE", "2017", "1", true, true)});
}

// The image lies inside the issue's folder, so clear() removes it together with the contents.
QString captureImagePath() { return FileManager::getIssueFolder(kIssue) + QStringLiteral("screenCaptures/SC_1.png"); }

// A notebook is a folder named after its sync id, with the title in a JSON descriptor and the text
// in an HTML page. No archive row is written here; fill() adds it separately under the same id.
static void writeNotebook(const QString &syncId, const QString &title, const QString &html)
{
    const QString folder = FileManager::getNotebooksFolder() + syncId + QLatin1Char('/');
    QDir().mkpath(folder);
    QFile descriptor(folder + QStringLiteral("descriptor.json"));
    QVERIFY(descriptor.open(QIODevice::WriteOnly));
    descriptor.write(QJsonDocument(QJsonObject{{"title", title}}).toJson());
    descriptor.close();
    QFile page(folder + QStringLiteral("index.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(html.toUtf8());
    page.close();
}

// The manager is destroyed before its file is removed, so no live instance is left working on a
// removed database; the last call makes a new one. Results of the removals are ignored, since on a
// first run there is nothing to remove.
void clear()
{
    ArchiveDbManager::destroy();
    QFile::remove(FileManager::getArchiveDbPath());
    QDir(FileManager::getIssueFolder(kIssue)).removeRecursively();
    QDir(FileManager::getNotebooksFolder()).removeRecursively();
    ArchiveDbManager::getInstance();
}

void fill()
{
    clear();
    ArchiveDbManager *ar = ArchiveDbManager::getInstance();
    // QImage::save() does not create folders, so this one has to exist first.
    QDir().mkpath(FileManager::getIssueFolder(kIssue) + QStringLiteral("screenCaptures"));
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor("#4a90d9"));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&image);
        p.fillRect(40, 40, 120, 80, QColor("#ffcc33"));
    }
    QVERIFY(image.save(captureImagePath()));
    {
        ContentsManager writer(kIssue);
        // Times are hours after the fixed start: at(100) is 1730000000 + 100 * 3600 = 1730360000.
        QVERIFY(writer.insertPageNote("3", "Le guerre puniche: Roma contro Cartagine.", "text", "t-own", at(100)));
        QVERIFY(writer.insertPageNote("4", "A note without its archive row", "text", "t-orphan", at(120)));
        QVERIFY(writer.insertPageNote("5", "The teacher's remark", "text", "t-other", at(150)));
        QVERIFY(writer.insertPageVocalNoteInPlace("6", FileManager::getIssueFolder(kIssue) + "vocalNotes/vocalNote_1",
                                                  4, int(at(200)), "v-own", 0.5, 0.5));
        QVERIFY(writer.insertScreenCapture("7", captureImagePath(), "Cartina dell'Italia", "c-own", at(250)));
        QVERIFY(
            writer.insertPageNote("8", "see www.example.org and http://example.com/x", "hyperlink", "h-own", at(300)));
        QVERIFY(writer.insertScreenCapture("9", "/nowhere/SC_missing.png", "Ownerless capture", "c-none", at(50)));
        QVERIFY(writer.insertPageNote("10", "Deleted before", "text", "t-gone", at(500)));
    }
    // Each row repeats the sync id and time of its record above; a changed id would leave the
    // record without a row.
    QVERIFY(ar->insertItem("t-own", kIssue, at(100), SYNC_RES_TYPE_NOTE, "", kUserId, 0));
    QVERIFY(ar->insertItem("t-other", kIssue, at(150), SYNC_RES_TYPE_NOTE, "", kOther, 0));
    QVERIFY(ar->insertItem("v-own", kIssue, at(200), SYNC_RES_TYPE_NOTE, "", kUserId, 0));
    QVERIFY(ar->insertItem("c-own", kIssue, at(250), SYNC_RES_TYPE_SCREENSHOT, "", kUserId, 0));
    QVERIFY(ar->insertItem("h-own", kIssue, at(300), SYNC_RES_TYPE_NOTE, "", kUserId, 0));
    QVERIFY(ar->insertItem("c-none", kIssue, at(50), SYNC_RES_TYPE_SCREENSHOT, "", "", 0));
    QVERIFY(ar->setOwnerId("c-none", "")); // the writer names the user when no owner is given
    // Inserted as a live row and then marked, so the row stays in the table and deletedIds() gives
    // just t-gone after fill().
    QVERIFY(ar->insertItem("t-gone", kIssue, at(500), SYNC_RES_TYPE_NOTE, "", kUserId, 0));
    QVERIFY(ar->setItemRemoved("t-gone"));
    QVERIFY(ar->insertItem("x-gone", kGone, at(10), SYNC_RES_TYPE_NOTE, "", kUserId, 0));
    // The text holds an apostrophe, quotes, a backslash and a line break, which need escaping
    // wherever the page is put inside a quoted string.
    writeNotebook("b-own", "Quaderno di storia", "<p>It's a \"notebook\" \\ with\nlines</p>");
    writeNotebook("b-other", "Shared notebook", "<p>shared</p>");
    // Notebooks are kept outside the issue folders, so their rows carry an empty issue.
    QVERIFY(ar->insertItem("b-own", "", at(400), SYNC_RES_TYPE_NOTEBOOK_DOC, "", kUserId, 0));
    QVERIFY(ar->insertItem("b-other", "", at(350), SYNC_RES_TYPE_NOTEBOOK_DOC, "", kOther, 0));
}

// The query sorts the ids, so tests can compare the result with a fixed list.
QStringList deletedIds()
{
    QStringList ids;
    for (const QVariantList &row : Fixture::rows(FileManager::getArchiveDbPath(),
                                                 "SELECT sync_id FROM contents WHERE deleted = 1 ORDER BY sync_id"))
        ids << row.value(0).toString();
    return ids;
}

// Rows marked as deleted count too, so a deletion must leave this number unchanged. Without a
// result row, value(0) falls back to an empty default and the count is 0.
int archiveRowCount()
{
    return Fixture::rows(FileManager::getArchiveDbPath(), "SELECT count(*) FROM contents").value(0).value(0).toInt();
}

// The name is joined into the SQL as it stands, so it must be a plain table name such as note.
int localRowCount(const QString &table)
{
    return Fixture::rows(FileManager::getIssueLocalDbPath(kIssue), "SELECT count(*) FROM " + table)
        .value(0)
        .value(0)
        .toInt();
}

} // namespace ArchiveFixture
