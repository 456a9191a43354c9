#include "foundation/ziputils.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

namespace AppZip {

namespace {

constexpr qint64 kBlockSize = 4096;
// Extraction reads and writes in larger blocks: fewer calls per entry.
constexpr qint64 kExtractBlockSize = 256 * 1024;

// A large archive, or one of many entries, is extracted by several workers
// at once, each taking a run of consecutive entries; small ones stay on the
// calling thread.
constexpr qint64 kParallelMinBytes = 4 * 1024 * 1024;
constexpr int kParallelMinEntries = 8;
constexpr int kParallelManyEntries = 64; // many small entries: the work is per entry
constexpr int kMaxWorkers = 4;

// Everything written below the data folder is the user's alone.
constexpr QFile::Permissions kFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kFileMode = QFile::ReadOwner | QFile::WriteOwner;

// Room left for extracted bytes when a test simulates a full disk; negative
// when there is no such limit.
std::atomic<qint64> g_testRoom{-1};

// Writes `n` bytes like QFile::write, failing as a full disk would when the
// simulated room is used up.
qint64 writeBlock(QFile &out, const char *data, qint64 n)
{
    qint64 room = g_testRoom.load();
    while (room >= 0) {
        if (room < n)
            return -1;
        if (g_testRoom.compare_exchange_weak(room, room - n))
            break;
    }
    return out.write(data, n);
}

// Unix file type bits of an entry's external attributes.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kTypeLink = 0120000;

bool isLinkEntry(const QuaZipFileInfo64 &info) { return ((info.externalAttr >> 16) & kTypeMask) == kTypeLink; }

// Creates `path` with its missing parents; every folder made here gets 0700
// and is appended to `made` (parents first) when given. A folder that
// another task creates at the same moment is accepted.
bool makeFolder(const QString &path, QStringList *made = nullptr)
{
    const QString clean = QDir::cleanPath(QDir().absoluteFilePath(path));
    const QFileInfo info(clean);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    const QString parent = info.path();
    if (parent != clean && !makeFolder(parent, made))
        return false;
    if (QDir().mkdir(clean)) {
        QFile::setPermissions(clean, kFolderMode);
        if (made)
            made->append(clean);
        return true;
    }
    return QFileInfo(clean).isDir();
}

QString canonicalOrEmpty(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

// True when entry `name` may be written at `target` below `root`: a relative
// name whose cleaned target stays inside the root.
bool nameStaysInside(const QString &name, const QString &root, const QString &target)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QChar(0)))
        return false;
    return PathGuard::isInside(root, target);
}

bool isOpenForWriting(const QuaZip *zip)
{
    if (!zip || !zip->isOpen())
        return false;
    const QuaZip::Mode mode = zip->getMode();
    return mode == QuaZip::mdCreate || mode == QuaZip::mdAppend || mode == QuaZip::mdAdd;
}

bool isSameFile(const QString &a, const QString &canonicalB)
{
    return !canonicalB.isEmpty() && QFileInfo(a).canonicalFilePath() == canonicalB;
}

// Checks the sizes that the archive declares for `infos` against the
// limits, before anything is written.
bool declaredSizesFit(const QList<QuaZipFileInfo64> &infos, const QString &archive)
{
    const qint64 maxEntry = EditionConfig::zipMaxEntryBytes();
    const qint64 maxTotal = EditionConfig::zipMaxTotalBytes();
    qint64 total = 0;
    for (const QuaZipFileInfo64 &info : infos) {
        const quint64 size = info.uncompressedSize;
        if (size > quint64(maxEntry)) {
            qWarning() << "JlCompress: refused" << archive << "- entry" << info.name << "would expand to" << size
                       << "bytes, the limit is" << maxEntry;
            return false;
        }
        total += qint64(size);
        if (total > maxTotal) {
            qWarning() << "JlCompress: refused" << archive << "- its entries would expand beyond" << maxTotal
                       << "bytes";
            return false;
        }
    }
    return true;
}

