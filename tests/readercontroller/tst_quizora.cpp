// Digital tests of the sample book: the choice, the test page in the test
// web view and the stored result of a finished test.
#include "readerfixture.h"

#include "extras/quizorasdbmanager.h"
#include "foundation/messagebox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

class TestReaderQuizora : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    QVariantMap test;
    ReaderController *c() const { return f.controller; }
    QWebView *testView() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *view = qobject_cast<QWebView *>(w); view && view->isVisible())
                return view;
        }
        return nullptr;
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
        if (QWebView *view = testView())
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
        QWebView *view = testView();
        QVERIFY(view);
        QVERIFY(view->url().isEmpty() || view->url().scheme() == QLatin1String("file"));
        QSignalSpy loaded(view->page(), &QWebPage::loadFinished);
        QVERIFY(loaded.wait(10000));
        QVERIFY(loaded.at(0).at(0).toBool());
        // The user hands the test in: the page announces its end.
        view->page()->mainFrame()->evaluateJavaScript(QStringLiteral("consegna();"));
        const QString report = QuizorasDbManager::getInstance()->getLastReport(pageId, areaId);
        QVERIFY2(report.contains(QStringLiteral("Risposte corrette")), qPrintable(report));

        // A second announcement without an open test stores nothing more.
        TestSupport::LogRecorder log;
        view->page()->mainFrame()->evaluateJavaScript(QStringLiteral("consegna();"));
        QVERIFY(log.contains(QStringLiteral("Test end without an open test ignored")));

        // Now the report can be shown again.
        answers.enqueue(MessageBox::Answer::pick(2));
        emit f.screen()->areaClicked(areaId);
        QCOMPARE(answers.requests().last().buttons, (QStringList{"Take", "Cancel", "Show"}));
        QVERIFY(view->page()->mainFrame()->toHtml().contains(QStringLiteral("Risposte corrette")));
        view->close();
    }
};

APP_TEST_CLASS(TestReaderQuizora)
#include "tst_quizora.moc"
