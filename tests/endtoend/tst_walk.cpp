// A user's day through the whole program, in one pass of its master
// controller against the sample publisher and the sample books: the first
// start and the login, the dashboard and the downloads, the reader, the
// contents made on the pages and in an article, and the archive that lists
// them, in Italian as the users see it (the pictures of docs/screenshots).
// Each step checks what the screen and the stored files show and
// leaves the program where the next step starts.

#include "walksupport.h"

#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "shell/applicationpass.h"
#include "shell/appmainwindow.h"
#include "shell/mastercontroller.h"
#include "shell/startupseams.h"
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QtTest>

// The steps, one file each (tst_walk_*.cpp).
void walkFirstStartAndLogin(WalkDay &day);
void walkDownloads(WalkDay &day);
void walkReader(WalkDay &day);
void walkPageContents(WalkDay &day);
void walkSearchAndAreas(WalkDay &day);
void walkArticle(WalkDay &day);
void walkArchive(WalkDay &day);

class TestWalk : public QObject
{
    Q_OBJECT
private:
    WalkDay day;
    // Once a step fails, the later ones have nothing to stand on.
    bool broken = false;

    void run(void (*step)(WalkDay &))
    {
        if (broken)
            QSKIP("an earlier step failed");
        step(day);
        if (QTest::currentTestFailed())
            broken = true;
    }

private slots:
    void initTestCase()
    {
        ApplicationShell::installStartupSeams();
        TestSupport::resetPublisher();
        // The first start: no data folder at all.
        QDir(QDir::homePath() + QStringLiteral("/DURONA")).removeRecursively();
        QVERIFY(!QFileInfo::exists(QDir::homePath() + QStringLiteral("/DURONA")));
        day.italian = new TestSupport::Italian;
        QVERIFY2(day.italian->loaded(), "no calvise_it.qm in the build's bin folder");
        day.boxes = new MessageBox::Recorder;
        day.window = new AppMainWindow;
        day.controller = new MasterController;
        day.controller->setMainWindow(day.window);
    }

    void cleanupTestCase()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<SafeWebView *>(w))
                w->close();
        delete day.controller;
        delete day.window;
        delete day.boxes;
        delete day.italian;
        ApplicationShell::resetProcessSingletons();
        TestSupport::resetPublisher();
    }

    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void step1_firstStartAndLogin() { run(walkFirstStartAndLogin); }
    void step2_downloads() { run(walkDownloads); }
    void step3_reader() { run(walkReader); }
    void step4_pageContents() { run(walkPageContents); }
    void step4_searchAndAreas() { run(walkSearchAndAreas); }
    void step5_article() { run(walkArticle); }
    void step6_archive() { run(walkArchive); }
};

APP_TEST_CLASS(TestWalk)
#include "tst_walk.moc"
