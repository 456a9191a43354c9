#include "foundation/filemanager.h"
#include "foundation/ziputils.h"
#include "testsupport/testsupport.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// One entry of a test archive.
struct Entry {
    QString name;
    QByteArray data;
    int mode = 0644; // Unix permission bits; -1: the archive stores none
    bool folder = false;
    bool link = false;   // a symbolic-link entry whose data is the link target
    bool badCrc = false; // stored with a wrong checksum
};

Entry file(const QString &name, const QByteArray &data, int mode = 0644)
{
    Entry e;
    e.name = name;
    e.data = data;
    e.mode = mode;
    return e;
}

Entry folder(const QString &name, int mode = 0755)
{
    Entry e;
    e.name = name;
    e.mode = mode;
    e.folder = true;
    return e;
}

bool makeZip(const QString &path, const QList<Entry> &entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry &e : entries) {
        QuaZipNewInfo info(e.name);
        info.dateTime = QDateTime::currentDateTime();
        if (e.mode >= 0) {
            const quint32 type = e.link ? 0120000 : e.folder ? 0040000 : 0100000;
            info.externalAttr = (type | quint32(e.mode)) << 16;
        } else {
            info.externalAttr = 0;
        }
        QuaZipFile out(&zip);
        bool ok;
        if (e.badCrc) {
            // Stored as is, with a checksum that does not match the data.
            info.uncompressedSize = quint64(e.data.size());
            ok = out.open(QIODevice::WriteOnly, info, nullptr, 0xDEADBEEF, 0, 0, true);
        } else {
            ok = out.open(QIODevice::WriteOnly, info, nullptr, 0, e.folder ? 0 : Z_DEFLATED);
        }
        if (!ok)
            return false;
        if (!e.data.isEmpty() && out.write(e.data) != e.data.size())
            return false;
        out.close();
        if (out.getZipError() != UNZ_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

using TestSupport::modeOf;

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray data(size, '\0');
    for (char &c : data)
        c = char(gen.bounded(256));
    return data;
}

// Every path below `root` (the root included) that group or others may write.
QStringList writableByOthers(const QString &root)
{
    QStringList found;
    if (modeOf(root) & 022)
        found << root;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink() && (modeOf(path) & 022))
            found << path;
    }
    return found;
}