// The same for the named entries (all of them when `names` is empty).
bool declaredSizesFit(QuaZip &zip, const QStringList &names, const QString &archive)
{
    QList<QuaZipFileInfo64> infos;
    if (names.isEmpty()) {
        infos = zip.getFileInfoList64();
    } else {
        for (const QString &name : names) {
            QuaZipFileInfo64 info;
            if (zip.setCurrentFile(name) && zip.getCurrentFileInfo(&info))
                infos.append(info);
        }
    }
    return declaredSizesFit(infos, archive);
}

// How many workers extract an archive, and the first entry of each: runs of
// consecutive entries with about the same compressed bytes.
QVector<int> workerStarts(const QList<QuaZipFileInfo64> &infos)
{
    qint64 expanded = 0;
    qint64 packed = 0;
    for (const QuaZipFileInfo64 &info : infos) {
        expanded += qint64(info.uncompressedSize);
        packed += qint64(info.compressedSize) + 1;
    }
    int workers = 1;
    if ((expanded >= kParallelMinBytes && infos.size() >= kParallelMinEntries) || infos.size() >= kParallelManyEntries)
        workers = qBound(1, qMin(QThread::idealThreadCount(), kMaxWorkers), infos.size() / 2);
    QVector<int> starts{0};
    qint64 sum = 0;
    for (int i = 0; i < infos.size() && starts.size() < workers; ++i) {
        sum += qint64(infos.at(i).compressedSize) + 1;
        if (sum * workers >= packed * starts.size() && i + 1 < infos.size())
            starts.append(i + 1);
    }
    return starts;
}

// Removes what an extraction wrote: its files, then the folders it made
// (deepest first, and only while empty).
void removeWritten(const QStringList &files, const QStringList &folders)
{
    for (const QString &file : files) {
        if (!file.endsWith(QLatin1Char('/')))
            QFile::remove(file);
    }
    QStringList deepestFirst = folders;
    std::stable_sort(deepestFirst.begin(), deepestFirst.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &folder : qAsConst(deepestFirst))
        QDir().rmdir(folder);
}

// What one extraction call may still write, shared by its workers.
struct CallBudget {
    std::atomic<qint64> remaining;
    std::atomic<bool> stop{false}; // a worker failed: the others end too

    CallBudget()
        : remaining(EditionConfig::zipMaxTotalBytes())
    {}
};

} // namespace

// What one worker of an extraction call may write, and what it made so far.
struct JlCompress::Budget {
    qint64 maxEntry = 0;
    CallBudget *call = nullptr;
    bool exceeded = false; // set when an entry goes beyond a limit
    QStringList madeFolders;

    explicit Budget(CallBudget *shared)
        : maxEntry(EditionConfig::zipMaxEntryBytes())
        , call(shared)
    {}
    QByteArray buffer; // the worker's read block, made at first use
    QString root;      // the destination, and where it really is
    QString canonicalRoot;
    QString soundFolder; // the last folder found to stay inside it
    qint64 remaining() const { return call->remaining.load(); }
    // Takes n bytes of the call's room; false when there is not that much.
    bool take(qint64 n) { return call->remaining.fetch_sub(n) >= n; }
};

// ---- Extraction ----------------------------------------------------------

