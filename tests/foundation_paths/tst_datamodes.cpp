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

class TestDataModes : public QObject
{
    Q_OBJECT
    mode_t m_oldMask = 0;

private slots:
    void initTestCase() { m_oldMask = ::umask(022); }
    void cleanupTestCase() { ::umask(m_oldMask); }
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
        QDir(QDir::homePath() + QStringLiteral("/DURONA")).removeRecursively();
        UserTestAccess::setUsername(user);
        const QStringList made{FileManager::getAppFolder(), FileManager::getUserFolder(),
                               FileManager::getIssuesFolder(), FileManager::getArchiveFolder(),
                               FileManager::getNotebooksTmpFolder()};
        const QString deep = FileManager::getUserFolder() + QStringLiteral("a/b/c/");
        FileManager::ensureFolder(deep);
        const QString root = QDir::homePath() + QStringLiteral("/DURONA");
        QVERIFY(QFileInfo(deep).isDir());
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
        ConfigFileManager::getInstance()->isFirstTimeRunning();
        const QString path = FileManager::getConfigDbPath();
        QCOMPARE(modeOf(path), 0600);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        QThread *thread = QThread::create([] { ConfigFileManager::getInstance()->isFirstTimeRunning(); });
        thread->start();
        QVERIFY(thread->wait(10000));
        delete thread;
        QCOMPARE(modeOf(path), 0600);
    }
};

APP_TEST_CLASS(TestDataModes)
#include "tst_datamodes.moc"