QStringList listRelative(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Runs a block with a limit on the size of any file this process writes, as
// a nearly full disk would: a write beyond it fails (the signal it raises is
// ignored meanwhile). The limit holds for root as well.
class FileSizeLimitScope
{
public:
    explicit FileSizeLimitScope(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimitScope()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    struct rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Runs a block with a process umask, restoring the old one after.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask)
        : m_old(::umask(mask))
    {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

class TestFoundationZip : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QTemporaryDir work;
    int caseNumber = 0;

    QString freshFolder()
    {
        const QString path = work.path() + QStringLiteral("/case%1").arg(++caseNumber);
        QDir().mkpath(path);
        return path;
    }

    static void expectEntryWarning(const QString &target, const QString &archive)
    {
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(
                QStringLiteral("JlCompress::extractDir() Could not extract \"%1\" of \"%2\" - the extraction is undone")
                    .arg(target, archive)));
    }

    static void expectUnzipFailure(const QString &archive)
    {
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral(
                           "FileManager::unzipFile() Could not extract every file of archive \"%1\" (or it was empty)")
                           .arg(archive)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QVERIFY(work.isValid());
        qputenv("HOME", home.path().toUtf8());
    }

    // A normal package: folders with and without their own entries, a large
    // file, modes from the archive, no modes at all, and a file that replaces
    // one already on disk. Extracted with a zero umask, so only the code
    // decides the modes: owner-only, whatever the archive says, and the
    // destination itself (the issue folder) is not loosened either.
    void normalPackage()
    {
        const QString base = freshFolder();
        const QString dest = base + "/dest";
        const QByteArray big = randomBytes(3 * 4096 + 5, 7);
        QVERIFY(makeZip(base + "/issue.zip",
                        {folder("dir/", 0777), file("dir/a.txt", "alpha"), file("big.bin", big),
                         file("run.sh", "#!/bin/sh\n", 0755), file("open.txt", "everyone", 0666),
                         file("nomode.txt", "no mode", -1), file("deep/sub/c.txt", "charlie"), file("empty.txt", "")}));
        QVERIFY(writeFile(dest + "/big.bin", "old content that is replaced"));
        QVERIFY(QFile::setPermissions(dest, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        {
            UmaskScope scope(0);
            QVERIFY(FileManager::unzipFile("issue.zip", base, dest, true, true));
        }

        QVERIFY(!QFile::exists(base + "/issue.zip"));
        QCOMPARE(readAll(dest + "/dir/a.txt"), QByteArray("alpha"));
        QCOMPARE(readAll(dest + "/big.bin"), big);
        QCOMPARE(readAll(dest + "/deep/sub/c.txt"), QByteArray("charlie"));
        QCOMPARE(readAll(dest + "/nomode.txt"), QByteArray("no mode"));
        QVERIFY(QFileInfo(dest + "/empty.txt").isFile());
        QCOMPARE(QFileInfo(dest + "/empty.txt").size(), 0);

        QCOMPARE(writableByOthers(dest), QStringList());
        QCOMPARE(modeOf(dest), 0700);
        QCOMPARE(modeOf(dest + "/dir"), 0700);
        QCOMPARE(modeOf(dest + "/deep"), 0700);
        QCOMPARE(modeOf(dest + "/deep/sub"), 0700);
        QCOMPARE(modeOf(dest + "/dir/a.txt"), 0600);
        QCOMPARE(modeOf(dest + "/run.sh"), 0600);
        QCOMPARE(modeOf(dest + "/open.txt"), 0600);
        QCOMPARE(modeOf(dest + "/nomode.txt"), 0600);
        QCOMPARE(modeOf(dest + "/big.bin"), 0600);
    }

    // The list of written paths follows the archive; folders keep their "/".
    void extractedPathList()
    {
        const QString base = freshFolder();
        const QString dest = base + "/out";
        QVERIFY(makeZip(base + "/p.zip", {file("z.txt", "z"), folder("f/"), file("f/b.txt", "b"), file("a.txt", "a")}));

        const QStringList list = AppZip::JlCompress::extractDir(base + "/p.zip", dest);
        const QString abs = QDir(dest).absolutePath();
        QCOMPARE(list, QStringList({abs + "/z.txt", abs + "/f/", abs + "/f/b.txt", abs + "/a.txt"}));
        QCOMPARE(AppZip::JlCompress::getFileList(base + "/p.zip"), QStringList({"z.txt", "f/", "f/b.txt", "a.txt"}));

        // Without the permission pass the modes are owner-only as well.
        QVERIFY(
            makeZip(base + "/nomode.zip", {file("n.txt", "n", -1), file("w.txt", "w", 0666), file("x.sh", "x", 0755)}));
        {
            UmaskScope scope(0);
            QVERIFY(FileManager::unzipFileBasic("nomode.zip", base, dest, false));
        }
        QCOMPARE(modeOf(dest + "/n.txt"), 0600);
        QCOMPARE(modeOf(dest + "/w.txt"), 0600);
        QCOMPARE(modeOf(dest + "/x.sh"), 0600);
        QVERIFY(QFile::exists(base + "/nomode.zip"));
    }

    // One of ten entries has a bad checksum: the call fails and says so, the
    // archive is kept, and none of the ten is left on disk (half a package
    // is never taken for the whole).
    void badChecksumEntryFailsWhole()
    {
        const QString base = freshFolder();
        const QString dest = base + "/dest";
        QList<Entry> entries;
        for (int i = 0; i < 10; ++i)
            entries << file(QStringLiteral("f%1.txt").arg(i), QByteArray("content ") + QByteArray::number(i));
        entries[6].badCrc = true;
        QVERIFY(makeZip(base + "/pack.zip", entries));

        expectEntryWarning(QDir(dest).absoluteFilePath("f6.txt"), base + QDir::separator() + "pack.zip");
        expectUnzipFailure(base + QDir::separator() + "pack.zip");
        QVERIFY(!FileManager::unzipFile("pack.zip", base, dest, true, true));
        QVERIFY(QFile::exists(base + "/pack.zip"));
        QCOMPARE(listRelative(dest), QStringList());
    }

    // An archive of many entries is extracted by several workers at once:
    // whole, with the list in archive order; and when one entry deep inside
    // is broken, or the disk fills up, nothing of any worker's part stays and
    // the failure is told once.
    void manyEntries_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("sound") << "";
        QTest::newRow("broken entry") << "crc";
        QTest::newRow("full disk") << "disk";
    }

    void manyEntries()
    {
        QFETCH(QString, fault);
        const QString base = freshFolder();
        const QString dest = base + "/dest";
        QList<Entry> entries;
        QStringList expected;
        for (int i = 0; i < 200; ++i) {
            const QString name = QStringLiteral("pages/%1/p%2.txt").arg(i / 50).arg(i);
            entries << file(name, randomBytes(3000, quint32(i)));
            expected << QDir(dest).absoluteFilePath(name);
        }
        entries[170].badCrc = fault == "crc";
        QVERIFY(makeZip(base + "/many.zip", entries));
        QVERIFY(QDir().mkpath(dest));
        QVERIFY(writeFile(dest + "/before.txt", "installed before"));

        TestSupport::LogRecorder log;
        if (fault == "disk")
            AppZip::JlCompress::setDiskRoomForTests(150 * 3000);
        const QStringList extracted = AppZip::JlCompress::extractDir(base + "/many.zip", dest);
        AppZip::JlCompress::setDiskRoomForTests(-1);
        if (fault.isEmpty()) {
            QCOMPARE(extracted, expected);
            QCOMPARE(readAll(dest + "/pages/3/p170.txt"), randomBytes(3000, 170));
            QCOMPARE(modeOf(dest + "/pages/3"), 0700);
            QCOMPARE(modeOf(dest + "/pages/3/p199.txt"), 0600);
            return;
        }
        QCOMPARE(extracted, QStringList());
        QCOMPARE(listRelative(dest), QStringList({"before.txt"}));
        int told = 0;
        for (const QString &message : log.messages())
            told += message.contains("the extraction is undone");
        QCOMPARE(told, 1);
        if (fault == "crc")
            QVERIFY(log.contains(QDir(dest).absoluteFilePath("pages/3/p170.txt")));
    }

    // A disk that fills up during the extraction (a limit on the size of the
    // files this process writes, which holds for root too): the call fails,
    // and of a package whose other entries fit nothing stays, neither the
    // entries written before the full one nor the folders made for them.
    // The same through the simulated full disk that the callers' tests use.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("simulated");
        QTest::newRow("file size limit") << false;
        QTest::newRow("simulated room") << true;
    }

    void fullDisk()
    {
        QFETCH(bool, simulated);
        const QString base = freshFolder();
        const QString dest = base + "/dest";
        QList<Entry> entries;
        for (int i = 0; i < 8; ++i)
            entries << file(QStringLiteral("pages/p%1.bin").arg(i), randomBytes(6000, quint32(i)));
        entries << file("pages/big/huge.bin", randomBytes(80000, 99)) << file("last.txt", "last");
        QVERIFY(makeZip(base + "/full.zip", entries));
        QVERIFY(QDir().mkpath(dest));
        QVERIFY(writeFile(dest + "/before.txt", "installed before"));

        const QString target = QDir(dest).absoluteFilePath("pages/big/huge.bin");
        expectEntryWarning(target, base + QDir::separator() + "full.zip");
        expectUnzipFailure(base + QDir::separator() + "full.zip");
        bool extracted = true;
        if (simulated) {
            AppZip::JlCompress::setDiskRoomForTests(8 * 6000 + 1000);
            extracted = FileManager::unzipFile("full.zip", base, dest, true, true);
            AppZip::JlCompress::setDiskRoomForTests(-1);
        } else {
            FileSizeLimitScope limit(64 * 1024);
            QVERIFY(limit.ok());
            extracted = FileManager::unzipFile("full.zip", base, dest, true, true);
        }
        QVERIFY(!extracted);
        QVERIFY(QFile::exists(base + "/full.zip"));
        QCOMPARE(listRelative(dest), QStringList({"before.txt"}));
        QCOMPARE(readAll(dest + "/before.txt"), QByteArray("installed before"));

        // With room again the same package is extracted whole.
        QVERIFY(FileManager::unzipFile("full.zip", base, dest, true, true));
        QCOMPARE(readAll(dest + "/pages/big/huge.bin"), randomBytes(80000, 99));
        QCOMPARE(readAll(dest + "/last.txt"), QByteArray("last"));
    }

    // Archives that yield nothing: the call fails, says so, and keeps the
    // archive even when asked to delete it (its mode opened, never to others' writing).
    void nothingExtracted_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("not a zip") << QByteArray("garbage");
        QTest::newRow("no entries") << QByteArray("empty");
        QTest::newRow("every entry fails") << QByteArray("allbad");
    }

    void nothingExtracted()
    {
        QFETCH(QByteArray, kind);
        const QString base = freshFolder();
        const QString archive = base + "/a.zip";
        const QString dest = base + "/dest";
        if (kind == "garbage") {
            QVERIFY(writeFile(archive, "this is not a zip archive at all, just text"));
        } else if (kind == "empty") {
            QVERIFY(makeZip(archive, {}));
        } else {
            Entry bad = file("bad.txt", "broken");
            bad.badCrc = true;
            QVERIFY(makeZip(archive, {bad, file("../up.txt", "x")}));
            expectEntryWarning(QDir(dest).absoluteFilePath("bad.txt"), base + QDir::separator() + "a.zip");
        }
        QFile::setPermissions(archive, QFile::ReadOwner);
        const QByteArray before = readAll(archive);

        expectUnzipFailure(base + QDir::separator() + "a.zip");
        QVERIFY(!FileManager::unzipFile("a.zip", base, dest, true, true));
        QCOMPARE(readAll(archive), before);
        QCOMPARE(modeOf(archive), 0600);
        QVERIFY(!QFile::exists(base + "/up.txt"));
        QVERIFY(!QFile::exists(dest + "/bad.txt"));

        // The plain variant removes the archive also when nothing came out.
        if (kind == "garbage") {
            QVERIFY(!FileManager::unzipFileBasic("a.zip", base, dest, true));
            QVERIFY(!QFile::exists(archive));
        }
    }

    void missingArchive()
    {
        const QString base = freshFolder();
        const QString dest = base + "/dest";
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("FileManager::unzipFile() Unable to extract unexisting file:  \"%1\"")
                           .arg(base + QDir::separator() + "none.zip")));
        QVERIFY(!FileManager::unzipFile("none.zip", base, dest, true, true));
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("FileManager::unzipFileBasic() Unable to extract unexisting file:  \"%1\"")
                           .arg(base + "/none.zip")));
        QVERIFY(!FileManager::unzipFileBasic("none.zip", base, dest, true));
        QVERIFY(!QFileInfo::exists(dest));
        QCOMPARE(listRelative(base), QStringList());
    }

    // Entries that would land outside the destination are refused, and with
    // them the whole archive: the call fails and the good entries written
    // before the refused one are removed again.
    void escapingEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("link");
        QTest::newRow("parent") << "../escape.txt" << false;
        QTest::newRow("climbing") << "sub/../../escape.txt" << false;
        QTest::newRow("deep climbing") << "a/b/../../../outside/escape.txt" << false;
        QTest::newRow("absolute") << "ABS" << false;
        QTest::newRow("through existing link") << "pre/escape.txt" << false;
        QTest::newRow("link entry") << "lnk" << true;
    }

    void escapingEntries()
    {
        QFETCH(QString, name);
        QFETCH(bool, link);
        const QString base = freshFolder();
        const QString dest = base + "/dest";
        const QString outside = base + "/outside";
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QDir().mkpath(dest));
        QVERIFY(QFile::link(outside, dest + "/pre"));
        if (name == "ABS")
            name = outside + "/escape.txt";

        Entry evil = file(name, link ? outside.toUtf8() : QByteArray("evil"));
        evil.link = link;
        QVERIFY(makeZip(base + "/x.zip", {file("good1.txt", "1"), evil, file("good2.txt", "2")}));

        expectEntryWarning(QDir(dest).absoluteFilePath(name), base + QDir::separator() + "x.zip");
        expectUnzipFailure(base + QDir::separator() + "x.zip");
        QVERIFY(!FileManager::unzipFile("x.zip", base, dest, true, true));
        QVERIFY(!QFile::exists(dest + "/good1.txt"));
        QVERIFY(!QFile::exists(dest + "/good2.txt"));
        QCOMPARE(listRelative(outside), QStringList());
        QVERIFY(!QFile::exists(base + "/escape.txt"));
        QVERIFY(!QFileInfo(dest + "/lnk").exists() && !QFileInfo(dest + "/lnk").isSymLink());
    }

    // The single-entry and list extractions.
    void extractByName()
    {
        const QString base = freshFolder();
        const QString archive = base + "/n.zip";
        QVERIFY(makeZip(archive, {file("d/one.txt", "one"), file("two.txt", "two"), file("../up.txt", "up")}));

        const QString target = base + "/t/one-copy.txt";
        QCOMPARE(AppZip::JlCompress::extractFile(archive, "d/one.txt", target), target);
        QCOMPARE(readAll(target), QByteArray("one"));
        QCOMPARE(AppZip::JlCompress::extractFile(archive, "missing.txt", base + "/m.txt"), QString());
        QVERIFY(!QFile::exists(base + "/m.txt"));

        // An empty target means the entry's own name below the working folder.
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(base + "/t"));
        QCOMPARE(AppZip::JlCompress::extractFile(archive, "two.txt"), QDir(base + "/t").absoluteFilePath("two.txt"));
        QCOMPARE(AppZip::JlCompress::extractFile(archive, "../up.txt"), QString());
        QVERIFY(QDir::setCurrent(cwd));
        QVERIFY(!QFile::exists(base + "/up.txt"));

        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(
                QStringLiteral("JlCompress::extractFile()   --->   open failed :   \"%1\"").arg(base + "/no.zip")));
        QCOMPARE(AppZip::JlCompress::extractFile(base + "/no.zip", "two.txt", base + "/x.txt"), QString());

        // All or nothing.
        const QString listDest = base + "/list";
        QCOMPARE(AppZip::JlCompress::extractFiles(archive, {"two.txt", "d/one.txt"}, listDest),
                 QStringList({listDest + "/two.txt", listDest + "/d/one.txt"}));
        const QString failDest = base + "/fail";
        QCOMPARE(AppZip::JlCompress::extractFiles(archive, {"two.txt", "nothing.txt"}, failDest), QStringList());
        QVERIFY(!QFile::exists(failDest + "/two.txt"));
        QCOMPARE(AppZip::JlCompress::extractFiles(archive, {"../up.txt"}, failDest), QStringList());
        QVERIFY(!QFile::exists(base + "/up.txt"));
        QCOMPARE(AppZip::JlCompress::getFileList(base + "/no.zip"), QStringList());
    }

    // The six packages of an issue are extracted at once into one folder.
    void concurrentExtraction()
    {
        const QString base = freshFolder();
        const QString dest = base + "/issue";
        for (int i = 0; i < 6; ++i) {
            QList<Entry> entries;
            for (int j = 0; j < 20; ++j)
                entries << file(QStringLiteral("shared/p%1/f%2.bin").arg(i).arg(j),
                                randomBytes(5000, quint32(i * 100 + j)));
            QVERIFY(makeZip(base + QStringLiteral("/pack%1.zip").arg(i), entries));
        }
        QList<QFuture<bool>> futures;
        for (int i = 0; i < 6; ++i)
            futures << QtConcurrent::run(&FileManager::unzipFile, QStringLiteral("pack%1.zip").arg(i), base, dest, true,
                                         true);
        for (QFuture<bool> &f : futures)
            QVERIFY(f.result());
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 20; ++j)
                QCOMPARE(readAll(dest + QStringLiteral("/shared/p%1/f%2.bin").arg(i).arg(j)),
                         randomBytes(5000, quint32(i * 100 + j)));
        }
        QCOMPARE(writableByOthers(dest), QStringList());
    }

    // Packing a folder: subfolders (with entries of their own) before the
    // folder's files, names sorted ignoring case, hidden files and links left
    // out, and the archive itself never packed even when it lies inside.
    void packFolder()
    {
        const QString base = freshFolder();
        const QString src = base + "/item";
        QVERIFY(writeFile(src + "/b.txt", "bee"));
        QVERIFY(writeFile(src + "/A.txt", "ay"));
        QVERIFY(writeFile(src + "/.hidden", "secret"));
        QVERIFY(writeFile(src + "/adir/x.txt", "ex"));
        QVERIFY(writeFile(src + "/adir/inner/y.txt", randomBytes(10000, 3)));
        QVERIFY(writeFile(src + "/Cdir/z.txt", "zed"));
        QVERIFY(QDir().mkpath(src + "/zdir"));
        QVERIFY(writeFile(base + "/elsewhere.txt", "not here"));
        QVERIFY(QFile::link(base + "/elsewhere.txt", src + "/link.txt"));
        QVERIFY(QFile::link(base, src + "/looplink"));

        const QString archive = src + "/item.zip";
        QVERIFY(writeFile(archive, "stale archive"));
        QVERIFY(FileManager::zipFolder(src, archive, false));

        const QStringList expected = {
            "adir/", "adir/inner/", "adir/inner/y.txt", "adir/x.txt", "Cdir/", "Cdir/z.txt", "zdir/", "A.txt", "b.txt"};
        QCOMPARE(AppZip::JlCompress::getFileList(archive), expected);

        // Files are deflated, folders stored; the entries carry the source's mode.
        QuaZip zip(archive);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            QVERIFY(zip.getCurrentFileInfo(&info));
            const bool isFolder = info.name.endsWith('/');
            QCOMPARE(int(info.method), isFolder ? 0 : 8);
            QCOMPARE(int((info.externalAttr >> 16) & 0170000), isFolder ? 0040000 : 0100000);
        }
        zip.close();

        const QString back = base + "/back";
        QCOMPARE(AppZip::JlCompress::extractDir(archive, back).size(), expected.size());
        QCOMPARE(readAll(back + "/adir/inner/y.txt"), randomBytes(10000, 3));
        QCOMPARE(readAll(back + "/A.txt"), QByteArray("ay"));
        QVERIFY(QFileInfo(back + "/zdir").isDir());

        // An empty folder gives a valid archive without entries.
        QVERIFY(QDir().mkpath(base + "/empty"));
        QVERIFY(FileManager::zipFolder(base + "/empty", base + "/empty.zip", false));
        // (Only the end record of the central directory, with zero entries.)
        const QByteArray emptyZip = readAll(base + "/empty.zip");
        QCOMPARE(emptyZip.size(), 22);
        QVERIFY(emptyZip.startsWith("PK\x05\x06"));
        QCOMPARE(emptyZip.mid(8, 4), QByteArray(4, '\0'));
    }

    // Removing the folder after packing: only after a complete archive, and
    // never when the archive lies inside it.
    void packAndRemove_data()
    {
        QTest::addColumn<QString>("archiveRelative");
        QTest::addColumn<bool>("packed");
        QTest::addColumn<bool>("folderKept");
        QTest::newRow("packed") << "out/res.zip" << true << false;
        QTest::newRow("archive cannot be written") << "blocker/res.zip" << false << true;
        QTest::newRow("archive inside the folder") << "item/res.zip" << true << true;
    }

    void packAndRemove()
    {
        QFETCH(QString, archiveRelative);
        QFETCH(bool, packed);
        QFETCH(bool, folderKept);
        const QString base = freshFolder();
        const QString src = base + "/item";
        QVERIFY(writeFile(src + "/note.json", "{}"));
        QVERIFY(writeFile(src + "/sub/page.png", randomBytes(2000, 9)));
        QVERIFY(writeFile(base + "/blocker", "a file where a folder should be"));
        const QString archive = base + "/" + archiveRelative;

        if (folderKept && packed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^FileManager::zipFolder\\(\\) Keeping the folder"));
        QCOMPARE(FileManager::zipFolder(src, archive, true), packed);
        QCOMPARE(QFileInfo(src).isDir(), folderKept);
        if (folderKept)
            QCOMPARE(readAll(src + "/sub/page.png"), randomBytes(2000, 9));
        if (packed)
            QCOMPARE(AppZip::JlCompress::getFileList(archive), QStringList({"sub/", "sub/page.png", "note.json"}));
        else
            QVERIFY(!QFileInfo::exists(archive));
    }

    // A missing folder fails and drops an archive left from before.
    void packMissingFolder()
    {
        const QString base = freshFolder();
        QVERIFY(writeFile(base + "/old.zip", "previous"));
        QVERIFY(!FileManager::zipFolder(base + "/nothing", base + "/old.zip", true));
        QVERIFY(!QFile::exists(base + "/old.zip"));
    }

    void compressFiles()
    {
        const QString base = freshFolder();
        QVERIFY(writeFile(base + "/one.txt", "1"));
        QVERIFY(writeFile(base + "/deep/two.txt", "2"));
        QVERIFY(AppZip::JlCompress::compressFiles(base + "/z/f.zip", {base + "/one.txt", base + "/deep/two.txt"}));
        QCOMPARE(AppZip::JlCompress::getFileList(base + "/z/f.zip"), QStringList({"one.txt", "two.txt"}));
        QVERIFY(!AppZip::JlCompress::compressFiles(base + "/z/g.zip", {base + "/one.txt", base + "/missing.txt"}));
        QVERIFY(!QFile::exists(base + "/z/g.zip"));
        // An archive never packs itself.
        QVERIFY(!AppZip::JlCompress::compressFile(base + "/one.txt", base + "/one.txt"));
        QVERIFY(AppZip::JlCompress::compressFile(base + "/single.zip", base + "/deep/two.txt"));
        QCOMPARE(AppZip::JlCompress::getFileList(base + "/single.zip"), QStringList({"two.txt"}));
    }
};

APP_TEST_CLASS(TestFoundationZip)
APP_TEST_MAIN()
#include "tst_foundation_zip.moc"