bool JlCompress::extractFile(QuaZip *zip, const QString &entryName, const QString &target, const QString &root,
                             Budget &budget)
{
    if (!zip || !zip->isOpen() || zip->getMode() != QuaZip::mdUnzip)
        return false;
    if (!entryName.isEmpty() && !zip->setCurrentFile(entryName))
        return false;

    QuaZipFile in(zip);
    if (!in.open(QIODevice::ReadOnly) || in.getZipError() != UNZ_OK)
        return false;

    QuaZipFileInfo64 info;
    if (!zip->getCurrentFileInfo(&info))
        return false;
    // A link entry could point anywhere; it is never written.
    if (isLinkEntry(info))
        return false;

    // The declared size alone can already be too much.
    if (info.uncompressedSize > quint64(qMin(budget.maxEntry, budget.remaining()))) {
        budget.exceeded = true;
        return false;
    }

    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    if (!makeFolder(folder, &budget.madeFolders))
        return false;
    // The folder must not be reached through a link that leads out of the
    // destination, and the target itself must not be a link.
    // Extraction writes no links, so a folder found sound stays sound for
    // the entries after it.
    if (!root.isEmpty() && folder != budget.soundFolder) {
        if (budget.canonicalRoot.isEmpty() || budget.root != root) {
            budget.root = root;
            budget.canonicalRoot = canonicalOrEmpty(root);
        }
        const QString canonicalFolder = canonicalOrEmpty(folder);
        if (budget.canonicalRoot.isEmpty() || canonicalFolder.isEmpty()
            || !PathGuard::isInside(budget.canonicalRoot, canonicalFolder))
            return false;
        budget.soundFolder = folder;
    }
    if (QFileInfo(QDir::cleanPath(targetInfo.absoluteFilePath())).isSymLink())
        return false;

    // A folder entry creates its folder and nothing else.
    if (target.endsWith(QLatin1Char('/')) && QFileInfo(target).isDir())
        return true;

    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    // What is written counts too: an entry never grows beyond the limits,
    // whatever its header says.
    if (budget.buffer.isEmpty())
        budget.buffer.resize(int(kExtractBlockSize));
    char *buffer = budget.buffer.data();
    qint64 written = 0;
    while (!in.atEnd()) {
        if (budget.call->stop.load()) {
            // Another worker of this call failed: the whole call is undone.
            out.close();
            out.remove();
            return false;
        }
        const qint64 n = in.read(buffer, kExtractBlockSize);
        if (n > 0 && (written + n > budget.maxEntry || !budget.take(n))) {
            budget.exceeded = true;
            out.close();
            out.remove();
            return false;
        }
        if (n <= 0 || writeBlock(out, buffer, n) != n) {
            out.close();
            out.remove();
            return false;
        }
        written += n;
    }
    if (in.getZipError() != UNZ_OK) {
        out.close();
        out.remove();
        return false;
    }
    // Flushing is where a full disk shows for the last block.
    if (!out.flush()) {
        out.close();
        out.remove();
        return false;
    }
    out.close();
    // Closing the entry checks its CRC.
    in.close();
    if (in.getZipError() != UNZ_OK) {
        out.remove();
        return false;
    }
    QFile::setPermissions(target, kFileMode);
    return true;
}

