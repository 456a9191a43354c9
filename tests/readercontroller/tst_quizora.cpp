// Digital tests of the sample book: the choice, the test page in the test
// web view and the stored result of a finished test.
#include "readerfixture.h"

#include "extras/quizorasdbmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The stored results, counted on a connection of the test's own.
int storedTests()
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_quizora"));
        db.setDatabaseName(FileManager::getQuizorasDbPath());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT count(*) FROM tests")) && query.next())
                n = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_quizora"));
    return n;
}

// Makes the archive refuse every new record, or lets it take them again.
bool setArchiveRefusing(bool refusing)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_quizora_archive"));
        db.setDatabaseName(FileManager::getArchiveDbPath());
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(refusing ? QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON contents "
                                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                     : QStringLiteral("DROP TRIGGER IF EXISTS refuse_insert"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_quizora_archive"));
    return ok;
}

enum Ending { AnotherPage, NoResult, NoReport };

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestReaderQuizora : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    QVariantMap test;
    ReaderController *c() const { return f.controller; }
    SafeWebView *testView() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *view = qobject_cast<SafeWebView *>(w); view && view->isVisible())
                return view;
        }
        return nullptr;
    }

    // Takes the test of the page: the view, once its page is loaded; null
    // when it does not open or load.
    SafeWebView *takeTheTest(MessageBox::Recorder &answers)
    {
        answers.enqueue(MessageBox::Answer::pick(0)); // Take
        emit f.screen()->areaClicked(test.value("id").toString());
        SafeWebView *view = testView();
        if (!view)
            return nullptr;
        QSignalSpy loaded(view->page(), &LoggingWebPage::loadFinished);
        return loaded.wait(10000) ? view : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        f.openIssue();
        for (const QVariantMap &area : IssueManager::getInstance()->getAreas()) {
            if (area.value("extra_type").toString() == QLatin1String("quizora"))
                test = area;
        }
        QVERIFY(!test.isEmpty());
    }
    void cleanupTestCase()
    {
        if (SafeWebView *view = testView())
            view->close();
        f.stop();
    }

    void cancellingOpensNothing()
    {
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::pick(1));
        QSignalSpy inhibit(c(), &ReaderController::inhibitRichText);
        emit f.screen()->areaClicked(test.value("id").toString());
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.requests().at(0).text, QStringLiteral("Choose what to do with this test"));
        // A student without a report: Take and Cancel.
        QCOMPARE(answers.requests().at(0).buttons, (QStringList{"Take", "Cancel"}));
        QVERIFY(!testView());
        QCOMPARE(inhibit.count(), 1);
    }

    void aFinishedTestIsStoredAndItsReportOffered()
    {
        const QString pageId = test.value("page_id").toString();
        const QString areaId = test.value("id").toString();
        QVERIFY(QuizorasDbManager::getInstance()->getLastReport(pageId, areaId).isEmpty());
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::pick(0));
        emit f.screen()->areaClicked(areaId);
        SafeWebView *view = testView();
        QVERIFY(view);
        QVERIFY(view->url().isEmpty() || view->url().scheme() == QLatin1String("file"));
        QSignalSpy loaded(view->page(), &LoggingWebPage::loadFinished);
        QVERIFY(loaded.wait(10000));
        QVERIFY(loaded.at(0).at(0).toBool());
        // The user hands the test in: the page announces its end.
        view->page()->evaluateJavaScript(QStringLiteral("consegna();"));
        const QString report = QuizorasDbManager::getInstance()->getLastReport(pageId, areaId);
        QVERIFY2(report.contains(QStringLiteral("Risposte corrette")), qPrintable(report));

        // A second announcement without an open test stores nothing more.
        TestSupport::LogRecorder log;
        view->page()->evaluateJavaScript(QStringLiteral("consegna();"));
        QVERIFY(log.contains(QStringLiteral("Test end without an open test ignored")));

        // Now the report can be shown again.
        answers.enqueue(MessageBox::Answer::pick(2));
        emit f.screen()->areaClicked(areaId);
        QCOMPARE(answers.requests().last().buttons, (QStringList{"Take", "Cancel", "Show"}));
        QVERIFY(view->page()->toHtml().contains(QStringLiteral("Risposte corrette")));
        view->close();
    }

    // Only the test page that was opened hands in a result, and only with
    // both its result and its report.
    // A result whose report the archive refuses is not kept in the test
    // store either (it would never be synchronised), and the user is told.
    void aRefusedResultIsNotKeptAndTheUserIsTold()
    {
        const int before = storedTests();
        QVERIFY(before >= 0);
        MessageBox::Recorder answers;
        SafeWebView *view = takeTheTest(answers);
        QVERIFY(view);
        QVERIFY(setArchiveRefusing(true));
        view->page()->evaluateJavaScript(QStringLiteral("consegna();"));
        QVERIFY(setArchiveRefusing(false));
        view->close();
        QCOMPARE(storedTests(), before);
        QCOMPARE(answers.count(MessageBox::Kind::Information), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Save failed"));
    }

    void onlyTheOpenTestHandsIn_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<QString>("log");
        QTest::newRow("another page of the view") << AnotherPage << "a page that is not the open test";
        QTest::newRow("no exportResult()") << NoResult << "without a result or a report";
        QTest::newRow("no exportReport()") << NoReport << "without a result or a report";
    }
    void onlyTheOpenTestHandsIn()
    {
        QFETCH(Ending, ending);
        QFETCH(QString, log);
        const int before = storedTests();
        QVERIFY(before >= 1);
        MessageBox::Recorder answers;
        SafeWebView *view = takeTheTest(answers);
        QVERIFY(view);
        TestSupport::LogRecorder logged;
        LoggingWebPage *frame = view->page();
        if (ending == AnotherPage) {
            // The test is left without handing it in; a later page of the
            // same view (another page of the book's tests, which the view
            // may read) announces an end.
            view->close();
            const QString other = FileManager::getIssueExtrasFolder(ReaderFixture::issueCode())
                + EditionConfig::getInteractiveTestsFolderName() + "/altra.html";
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html><body><script>function exportResult(){return 'altro';}"
                       "function exportReport(){return 'Pagina altra';}</script></body></html>");
            file.close();
            QSignalSpy otherLoaded(view->page(), &LoggingWebPage::loadFinished);
            view->load(QUrl::fromLocalFile(other));
            QVERIFY(otherLoaded.wait(10000));
            frame = view->page();
            frame->evaluateJavaScript(QStringLiteral("alert('quizora_done');"));
            QFile::remove(other);
        } else {
            frame->evaluateJavaScript(ending == NoResult ? QStringLiteral("exportResult = undefined;")
                                                         : QStringLiteral("exportReport = undefined;"));
            frame->evaluateJavaScript(QStringLiteral("consegna();"));
        }
        QVERIFY2(logged.contains(log), qPrintable(logged.messages().join('\n')));
        QCOMPARE(storedTests(), before);
        view->close();
    }
};

APP_TEST_CLASS(TestReaderQuizora)
#include "tst_quizora.moc"
