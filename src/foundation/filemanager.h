#pragma once

#include <QDateTime>
#include <QFileDevice>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Every folder and file path of the data folder. All members are static and
// compute their path at the moment of the call from the home folder and the
// user name that the account layer provides (see setUserNameProvider);
// nothing is cached. Folder getters end in "/".
//
// Names from outside (user names, issue and EPUB codes, file names) must
// form one path component: an issue or EPUB code that does not gives empty
// paths, and every removal on an empty path does nothing.
class FileManager : public QObject
{
    Q_OBJECT
public:
    FileManager() = delete;

    // The account layer tells whose data folder is in use: `User` installs
    // the provider when it is made and removes it when it goes. Without one
    // the user name is empty.
    using UserNameProvider = std::function<QString()>;
    static void setUserNameProvider(UserNameProvider provider);

    // Root and user folder.
    static QString getAppFolder();
    static QString getUserFolder();
    // Creates the folder with its missing parents; every folder made here is
    // owner-only (0700), as the data folder holds the user's data.
    static void ensureFolder(const QString &path);
    // Makes `path` a file of the user's data before a database driver opens
    // it: a missing file is created empty with mode 0600 (its folder must
    // exist), an existing one loses group and other access. Links are left
    // alone. False when the file is neither there nor could be made.
    static bool prepareOwnerOnlyFile(const QString &path);
    // Copies `source` to `destination` (which must not exist yet); the copy
    // is owner-only (0600) whatever the source's mode. False when it could
    // not be made whole.
    static bool copyOwnerOnly(const QString &source, const QString &destination);
    // Makes `path` owner-only: a file 0600, a folder 0700 together with
    // everything below it. Links are left alone and not followed.
    static void restrictToOwner(const QString &path);

    // A notebook folder is replaced by a complete copy made beside it
    // (".<id>.saving", which holds the file notebookCopyCompleteMarker() once
    // every file is in it); the old folder is moved aside to ".<id>.previous"
    // and removed once the copy is in place. After a kill between those
    // steps a notebook without its folder is restored from the complete copy,
    // else from the previous folder; copies left unfinished (".saving"
    // without the marker, ".receiving") and previous folders no longer needed
    // are removed. Returns the ids of the notebooks restored.
    static QStringList recoverNotebookFolders();
    static QString notebookCopyCompleteMarker();
    static QString getConfigDbName();
    static QString getConfigDbPath();
    static QString getCredentialsFileName();
    static QString getUserFileName();
    static QString getCredFileName();
    static QString getUserCatalogFileName();
    // The device id's file: "devid.dat" in the data folder. Earlier versions
    // opened the name relative to the working directory of the run.
    static QString getDeviceIdFileName();
    static QString getDeviceIdFilePath();
    static QString getUserIdFilePath();

    // New files and folders of the process are owner-only from the start
    // (umask 077) whatever the umask it was started with: the databases
    // SQLite makes and their journals, recordings and their encodings, and
    // every other file written without a mode of its own. Called once, at
    // the top of the program's entry.
    static void makeNewFilesOwnerOnly();
    // The mode the umask the process was started with gives a new file: for
    // a file the user saves outside the data folder.
    static QFileDevice::Permissions userFilePermissions();
    // Gives the process back the umask it was started with (before it
    // starts the program again, which sets its own).
    static void restoreStartingFileMask();

    // The files under the data folder that are readable or writable by
    // others lose that access (files 0600, folders 0700): the data folder's
    // own files and, in `userFolder` (a user folder of the data folder, or
    // empty), what the program keeps beside the books (account files,
    // archive, notebooks, recordings, captures, databases and their
    // journals); the files unpacked from the packages are made owner-only
    // as they are written and are not visited. Links are left alone. Works
    // on the files alone: any thread may call it.
    static void restrictDataFolderModes(const QString &userFolder);

    // Catalogue.
    static QString getCatalogFolder();
    static QString getCatalogDbName();
    static QString getCatalogDbPath();
    static QString getTempCatalogDbName();
    static QString getTempCatalogDbPath();
    static QString getLocalCatalogDbName();
    static QString getLocalCatalogDbPath();
    static QString getCatalogThumbsFolder();
    static QString getCatalogCoversFolder();
    static QString getCatalogThumbFileName(const QString &code);
    static QString getCatalogCoverFileName(const QString &code);
    static QString getCatalogThumbPath(const QString &code);
    static QString getCatalogCoverPath(const QString &code);
    static QDateTime getCatalogThumbLastModified(const QString &code);
    static QDateTime getCatalogCoverLastModified(const QString &code);
    static bool isCatalogFresh();
    static void removeCatalogThumb(const QString &code);
    static void removeCatalogCover(const QString &code);
    static void resetCatalogImageFolders();