QStringList JlCompress::extractDir(const QString &archive, const QString &destination)
{
    QList<QuaZipFileInfo64> infos;
    {
        QuaZip zip(archive);
        if (!zip.open(QuaZip::mdUnzip))
            return QStringList();
        if (!zip.goToFirstFile()) {
            zip.close();
            return QStringList();
        }
        infos = zip.getFileInfoList64();
        if (zip.getZipError() != UNZ_OK)
            infos.clear(); // the walk below finds and reports the fault
        zip.close();
    }
    if (!declaredSizesFit(infos, archive))
        return QStringList();

    // Each worker extracts a run of consecutive entries with an archive
    // object of its own; the first that fails stops the others, and then
    // everything that any of them wrote goes. A listing that failed leaves
    // one worker, which walks the whole archive.
    const QVector<int> starts = workerStarts(infos);
    struct Run {
        QStringList extracted;
        QStringList madeFolders;
        bool failed = false;   // this worker's entry failed first
        bool exceeded = false; // ... because it expands beyond the limits
        bool unread = false;   // the archive could not be walked
        QString failedTarget;
    };
    CallBudget shared;
    std::vector<Run> runs(size_t(starts.size()));
    const auto work = [&](int k) {
        Run &run = runs[size_t(k)];
        const int first = starts.at(k);
        const int end = k + 1 < starts.size() ? starts.at(k + 1) : (infos.isEmpty() ? INT_MAX : infos.size());
        const QDir dir(destination);
        const QString root = QDir::cleanPath(dir.absolutePath());
        Budget budget(&shared);
        QuaZip zip(archive);
        bool positioned = zip.open(QuaZip::mdUnzip) && zip.goToFirstFile();
        for (int i = 0; positioned && i < first; ++i)
            positioned = zip.goToNextFile();
        for (int i = first; positioned && i < end && !shared.stop.load(); ++i) {
            if (i > first && !zip.goToNextFile())
                break; // the end of the archive, or a fault the check below sees
            const QString name = zip.getCurrentFileName();
            const QString target = dir.absoluteFilePath(name);
            if (!nameStaysInside(name, root, target) || !extractFile(&zip, QString(), target, root, budget)) {
                if (!shared.stop.exchange(true)) {
                    run.failed = true;
                    run.exceeded = budget.exceeded;
                    run.failedTarget = target;
                }
                break;
            }
            run.extracted.append(target);
        }
        run.madeFolders = budget.madeFolders;
        const bool walked = positioned && zip.getZipError() == UNZ_OK;
        if (zip.isOpen())
            zip.close();
        if ((!walked || zip.getZipError() != UNZ_OK) && !run.failed) {
            run.unread = true;
            shared.stop.store(true);
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < starts.size(); ++k)
        helpers.emplace_back(work, k);
    work(0);
    for (std::thread &helper : helpers)
        helper.join();

    QStringList extracted;
    QStringList madeFolders;
    const Run *failed = nullptr;
    bool unread = false;
    for (const Run &run : runs) {
        extracted += run.extracted;
        madeFolders += run.madeFolders;
        if (run.failed)
            failed = &run;
        unread = unread || run.unread;
    }
    if (failed && failed->exceeded) {
        // An archive that expands beyond the limits is refused whole.
        qWarning() << "JlCompress::extractDir() Refused" << archive << "- it expands beyond the size limits";
    } else if (failed) {
        // A refused name, a broken entry or a full disk: half an archive is
        // never taken for the whole, so nothing of it stays.
        qWarning() << "JlCompress::extractDir() Could not extract" << failed->failedTarget << "of" << archive
                   << "- the extraction is undone";
    } else if (unread) {
        qWarning() << "JlCompress::extractDir() Could not read" << archive << "to its end - the extraction is undone";
    }
    if (failed || unread) {
        removeWritten(extracted, madeFolders);
        return QStringList();
    }
    return extracted;
}

QString JlCompress::extractFile(const QString &archive, const QString &entryName, const QString &target)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip)) {
        qWarning() << "JlCompress::extractFile()   --->   open failed :  " << archive;
        return QString();
    }
    QString path = target;
    QString root;
    if (path.isEmpty()) {
        // The entry's own name, below the working directory.
        root = QDir::currentPath();
        path = entryName;
        if (!nameStaysInside(entryName, root, QDir(root).absoluteFilePath(entryName))) {
            zip.close();
            return QString();
        }
    }
    CallBudget shared;
    Budget budget(&shared);
    if (!extractFile(&zip, entryName, path, root, budget)) {
        if (budget.exceeded)
            qWarning() << "JlCompress::extractFile() Refused" << entryName << "of" << archive
                       << "- it expands beyond the size limits";
        zip.close();
        removeWritten(QStringList(), budget.madeFolders);
        return QString();
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        qWarning() << "JlCompress::extractFile()  ---->  ZipError == " << zip.getZipError();
        QFile::remove(path);
        return QString();
    }
    return QFileInfo(path).absoluteFilePath();
}

