// The databases that hold the user's contents are owner-only (0600), both
// when they are made and when an older, wider file is opened again.
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::modeOf;

// Adds read permission for group and others, so a later 0600 can only mean that opening the file
// narrowed it again. chmod() takes the name as bytes, hence encodeName().
bool widen(const QString &path) { return ::chmod(QFile::encodeName(path).constData(), 0644) == 0; }

} // namespace

class TestDbModes : public QObject
{
    Q_OBJECT
    mode_t m_oldMask = 0;
    const QString code = QStringLiteral("MODES1");

private slots:
    void initTestCase()
    {
        // With this mask a file created with the usual 0666 ends up as 0644, so a mode of 0600
        // must come from the code under test and not from a stricter mask of the environment. The
        // mask belongs to the whole process, so the old one is kept for cleanupTestCase().
        m_oldMask = ::umask(022);
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("modes"));
    }
    void cleanupTestCase()
    {
        ArchiveDbManager::destroy();
        IssueManager::getInstance()->setIssue(QStringLiteral("SOMETHINGELSE"));
        ::umask(m_oldMask);
    }

    void archiveDatabase()
    {
        ArchiveDbManager::destroy();
        QFile::remove(FileManager::getArchiveDbPath());
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        QVERIFY(archive->openDatabase());
        const QString path = FileManager::getArchiveDbPath();
        QCOMPARE(modeOf(path), 0600);
        // Closed before the mode is widened, so that the next openDatabase() has to open the
        // existing file again.
        archive->closeDatabase();
        QVERIFY(widen(path));
        QVERIFY(archive->openDatabase());
        QCOMPARE(modeOf(path), 0600);
        archive->closeDatabase();
    }

    void issueDatabase_data()
    {
        // Both rows reach the same file, one through ContentsManager and one through IssueManager.
        QTest::addColumn<bool>("throughReader");
        QTest::newRow("user-content writer") << false;
        QTest::newRow("open issue") << true;
    }

    void issueDatabase()
    {
        QFETCH(bool, throughReader);
        IssueManager *issue = IssueManager::getInstance();
        issue->setIssue(QStringLiteral("SOMETHINGELSE"));
        QDir(FileManager::getIssueFolder(code)).removeRecursively();
        QVERIFY(QDir().mkpath(FileManager::getIssueFolder(code)));
        const QString path = FileManager::getIssueLocalDbPath(code);
        // Round 0 starts without the folder's old files, so the database is created; round 1 opens
        // the same file after it was widened to 0644.
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                QVERIFY(widen(path));
            if (throughReader) {
                issue->setIssue(code);
                QVERIFY(issue->insertPageNote("1", "reader", "text", QStringLiteral("m%1").arg(round), 1));
                // Leaving the issue makes setIssue(code) in the next round a change of issue
                // again, not a repeat.
                issue->setIssue(QStringLiteral("SOMETHINGELSE"));
            } else {
                // The writer lives only in this block, so it is gone before the mode is checked
                // and before the next round widens the file.
                ContentsManager writer(code);
                QVERIFY(writer.insertPageNote("1", "t", "text", QStringLiteral("w%1").arg(round), 1));
            }
            // Printed in octal, so a failure shows 644 and not 420.
            QVERIFY2(modeOf(path) == 0600, qPrintable(QString::number(modeOf(path), 8)));
        }
    }
};

APP_TEST_CLASS(TestDbModes)
#include "tst_dbmodes.moc"
