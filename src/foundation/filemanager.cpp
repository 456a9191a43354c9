/*
 * Builds the paths of the files kept below the home folder, and creates, restricts and removes
 * them. A path grows in steps: the root, the user name as one component, a fixed subfolder, then
 * an issue or EPUB code that passed validCode. A refused code becomes an empty string, which the
 * joining and removal helpers pass on or ignore, so calls can be chained. Two values are shared by
 * the whole process: the user name provider, and the starting umask that makeNewFilesOwnerOnly
 * records for userFilePermissions and restoreStartingFileMask. Some folder getters also create
 * their folder, while others just compute a path.
 */
#include "foundation/filemanager.h"

#include "foundation/editionconfig.h"
#include "foundation/pagenumber.h"
#include "foundation/pathguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appended straight to the home path, hence the slash at both ends. The first part, "/DURONA", is
// spelled out again in getAppFolder and restrictDataFolderModes, so a change here has to be made
// there too.
const char kRootSuffix[] = "/DURONA/files/";

QString rootPath() { return QDir::homePath() + QLatin1String(kRootSuffix); }

// An issue or EPUB code that forms one path component, or nothing.
bool validCode(const QString &code, const char *context)
{
    if (PathGuard::isSafeComponent(code))
        return true;
    // A refused empty code gives no warning; the caller still gets false. The context text names
    // the public method in the log.
    if (!code.isEmpty())
        qWarning() << context << "Refused code" << code;
    return false;
}

void removeFile(const QString &path)
{
    // A folder of that name is left alone. A link to a file passes the test, and the removal then
    // takes the link and not its target.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
}

// Joins a part below an issue folder; empty when the folder is.
QString below(const QString &folder, const QString &part) { return folder.isEmpty() ? QString() : folder + part; }

FileManager::UserNameProvider &userNameProvider()
{
    // Built on first use, so it is ready whatever the order in which static objects are set up.
    // Returned by reference: setUserNameProvider assigns the very object that getUserFolder reads.
    static FileManager::UserNameProvider provider;
    return provider;
}

// The umask the process was started with, once makeNewFilesOwnerOnly has
// replaced it; -1 before.
std::atomic<int> s_startingMask{-1};

// Makes one entry owner-only when it is not (a file 0600, a folder 0700),
// without following a link; `recursive` visits what a folder holds too.
// Entries already right are only looked at: nothing is written for them.
void restrictEntry(const QString &path, bool recursive)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // lstat describes a link itself and not its target, so a link is neither folder nor regular
    // file below and is left as it is. A missing entry ends here without a warning, which lets
    // callers pass names that may not exist.
    if (::lstat(name.constData(), &st) != 0)
        return;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder && !S_ISREG(st.st_mode))
        return;
    const mode_t wanted = folder ? S_IRWXU : (S_IRUSR | S_IWUSR);
    // The mask 07777 takes in the setuid, setgid and sticky bits, so a file of mode 0644 or 04600
    // becomes 0600. The change comes before the listing below: a folder its owner could not read
    // becomes 0700 first and can then be listed.
    if ((st.st_mode & 07777) != wanted && ::chmod(name.constData(), wanted) != 0)
        qWarning() << "FileManager: unable to make" << path << "owner-only";
    if (!folder || !recursive)
        return;
    // Without NoDotAndDotDot the walk would climb into the parent folder. Hidden is needed for the
    // markers, whose names start with a dot.
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &entry : entries)
        restrictEntry(path + QLatin1Char('/') + entry, recursive);
}

// The folder itself and the entries it holds, folders without their contents.
void restrictFolderAndEntries(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    restrictEntry(folder, false);
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    // A subfolder gets 0700 but is not entered. That alone keeps other accounts from reaching its
    // contents, since they can no longer pass through it.
    for (const QString &entry : entries)
        restrictEntry(folder + QLatin1Char('/') + entry, false);
}

} // namespace

// An empty function takes the provider away; the next path is then built with an empty user name.
void FileManager::setUserNameProvider(UserNameProvider provider) { userNameProvider() = std::move(provider); }

