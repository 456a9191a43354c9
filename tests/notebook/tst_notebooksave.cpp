// Saving a notebook: the stored copy is replaced only by a complete one, a
// failed copy keeps it as it was and reports no success, success is shown
// only once the copy is in place; a new notebook starts from an empty
// editing folder and an empty list of inserted contents.
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "notebook/notebookmainwidget.h"
#include "usercontents/archivedbmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSaved = QStringLiteral("Salvato con successo");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readAll(folder + "/" + name));
    return files;
}

// While it lives, no file of this process can grow beyond `bytes`: a longer
// write fails (also for root) instead of stopping the program.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = ::signal(SIGXFSZ, SIG_IGN);
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        struct rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_handler);
    }
    bool isSet() const { return m_set; }

private:
    struct rlimit m_old = {};
    sighandler_t m_handler = SIG_DFL;
    bool m_set = false;
};

using TestSupport::modeOf;

} // namespace

class TestNotebookSave : public QObject
{
    Q_OBJECT

    NotebookMainWidget *w = nullptr;

    QVariant page(const QString &script) { return w->webPage()->evaluateJavaScript(script); }
    QString storedFolder() { return FileManager::getNotebooksFolder() + w->notebookId() + "/"; }
    QString tmpFolder() { return FileManager::getNotebooksTmpFolder(); }

