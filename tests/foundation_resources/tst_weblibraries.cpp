// The third-party web libraries of the resource tree: each staged file holds
// the version its name says (or the release the README names in its place),
// and every page that loads them runs its own scripts without an error.
#include "testsupport/testsupport.h"
#include "webpageload.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>

namespace {

// Both constants hold paths in Qt's resource form, starting with ":/" and ending with a slash, so
// a file name can be appended directly. QFile opens them as they stand; a page needs "qrc" put in
// front to get a URL.
const QString kRichtextScripts = QStringLiteral(":/richtext/richtext/retroversion/scripts/");
const QString kEpubScripts = QStringLiteral(":/epub/epub/Assets/scripts/");

// Returns an empty array when the file can't be opened, the same as for an empty file. Callers
// therefore check for emptiness, or for text in the loaded page, before they trust the result.
QByteArray readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// A page that keeps every console message (uncaught script errors arrive
// there too) and every alert, and never opens a dialog.
class WatchedPage : public QWebPage
{
public:
    // Holds console messages and also any confirm or prompt request, so the closing
    // messages.isEmpty() check of a test fails on all three. Alerts are kept apart because the
    // EPUB page uses one as its normal ready signal.
    QStringList messages;
    QStringList alerts;

    QString report() const { return messages.join(QLatin1Char('\n')); }

protected:
    void javaScriptAlert(QWebFrame *, const QString &msg) override { alerts << msg; }
    // Answers as if the user had cancelled, and records the question so that an unexpected dialog
    // fails the test instead of blocking it.
    bool javaScriptConfirm(QWebFrame *, const QString &msg) override
    {
        messages << QStringLiteral("confirm: ") + msg;
        return false;
    }
    // Cancels like the confirm handler. With false returned, the result string is left untouched.
    bool javaScriptPrompt(QWebFrame *, const QString &msg, const QString &, QString *) override
    {
        messages << QStringLiteral("prompt: ") + msg;
        return false;
    }
    // An entry reads source:line: message, so a failed check that prints report() shows which
    // script broke and where.
    void javaScriptConsoleMessage(const QString &message, int line, const QString &source) override
    {
        messages << QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(message);
    }
};

bool load(WatchedPage &page, const QString &html, const QUrl &base) { return WebPageLoad::loadHtml(page, html, base); }

// The value of the script's last expression comes back as a QVariant. An undefined value turns
// into false, 0 or an empty string in the conversions the tests use, so a poll on something not
// yet set simply keeps waiting.
QVariant js(WatchedPage &page, const QString &script) { return page.mainFrame()->evaluateJavaScript(script); }

} // namespace

// Each test function builds its own WatchedPage, so messages and script state never carry over
// from one test or data row to the next. Only the temporary directory is shared.
class TestWebLibraries : public QObject
{
    Q_OBJECT

private slots:
    void scriptErrorsAreSeen();
    void stagedFileHoldsItsVersion_data();
    void stagedFileHoldsItsVersion();
    void jQueryFileReportsItsVersion_data();
    void jQueryFileReportsItsVersion();

    void articlePage();
    void epubPage();
    void notebookPage();
    void informationPages_data();
    void informationPages();

private:
    // The closing slash makes the directory itself the base. With it, "pic.png" resolves to a file
    // inside the directory; without it, the last path segment would be replaced and the name would
    // land in the parent.
    QUrl baseUrl() const { return QUrl::fromLocalFile(m_dir.path() + QLatin1Char('/')); }

    // Serves only as the location of the base URL: no test writes a file into it. It lives as long
    // as the test object and is removed with it.
    QTemporaryDir m_dir;
};

// The pages below count as clean only if the watch sees an error at all.
void TestWebLibraries::scriptErrorsAreSeen()
{
    WatchedPage page;
    QVERIFY(load(page,
                 QStringLiteral("<html><body><script>window.before = 1; missingFunction();</script></body></html>"),
                 baseUrl()));
    // The value 1 proves that the script ran up to the faulty call, so the one message counted
    // next comes from that call and not from a script that never started.
    QCOMPARE(js(page, "window.before").toInt(), 1);
    QCOMPARE(page.messages.size(), 1);
    QVERIFY2(page.messages.first().contains(QLatin1String("missingFunction")), qPrintable(page.report()));
}

