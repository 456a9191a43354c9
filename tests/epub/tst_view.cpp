/*
 * Drives the book view with real page loads and reads the outcome back by running scripts in the
 * page shown. One view and one book serve the tests of the view itself; before each test a
 * three-chapter book is installed, loaded and shown again, which resets the reading settings.
 * Navigation is asynchronous, so a test triggers it, waits until the total of finished loads
 * reaches the expected number, and only then looks at the page. The last test runs the same book
 * through the surrounding reader.
 */
#include "epubfixture.h"

#include "epub/epub.h"
#include "epub/epubdownloadmanager.h"
#include "epub/epubindexparser.h"
#include "epub/epublateralbar.h"
#include "epub/epubreader.h"
#include "epub/epubtoolbar.h"
#include "epub/epubview.h"
#include "foundation/filemanager.h"
#include "foundation/safewebview.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
// Limit in milliseconds for page loads and for layout or scrolling that settles later.
const int kWait = 20000;
}

// Receives the addresses handed to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by name, so it must stay a slot taking one QUrl.
    void handle(const QUrl &url) { urls << url; }
};

class TestView : public QObject
{
    Q_OBJECT

    EpubFixture &env = EpubFixture::shared();
    EPub *book = nullptr;
    EPubView *view = nullptr;
    // Counts finished loads since the last openBook(). The book's first page is load 1, so the
    // first navigation in a test waits for 2.
    QSignalSpy *loads = nullptr;

    // Answers for whatever page is loaded at that moment; after a navigation, call waitLoad()
    // first or the old page replies.
    QVariant js(const QString &script) { return view->webView()->page()->evaluateJavaScript(script); }
    QString loadedFile() const { return view->webView()->url().fileName(); }
    // Takes the running total and not the number of new loads. More loads than asked for also
    // pass, so tests that must rule out an extra load compare the count themselves. The web view
    // must be visible by then as well.
    bool waitLoad(int count)
    {
        QElapsedTimer t;
        t.start();
        while (loads->count() < count && t.elapsed() < kWait)
            QTest::qWait(20);
        return loads->count() >= count && view->webView()->isVisible();
    }
    // True when the element with that id begins on the screen shown.
    bool onScreen(const QString &id)
    {
        // Screens lie side by side, so only the left edge counts: in a window 1000 wide, 0 to 999
        // is on screen and 1000 already belongs to the next one. The id is pasted between single
        // quotes, so the caller has to escape quotes and backslashes for JavaScript.
        return js(QStringLiteral("(function(){var r=document.getElementById(%1).getBoundingClientRect();"
                                 "return r.left >= 0 && r.left < document.documentElement.clientWidth;})()")
                      .arg("'" + id + "'"))
            .toBool();
    }
    // Calls the slot by its name and runs it before returning; a misspelt name or a wrong argument
    // type fails the check.
    void invoke(const char *slot, QGenericArgument a = QGenericArgument())
    {
        QVERIFY(QMetaObject::invokeMethod(view, slot, Qt::DirectConnection, a));
    }

