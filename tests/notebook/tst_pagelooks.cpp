/*
 * Builds a whole notebook widget, waits for its page to load and then asks the page, through
 * scripts, how it draws text. The default size the page reports is compared with the computed one,
 * then a heading and a paragraph are set and read back. Sizes arrive as strings such as "24px" and
 * are cut and parsed here.
 */
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/loggingwebpage.h"
#include "foundation/safewebview.h"
#include "notebook/notebookmainwidget.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

// How the notebook page looks: text without a size of its own is drawn at
// the size the tool bar's size box shows for it.
class TestPageLooks : public QObject
{
    Q_OBJECT
private slots:
    void defaultTextSizeMatchesTheSizeBox()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("nbuser"));
        NotebookMainWidget w;
        // Made before the event loop runs, because a QSignalSpy records only the signals emitted
        // after it exists.
        QSignalSpy loaded(w.webView(), &SafeWebView::loadFinished);
        w.resize(900, 600);
        w.show();
        QVERIFY(loaded.wait(20000));
        LoggingWebPage *frame = w.webPage();
        // The size reported for unsized text, in points.
        const QString reported = QStringLiteral("18");
        QCOMPARE(frame->evaluateJavaScript(QStringLiteral("String(defaultFontSize).replace('pt', '')")).toString(),
                 reported);
        // The computed size is in px whatever unit the page was styled with. A script that fails
        // yields no "px" ending, so the check after it stops the test before anything is parsed.
        const QString px =
            frame
                ->evaluateJavaScript(QStringLiteral("(innerDoc.defaultView || window).getComputedStyle("
                                                    "innerDoc.querySelector('.ql-editor') || innerDoc.body).fontSize"))
                .toString();
        QVERIFY2(px.endsWith(QLatin1String("px")), qPrintable(px));
        // 18 pt is 24 px.
        QVERIFY2(qAbs(px.chopped(2).toDouble() - reported.toDouble() * 4 / 3) < 0.6, qPrintable(px));

        // A heading of a loaded page stays a heading: bold and larger than the text.
        frame->evaluateJavaScript(QStringLiteral(
            "setHTML('<h1>La cellula</h1><div>La cellula è l\\'unità fondamentale degli esseri viventi.</div>')"));
        // Both texts start with "La cellula", so the walker (4 selects text nodes) stops at the
        // first of them. Only a node holding exactly the heading's words counts: had heading and
        // paragraph been merged, the node would be longer and the answer 'missing'.
        const QString style =
            frame
                ->evaluateJavaScript(QStringLiteral(
                    "(function () {"
                    "  var walker = innerDoc.createTreeWalker(innerDoc.querySelector('.ql-editor'), 4, null, false);"
                    "  var n; while ((n = walker.nextNode()) && n.nodeValue.indexOf('La cellula') !== 0) {}"
                    "  if (!n || n.nodeValue !== 'La cellula') return 'missing';"
                    "  var s = (innerDoc.defaultView || window).getComputedStyle(n.parentNode);"
                    "  return s.fontSize + '|' + s.fontWeight;"
                    "})()"))
                .toString();
        const QStringList parts = style.split(QLatin1Char('|'));
        // 'missing' holds no '|' and splits into one part, so the test ends here before at(1) is
        // read.
        QCOMPARE(parts.size(), 2);
        // With text at 24 px the heading must exceed 28 px.
        QVERIFY2(parts.at(0).chopped(2).toDouble() > px.chopped(2).toDouble() + 4, qPrintable(style));
        QVERIFY2(parts.at(1) == QLatin1String("bold") || parts.at(1).toInt() >= 700, qPrintable(style));
        QVERIFY2(frame->evaluateJavaScript(QStringLiteral("getHTML()")).toString().contains(QStringLiteral("unità")),
                 "the text after the heading is kept");
    }
};

APP_TEST_CLASS(TestPageLooks)
#include "tst_pagelooks.moc"