// The banner or package description of each staged file names the release
// it is. Where the name says a version that no registry holds, the file is
// the release that the README lists in its place.
void TestWebLibraries::stagedFileHoldsItsVersion_data()
{
    // The column names must match the QFETCH names in the test function. Most banners end in a
    // space, quote or line feed so that a longer number can't match: "v2.1.1 " is not found in
    // "v2.1.10 ".
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("banner");
    QTest::newRow("article jQuery 2.1.1") << kRichtextScripts + "jquery-2.1.1.min.js"
                                          << "jQuery v2.1.1 ";
    QTest::newRow("article jQuery 1.10.2 (1.11.0)") << kRichtextScripts + "jquery-1.10.2.min.js"
                                                    << "jQuery v1.11.0 ";
    QTest::newRow("article jQuery 1.7.2 min") << kRichtextScripts + "jquery-1.7.2.min.js"
                                              << "jQuery JavaScript Library v1.7.2\n";
    QTest::newRow("article jQuery 1.7.2") << kRichtextScripts + "jquery-1.7.2.js"
                                          << "jQuery JavaScript Library v1.7.2\n";
    QTest::newRow("EPUB jQuery 1.7.2") << kEpubScripts + "jquery-1.7.2.min.js"
                                       << "jQuery JavaScript Library v1.7.2\n";
    QTest::newRow("article Colorbox") << kRichtextScripts + "colorbox/jquery.colorbox-min.js"
                                      << "Colorbox v1.5.10 ";
    QTest::newRow("EPUB Colorbox") << kEpubScripts + "colorbox/jquery.colorbox-min.js"
                                   << "Colorbox v1.5.10 ";
    QTest::newRow("article Colorbox description") << kRichtextScripts + "colorbox/colorbox.jquery.json"
                                                  << "\"version\": \"1.5.10\"";
    QTest::newRow("EPUB Colorbox description") << kEpubScripts + "colorbox/colorbox.jquery.json"
                                               << "\"version\": \"1.5.10\"";
    QTest::newRow("rangy") << kRichtextScripts + "rangy/rangy-core.js"
                           << "version: \"1.3.2\"";
    QTest::newRow("Quill") << ":/notebook/notebook/quill.js"
                           << "{\"version\":\"0.19.14\"}";
    // Stops after "2.7." on purpose: any patch release of that series passes, as in the check on
    // the article page.
    QTest::newRow("MathJax") << kRichtextScripts + "mathjax/MathJax.js"
                             << "MathJax.version=\"2.7.";
}

void TestWebLibraries::stagedFileHoldsItsVersion()
{
    QFETCH(QString, file);
    QFETCH(QString, banner);
    const QByteArray text = readResource(file);
    // Tells a missing or empty resource apart from one that holds the wrong release.
    QVERIFY2(!text.isEmpty(), qPrintable(file));
    // The search covers the whole file, while the failure text shows just its first 160 bytes, so
    // the banner looked for may lie beyond what is printed.
    QVERIFY2(text.contains(banner.toUtf8()), qPrintable(file + ": " + QString::fromUtf8(text.left(160))));
}

// Each jQuery file, loaded alone, is the jQuery it says.
void TestWebLibraries::jQueryFileReportsItsVersion_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("version");
    QTest::newRow("jquery-2.1.1.min.js") << kRichtextScripts + "jquery-2.1.1.min.js"
                                         << "2.1.1";
    // The expected value follows the file's content, not its name, in step with the banner row for
    // the same file.
    QTest::newRow("jquery-1.10.2.min.js") << kRichtextScripts + "jquery-1.10.2.min.js"
                                          << "1.11.0";
    QTest::newRow("jquery-1.7.2.min.js") << kRichtextScripts + "jquery-1.7.2.min.js"
                                         << "1.7.2";
    QTest::newRow("jquery-1.7.2.js") << kRichtextScripts + "jquery-1.7.2.js"
                                     << "1.7.2";
    QTest::newRow("EPUB jquery-1.7.2.min.js") << kEpubScripts + "jquery-1.7.2.min.js"
                                              << "1.7.2";
}

void TestWebLibraries::jQueryFileReportsItsVersion()
{
    QFETCH(QString, file);
    QFETCH(QString, version);
    WatchedPage page;
    // The row's path already starts with a colon, so "qrc%1" becomes, for example,
    // "qrc:/richtext/richtext/retroversion/scripts/jquery-1.7.2.js".
    const QString html = QStringLiteral("<html><head><script type=\"text/javascript\" src=\"qrc%1\"></script></head>"
                                        "<body><p id=\"p\">x</p></body></html>")
                             .arg(file);
    QVERIFY(load(page, html, baseUrl()));
    // If the script did not load, the expression gives an empty string, and the comparison fails
    // showing both values instead of throwing inside the page.
    QCOMPARE(js(page, "window.jQuery ? jQuery.fn.jquery : ''").toString(), version);
    QCOMPARE(js(page, "jQuery('#p').text()").toString(), QStringLiteral("x"));
    QVERIFY2(page.messages.isEmpty(), qPrintable(page.report()));
}