    // Saves; returns the texts of the boxes shown. At the moment a success
    // box shows, the stored index must already hold `expected`.
    QStringList save(const QString &expected, bool *storedAtSuccess)
    {
        MessageBox::Recorder boxes;
        *storedAtSuccess = false;
        boxes.setDefault([this, expected, storedAtSuccess](const MessageBox::Request &r) {
            if (r.text == kSaved)
                *storedAtSuccess = QString::fromUtf8(readAll(storedFolder() + "index.html")).contains(expected);
            return MessageBox::Answer::cancel();
        });
        w->save();
        QStringList texts;
        for (const MessageBox::Request &r : boxes.requests())
            texts << r.text;
        return texts;
    }

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("nbsave"));
        w = new NotebookMainWidget;
        QSignalSpy loaded(w->webView(), &SafeWebView::loadFinished);
        w->resize(900, 600);
        w->show();
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.at(0).at(0).toBool());
    }

    void cleanupTestCase()
    {
        delete w;
        ArchiveDbManager::destroy();
    }

    void init()
    {
        UserTestAccess::setUsername(QStringLiteral("nbsave"));
        w->newNotebook();
    }

    void successIsShownOnlyAfterTheCopy()
    {
        page("editor.insertText(0, 'Prima versione')");
        bool stored = false;
        QCOMPARE(save("Prima versione", &stored), QStringList{kSaved});
        QVERIFY(stored);
        page("editor.insertText(0, 'Seconda ')");
        QCOMPARE(save("Seconda Prima versione", &stored), QStringList{kSaved});
        QVERIFY(stored);
    }

    // Each fault holds for root too: a file that cannot be written whole, a
    // file where the copy's folder must go, a file where the stored copy is
    // to be moved aside.
    void failedCopyKeepsTheStoredNotebook_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("a file of the editing folder cannot be copied whole") << "size";
        QTest::newRow("a file where the copy's folder must go") << "staging";
        QTest::newRow("the stored notebook cannot be moved aside") << "aside";
    }

    void failedCopyKeepsTheStoredNotebook()
    {
        QFETCH(QString, fault);
        page("editor.insertText(0, 'Stored text')");
        bool stored = false;
        QCOMPARE(save("Stored text", &stored), QStringList{kSaved});
        const QString id = w->notebookId();
        const QMap<QString, QByteArray> before = filesOf(storedFolder());
        QVERIFY(before.value("index.html").contains("Stored text"));
        const QString notebooks = FileManager::getNotebooksFolder();
        const QStringList notebooksBefore =
            QDir(notebooks).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const qint64 limit = 128 * 1024;
        const QString recording = tmpFolder() + "recording.dat";
        QString inTheWay;
        if (fault == "size")
            QVERIFY(writeFile(recording, QByteArray(4 * limit, 'v')));
        else
            inTheWay = notebooks + "." + id + (fault == "staging" ? ".saving" : ".previous");
        if (!inTheWay.isEmpty())
            QVERIFY(writeFile(inTheWay, "in the way"));
        page("editor.insertText(0, 'Lost edit ')");
        QStringList boxes;
        {
            std::unique_ptr<FileSizeLimit> sizeLimit;
            if (fault == "size") {
                sizeLimit = std::make_unique<FileSizeLimit>(rlim_t(limit));
                QVERIFY(sizeLimit->isSet());
            }
            boxes = save("Lost edit", &stored);
        }
        QFile::remove(recording);
        if (!inTheWay.isEmpty())
            QVERIFY(QFile::remove(inTheWay));

        QVERIFY2(!boxes.contains(kSaved), qPrintable(boxes.join(", ")));
        QCOMPARE(boxes.size(), 1); // the failure is told instead
        QCOMPARE(w->notebookId(), id);
        QCOMPARE(filesOf(storedFolder()), before);
        QCOMPARE(QDir(notebooks).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), notebooksBefore);

        // Once the cause is gone the edit is saved.
        QCOMPARE(save("Lost edit", &stored), QStringList{kSaved});
        QVERIFY(stored);
    }

    // A disk that runs out of room while a save writes: the save is told as
    // failed, the stored notebook stays as it was with nothing of the new
    // copy beside it, and once there is room again the edit is saved. The
    // disk is the notebooks' own (the copy beside the stored one has room
    // for one file) or only the editing folder's, with room for none, one or
    // two of the files a save writes there (the page, its descriptor, the
    // list of inserted contents).
    void fullDiskKeepsTheStoredNotebook_data()
    {
        QTest::addColumn<bool>("editingOnly");
        QTest::addColumn<int>("blocks"); // the room left
        QTest::newRow("the copy beside the stored notebook") << false << 1;
        QTest::newRow("editing folder, no room") << true << 0;
        QTest::newRow("editing folder, room for the page") << true << 1;
        QTest::newRow("editing folder, room for the page and its descriptor") << true << 2;
    }

    void fullDiskKeepsTheStoredNotebook()
    {
        QFETCH(bool, editingOnly);
        QFETCH(int, blocks);
        const QString notebooks = FileManager::getNotebooksFolder();
        std::unique_ptr<TestSupport::FullDisk> disk;
        if (!editingOnly) {
            disk = std::make_unique<TestSupport::FullDisk>(notebooks);
            if (!disk->isMounted())
                QSKIP(qPrintable(disk->whyNot()));
            w->newNotebook();
        }
        page("editor.insertText(0, 'Stored text')");
        bool stored = false;
        QCOMPARE(save("Stored text", &stored), QStringList{kSaved});
        if (editingOnly) {
            disk = std::make_unique<TestSupport::FullDisk>(tmpFolder());
            if (!disk->isMounted())
                QSKIP(qPrintable(disk->whyNot()));
        }
        const QMap<QString, QByteArray> before = filesOf(storedFolder());
        QVERIFY(before.contains("descriptor.json") && before.contains("archive.json"));
        QVERIFY(disk->fill(blocks * disk->blockSize()));
        const QStringList notebooksBefore =
            QDir(notebooks).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        page("editor.insertText(0, 'Lost edit ')");
        const QStringList boxes = save("Lost edit", &stored);
        QVERIFY2(!boxes.contains(kSaved), qPrintable(boxes.join(", ")));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(filesOf(storedFolder()), before);
        QCOMPARE(QDir(notebooks).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), notebooksBefore);

        disk->empty();
        QCOMPARE(save("Lost edit", &stored), QStringList{kSaved});
        QVERIFY(stored);
        QCOMPARE(filesOf(storedFolder()).keys(), before.keys());
    }

    // The archive refuses the notebook's record: the save is told as failed
    // and a notebook never recorded leaves no folder behind (it would be
    // neither listed nor synchronised); once the archive takes it, it saves.
    void refusedRecordIsAFailedSave()
    {
        auto refuse = [](bool on) {
            bool ok = false;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nbRefuse"));
                db.setDatabaseName(FileManager::getArchiveDbPath());
                if (db.open()) {
                    QSqlQuery q(db);
                    ok = on ? q.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON contents "
                                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                            && q.exec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON contents "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                            : q.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_insert"))
                            && q.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_update"));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("nbRefuse"));
            return ok;
        };
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        QVERIFY(archive->openDatabase());
        QSignalSpy listed(w, &NotebookMainWidget::archiveContentsUpdated);
        page("editor.insertText(0, 'Mai archiviato')");
        QVERIFY(refuse(true));
        bool stored = false;
        const QStringList boxes = save("Mai archiviato", &stored);
        QVERIFY(refuse(false));
        QVERIFY2(!boxes.contains(kSaved), qPrintable(boxes.join(", ")));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!archive->itemExists(w->notebookId()));
        QVERIFY(!QFileInfo::exists(storedFolder()));
        QCOMPARE(listed.count(), 0);

        QCOMPARE(save("Mai archiviato", &stored), QStringList{kSaved});
        QVERIFY(stored);
        QVERIFY(archive->itemExists(w->notebookId()));
        QCOMPARE(listed.count(), 1);
    }

    // What a save writes is the user's alone, whatever the process umask:
    // the stored folder 0700, its files 0600.
    void savedNotebookIsOwnerOnly()
    {
        const mode_t old = ::umask(022);
        page("editor.insertText(0, 'Privato')");
        bool stored = false;
        const QStringList boxes = save("Privato", &stored);
        ::umask(old);
        QCOMPARE(boxes, QStringList{kSaved});
        QCOMPARE(modeOf(QDir::cleanPath(storedFolder())), 0700);
        const QStringList files = QDir(storedFolder()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(files.contains("index.html"));
        for (const QString &name : files)
            QVERIFY2(modeOf(storedFolder() + name) == 0600, qPrintable(name));
    }

    // A kill between the steps of a save leaves the notebook's folder aside:
    // the next open restores it from the complete new copy, else from the
    // previous folder, and removes unfinished copies. The editor shows the
    // text restored, not the one handed in, which was read before.
    void interruptedSaveIsRestored_data()
    {
        QTest::addColumn<bool>("target");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<int>("saving");       // 0 none, 1 unfinished, 2 complete
        QTest::addColumn<QString>("expected"); // index.html afterwards; empty: no folder
        QTest::newRow("old folder moved aside") << false << true << 0 << "old";
        QTest::newRow("between the two renames") << false << true << 2 << "new";
        QTest::newRow("first save before its rename") << false << false << 2 << "new";
        QTest::newRow("unfinished copy of a stored one") << true << false << 1 << "old";
        QTest::newRow("unfinished copy of a new one") << false << false << 1 << "";
        QTest::newRow("previous left after the swap") << true << true << 0 << "old";
    }

    void interruptedSaveIsRestored()
    {
        QFETCH(bool, target);
        QFETCH(bool, previous);
        QFETCH(int, saving);
        QFETCH(QString, expected);
        const QString root = FileManager::getNotebooksFolder();
        const QString id = QStringLiteral("killed-save");
        for (const QString &name : {id, "." + id + ".previous", "." + id + ".saving"})
            QDir(root + name).removeRecursively();
        if (target)
            QVERIFY(writeFile(root + id + "/index.html", "old"));
        if (previous)
            QVERIFY(writeFile(root + "." + id + ".previous/index.html", target ? "older" : "old"));
        if (saving > 0)
            QVERIFY(writeFile(root + "." + id + ".saving/index.html", "new"));
        if (saving == 2)
            QVERIFY(writeFile(root + "." + id + ".saving/" + FileManager::notebookCopyCompleteMarker(), "1"));

        w->openNotebook(id, "Quaderno", "<p>testo</p>");
        QCOMPARE(page("editor.getText()").toString().trimmed(),
                 expected.isEmpty() ? QStringLiteral("testo") : expected);
        if (expected.isEmpty()) {
            QVERIFY(!QFileInfo::exists(root + id));
        } else {
            QCOMPARE(readAll(root + id + "/index.html"), expected.toUtf8());
            QVERIFY(!QFileInfo::exists(root + id + "/" + FileManager::notebookCopyCompleteMarker()));
        }
        const QStringList left =
            QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(id);
        QCOMPARE(left, expected.isEmpty() ? QStringList() : QStringList{id});
        QDir(root + id).removeRecursively();
    }

    void newNotebookStartsEmpty()
    {
        page("editor.insertText(0, 'Con registrazione')");
        QVERIFY(writeFile(tmpFolder() + "voce.wav", "RIFF"));
        w->addArchiveEntry("a1", "audio", 1, "voce", "L", QJsonArray{"voce.wav"});
        QVERIFY(!w->archiveEntries().isEmpty());

        w->newNotebook();
        QVERIFY(QFileInfo(tmpFolder()).isDir());
        QCOMPARE(QDir(tmpFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(w->archiveEntries().isEmpty());

        // The new notebook's save carries nothing of the previous one.
        page("editor.insertText(0, 'Nuovo')");
        bool stored = false;
        QCOMPARE(save("Nuovo", &stored), QStringList{kSaved});
        QVERIFY(!QFile::exists(storedFolder() + "voce.wav"));
        QVERIFY(!readAll(storedFolder() + "archive.json").contains("a1"));
    }
};

APP_TEST_CLASS(TestNotebookSave)
#include "tst_notebooksave.moc"