QString FileManager::getAppFolder()
{
    const QString root = rootPath();
    if (!QFile::exists(root)) {
        // ensureFolder gives 0700 to the folders it makes itself. A "DURONA" folder that was there
        // before keeps its mode, which is why that level is set explicitly below. Once the root
        // exists this block is skipped, and restrictDataFolderModes is what corrects the modes.
        ensureFolder(root);
        // The data folder holds the account files: owner only.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(QDir::homePath() + QStringLiteral("/DURONA"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return root;
}

QString FileManager::getUserFolder()
{
    // Asked again on each call, so a change of user shows in the next path. The test comes first
    // because calling an empty std::function throws.
    QString name = userNameProvider() ? userNameProvider()() : QString();
    if (!name.isEmpty() && !PathGuard::isSafeComponent(name)) {
        qWarning() << "FileManager::getUserFolder() Refused user name" << name;
        name.clear();
    }
    // With an empty or refused name the path ends in "files//", which names the root itself, so
    // the files then land directly in the data folder. Getters built on this method create the
    // user folder as a side effect.
    const QString folder = getAppFolder() + name + QLatin1Char('/');
    ensureFolder(folder);
    return folder;
}

void FileManager::ensureFolder(const QString &path)
{
    // Anything of that name ends the call, a plain file included.
    if (path.isEmpty() || QFile::exists(path))
        return;
    // The missing folders, from the deepest up to the first one that exists.
    QStringList missing;
    // With "/h" present and "/h/DURONA/files/" asked for, the loop collects "/h/DURONA/files",
    // then "/h/DURONA", and stops at "/h". cleanPath drops the trailing slash; with it, path()
    // would return the same folder instead of its parent.
    for (QString folder = QDir::cleanPath(QDir().absoluteFilePath(path)); !QFileInfo::exists(folder);) {
        // Put in front, so that parents come before children: mkdir makes one level at a time and
        // fails when the parent is missing.
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        // The file system root is its own parent; without this stop the loop could go on for ever.
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &folder : missing) {
        // Made owner-only from the start; one that another task makes at the
        // same moment is accepted.
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            qWarning() << "FileManager::ensureFolder() Unable to create" << folder;
            // The deeper folders would fail as well. Nothing is returned, so a caller notices when
            // it opens a file there.
            return;
        }
    }
}

bool FileManager::prepareOwnerOnlyFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL joins the test for an existing file and its creation in one step: the file is either
    // new, with mode 0600 from its first moment, or the call fails with EEXIST. It also refuses a
    // link as the last part of the path.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    struct stat st;
    // errno is read before lstat, which may overwrite it. Another error, such as ENOENT for a
    // missing folder, means that no file could be made.
    if (errno != EEXIST || ::lstat(name.constData(), &st) != 0)
        return false;
    // A link counts as present and keeps its mode; a folder or a device gives false.
    if (!S_ISREG(st.st_mode))
        return S_ISLNK(st.st_mode);
    // The owner's own bits are kept: 0644 becomes 0600 and 0444 becomes 0400, where restrictEntry
    // would set 0600 in both cases. A failed change is logged, yet the result stays true because
    // the file is there.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(name.constData(), st.st_mode & S_IRWXU) != 0)
        qWarning() << "FileManager::prepareOwnerOnlyFile() Unable to make" << path << "owner-only";
    return true;
}

bool FileManager::copyOwnerOnly(const QString &source, const QString &destination)
{
    // QFile::copy does not overwrite, so an existing destination gives false and keeps its content
    // and mode.
    if (!QFile::copy(source, destination))
        return false;
    // Has to follow the copy, because QFile::copy carries the source's permissions over. False
    // from here means that the copy exists but its mode could not be set.
    return QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void FileManager::restrictToOwner(const QString &path) { restrictEntry(path, true); }

void FileManager::makeNewFilesOwnerOnly()
{
    const mode_t previous = ::umask(S_IRWXG | S_IRWXO);
    int unset = -1;
    // Stores the value just while it is still -1. Started with 022, the first call records 022; a
    // second call gets 077 back from umask and must not record that as the starting mask.
    s_startingMask.compare_exchange_strong(unset, int(previous));
}

QFileDevice::Permissions FileManager::userFilePermissions()
{
    int mask = s_startingMask.load();
    // The umask can be read just by setting it, so it is replaced for a moment and put back. The
    // value used meanwhile is 077, so a file another thread makes in between comes out narrower,
    // not wider.
    if (mask < 0) {
        // Never replaced: the process still has the umask it started with.
        const mode_t current = ::umask(S_IRWXG | S_IRWXO);
        ::umask(current);
        mask = int(current);
    }
    QFileDevice::Permissions permissions;
    // No execute bits are listed, because an ordinary new file starts from 0666.
    const struct {
        mode_t bit;
        QFileDevice::Permissions flags;
    } bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner},  {S_IWUSR, QFileDevice::WriteOwner}, {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup}, {S_IROTH, QFileDevice::ReadOther},  {S_IWOTH, QFileDevice::WriteOther},
    };
    // A bit is granted when the mask does not hold it: 022 gives read and write to the owner and
    // read to group and others (0644), while 077 gives 0600.
    for (const auto &b : bits)
        if ((b.bit & ~mode_t(mask)) != 0)
            permissions |= b.flags;
    return permissions;
}