// The article page: jQuery 2.1.1, its plug-ins, rangy and MathJax, with
// the page's start-up (rangy, footnotes, pictures) and a typeset formula.
void TestWebLibraries::articlePage()
{
    QString html = QString::fromUtf8(readResource(QStringLiteral(":/richtext/template.html")));
    QVERIFY(!html.isEmpty());
    // Each piece of this body feeds a later check: the sup with its note gives one footnote
    // anchor, the MathML gives one typeset formula, and the image box gives something for Colorbox
    // to open.
    const QString body =
        QStringLiteral("<p>Text<sup href=\"#fn1\">1</sup> and "
                       "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>=</mo><mn>2</mn></math>.</p>"
                       "<p id=\"fn1\">The note.</p><div class=\"imageBox\"><img id=\"pic\" src=\"pic.png\"></div>");
    // The placeholders are plain text to QString::replace, not QString::arg markers. Each call
    // scans the whole page, including text inserted before it, so sample text must not contain a
    // placeholder that is replaced later.
    html.replace(QStringLiteral("%3$@"), QStringLiteral("Issue"));
    html.replace(QStringLiteral("%4$@"), QStringLiteral("Title"));
    html.replace(QStringLiteral("%5$@"), QStringLiteral("Teaser"));
    html.replace(QStringLiteral("%6$@"), body);
    html.replace(QStringLiteral("%7$@"), QStringLiteral("Author"));

    WatchedPage page;
    // No view is attached to give the page a size, so one is set before loading to let layout and
    // visibility checks work with real dimensions.
    page.setViewportSize(QSize(800, 600));
    QVERIFY(load(page, html, baseUrl()));
    // The window.MathJax guard lets the poll give false until the library exists, rather than
    // raise an error that would spoil the message check at the end.
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "!!(window.MathJax && MathJax.isReady === true)").toBool(), 60000);
    // MathJax runs queued callbacks in order, so this flag turns true only after the work queued
    // before it. Counting formulas without this wait could come too early.
    js(page, "window.typesetDone = false; MathJax.Hub.Queue(function () { window.typesetDone = true; });");
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "window.typesetDone").toBool(), 60000);

    QCOMPARE(js(page, "jQuery.fn.jquery").toString(), QStringLiteral("2.1.1"));
    QVERIFY(js(page, "MathJax.version").toString().startsWith(QLatin1String("2.7.")));
    QCOMPARE(js(page, "rangy.version").toString(), QStringLiteral("1.3.2"));
    QVERIFY(js(page, "rangy.initialized === true").toBool());
    QVERIFY(js(page, "typeof jQuery.colorbox === 'function' && typeof jQuery.fn.tipTip === 'function'").toBool());
    QCOMPARE(js(page, "MathJax.Hub.getAllJax().length").toInt(), 1);
    QCOMPARE(js(page, "document.querySelectorAll('a.footnoteAnchor').length").toInt(), 1);
    // The click goes to the image's parent, the imageBox element, not to the image. The box opens
    // over time, hence the polling check that follows.
    js(page, "jQuery('#pic').parent().trigger('click');");
    QTRY_VERIFY(js(page, "jQuery('#colorbox').is(':visible')").toBool());
    // Comes last so that it covers start-up, typesetting and the click together.
    QVERIFY2(page.messages.isEmpty(), qPrintable(page.report()));
}

