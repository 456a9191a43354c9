#include "usercontents/startupcleanup.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "issuedata/issuecontentsstore.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent>
#include <QtDebug>

namespace {

// An editor's page without any text holds markup alone.
bool htmlHoldsText(const QString &html)
{
    if (html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return true;
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(tags);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return !text.trimmed().isEmpty();
}

// Whether a notebook folder holds anything of the user's: a text, a
// picture, a recording, or anything not known to be the editor's own.
bool notebookHoldsContent(const QString &folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String("descriptor.json") || name == QLatin1String("archive.json")
            || name == FileManager::notebookCopyCompleteMarker())
            continue;
        if (name != QLatin1String("index.html") || !entry.isFile())
            return true;
        QFile page(entry.absoluteFilePath());
        if (!page.open(QIODevice::ReadOnly) || htmlHoldsText(QString::fromUtf8(page.readAll())))
            return true;
    }
    return false;
}

void recordOrRemoveOrphanNotebooks()
{
    const QString root = FileManager::getNotebooksFolder();
    QStringList folders;
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        // The editing folder is no notebook; copies being made are hidden.
        if (name != QLatin1String("tmp") && PathGuard::isSafeComponent(name))
            folders << name;
    }
    if (folders.isEmpty())
        return;
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    // Without the archive nothing can be told an orphan.
    if (!archive->openDatabase()) {
        qWarning() << "StartupCleanup: the archive does not open; notebook folders left as they are";
        return;
    }
    const QStringList ids = archive->getAllSyncIds();
    const QSet<QString> recorded(ids.begin(), ids.end());
    for (const QString &id : qAsConst(folders)) {
        if (recorded.contains(id))
            continue;
        const QString folder = root + id;
        if (!notebookHoldsContent(folder)) {
            qWarning() << "StartupCleanup: removing the empty notebook folder" << id << "that has no archive record";
            QDir(folder).removeRecursively();
            continue;
        }
        // Dated by its last save.
        QFileInfo page(folder + QStringLiteral("/index.html"));
        const QDateTime saved = page.exists() ? page.lastModified() : QFileInfo(folder).lastModified();
        const qint64 seconds = saved.toSecsSinceEpoch();
        const uint timestamp = seconds > 0 ? uint(seconds) : uint(QDateTime::currentSecsSinceEpoch());
        if (UserContents::recordNotebook(id, timestamp))
            qWarning() << "StartupCleanup: the notebook" << id << "had no archive record; it is listed again";
        else
            qWarning() << "StartupCleanup: unable to record the notebook" << id << "; its folder is kept";
    }
}

// The file names the rows of the issue's screencapture table name; false
// when the issue's database is not there or cannot be read.
bool namedCaptureFiles(const QString &code, QSet<QString> *names)
{
    IssueContentsFile contents(code);
    const QString path = contents.path();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    FileManager::prepareOwnerOnlyFile(path);
    QStringList files;
    if (!contents.openExisting() || !contents.captureFiles(&files))
        return false;
    contents.release();
    for (const QString &file : qAsConst(files))
        names->insert(QFileInfo(file).fileName());
    return true;
}

void removeUnnamedCaptures()
{
    // A capture, or the temporary copy of one that a kill cut short while
    // it was written (WholeFile's six-character suffix).
    static const QRegularExpression captureName(QStringLiteral("^SC_[0-9]+\\.jpg(\\.[A-Za-z0-9]{6})?$"));
    const QString issues = FileManager::getIssuesFolder();
    const QStringList codes = QDir(issues).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &code : codes) {
        if (!PathGuard::isSafeComponent(code))
            continue;
        const QString folder = FileManager::getIssueFolder(code) + QStringLiteral("screenCaptures/");
        const QFileInfo info(folder);
        if (!info.isDir() || info.isSymLink())
            continue;
        QStringList captures;
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::NoSymLinks);
        for (const QString &file : files) {
            if (captureName.match(file).hasMatch())
                captures << file;
        }
        QSet<QString> named;
        if (captures.isEmpty() || !namedCaptureFiles(code, &named))
            continue;
        for (const QString &file : qAsConst(captures)) {
            if (named.contains(file))
                continue;
            qWarning() << "StartupCleanup: removing the capture image" << file << "of" << code
                       << "that no capture names";
            QFile::remove(folder + file);
        }
    }
}

void removeDownloadLeftovers()
{
    const QStringList codes =
        QDir(FileManager::getIssuesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &code : codes) {
        if (PathGuard::isSafeComponent(code))
            FileManager::removeIssuePackages(code);
    }
    FileManager::removeFolder(FileManager::getUnpackingFolder());
}

} // namespace

namespace StartupCleanup {

QFuture<void> run()
{
    // First: the notebook folders are as their last save left them before
    // their records are compared with them.
    FileManager::recoverNotebookFolders();
    // A save that a kill cut between its two halves is completed or undone
    // from its journal, so that a notebook received or saved then has its
    // record as it was to be (the server's id of a received one) before
    // folders without one are looked for.
    UserContents::repairInterruptedSaves();
    recordOrRemoveOrphanNotebooks();
    removeUnnamedCaptures();
    removeDownloadLeftovers();
    // Only earlier versions left modes to restrict: looked for beside the
    // start, not in its way.
    const QString userFolder = FileManager::getUserFolder();
    return QtConcurrent::run([userFolder] { FileManager::restrictDataFolderModes(userFolder); });
}

} // namespace StartupCleanup