void FileManager::restoreStartingFileMask()
{
    const int mask = s_startingMask.load();
    // A value of -1 means the umask was never replaced, so there is nothing to give back. The
    // recorded value is kept after the call.
    if (mask >= 0)
        ::umask(mode_t(mask));
}

void FileManager::restrictDataFolderModes(const QString &userFolder)
{
    // Uses rootPath and not getAppFolder, so that a missing data folder is not created just to be
    // restricted.
    const QString root = rootPath();
    if (!QFileInfo(root).isDir())
        return;
    restrictEntry(QDir::homePath() + QStringLiteral("/DURONA"), false);
    // The settings database, the account files, the lock, the device id and
    // one folder per user.
    restrictFolderAndEntries(root);
    // Only a user folder of this data folder.
    const QFileInfo userInfo(QDir::cleanPath(userFolder));
    // The parent of the cleaned path must be the root: "files/ann/" passes, while
    // "files/ann/issues" and the root itself do not. With an empty user name getUserFolder names
    // the root, which was handled above, so stopping here loses nothing.
    if (userFolder.isEmpty() || userInfo.absolutePath() != QDir::cleanPath(root) || !userInfo.isDir()
        || userInfo.isSymLink())
        return;
    const QString user = userInfo.absoluteFilePath() + QLatin1Char('/');
    restrictFolderAndEntries(user);
    // The catalogue's databases; its pictures are written owner-only.
    restrictFolderAndEntries(user + QStringLiteral("catalog"));
    restrictFolderAndEntries(user + QStringLiteral("tabcontents"));
    // These are walked in full. A name that does not exist is dropped by the lstat in
    // restrictEntry.
    for (const char *folder : {"notebook", "epubengine", "cm", "archive", "tracking", "quizoras"})
        restrictEntry(user + QLatin1String(folder), true);
    // Each issue's databases and markers, and what the user made in it.
    const QString issues = user + QStringLiteral("issues/");
    const QStringList codes = QDir(issues).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QString &code : codes) {
        const QString folder = issues + code;
        // QDir::Dirs lists links to folders too, and the isDir test in restrictFolderAndEntries
        // follows them. Without this check the modes of files outside the data folder could be
        // changed.
        if (QFileInfo(folder).isSymLink())
            continue;
        restrictFolderAndEntries(folder);
        // The call above reached this folder but not the files in it, hence the recursive pass
        // here and for the captures.
        restrictEntry(folder + QStringLiteral("/vocalNotes"), true);
        restrictEntry(folder + QStringLiteral("/screenCaptures"), true);
    }
}

QString FileManager::notebookCopyCompleteMarker() { return QStringLiteral(".complete"); }