// The EPUB page: jQuery 1.7.2 with TipTip and Colorbox, up to the page's
// own "documentIsReady" report.
void TestWebLibraries::epubPage()
{
    QString html = QString::fromUtf8(readResource(QStringLiteral(":/epub/epub/Assets/WKEPubTemplate.html")));
    QVERIFY(!html.isEmpty());
    // This value has no closing slash, unlike the one for the notebook page; the template's own
    // text has to supply the separator.
    html.replace(QStringLiteral("%2$@"), QStringLiteral("qrc:/epub/epub"));
    // The chapter goes in as a complete XHTML document with its XML declaration, not as a bare
    // body fragment.
    html.replace(
        QStringLiteral("%3$@"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                       "<head><title>c1</title></head><body><h1>Chapter</h1><p>Some text.</p>"
                       "<p id=\"note3\">A note.</p></body></html>"));
    WatchedPage page;
    page.setViewportSize(QSize(800, 600));
    QVERIFY(load(page, html, baseUrl()));
    // The page announces readiness through an alert, which WatchedPage stores. The calls into page
    // functions below must wait for it.
    QTRY_VERIFY(page.alerts.contains(QStringLiteral("documentIsReady")));
    QCOMPARE(js(page, "jQuery.fn.jquery").toString(), QStringLiteral("1.7.2"));
    QVERIFY(js(page, "typeof jQuery.colorbox === 'function' && typeof jQuery.fn.tipTip === 'function'").toBool());
    QVERIFY(js(page, "isFirstPage()").toBool());
    // The night setting is checked through the body's class. The font call has no check of its own
    // beyond raising no script message.
    js(page, "setFont('EasyReading'); setNightFont();");
    QVERIFY(js(page, "document.body.classList.contains('night')").toBool());
    QVERIFY2(page.messages.isEmpty(), qPrintable(page.report()));
}

// The notebook page: the editor library with the page's additions and the
// page script.
void TestWebLibraries::notebookPage()
{
    QString html = QString::fromUtf8(readResource(QStringLiteral(":/notebook/notebook/template.html")));
    QVERIFY(!html.isEmpty());
    html.replace(QStringLiteral("file:///%%QUILL_BASE_PATH%%"), QStringLiteral("qrc:/notebook/notebook/"));
    WatchedPage page;
    QVERIFY(load(page, html, baseUrl()));
    // Waits for the page script's globals, since the calls below use both the editor object and
    // the page's HTML functions.
    QTRY_VERIFY(js(page, "typeof editor === 'object' && typeof getHTML === 'function'").toBool());
    QCOMPARE(js(page, "Quill.version").toString(), QStringLiteral("0.19.14"));
    // The range runs from index 1 up to but not including 2, so in "x2" only the "2" is raised and
    // the HTML should gain a sup element.
    js(page, "setHTML('<div>x2</div>'); editor.formatText(1, 2, 'superscript', true);");
    QVERIFY(js(page, "getHTML()").toString().contains(QLatin1String("<sup>")));
    QVERIFY2(page.messages.isEmpty(), qPrintable(page.report()));
}

// The information pages load without a script error, and any script they
// name is one of the resource tree.
void TestWebLibraries::informationPages_data()
{
    QTest::addColumn<QString>("path");
    // Rows come from the folders' contents, so a new HTML page placed directly in either one is
    // tested without a change here. The count makes an empty listing fail instead of passing with
    // nothing tested.
    int count = 0;
    for (const QString &folder :
         {QStringLiteral(":/toolsInfoHtml/toolsInfoHtml"), QStringLiteral(":/dashboardInfoHtml/dashboardInfoHtml")}) {
        for (QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files); it.hasNext();) {
            const QString path = it.next();
            QTest::newRow(qPrintable(path)) << path;
            ++count;
        }
    }
    QVERIFY(count > 0);
}

void TestWebLibraries::informationPages()
{
    QFETCH(QString, path);
    WatchedPage page;
    // The page's own qrc address is the base here, not the temporary directory, so relative script
    // names resolve beside the page in the resource tree.
    QVERIFY(load(page, QString::fromUtf8(readResource(path)), QUrl(QStringLiteral("qrc") + path)));
    // Also catches a resource that could not be read, since an empty page has no text.
    QVERIFY(!js(page, "document.body ? document.body.textContent : ''").toString().trimmed().isEmpty());
    // document.scripts is a collection without a map method, so the array's is borrowed. The src
    // property gives the resolved address, or an empty string for an inline script.
    const QStringList scripts =
        js(page, "Array.prototype.map.call(document.scripts, function (s) { return s.src; })").toStringList();
    for (const QString &src : scripts) {
        // Inline scripts are skipped. For the others, "qrc:/a/b.js" has the path "/a/b.js", which
        // becomes ":/a/b.js" for the lookup. The host of a web address is dropped the same way, so
        // it passes only if the tree holds a file at that path.
        if (!src.isEmpty())
            QVERIFY2(QFile::exists(QUrl(src).path().prepend(QLatin1Char(':'))), qPrintable(src));
    }
    QVERIFY2(page.messages.isEmpty(), qPrintable(page.report()));
}

APP_TEST_CLASS(TestWebLibraries)

#include "tst_weblibraries.moc"
