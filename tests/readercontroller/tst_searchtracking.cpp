// Word search, the analytics relays and the renderer hand-over.
#include "readerfixture.h"

#include "readerscreen/searchlistpopup.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>

// Emits the tool bar's and screen's signals by hand and checks what the controller makes of them:
// a delayed word search, tracking signals with the issue's details added, and page images from the
// current renderer. One fixture serves the whole class, so the display mode, page and search list
// left by one test are still there for the next. Tests that depend on such state set it themselves
// first.
class TestReaderSearchTracking : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        f.openIssue();
    }
    void cleanupTestCase() { f.stop(); }

    void onlyTheLastPatternOfABurstIsSearched()
    {
        // The word comes from the issue itself and the expected count from the same searchTerms()
        // call, so the test is not tied to particular words of the sample book.
        const QList<QVariantMap> any = issue()->searchTerms(QStringLiteral("%a%"));
        QVERIFY(!any.isEmpty());
        const QString word = any.at(0).value("word").toString();
        const QString pattern = QLatin1Char('%') + word + QLatin1Char('%');
        const int expected = issue()->searchTerms(pattern).size();
        QSignalSpy searches(c(), &ReaderController::trackSearch);
        SearchListPopup *list = f.screen()->getSearchListPopup();
        QVERIFY(list);
        QVERIFY(list->isHidden());

        // The two patterns follow without a pause. The first is meant to match nothing, so a list
        // with the expected rows shows that the second one was searched.
        emit f.toolBar()->searchNewWord(QStringLiteral("%zzzzzz%"));
        emit f.toolBar()->searchNewWord(pattern);
        // Nothing before the pause.
        QTest::qWait(100);
        QVERIFY(list->isHidden());
        QVERIFY(TestSupport::waitUntil([&] { return list->isVisible(); }, 3000));
        QCOMPARE(list->rows().size(), expected);
        // Showing the matches does not count as a tracked search.
        QCOMPARE(searches.count(), 0);

        // A pattern without a match gives an empty list.
        emit f.toolBar()->searchNewWord(QStringLiteral("%qqqqxqqqq%"));
        // The list still holds the rows of the previous search, at least one, so its becoming
        // empty shows that the new search has run.
        QVERIFY(TestSupport::waitUntil([&] { return list->rows().isEmpty(); }, 3000));
    }

    // The book's words are read from the first letter typed into the search
    // field, not as the book opens.
    void typingASearchReadsTheWords()
    {
        // Opening the issue again starts from an unread index, whatever the searches before did.
        // The 300 ms pause would let a read begun by the opening show itself.
        f.openIssue();
        QTest::qWait(300);
        QVERIFY(!issue()->termIndexReady());
        QLineEdit *field = nullptr;
        for (QLineEdit *edit : f.toolBar()->findChildren<QLineEdit *>()) {
            // The field is recognised only by its minimum width of 200, so changing that width in
            // the tool bar makes this lookup fail.
            if (edit->minimumWidth() == 200)
                field = edit;
        }
        QVERIFY(field);
        // Key events make the field emit textEdited, which setText() would not do.
        QTest::keyClicks(field, QStringLiteral("a"));
        QVERIFY(TestSupport::waitUntil([&] { return issue()->termIndexReady(); }, 10000));
    }

    void relaysCarryTheIssueLabel()
    {
        // The counts are read straight after each emit, without an event loop, so the relays have
        // to be direct calls.
        QSignalSpy index(c(), &ReaderController::trackIssueIndex_sig);
        QSignalSpy media(c(), &ReaderController::trackMultimedia_sig);
        QSignalSpy tools(c(), &ReaderController::trackViewerTool_sig);
        const QString label = issue()->getIssueLabel();
        emit f.screen()->trackIssueIndex();
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.at(0).at(0).toString(), label);
        emit f.screen()->videoStartToTracker(QStringLiteral("video"), QStringLiteral("Il ciclo dell'acqua"));
        QCOMPARE(media.count(), 1);
        QCOMPARE(media.at(0).at(1).toString(), QStringLiteral("video"));
        QCOMPARE(media.at(0).at(2).toString(), QStringLiteral("Il ciclo dell'acqua"));
        emit f.screen()->trackViewerTool(QStringLiteral("testo_overlay"));
        QCOMPARE(tools.count(), 1);
        QCOMPARE(tools.at(0).at(1).toString(), QStringLiteral("testo_overlay"));
    }

    void aSecondRendererReplacesTheFirst()
    {
        PageRenderer spare;
        c()->setPageRenderer(&spare);
        // The fixture's renderer must be back before the test ends, because spare is a local
        // object and is destroyed on return.
        c()->setPageRenderer(f.renderer);
        QCOMPARE(c()->getPageRenderer(), f.renderer);
        // Completions of the dropped renderer no longer reach the reader.
        emit f.toolBar()->displayModeChanged(DisplayModeSingle);
        emit f.screen()->pageSelectedByPreview(4);
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, 4));
        // The counts below are exact, so no real rendering may still be under way when the spy
        // starts.
        QVERIFY(f.waitForRendererQuiet());
        QSignalSpy images(f.screen(), &ReaderMainWidget::setLeftImage);
        // Both renderers send the same id and number, so only the sender can explain 0 images here
        // and 1 below.
        emit spare.renderComplete(QStringLiteral("rc-4-100"), 100);
        QCoreApplication::processEvents();
        QCOMPARE(images.count(), 0);
        // One connection to the kept renderer: one image per completion.
        emit f.renderer->renderComplete(QStringLiteral("rc-4-100"), 100);
        QCoreApplication::processEvents();
        QCOMPARE(images.count(), 1);
        QVERIFY(f.showsRenderedImage(PagePositionLeft, 4));
    }

    void setCurrentPageRedrawsNothing()
    {
        emit f.toolBar()->displayModeChanged(DisplayModeDouble);
        emit f.screen()->pageSelectedByPreview(6);
        // Kept as a pointer: a redraw that put a new item in the view would fail the last
        // comparison, even if it looked the same.
        PageGraphicsPixmap *shown = f.view()->getLeftPage();
        c()->setCurrentPage(8);
        // With two pages shown, current page 8 is on the left and 9 on the right, so the position
        // has moved although the view still holds the old item.
        QCOMPARE(c()->pageIdAtPosition(PagePositionRight), issue()->getPageIdByPosition(9));
        QCOMPARE(f.view()->getLeftPage(), shown);
    }
};

APP_TEST_CLASS(TestReaderSearchTracking)
#include "tst_searchtracking.moc"