QStringList FileManager::recoverNotebookFolders()
{
    const QString root = getNotebooksFolder();
    if (root.isEmpty())
        return QStringList();
    QStringList restored;
    const QDir dir(root);
    // Listed once, before anything is renamed or removed; both loops work from this list. Hidden
    // is needed because the working copies start with a dot.
    const QStringList hidden = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Names of the form ".<id>.<kind>".
    auto idOf = [](const QString &name, const QString &kind) {
        const QString suffix = QLatin1Char('.') + kind;
        if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix))
            return QString();
        // For ".42.saving" the size is 10 and the suffix ".saving" takes 7, so 2 characters from
        // position 1 give "42". An id that is not a plain path component is turned into an empty
        // string, and the folder is then skipped.
        const QString id = name.mid(1, name.size() - 1 - suffix.size());
        return PathGuard::isSafeComponent(id) ? id : QString();
    };
    // Saved copies come before the previous folders because a complete copy is the newer state.
    // Once it is in place, the second loop finds the notebook folder present and drops the old
    // one; the other way round, the older state would win.
    for (const QString &name : hidden) {
        const QString id = idOf(name, QStringLiteral("saving"));
        if (id.isEmpty())
            continue;
        const QString copy = root + name;
        const QString target = root + id;
        const bool complete = QFileInfo::exists(copy + QLatin1Char('/') + notebookCopyCompleteMarker());
        if (complete && !QFileInfo(target).isDir() && QDir().rename(copy, target)) {
            // Removed after the rename, not before: a kill between the two steps would otherwise
            // leave a copy without its marker, which the next run would delete as unfinished.
            QFile::remove(target + QLatin1Char('/') + notebookCopyCompleteMarker());
            qWarning() << "FileManager::recoverNotebookFolders() Restored notebook" << id << "from its saved copy";
            restored << id;
        } else {
            // An unfinished copy ends here, and so does a complete one whose notebook folder is
            // still in place: the existing folder wins.
            QDir(copy).removeRecursively();
        }
    }
    for (const QString &name : hidden) {
        const QString receiving = idOf(name, QStringLiteral("receiving"));
        if (!receiving.isEmpty()) {
            // Removed without looking for a marker: a folder of this kind is never restored.
            QDir(root + name).removeRecursively();
            continue;
        }
        const QString id = idOf(name, QStringLiteral("previous"));
        if (id.isEmpty())
            continue;
        const QString previous = root + name;
        const QString target = root + id;
        // A notebook restored by the first loop has its folder by now, so its id is not added to
        // the list twice.
        if (!QFileInfo(target).isDir() && QDir().rename(previous, target)) {
            qWarning() << "FileManager::recoverNotebookFolders() Restored notebook" << id << "from its previous copy";
            restored << id;
        } else {
            QDir(previous).removeRecursively();
        }
    }
    return restored;
}

QString FileManager::getConfigDbName() { return QStringLiteral("DURONAConfig.sqlite"); }
QString FileManager::getConfigDbPath() { return getAppFolder() + getConfigDbName(); }
QString FileManager::getCredentialsFileName() { return QStringLiteral("credentials.json"); }
QString FileManager::getUserFileName() { return QStringLiteral("user.dat"); }
QString FileManager::getCredFileName() { return QStringLiteral("cred.dat"); }
QString FileManager::getUserCatalogFileName() { return QStringLiteral("usercatalog.dat"); }
QString FileManager::getDeviceIdFileName() { return QStringLiteral("devid.dat"); }
QString FileManager::getDeviceIdFilePath() { return getAppFolder() + getDeviceIdFileName(); }
QString FileManager::getUserIdFilePath() { return getUserFolder() + QStringLiteral("uid.dat"); }

// Names the folder without creating it, unlike getQuizorasFolder or getArchiveFolder. The
// database, thumbs and covers paths below are built on it and do not create it either.
QString FileManager::getCatalogFolder() { return getUserFolder() + QStringLiteral("catalog/"); }
QString FileManager::getCatalogDbName() { return QStringLiteral("catalog.sqlite"); }
QString FileManager::getCatalogDbPath() { return getCatalogFolder() + getCatalogDbName(); }
QString FileManager::getTempCatalogDbName() { return QStringLiteral("temp_") + getCatalogDbName(); }
QString FileManager::getTempCatalogDbPath() { return getCatalogFolder() + getTempCatalogDbName(); }
QString FileManager::getLocalCatalogDbName() { return QStringLiteral("localCatalog.sqlite"); }
QString FileManager::getLocalCatalogDbPath() { return getCatalogFolder() + getLocalCatalogDbName(); }
QString FileManager::getCatalogThumbsFolder() { return getCatalogFolder() + QStringLiteral("thumbs/"); }
QString FileManager::getCatalogCoversFolder() { return getCatalogFolder() + QStringLiteral("covers/"); }

QString FileManager::getCatalogThumbFileName(const QString &code)
{
    return validCode(code, "FileManager::getCatalogThumbFileName()") ? code + QStringLiteral(".jpg") : QString();
}

