// Modes of the data folder: folders owner-only (0700), the user's data
// files 0600, whatever the process umask lets through.
#include "foundation/configfilemanager.h"
#include "foundation/filemanager.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::modeOf;

} // namespace

// Each test calls the file manager or the settings store on real files below the home folder and
// reads the modes back. initTestCase() fixes the mask at 022, under which a plain create gives
// 0644 and a plain mkdir 0755, so a 0600 or 0700 seen here comes from the code under test and not
// from the shell that started the run.
class TestDataModes : public QObject
{
    Q_OBJECT
    mode_t m_oldMask = 0;

private slots:
    void initTestCase() { m_oldMask = ::umask(022); }
    void cleanupTestCase() { ::umask(m_oldMask); }
    // The user name outlives a test, so it is emptied before each one; otherwise getUserFolder()
    // would still point at the folder of the test before.
    void init() { UserTestAccess::setUsername(QString()); }

    void folders_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("no user") << QString();
        QTest::newRow("user") << QStringLiteral("modes.user");
    }

    // Every folder that the program makes below the home folder is 0700.
    void folders()
    {
        QFETCH(QString, user);
        // Removed first: a folder left from an earlier row would keep its mode, and the test would
        // no longer see how a new one is made.
        QDir(QDir::homePath() + QStringLiteral("/DURONA")).removeRecursively();
        UserTestAccess::setUsername(user);
        // The calls are made for their side effect as much as for the paths: the getters must
        // create these folders, which the last loop checks.
        const QStringList made{FileManager::getAppFolder(), FileManager::getUserFolder(),
                               FileManager::getIssuesFolder(), FileManager::getArchiveFolder(),
                               FileManager::getNotebooksTmpFolder()};
        // Three missing levels at once, so that the folders made on the way to the last one are
        // checked as well.
        const QString deep = FileManager::getUserFolder() + QStringLiteral("a/b/c/");
        FileManager::ensureFolder(deep);
        const QString root = QDir::homePath() + QStringLiteral("/DURONA");
        QVERIFY(QFileInfo(deep).isDir());
        // Climbs from a/b/c by cutting the last part each time: c, b, a, the user's folder, files,
        // and last DURONA, which still starts with root. The home folder above it does not, and
        // ends the loop. cleanPath() drops the final slash, since path() would otherwise cut only
        // that.
        for (QString folder = QDir::cleanPath(deep); folder.startsWith(root); folder = QFileInfo(folder).path())
            QVERIFY2(modeOf(folder) == 0700, qPrintable(QString::number(modeOf(folder), 8) + " " + folder));
        for (const QString &folder : made) {
            QVERIFY(QFileInfo(folder).isDir());
            QVERIFY2(modeOf(folder) == 0700, qPrintable(folder));
        }
    }

    void ownerOnlyFile()
    {
        const QString folder = FileManager::getAppFolder() + QStringLiteral("modes/");
        FileManager::ensureFolder(folder);
        const QString fresh = folder + QStringLiteral("fresh.sqlite");
        // A file left from an earlier run would turn this into the case of an existing file,
        // tested below.
        QFile::remove(fresh);
        QVERIFY(FileManager::prepareOwnerOnlyFile(fresh));
        QCOMPARE(modeOf(fresh), 0600);
        QCOMPARE(QFileInfo(fresh).size(), qint64(0));

        // An existing file keeps its content and loses group and other access.
        const QString old = folder + QStringLiteral("old.sqlite");
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("data");
        file.close();
        // Set by hand because the mask of 022 would have taken the group's write bit away: 0666
        // becomes 0644 and not 0664.
        QVERIFY(::chmod(QFile::encodeName(old).constData(), 0664) == 0);
        QVERIFY(FileManager::prepareOwnerOnlyFile(old));
        QCOMPARE(modeOf(old), 0600);
        QCOMPARE(QFileInfo(old).size(), qint64(4));

        // Nothing is made where the folder is missing.
        QVERIFY(!FileManager::prepareOwnerOnlyFile(folder + QStringLiteral("missing/x.sqlite")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("missing")));
    }

    // The settings database is made 0600, and one left readable by others
    // by an earlier version is made so when it is next opened (here by a
    // thread of its own, which opens its own connection).
    void settingsDatabase()
    {
        // The answer does not matter; the call is made because it opens the settings database and
        // so creates the file.
        ConfigFileManager::getInstance()->isFirstTimeRunning();
        const QString path = FileManager::getConfigDbPath();
        QCOMPARE(modeOf(path), 0600);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        QThread *thread = QThread::create([] { ConfigFileManager::getInstance()->isFirstTimeRunning(); });
        thread->start();
        // The wait has to come before the delete: destroying a QThread that is still running ends
        // the program.
        QVERIFY(thread->wait(10000));
        delete thread;
        QCOMPARE(modeOf(path), 0600);
    }

    // The process's new files are owner-only once the entry has made them
    // so, whatever umask the program was started with; a file the user
    // saves elsewhere gets the mode of that umask, and a program started
    // again from here starts from it too.
    void newFilesOwnerOnly()
    {
        const QString folder = FileManager::getAppFolder() + QStringLiteral("made/");
        // Folders that exist keep their mode, so both levels must be made anew under the new mask.
        QDir(folder).removeRecursively();
        // From here on plain Qt calls are used, with no mode given: under 077 a folder's 0777
        // becomes 0700 and a file's 0666 becomes 0600.
        FileManager::makeNewFilesOwnerOnly();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("sub")));
        QFile file(folder + QStringLiteral("sub/plain.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // umask() can only be read by setting it, so a value is put in and the one it returns is
        // put back at once.
        const mode_t during = ::umask(022);
        ::umask(during);
        QCOMPARE(int(during), 077);
        QCOMPARE(modeOf(folder + QStringLiteral("sub")), 0700);
        QCOMPARE(modeOf(folder + QStringLiteral("sub/plain.txt")), 0600);
        // The expected flags are 0644, that is 0666 without the bits of 022: the starting mask
        // counts here although 077 is in force.
        QCOMPARE(FileManager::userFilePermissions(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        FileManager::restoreStartingFileMask();
        // Reading the mask this way also leaves 022 in force for the tests that follow, whatever
        // the comparison says.
        const mode_t after = ::umask(022);
        QCOMPARE(int(after), 022);
    }

    // What earlier versions left readable by others under the data folder
    // is made the user's alone; links are not followed.
    void wideModesAreRestricted()
    {
        UserTestAccess::setUsername(QStringLiteral("modes.wide"));
        const QString app = FileManager::getAppFolder();
        const QString user = FileManager::getUserFolder();
        const QString issue = FileManager::getIssuesFolder() + QStringLiteral("W1/");
        const QString outside = QDir::homePath() + QStringLiteral("/outside.txt");
        // The list mixes files directly in the app folder, files at several depths below the
        // user's folder, and the journals SQLite keeps beside its databases.
        const QStringList files{app + QStringLiteral("DURONAConfig.sqlite-journal"),
                                app + QStringLiteral("devid.dat"),
                                user + QStringLiteral("uid.dat"),
                                user + QStringLiteral("notebook/index.html"),
                                user + QStringLiteral("notebook/themes/quill.snow.css"),
                                user + QStringLiteral("epubengine/Assets/css/main.css"),
                                user + QStringLiteral("cm/notebooks/n1/index.html"),
                                user + QStringLiteral("archive/archiveDb.sqlite-journal"),
                                user + QStringLiteral("quizoras/tests.sqlite"),
                                user + QStringLiteral("tracking/trackingDb.sqlite"),
                                user + QStringLiteral("catalog/catalog.sqlite"),
                                user + QStringLiteral("tabcontents/tabsContentsDb.sqlite"),
                                issue + QStringLiteral("W1_local.sqlite"),
                                issue + QStringLiteral("W1_local.sqlite-journal"),
                                issue + QStringLiteral("vocalNotes/vocalNote_1.mp4"),
                                issue + QStringLiteral("screenCaptures/SC_1.jpg")};
        QStringList folders{user + QStringLiteral("notebook"),
                            user + QStringLiteral("notebook/themes"),
                            user + QStringLiteral("cm/notebooks/n1"),
                            issue + QStringLiteral("vocalNotes"),
                            issue + QStringLiteral("screenCaptures"),
                            issue,
                            user};
        for (const QString &path : files) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // Needed although the mask gives a new file 0644: opening a file that is already there
            // does not change its mode.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        }
        // Only after the loop above, because its mkpath() calls are what create these folders.
        for (const QString &folder : folders)
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QFile target(outside);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.close();
        QVERIFY(::chmod(QFile::encodeName(outside).constData(), 0644) == 0);
        // chmod() on a link changes the file it points to, so a walk that followed this one would
        // turn outside.txt from 0644 into 0600.
        QVERIFY(QFile::link(outside, issue + QStringLiteral("vocalNotes/link.mp4")));
        // A folder outside the data folder is no user folder.
        const QString stranger = QDir::homePath() + QStringLiteral("/stranger/");
        QVERIFY(QDir().mkpath(stranger + QStringLiteral("notebook")));
        QVERIFY(::chmod(QFile::encodeName(stranger + QStringLiteral("notebook")).constData(), 0755) == 0);
        FileManager::restrictDataFolderModes(stranger);
        QCOMPARE(modeOf(stranger + QStringLiteral("notebook")), 0755);
        // The refused call must not fall back to the current user's folder either.
        QCOMPARE(modeOf(user + QStringLiteral("uid.dat")), 0644);

        // Only the user's folder is passed, yet the list holds two files of the app folder above
        // it, so the call has to reach those too.
        FileManager::restrictDataFolderModes(user);

        for (const QString &path : files)
            QVERIFY2(modeOf(path) == 0600, qPrintable(QString::number(modeOf(path), 8) + " " + path));
        for (const QString &folder : folders)
            QVERIFY2(modeOf(folder) == 0700, qPrintable(QString::number(modeOf(folder), 8) + " " + folder));
        QCOMPARE(modeOf(outside), 0644);
    }
};

APP_TEST_CLASS(TestDataModes)
#include "tst_datamodes.moc"
