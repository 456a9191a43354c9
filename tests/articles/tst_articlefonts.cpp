#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"
#include "testsupport/webengine.h"

#include "articles/richtextmainwidget.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

// How the article page draws Italian accents and formulas in each of its
// fonts: an accent stands over the middle of its letter, and a fraction has
// its bar.
class TestArticleFonts : public QObject
{
    Q_OBJECT
private slots:
    void accentsAndFractionBar_data();
    void accentsAndFractionBar();
};

namespace {

const char kBody[] =
    "<p id=\"words\" style=\"font-size:64px;line-height:1.6\">perch<span class=\"probe\">\u00e9</span> "
    "<span class=\"probe\">\u00e8</span> <span class=\"probe\">\u00c0</span> <span class=\"probe\">\u00d9</span> "
    "<span class=\"probe\">\u00c9</span></p>"
    "<p id=\"formula\" style=\"font-size:48px\">"
    "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>p</mi><mo>=</mo>"
    "<mfrac><mi>F</mi><mi>S</mi></mfrac></math></p>";

QString articlePage()
{
    QFile file(QStringLiteral(":/richtext/template.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString html = QString::fromUtf8(file.readAll());
    html.replace(QStringLiteral("%3$@"), QStringLiteral("Fisica"));
    html.replace(QStringLiteral("%4$@"), QStringLiteral("La pressione"));
    html.replace(QStringLiteral("%5$@"), QString());
    html.replace(QStringLiteral("%6$@"), QString::fromUtf8(kBody));
    html.replace(QStringLiteral("%7$@"), QString());
    return html;
}

QImage render(SafeWebView *view)
{
    QWebPage *page = TestWeb::page(view->page());
    QImage image(page->viewportSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page->mainFrame()->render(&painter);
    return image;
}

bool inked(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 110; }

// Ink columns [left, right] of rows [top, bottom] inside box; left > right
// when there is none.
QPair<int, int> inkColumns(const QImage &image, const QRect &box, int top, int bottom)
{
    int left = box.right() + 1, right = box.left() - 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (inked(image, x, y)) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    return {left, right};
}

QRect rectOf(const QJsonObject &o)
{
    return QRect(qRound(o.value("left").toDouble()), qRound(o.value("top").toDouble()),
                 qRound(o.value("width").toDouble()), qRound(o.value("height").toDouble()));
}

} // namespace

void TestArticleFonts::accentsAndFractionBar_data()
{
    QTest::addColumn<int>("font");
    QTest::newRow("sans-serif") << 0;
    QTest::newRow("serif") << 1;
    QTest::newRow("easy-reading") << 2;
}

void TestArticleFonts::accentsAndFractionBar()
{
    QFETCH(int, font);
    const QString html = articlePage();
    QVERIFY(!html.isEmpty());

    RichtextMainWidget widget;
    widget.init();
    widget.resize(1000, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    SafeWebView *view = widget.webView();
    QSignalSpy loaded(view, &SafeWebView::loadFinished);
    widget.setHtml(html, QStringLiteral("file:///"));
    QVERIFY(TestSupport::waitUntil([&]() { return loaded.count() > 0; }, 30000));
    if (font == 0)
        widget.setFontSansSerif();
    else if (font == 1)
        widget.setFontSerif();
    else
        widget.setFontEasyReading();

    // Typesetting runs after the load; then the page is drawn until two
    // pictures in a row agree (web fonts arrive on their own).
    auto js = [&](const QString &script) { return widget.runScript(script); };
    QVERIFY(TestSupport::waitUntil(
        [&]() { return js("!!(window.MathJax && MathJax.Hub && MathJax.isReady)").toBool(); }, 30000));
    js("MathJax.Hub.Queue(function () { window.typesetDone = true; });");
    QVERIFY(TestSupport::waitUntil([&]() { return js("window.typesetDone === true").toBool(); }, 30000));
    QImage shot = render(view);
    QVERIFY(TestSupport::waitUntil(
        [&]() {
            const QImage next = render(view);
            const bool same = next == shot;
            shot = next;
            return same;
        },
        10000));
    TestSupport::saveForLooking(shot, QStringLiteral("article-fonts-%1").arg(QTest::currentDataTag()));

    // Each accent: its ink stands inside the letter's ink columns, and its
    // middle over the letter's middle.
    const QJsonArray probes =
        QJsonDocument::fromJson(
            js("JSON.stringify([].map.call(document.querySelectorAll('.probe'), function (e) {"
               "  var r = e.getBoundingClientRect();"
               "  return {text: e.textContent, left: r.left, top: r.top, width: r.width, height: r.height}; }))")
                .toString()
                .toUtf8())
            .array();
    QCOMPARE(probes.size(), 5);
    for (const QJsonValue &value : probes) {
        const QJsonObject probe = value.toObject();
        const QString letter = probe.value("text").toString();
        // The letter's box, with room above for the accent of a capital.
        const QRect letterBox = rectOf(probe);
        const QRect box = letterBox.adjusted(0, -letterBox.height() * 3 / 10, 0, 0).intersected(shot.rect());
        QVERIFY2(!box.isEmpty(), qPrintable(letter));
        // Rows with ink, top down: the accent, a gap, the letter.
        int accentTop = -1, accentBottom = -1, bodyTop = -1, bodyBottom = -1;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const auto cols = inkColumns(shot, box, y, y);
            const bool ink = cols.first <= cols.second;
            if (ink && accentTop < 0)
                accentTop = y;
            else if (ink && accentBottom >= 0 && bodyTop < 0)
                bodyTop = y;
            if (!ink && accentTop >= 0 && accentBottom < 0)
                accentBottom = y - 1;
            if (ink && bodyTop >= 0)
                bodyBottom = y;
        }
        QVERIFY2(accentTop >= 0 && bodyTop > accentBottom && bodyBottom >= bodyTop,
                 qPrintable(letter + QStringLiteral(": no accent apart from its letter")));
        const auto accent = inkColumns(shot, box, accentTop, accentBottom);
        const auto body = inkColumns(shot, box, bodyTop, bodyBottom);
        const int bodyWidth = body.second - body.first + 1;
        const int accentWidth = accent.second - accent.first + 1;
        const double offset = ((accent.first + accent.second) - (body.first + body.second)) / 2.0;
        const QString where = QStringLiteral("%1: accent x %2-%3, letter x %4-%5")
                                  .arg(letter)
                                  .arg(accent.first)
                                  .arg(accent.second)
                                  .arg(body.first)
                                  .arg(body.second);
        QVERIFY2(accentWidth <= bodyWidth && accent.first >= body.first - 1 && accent.second <= body.second + 1,
                 qPrintable(where));
        QVERIFY2(qAbs(offset) <= 0.12 * bodyWidth + 1, qPrintable(where));
    }

    // The fraction: one row of ink across the fraction's whole width.
    const QJsonObject frac =
        QJsonDocument::fromJson(
            js("(function () { var f = document.querySelector('#formula .mfrac > span');"
               "  var m = document.querySelector('#formula .MathJax');"
               "  var r = f.getBoundingClientRect(), s = m.getBoundingClientRect();"
               "  return JSON.stringify({left: r.left, top: s.top, width: r.width, height: s.height}); })()")
                .toString()
                .toUtf8())
            .object();
    const QRect fracBox = rectOf(frac).intersected(shot.rect());
    QVERIFY(fracBox.width() > 10);
    int longestRun = 0;
    for (int y = fracBox.top(); y <= fracBox.bottom(); ++y) {
        int run = 0;
        for (int x = fracBox.left(); x <= fracBox.right(); ++x) {
            run = inked(shot, x, y) ? run + 1 : 0;
            longestRun = qMax(longestRun, run);
        }
    }
    QVERIFY2(longestRun >= 0.85 * fracBox.width(),
             qPrintable(
                 QStringLiteral("longest ink run %1 px across a %2 px fraction").arg(longestRun).arg(fracBox.width())));
}

APP_TEST_CLASS(TestArticleFonts)
#include "tst_articlefonts.moc"