QStringList JlCompress::extractFiles(const QString &archive, const QStringList &entryNames, const QString &destination)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return QStringList();

    if (!declaredSizesFit(zip, entryNames, archive)) {
        zip.close();
        return QStringList();
    }

    const QDir dir(destination);
    const QString root = QDir::cleanPath(dir.absolutePath());
    CallBudget shared;
    Budget budget(&shared);
    QStringList extracted;
    for (const QString &name : entryNames) {
        const QString target = dir.absoluteFilePath(name);
        if (!nameStaysInside(name, root, target) || !extractFile(&zip, name, target, root, budget)) {
            if (budget.exceeded)
                qWarning() << "JlCompress::extractFiles() Refused" << archive << "- it expands beyond the size limits";
            zip.close();
            removeWritten(extracted, budget.madeFolders);
            return QStringList();
        }
        extracted.append(target);
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        removeWritten(extracted, budget.madeFolders);
        return QStringList();
    }
    return extracted;
}

QStringList JlCompress::getFileList(const QString &archive)
{
    QuaZip zip(QFileInfo(archive).absoluteFilePath());
    if (!zip.open(QuaZip::mdUnzip))
        return QStringList();

    QStringList names;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            zip.close();
            return QStringList();
        }
        names.append(info.name);
    }
    const bool walked = zip.getZipError() == UNZ_OK;
    zip.close();
    if (!walked || zip.getZipError() != UNZ_OK)
        return QStringList();
    return names;
}

// ---- Packing -------------------------------------------------------------

bool JlCompress::compressFile(QuaZip *zip, const QString &file, const QString &entryName)
{
    if (!isOpenForWriting(zip))
        return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;

    QuaZipFile out(zip);
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(entryName, file), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                  false, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY))
        return false;

    char buffer[kBlockSize];
    while (!in.atEnd()) {
        const qint64 n = in.read(buffer, kBlockSize);
        if (n <= 0 || out.write(buffer, n) != n)
            return false;
    }
    if (out.getZipError() != UNZ_OK)
        return false;
    out.close();
    if (out.getZipError() != UNZ_OK)
        return false;
    in.close();
    return true;
}

bool JlCompress::compressSubDir(QuaZip *zip, const QString &folder, const QString &root, bool recursive,
                                const QString &archivePath)
{
    if (!isOpenForWriting(zip))
        return false;
    const QDir dir(folder);
    if (!dir.exists())
        return false;

    const QDir rootDir(root);
    if (folder != root) {
        // A folder entry of its own keeps empty folders.
        QuaZipFile entry(zip);
        if (!entry.open(QIODevice::WriteOnly,
                        QuaZipNewInfo(rootDir.relativeFilePath(folder) + QLatin1Char('/'), folder), nullptr, 0, 0))
            return false;
        entry.close();
        if (entry.getZipError() != UNZ_OK)
            return false;
    }

    // Links are not followed: they could lead out of the folder or in a circle.
    if (recursive) {
        const QFileInfoList subfolders = dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo &sub : subfolders) {
            if (!compressSubDir(zip, sub.absoluteFilePath(), root, true, archivePath))
                return false;
        }
    }

    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        if (!file.isFile() || isSameFile(file.absoluteFilePath(), archivePath))
            continue;
        if (!compressFile(zip, file.absoluteFilePath(), rootDir.relativeFilePath(file.absoluteFilePath())))
            return false;
    }
    return true;
}

bool JlCompress::compressDir(const QString &archive, const QString &folder, bool recursive)
{
    makeFolder(QFileInfo(archive).absolutePath());
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdCreate)) {
        QFile::remove(archive);
        return false;
    }
    const QString self = canonicalOrEmpty(archive);
    if (!compressSubDir(&zip, folder, folder, recursive, self)) {
        zip.close();
        QFile::remove(archive);
        return false;
    }
    zip.close();
    if (zip.getZipError() != 0) {
        QFile::remove(archive);
        return false;
    }
    QFile::setPermissions(archive, kFileMode);
    return true;
}

