// Digital tests of the sample book: the choice, the test page in the test
// web view and the stored result of a finished test.
#include "readerfixture.h"

#include "accounts/onlinestatus.h"
#include "extras/quizorasdbmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "testsupport/publisher.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The stored results (or only those sent, or not sent), counted on a
// connection of the test's own.
enum class Sent { Any, Yes, No };
int storedTests(Sent sent = Sent::Any)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_quizora"));
        db.setDatabaseName(FileManager::getQuizorasDbPath());
        if (db.open()) {
            QSqlQuery query(db);
            const QString where = sent == Sent::Any ? QString()
                : sent == Sent::Yes                 ? QStringLiteral(" WHERE sent = 1")
                                                    : QStringLiteral(" WHERE sent = 0");
            if (query.exec(QStringLiteral("SELECT count(*) FROM tests") + where) && query.next())
                n = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_quizora"));
    return n;
}

// Whether the program finds the network (the probe page answers) or not.
bool setOnline(bool online)
{
    TestSupport::setProbeOffline(!online);
    OnlineStatus::destroy();
    OnlineStatus::setTimingsForTests(3000, 600000);
    OnlineStatus *status = OnlineStatus::getInstance();
    QSignalSpy ready(status, &OnlineStatus::ready);
    return ready.wait(10000) && status->isOnline() == online;
}

const char *const kResultsPath = "/cm/registro/salvaAttStudente";

const QString kAgain = QStringLiteral("To see the report again, click the test on the page and choose Show.");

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
        // The classes after this one find the network as before.
        TestSupport::resetPublisher();
        QVERIFY(setOnline(true));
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
        QVERIFY(setOnline(true));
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
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(MessageBox::Kind::Information), 1, 40000);

        // Now the report can be shown again.
        answers.enqueue(MessageBox::Answer::pick(2));
        emit f.screen()->areaClicked(areaId);
        QCOMPARE(answers.requests().last().buttons, (QStringList{"Take", "Cancel", "Show"}));
        QVERIFY(view->page()->toHtml().contains(QStringLiteral("Risposte corrette")));
        view->close();
    }

    // Handed in, the result goes to the class server at once; the user is
    // told that the test was handed in and whether the server has it, the
    // test view closes, and a result the server did not take waits for the
    // next send.
    void handingInTellsWhereTheResultIs_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("serverStatus"); // 0: the server takes it
        QTest::addColumn<bool>("delivered");
        QTest::newRow("the server takes it") << true << 0 << true;
        QTest::newRow("the server refuses it") << true << 500 << false;
        QTest::newRow("offline") << false << 0 << false;
    }
    void handingInTellsWhereTheResultIs()
    {
        QFETCH(bool, online);
        QFETCH(int, serverStatus);
        QFETCH(bool, delivered);
        TestSupport::resetPublisher();
        QVERIFY(setOnline(online));
        if (serverStatus != 0) {
            SamplePublisher::Fault refused;
            refused.status = serverStatus;
            TestSupport::publisher().setFault(kResultsPath, refused);
        }
        QuizorasDbManager::getInstance()->sendAll(); // earlier results out of the way
        QTRY_VERIFY(!QuizorasDbManager::getInstance()->isBusy());
        const int sentBefore = storedTests(Sent::Yes);
        const int waitingBefore = storedTests(Sent::No);
        TestSupport::publisher().clearRequests();

        MessageBox::Recorder answers;
        SafeWebView *view = takeTheTest(answers);
        QVERIFY(view);
        answers.clear();
        view->page()->evaluateJavaScript(QStringLiteral("consegna();"));
        // The view waits for the send, untouchable.
        QVERIFY(!view->isEnabled());
        QCOMPARE(answers.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 40000);
        const MessageBox::Request told = answers.last();
        QCOMPARE(told.kind, MessageBox::Kind::Information);
        QCOMPARE(told.text, QStringLiteral("Test handed in"));
        QCOMPARE(told.informativeText,
                 (delivered ? QStringLiteral("Your answers have been sent to the class server.")
                            : QStringLiteral("Your answers are saved on this computer, but the class server could "
                                             "not be reached: they will be sent as soon as it can be."))
                     + QLatin1Char(' ') + kAgain);
        QVERIFY(!testView());
        QVERIFY(view->isEnabled());
        QCOMPARE(TestSupport::publisher().requestCount(kResultsPath), online ? waitingBefore + 1 : 0);
        QCOMPARE(storedTests(Sent::Yes), sentBefore + (delivered ? 1 : 0));
        QCOMPARE(storedTests(Sent::No), waitingBefore + (delivered ? 0 : 1));
        TestSupport::resetPublisher();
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