    void openBook(const BookSpec &spec)
    {
        env.installBook("v1", spec, "EPUB3");
        EPubDownloadManager::createPageTwins("v1");
        book->load("v1");
        // Must come before show(): the load of this book then counts as 1, whatever an earlier
        // test left in the spy.
        loads->clear();
        view->show(book);
        QVERIFY(waitLoad(1));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.isValid());
        env.reset();
        book = new EPub;
        view = new EPubView;
        view->resize(1100, 700);
        // Qualified because the view's own show(), which takes a book, hides the one from QWidget.
        // The window has to be visible, as waitLoad() checks for it.
        view->QWidget::show();
        loads = new QSignalSpy(view->webView(), &SafeWebView::loadFinished);
    }

    // Runs in reverse order of creation: the spy watches the view's web view, and the view has
    // been handed the book.
    void cleanupTestCase()
    {
        delete loads;
        delete view;
        delete book;
    }

    // Clearing the log before the book opens leaves in it only the script calls made for this
    // opening.
    void init()
    {
        view->clearScriptLog();
        openBook(BookSpec::standard(3));
    }

    void firstPageOpensInDefaults()
    {
        QCOMPARE(loadedFile(), QString("ch01.html"));
        QCOMPARE(js("document.body.id").toString(), QString("richText"));
        // The settings are sent to the page on load even when they are the defaults, as the page
        // itself starts without them.
        const QStringList log = view->scriptLog();
        for (const QString &call : QStringList{"setTextSize", "setDefaultFont", "removeCase", "removeNightFont"})
            QVERIFY2(log.contains(call), qPrintable(call));
        QCOMPARE(view->zoom(), 100);
        QCOMPARE(view->fontType(), DefaultFont);
        QVERIFY(js("isFirstPage()").toBool());
        // A landscape page area shows two columns per screen.
        QVERIFY(js("document.documentElement.style.columnWidth || document.documentElement.style.webkitColumnWidth")
                    .toString()
                    .startsWith(QString::number(view->webView()->width() / 2 - 100)));
    }

    void pageTurns()
    {
        // Next on the last screen opens the next page at its first screen.
        js("goToLastPage()");
        QVERIFY(js("isLastPage()").toBool());
        view->nextBar()->changeButton()->click();
        QVERIFY(waitLoad(2));
        QCOMPARE(loadedFile(), QString("ch02.html"));
        // Positions count from 0, so 1 is the second chapter.
        QCOMPARE(book->getCurrentPosition(), 1);
        QVERIFY(js("isFirstPage()").toBool());

        // Previous on the first screen opens the previous page at its end.
        view->previousBar()->changeButton()->click();
        QVERIFY(waitLoad(3));
        QCOMPARE(loadedFile(), QString("ch01.html"));
        QCOMPARE(book->getCurrentPosition(), 0);
        // The jump to the end may still be running when the load is reported finished, hence the
        // repeated check.
        QTRY_VERIFY_WITH_TIMEOUT(js("isLastPage()").toBool(), kWait);
        // In a chapter of a single screen, first and last would be the same and this would fail,
        // so the sample chapters must be longer than one screen.
        QVERIFY(!js("isFirstPage()").toBool());

        // Previous on the first screen of the first page loads nothing.
        js("document.body.scrollLeft = 0; currentScrollPosition = 0;");
        // Emptied so that the last entry read below belongs to this click. The wait after the
        // click gives an unwanted load time to show up in the count.
        view->clearScriptLog();
        view->previousBar()->changeButton()->click();
        QTest::qWait(100);
        QCOMPARE(loads->count(), 3);
        QCOMPARE(view->scriptLog().last(), QString("idForElementAtCurrentOffset"));

        // Inside a page the view only asks for one screen more.
        view->nextBar()->changeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!js("isFirstPage()").toBool(), kWait);
        QCOMPARE(loads->count(), 3);
    }

    void linkToAnchorInAnotherPage()
    {
        const QUrl link = QUrl::fromLocalFile(book->getFilesDir() + "ch02.xhtml");
        QUrl withFragment = link;
        withFragment.setFragment("c2p9");
        // The link names the .xhtml file, yet the page that loads is its .html counterpart at the
        // same position in the book.
        invoke("urlClicked_slot", Q_ARG(QUrl, withFragment));
        QVERIFY(waitLoad(2));
        QCOMPARE(loadedFile(), QString("ch02.html"));
        QCOMPARE(book->getCurrentPosition(), 1);
        QVERIFY(onScreen("c2p9"));
        // Rules out a plain opening of the chapter: the anchor has to lie beyond the first screen
        // for the test to mean anything.
        QVERIFY(!js("isFirstPage()").toBool());

        // Without a fragment the page opens at its first screen.
        invoke("urlClicked_slot", Q_ARG(QUrl, QUrl::fromLocalFile(book->getFilesDir() + "ch03.html")));
        QVERIFY(waitLoad(3));
        QCOMPARE(loadedFile(), QString("ch03.html"));
        QVERIFY(js("isFirstPage()").toBool());

        // A local file that is no page of the book is ignored.
        invoke("urlClicked_slot", Q_ARG(QUrl, QUrl::fromLocalFile("/etc/passwd")));
        QTest::qWait(100);
        QCOMPARE(loads->count(), 3);
        QCOMPARE(book->getCurrentPosition(), 2);
    }

    void externalLink()
    {
        UrlCatcher catcher;
        // Takes the address in place of the desktop, so no browser opens during the test.
        QDesktopServices::setUrlHandler("https", &catcher, "handle");
        invoke("urlClicked_slot", Q_ARG(QUrl, QUrl("https://example.org/page")));
        // Unset before the comparisons, because a failing one leaves the function at once and
        // would keep a handler registered for a catcher that no longer exists.
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl("https://example.org/page")});
        QTest::qWait(50);
        QCOMPARE(loads->count(), 1);
        QCOMPARE(loadedFile(), QString("ch01.html"));
    }

    void tableOfContents()
    {
        view->toolBar()->indexButton()->click();
        QVERIFY(view->indexPanel()->isVisible());
        QCOMPARE(view->indexPanel()->geometry().width(), 650);
        // The entry is relative to the book's files and carries a fragment, so it is split into
        // the page to load and the element to show. The panel closes and its button is released at
        // once, before the page has loaded.
        invoke("indexSelection_slot", Q_ARG(QString, QString("ch03.xhtml#c3p11")));
        QVERIFY(!view->indexPanel()->isVisible());
        QVERIFY(!view->toolBar()->indexButton()->isChecked());
        QVERIFY(waitLoad(2));
        QCOMPARE(loadedFile(), QString("ch03.html"));
        QVERIFY(onScreen("c3p11"));

        // An href already inside the files folder is ignored.
        invoke("indexSelection_slot", Q_ARG(QString, book->getFilesDir() + "ch01.xhtml"));
        QTest::qWait(100);
        QCOMPARE(loads->count(), 2);
    }

    void oddFragmentReachesThePage()
    {
        BookSpec spec = BookSpec::standard(3);
        spec.chapters[2].body += "<p id=\"it's\\x\">odd id</p>";
        // Opens a book for the second time in this test; the counter starts again, so the
        // navigation below is once more load 2.
        openBook(spec);
        QUrl url = QUrl::fromLocalFile(book->getFilesDir() + "ch03.html");
        url.setFragment("it's\\x");
        invoke("urlClicked_slot", Q_ARG(QUrl, url));
        QVERIFY(waitLoad(2));
        QCOMPARE(js("currentParagraphID").toString(), QString("it's\\x"));
        // The C++ literal stands for it\'s\\x, which JavaScript reads as it's\x, the id put into
        // the chapter.
        QVERIFY(onScreen("it\\'s\\\\x"));
    }

    void readingSettings()
    {
        view->clearScriptLog();
        // The zoom is 100 already, so the page is not asked to lay itself out again. The step up
        // then adds 20.
        view->toolBar()->setZoom(100);
        QVERIFY(!view->scriptLog().contains("setTextSize"));
        view->toolBar()->zoomUp_slot();
        QCOMPARE(js("document.body.style.fontSize").toString(), QString("120%"));
        QCOMPARE(view->zoom(), 120);

        view->toolBar()->nightButton()->click();
        view->toolBar()->nightButton()->click();
        // The second click finds night mode already set and must not reach the page.
        QCOMPARE(view->scriptLog().count("setNightFont"), 1);
        QVERIFY(js("document.body.classList.contains('night')").toBool());
        QCOMPARE(view->palette().color(QPalette::Window), QColor(Qt::black));
        view->toolBar()->dayButton()->click();
        QCOMPARE(view->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!js("document.body.classList.contains('night')").toBool());

        view->toolBar()->fontList()->setCurrentIndex(SerifFont);
        QVERIFY(js("document.body.getElementsByTagName('p')[0].classList.contains('serif')").toBool());
        view->toolBar()->upperCaseButton()->click();
        QVERIFY(js("document.body.classList.contains('uppercase')").toBool());

        // The next load gets the settings again; a new book resets them.
        invoke("urlClicked_slot", Q_ARG(QUrl, QUrl::fromLocalFile(book->getFilesDir() + "ch02.html")));
        QVERIFY(waitLoad(2));
        QCOMPARE(js("document.body.style.fontSize").toString(), QString("120%"));
        QVERIFY(js("document.body.classList.contains('uppercase')").toBool());
        // Showing even the same book counts as a new one. The view's own values return to the
        // defaults at once; the page follows when its load is done.
        view->show(book);
        QCOMPARE(view->zoom(), 100);
        QCOMPARE(view->fontCase(), NormalCase);
        QCOMPARE(view->fontType(), DefaultFont);
        QVERIFY(waitLoad(3));
        QCOMPARE(js("document.body.style.fontSize").toString(), QString("100%"));
    }

    void paragraphKeptAcrossZoom()
    {
        // Starts from the end of the chapter, where larger text pushes the paragraph to another
        // screen; the view has to scroll after it.
        js("goToLastPage()");
        js("idForElementAtCurrentOffset()");
        const QString id = js("currentParagraphID").toString();
        QVERIFY(!id.isEmpty());
        view->toolBar()->zoomUp_slot();
        QVERIFY(onScreen(id));
    }

    void resizeKeepsParagraph()
    {
        js("goToLastPage()");
        js("idForElementAtCurrentOffset()");
        const QString id = js("currentParagraphID").toString();
        QVERIFY(!id.isEmpty());
        view->resize(600, 900); // portrait: one column per screen
        // The web view gets its new shape only when the layout has run, so the checks wait for
        // portrait and, further down, for landscape.
        QTRY_COMPARE_WITH_TIMEOUT(view->webView()->width() < view->webView()->height(), true, kWait);
        QVERIFY(onScreen(id));
        QVERIFY((js("document.documentElement.style.columnWidth || document.documentElement.style.webkitColumnWidth")
                     .toString()
                     .startsWith(QString::number(view->webView()->width() - 100))));
        // The panel's right edge stops where the next bar begins. With a bar 40 wide, x is 600 -
        // 650 - 40 = -90 and the right edge is at 560, so a narrow window cuts the panel off on
        // the left.
        QCOMPARE(view->indexPanel()->geometry(),
                 QRect(600 - 650 - view->nextBar()->width(), view->toolBar()->height(), 650,
                       900 - view->toolBar()->height()));
        view->resize(1100, 700);
        QTRY_COMPARE_WITH_TIMEOUT(view->webView()->width() > view->webView()->height(), true, kWait);
        QVERIFY(onScreen(id));
    }

    void turnThenZoomStaysOnTheNewScreen()
    {
        QVERIFY(js("isFirstPage()").toBool());
        view->nextBar()->changeButton()->click();
        // Read straight after the click, while the page may still be scrolling: the paragraph must
        // be recorded for the target screen and not for the one being left. One turn moves by
        // exactly one client width.
        const QString id = js("currentParagraphID").toString();
        QVERIFY(!id.isEmpty());
        const int width = js("document.documentElement.clientWidth").toInt();
        QTRY_COMPARE_WITH_TIMEOUT(js("document.body.scrollLeft").toInt(), width, kWait);
        QVERIFY(onScreen(id));
        // The paragraph recorded at the turn is the first of the screen
        // turned to, so a re-layout keeps the reader there.
        view->toolBar()->zoomUp_slot();
        QVERIFY(onScreen(id));
        QVERIFY(!js("isFirstPage()").toBool());
    }

    void reader()
    {
        EPubReader reader;
        QSignalSpy back(&reader, &EPubReader::dashboardClicked);
        QWidget window;
        reader.setMainWindow(&window);
        QCOMPARE(window.windowTitle(), QString("EPub"));
        reader.loadEPub("v1");
        QCOMPARE(reader.getBook()->getPagesCount(), 3);
        // Attached after loadEPub() and still sees the first load, since that finishes later in
        // the event loop. The book itself was installed by init().
        QSignalSpy readerLoads(reader.getView()->webView(), &SafeWebView::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(readerLoads.count(), 1, kWait);
        QCOMPARE(reader.getView()->webView()->url().fileName(), QString("ch01.html"));
        emit reader.getView()->toolBar()->dashboardClicked_sig();
        QCOMPARE(back.count(), 1);
    }
};

APP_TEST_CLASS(TestView)

#include "tst_view.moc"