bool JlCompress::compressFile(const QString &archive, const QString &file)
{
    return compressFiles(archive, QStringList{file});
}

bool JlCompress::compressFiles(const QString &archive, const QStringList &files)
{
    makeFolder(QFileInfo(archive).absolutePath());
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdCreate)) {
        QFile::remove(archive);
        return false;
    }
    const QString self = canonicalOrEmpty(archive);
    for (const QString &file : files) {
        // The archive being written is never one of its own entries.
        const QFileInfo info(file);
        if (!info.exists() || isSameFile(file, self) || !compressFile(&zip, file, info.fileName())) {
            zip.close();
            QFile::remove(archive);
            return false;
        }
    }
    zip.close();
    if (zip.getZipError() != 0) {
        QFile::remove(archive);
        return false;
    }
    QFile::setPermissions(archive, kFileMode);
    return true;
}

void JlCompress::setDiskRoomForTests(qint64 bytes) { g_testRoom.store(bytes < 0 ? -1 : bytes); }

bool JlCompress::removeFile(const QStringList &files)
{
    for (const QString &file : files) {
        if (!QFile::remove(file))
            return false;
    }
    return true;
}

} // namespace AppZip

// ---- FileManager's zip functions -------------------------------------------

namespace {

// What "open permissions" means here: readable and writable (and, for
// folders, enterable) by the owner, and by nobody else. Links are left alone.
void openPermissions(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.exists())
        return;
    QFile::setPermissions(path, info.isDir() ? AppZip::kFolderMode : AppZip::kFileMode);
}

} // namespace

bool FileManager::unzipFile(const QString &name, const QString &folder, const QString &destination, bool remove,
                            bool openPermissionsFlag)
{
    const QString archive = folder + QDir::separator() + name;
    if (!QFile::exists(archive)) {
        qWarning() << "FileManager::unzipFile() Unable to extract unexisting file: " << archive;
        return false;
    }
    openPermissions(archive);

    const QStringList extracted = AppZip::JlCompress::extractDir(archive, destination);
    if (extracted.isEmpty()) {
        qWarning() << "FileManager::unzipFile() Could not extract every file of archive" << archive
                   << "(or it was empty)";
        return false;
    }

    if (remove) {
        QFile file(archive);
        if (!file.remove())
            qWarning() << "FileManager::unzipFile() Unable to delete original:" << file.fileName();
    }

    if (openPermissionsFlag) {
        for (const QString &path : extracted) {
            openPermissions(path);
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink()) {
                const QDir dir(path);
                // Never "." or "..": the folder above is not the archive's.
                const QStringList names =
                    dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
                for (const QString &entry : names)
                    openPermissions(dir.absoluteFilePath(entry));
            }
        }
    }
    return true;
}

bool FileManager::unzipFileBasic(const QString &name, const QString &folder, const QString &destination, bool remove)
{
    const QString archive = folder + QLatin1Char('/') + name;
    bool result = false;
    if (!QFile::exists(archive))
        qWarning() << "FileManager::unzipFileBasic() Unable to extract unexisting file: " << archive;
    else
        result = !AppZip::JlCompress::extractDir(archive, destination).isEmpty();
    if (remove)
        QFile::remove(archive);
    return result;
}

bool FileManager::zipFolder(const QString &folder, const QString &archive, bool removeFolder)
{
    if (QFileInfo(archive).isFile())
        QFile::remove(archive);
    if (!QFileInfo(folder).isDir())
        return false;

    const bool packed = AppZip::JlCompress::compressDir(archive, folder, true);
    // The folder is only dropped once its contents are safely in the archive,
    // and never when that would take the archive with it.
    if (removeFolder && packed) {
        if (PathGuard::isInside(folder, QFileInfo(archive).absoluteFilePath()))
            qWarning() << "FileManager::zipFolder() Keeping the folder that holds the archive" << folder;
        else
            QDir(folder).removeRecursively();
    }
    return packed;
}