QString FileManager::getCatalogCoverFileName(const QString &code)
{
    return validCode(code, "FileManager::getCatalogCoverFileName()") ? code + QStringLiteral(".jpg") : QString();
}

QString FileManager::getCatalogThumbPath(const QString &code)
{
    const QString name = getCatalogThumbFileName(code);
    return name.isEmpty() ? QString() : getCatalogThumbsFolder() + name;
}

QString FileManager::getCatalogCoverPath(const QString &code)
{
    const QString name = getCatalogCoverFileName(code);
    return name.isEmpty() ? QString() : getCatalogCoversFolder() + name;
}

QDateTime FileManager::getCatalogThumbLastModified(const QString &code)
{
    const QString path = getCatalogThumbPath(code);
    const QFileInfo info(path);
    // An invalid QDateTime stands for both a refused code and a missing picture.
    return !path.isEmpty() && info.exists() ? info.lastModified() : QDateTime();
}

QDateTime FileManager::getCatalogCoverLastModified(const QString &code)
{
    const QString path = getCatalogCoverPath(code);
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() ? info.lastModified() : QDateTime();
}

bool FileManager::isCatalogFresh()
{
    const QFileInfo info(getCatalogDbPath());
    // An empty file does not count as a catalogue; prepareOwnerOnlyFile, for one, leaves a file of
    // size 0 until something is written to it.
    if (!info.exists() || info.size() == 0)
        return false;
    // With a maximum age of 90 minutes, 5400 seconds are added: a file written at 10:00 is fresh
    // until just before 11:30. The cast makes the product 64-bit, so a large setting does not
    // overflow an int.
    const QDateTime limit = info.lastModified().addSecs(qint64(EditionConfig::getCatalogMaxAgeMinutes()) * 60);
    return QDateTime::currentDateTime() < limit;
}

void FileManager::removeCatalogThumb(const QString &code) { removeFile(getCatalogThumbPath(code)); }
void FileManager::removeCatalogCover(const QString &code) { removeFile(getCatalogCoverPath(code)); }

void FileManager::resetCatalogImageFolders()
{
    for (const QString &folder : {getCatalogCoversFolder(), getCatalogThumbsFolder()}) {
        QDir dir(folder);
        // A folder that was not there is not created; one that was is emptied and made again with
        // mode 0700.
        if (dir.exists()) {
            dir.removeRecursively();
            ensureFolder(folder);
        }
    }
}

QString FileManager::getQuizorasFolder()
{
    const QString f = getUserFolder() + QStringLiteral("quizoras/");
    ensureFolder(f);
    return f;
}

QString FileManager::getQuizorasDbPath() { return getQuizorasFolder() + QStringLiteral("tests.sqlite"); }

QString FileManager::getIssuesFolder()
{
    const QString f = getUserFolder() + QStringLiteral("issues/");
    ensureFolder(f);
    return f;
}

QString FileManager::getEpubFolder(const QString &code)
{
    if (!validCode(code, "FileManager::getEpubFolder()"))
        return QString();
    // The prefix keeps a book apart from an issue of the same code: "A1" gives "issues/EPUB_A1/"
    // here and "issues/A1/" in getIssueFolder.
    const QString f = getUserFolder() + QStringLiteral("issues/EPUB_") + code + QLatin1Char('/');
    ensureFolder(f);
    return f;
}

// The path of getEpubFolder without creating the folder, so that asking whether a book is
// installed, or removing one, does not leave an empty folder behind.
static QString epubFolderPath(const QString &code)
{
    if (!validCode(code, "FileManager::epubFolder()"))
        return QString();
    return FileManager::getUserFolder() + QStringLiteral("issues/EPUB_") + code + QLatin1Char('/');
}

bool FileManager::isEpubInstalled(const QString &code)
{
    const QString f = epubFolderPath(code);
    return !f.isEmpty() && QFile::exists(f + QLatin1Char('.') + code);
}

void FileManager::createEpubInstalledMarker(const QString &code)
{
    const QString f = epubFolderPath(code);
    if (f.isEmpty())
        return;
    // The book's folder must exist already: opening the marker does not create it, and a failure
    // is not reported.
    QFile marker(f + QLatin1Char('.') + code);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        marker.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        marker.close();
    }
}