    // Digital tests, issues and EPUB books.
    static QString getQuizorasFolder();
    static QString getQuizorasDbPath();
    static QString getIssuesFolder();
    static QString getEpubFolder(const QString &code);
    static bool isEpubInstalled(const QString &code);
    static void createEpubInstalledMarker(const QString &code);
    static void removeEpub(const QString &code);

    // Tab contents.
    static QString getTabContentsFolder();
    static QString getTabContentsDbPath();
    static QString getSupploFolder();
    static QString getGravosFolder();
    static QString getMyQuizoraFolder();
    static QString getVitrinoFolder();
    static void removeFolder(const QString &path);
    static void removeSupploFolder();
    static void removeMyQuizoraFolder();
    static void removeVitrinoFolder();

    // Archive, analytics, notebooks.
    static QString getArchiveFolder();
    static QString getArchiveDbPath();
    static QString getTrackingFolder();
    static QString getTrackingDbPath();
    static QString getNotebooksFolder();
    static QString getNotebooksTmpFolder();

    // Issue folder.
    static QString getIssueFolder(const QString &code);
    static QString getIssueDownloadFolder(const QString &code);
    static QString getIssueDataFolder(const QString &code);
    static QString getIssueInstalledMarkerPath(const QString &code);
    static bool isIssueInstalled(const QString &code);
    static QDateTime getIssueMarkerLastModified(const QString &code);
    static void removeIssueInstalledMarker(const QString &code);
    // Where the packages of an issue being installed are unpacked, beside
    // the issues (one folder per issue code).
    static QString getUnpackingFolder();
    // The package files of an issue download, as the issue folder holds
    // them while the issue downloads.
    static QStringList getIssuePackageNames();
    // Removes the package files of an issue (whole or the temporary copies
    // of one being written); for an issue that is not downloading.
    static void removeIssuePackages(const QString &code);
    static QString getIssueZipName();
    static QString getPagesZipName();
    static QString getArticlesZipName();
    static QString getExtrasZipName();
    static QString getThumbsZipName();
    static QString getSearchDataZipName();
    static QString getIssueDbName();
    static QString getIssueDbPath(const QString &code);
    static QString getIssueTermsDbPath(const QString &code);
    static QString getIssueLocalDbName(const QString &code);
    static QString getIssueLocalDbPath(const QString &code);
    static QString getIssueIndexJsonName();
    static QString getIssueIndexJsonPath(const QString &code);
    static QString getPagesFolder(const QString &code);
    static QString getPageFilePath(const QString &code, int page);
    static QString getIssueThumbsFolder(const QString &code);
    static QString getPageThumbPath(const QString &code, int page);
    static QString getArticlesFolder(const QString &code);
    static QString getArticleFilePath(const QString &code, const QString &fileName);
    static QString getIssueExtrasFolder(const QString &code);
    static QString getIssueExtrasIconsFolder(const QString &code);
    static QString getIssueExtrasDbPath(const QString &code);
    static QString getToolsFolder(const QString &code);
    static bool issueToolsJsonExists(const QString &code);
    static QString getVocalNotesFolder(const QString &code);
    static QString getScreenCapturesFolder(const QString &code);
    static void removeIssueContents(const QString &code);
    static void removeIssuePages(const QString &code);
    static void removeIssueExtras(const QString &code);
    static void removeIssueThumbs(const QString &code);
    static void removeIssueTools(const QString &code);
    static void removeIssueDescriptor(const QString &code);
    static void removeIssueLocalDb(const QString &code);
    static void removeAllIssueLocalDbs();
    static void resetIssueFolder(const QString &code);

    // ---- Zip packages (ziputils.cpp) ----
    // Extracts archive `name` of `folder` into `destination`; true when every
    // entry was written (an archive without entries fails too), false with
    // nothing of it left otherwise. `remove` deletes the archive after
    // success; `openPermissions` makes what was written owner-only again
    // (folders 0700, files 0600).
    static bool unzipFile(const QString &name, const QString &folder, const QString &destination, bool remove,
                          bool openPermissions);
    // The same without the permission pass; `remove` deletes the archive in
    // every case.
    static bool unzipFileBasic(const QString &name, const QString &folder, const QString &destination, bool remove);
    // Packs `folder` into `archive`; true when the archive was written
    // completely. `removeFolder` removes the folder after a successful pack.
    static bool zipFolder(const QString &folder, const QString &archive, bool removeFolder);

    // ---- Web assets copied from the resource tree (webassets.cpp) ----
    // Install the EPUB engine and notebook editor pages from the resource
    // tree into the user folder, once per user folder, and return the folder
    // (the engine folder without a trailing "/", the editor folder with one).
    static QString copyEpubEngineAssets();
    static QString copyNotebookEditorAssets();
};