void FileManager::removeEpub(const QString &code)
{
    const QString f = epubFolderPath(code);
    if (f.isEmpty())
        return;
    // The marker goes first, so a removal cut short leaves a book that no longer counts as
    // installed. The folder itself and anything else in it stay.
    removeFile(f + QLatin1Char('.') + code);
    removeFile(f + QStringLiteral("mimetype"));
    removeFolder(f + QStringLiteral("META-INF"));
    removeFolder(f + QStringLiteral("OEBPS"));
}

QString FileManager::getTabContentsFolder()
{
    const QString f = getUserFolder() + QStringLiteral("tabcontents/");
    ensureFolder(f);
    return f;
}

QString FileManager::getTabContentsDbPath() { return getTabContentsFolder() + QStringLiteral("tabsContentsDb.sqlite"); }

// The name passed in brings its own trailing slash, which keeps the rule that folder paths end in
// one.
static QString tabFolder(const char *name)
{
    const QString f = FileManager::getTabContentsFolder() + QLatin1String(name);
    FileManager::ensureFolder(f);
    return f;
}

QString FileManager::getSupploFolder() { return tabFolder("supplo/"); }
QString FileManager::getGravosFolder() { return tabFolder("gravos/"); }
QString FileManager::getMyQuizoraFolder() { return tabFolder("myquizora/"); }
QString FileManager::getVitrinoFolder() { return tabFolder("vitrino/"); }

void FileManager::removeFolder(const QString &path)
{
    // An empty path would name the working directory: never remove that.
    if (path.isEmpty())
        return;
    QDir dir(path);
    if (dir.exists())
        dir.removeRecursively();
}

void FileManager::removeSupploFolder() { removeFolder(getUserFolder() + QStringLiteral("supplo/")); }
void FileManager::removeMyQuizoraFolder() { removeFolder(getUserFolder() + QStringLiteral("myquizora/")); }
void FileManager::removeVitrinoFolder() { removeFolder(getUserFolder() + QStringLiteral("vitrino/")); }

QString FileManager::getArchiveFolder()
{
    const QString f = getUserFolder() + QStringLiteral("archive/");
    ensureFolder(f);
    return f;
}

QString FileManager::getArchiveDbPath() { return getArchiveFolder() + QStringLiteral("archiveDb.sqlite"); }

QString FileManager::getTrackingFolder()
{
    const QString f = getUserFolder() + QStringLiteral("tracking/");
    ensureFolder(f);
    return f;
}

QString FileManager::getTrackingDbPath() { return getTrackingFolder() + QStringLiteral("trackingDb.sqlite"); }

QString FileManager::getNotebooksFolder()
{
    const QString f = getUserFolder() + QStringLiteral("cm/notebooks/");
    ensureFolder(f);
    return f;
}

QString FileManager::getNotebooksTmpFolder()
{
    // Lies inside the notebooks folder, so a listing of the notebooks contains "tmp" as well.
    // recoverNotebookFolders passes over it because the name has no leading dot.
    const QString f = getUserFolder() + QStringLiteral("cm/notebooks/tmp/");
    ensureFolder(f);
    return f;
}

// ---- Issue folder ----------------------------------------------------------

QString FileManager::getIssueFolder(const QString &code)
{
    if (!validCode(code, "FileManager::getIssueFolder()"))
        return QString();
    // Just computed: the issue folder is not created here, so the checks and removals built on
    // this path leave no empty folders behind.
    return getUserFolder() + QStringLiteral("issues/") + code + QLatin1Char('/');
}

QString FileManager::getIssueDownloadFolder(const QString &code) { return getIssueFolder(code); }
QString FileManager::getIssueDataFolder(const QString &code) { return getIssueFolder(code); }

QString FileManager::getIssueInstalledMarkerPath(const QString &code)
{
    // For code "A1" this is "issues/A1/.A1". The leading dot hides it from listings that do not
    // ask for hidden files.
    return below(getIssueFolder(code), QLatin1Char('.') + code);
}

bool FileManager::isIssueInstalled(const QString &code)
{
    const QString marker = getIssueInstalledMarkerPath(code);
    return !marker.isEmpty() && QFile::exists(marker);
}

QDateTime FileManager::getIssueMarkerLastModified(const QString &code)
{
    const QString marker = getIssueInstalledMarkerPath(code);
    const QFileInfo info(marker);
    return !marker.isEmpty() && info.exists() ? info.lastModified() : QDateTime();
}

void FileManager::removeIssueInstalledMarker(const QString &code) { removeFile(getIssueInstalledMarkerPath(code)); }

QString FileManager::getUnpackingFolder() { return getUserFolder() + QStringLiteral(".unpacking/"); }

QStringList FileManager::getIssuePackageNames()
{
    // removeIssuePackages recognises files by this list, so a package name missing from it would
    // stay in the issue folder.
    return {getIssueZipName(), getArticlesZipName(), getExtrasZipName(),
            getPagesZipName(), getThumbsZipName(),   getSearchDataZipName()};
}

void FileManager::removeIssuePackages(const QString &code)
{
    const QString folder = getIssueFolder(code);
    if (folder.isEmpty())
        return;
    const QStringList packages = getIssuePackageNames();
    // A package is written to "<name>.XXXXXX" and renamed into place: a
    // kill meanwhile leaves the temporary copy.
    const auto isTemporaryCopy = [&packages](const QString &name) {
        // The suffix is a dot and six characters. "pdf.zip.aB3xYz" has 14 characters, so the dot
        // is expected at 7 and the 7 characters before it, "pdf.zip", must be a package name. A
        // name of 7 characters or fewer leaves no room for one.
        const int dot = name.size() - 7;
        if (dot < 1 || name.at(dot) != QLatin1Char('.') || !packages.contains(name.left(dot)))
            return false;
        for (int i = dot + 1; i < name.size(); ++i) {
            const QChar c = name.at(i);
            // isLetterOrNumber also accepts letters of other alphabets; the limit of 127 keeps
            // this to ASCII.
            if (c.unicode() > 127 || !c.isLetterOrNumber())
                return false;
        }
        return true;
    };
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &name : names) {
        if (packages.contains(name) || isTemporaryCopy(name))
            removeFile(folder + name);
    }
}

QString FileManager::getIssueZipName() { return QStringLiteral("issue.zip"); }
QString FileManager::getPagesZipName() { return QStringLiteral("pdf") + QStringLiteral(".zip"); }
QString FileManager::getArticlesZipName() { return QStringLiteral("articles.zip"); }
QString FileManager::getExtrasZipName() { return QStringLiteral("extras.zip"); }
QString FileManager::getThumbsZipName() { return QStringLiteral("thumbs.zip"); }
QString FileManager::getSearchDataZipName() { return QStringLiteral("searchdata.zip"); }
QString FileManager::getIssueDbName() { return QStringLiteral("issue.sqlite"); }
QString FileManager::getIssueDbPath(const QString &code) { return below(getIssueDataFolder(code), getIssueDbName()); }
QString FileManager::getIssueTermsDbPath(const QString &code)
{
    return below(getIssueDataFolder(code), QStringLiteral("terms.sqlite"));
}

QString FileManager::getIssueLocalDbName(const QString &code)
{
    return validCode(code, "FileManager::getIssueLocalDbName()") ? code + QStringLiteral("_local.sqlite") : QString();
}

QString FileManager::getIssueLocalDbPath(const QString &code)
{
    const QString folder = getIssueDataFolder(code);
    // The code appears twice, as folder and in the file name: "A1" gives
    // "issues/A1/A1_local.sqlite".
    return folder.isEmpty() ? QString() : folder + getIssueLocalDbName(code);
}

QString FileManager::getIssueIndexJsonName() { return QStringLiteral("index.json"); }
QString FileManager::getIssueIndexJsonPath(const QString &code)
{
    return below(getIssueFolder(code), getIssueIndexJsonName());
}
QString FileManager::getPagesFolder(const QString &code) { return below(getIssueFolder(code), QStringLiteral("pdf/")); }

QString FileManager::getPageFilePath(const QString &code, int page)
{
    return below(getPagesFolder(code), formatPageNumber(page) + QStringLiteral(".pdf"));
}

QString FileManager::getIssueThumbsFolder(const QString &code)
{
    return below(getIssueFolder(code), QStringLiteral("thumbs/"));
}

QString FileManager::getPageThumbPath(const QString &code, int page)
{
    return below(getIssueThumbsFolder(code), formatPageNumber(page) + QStringLiteral(".jpg"));
}

QString FileManager::getArticlesFolder(const QString &code)
{
    return below(getIssueFolder(code), QStringLiteral("articles/"));
}

QString FileManager::getArticleFilePath(const QString &code, const QString &fileName)
{
    const QString folder = getArticlesFolder(code);
    // Stops a refused code before the join, which would otherwise be made against an empty base
    // folder.
    if (folder.isEmpty())
        return QString();
    // The file name comes from the issue data: it must stay in the articles folder.
    return PathGuard::safeJoin(folder, fileName, "FileManager::getArticleFilePath()");
}

QString FileManager::getIssueExtrasFolder(const QString &code)
{
    return below(getIssueFolder(code), QStringLiteral("extras/"));
}
QString FileManager::getIssueExtrasIconsFolder(const QString &code)
{
    return below(getIssueExtrasFolder(code), QStringLiteral("icons/"));
}
QString FileManager::getIssueExtrasDbPath(const QString &code)
{
    return below(getIssueFolder(code), QStringLiteral("extras.sqlite"));
}
QString FileManager::getToolsFolder(const QString &code)
{
    return below(getIssueFolder(code), QStringLiteral("tools/"));
}

bool FileManager::issueToolsJsonExists(const QString &code)
{
    const QString tools = getToolsFolder(code);
    if (tools.isEmpty() || !QDir(tools).exists())
        return false;
    return QFile::exists(tools + QStringLiteral("tools.json"));
}

QString FileManager::getVocalNotesFolder(const QString &code)
{
    return below(getIssueFolder(code), QStringLiteral("vocalNotes/"));
}

QString FileManager::getScreenCapturesFolder(const QString &code)
{
    const QString f = below(getIssueFolder(code), QStringLiteral("screenCaptures/"));
    // Creates the folder, and the issue folder if need be, which getVocalNotesFolder does not do.
    // After a refused code the path is empty and ensureFolder ignores it.
    ensureFolder(f);
    return f;
}

void FileManager::removeIssueContents(const QString &code)
{
    // Tested once up front; otherwise a refused code would be logged again by each of the four
    // removals.
    if (getIssueFolder(code).isEmpty())
        return;
    // The articles, the issue's databases, its marker, recordings and captures are not touched by
    // these four steps. Use resetIssueFolder to empty the whole folder.
    removeIssuePages(code);
    removeIssueExtras(code);
    removeIssueThumbs(code);
    removeIssueTools(code);
}

void FileManager::removeIssuePages(const QString &code) { removeFolder(getPagesFolder(code)); }

void FileManager::removeIssueExtras(const QString &code)
{
    const QString folder = getIssueFolder(code);
    if (folder.isEmpty())
        return;
    // Takes the extras in all their forms: the unpacked folder, its database beside it and the
    // package.
    removeFolder(folder + QStringLiteral("extras/"));
    removeFile(folder + QStringLiteral("extras.sqlite"));
    removeFile(folder + getExtrasZipName());
}

void FileManager::removeIssueThumbs(const QString &code) { removeFolder(getIssueThumbsFolder(code)); }
void FileManager::removeIssueTools(const QString &code) { removeFolder(getToolsFolder(code)); }

void FileManager::removeIssueDescriptor(const QString &code)
{
    removeFile(getIssueDbPath(code));
    removeFile(getIssueIndexJsonPath(code));
}

void FileManager::removeIssueLocalDb(const QString &code) { removeFile(getIssueLocalDbPath(code)); }

void FileManager::removeAllIssueLocalDbs()
{
    const QString issues = getUserFolder() + QStringLiteral("issues/");
    QDir dir(issues);
    if (!dir.exists())
        return;
    // Listed through the folder itself: the process's working directory stays as it is.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    // Each folder name serves as the code. An EPUB folder is tried as well, as
    // "EPUB_A1/EPUB_A1_local.sqlite", and removeFile does nothing where there is no such file.
    for (const QString &name : names)
        removeIssueLocalDb(name);
}

void FileManager::resetIssueFolder(const QString &code)
{
    const QString folder = getIssueFolder(code);
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    if (dir.exists()) {
        // Everything in the issue folder goes, including the installed marker, the local database,
        // the recordings and the captures. A folder that did not exist is not created.
        dir.removeRecursively();
        ensureFolder(folder);
    }
}
