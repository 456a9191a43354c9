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
// fonts: an accent stands over the middle of its letter, an accented letter
// stands where its plain letter would, and a fraction has its bar.
class TestArticleFonts : public QObject
{
    Q_OBJECT
private slots:
    void accentsAndFractionBar_data();
    void accentsAndFractionBar();
    void accentedLettersKeepTheirPlace_data() { accentsAndFractionBar_data(); }
    void accentedLettersKeepTheirPlace();
};

namespace {

const char kBody[] =
    "<p id=\"words\" style=\"font-size:64px;line-height:1.6\">perch<span class=\"probe\">\u00e9</span> "
    "<span class=\"probe\">\u00e8</span> <span class=\"probe\">\u00c0</span> <span class=\"probe\">\u00d9</span> "
    "<span class=\"probe\">\u00c9</span></p>"
    "<p id=\"formula\" style=\"font-size:48px\">"
    "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>p</mi><mo>=</mo>"
    "<mfrac><mi>F</mi><mi>S</mi></mfrac></math></p>";

// Each Italian accented letter beside its plain letter, in each style of
// the text: "cos\u00ec" must not read "cos \u00ec".
const char kPairs[] = "\u00e0a\u00e8e\u00e9e\u00eci\u00edi\u00f2o\u00f3o\u00f9u\u00fau";

QString pairsBody()
{
    QString body;
    const QString pairs = QString::fromUtf8(kPairs);
    for (const char *style : {"font-style:normal", "font-style:italic", "font-weight:bold"}) {
        body += QStringLiteral("<p style=\"font-size:64px;line-height:1.6;%1\">").arg(QLatin1String(style));
        for (const QChar c : pairs)
            body += QStringLiteral("<span class=\"probe\">%1</span> ").arg(c);
        body += QStringLiteral("</p>");
    }
    return body;
}

QString articlePage(const QString &body = QString::fromUtf8(kBody))
{
    QFile file(QStringLiteral(":/richtext/template.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString html = QString::fromUtf8(file.readAll());
    html.replace(QStringLiteral("%3$@"), QStringLiteral("Fisica"));
    html.replace(QStringLiteral("%4$@"), QStringLiteral("La pressione"));
    html.replace(QStringLiteral("%5$@"), QString());
    html.replace(QStringLiteral("%6$@"), body);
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

// Shows the page in the font (0 sans-serif, 1 serif, 2 easy reading) in a
// view of the height given, waits for the typesetting and for two pictures
// in a row that agree (web fonts arrive on their own), and returns the last.
QImage showInFont(RichtextMainWidget &widget, const QString &html, int font, int height = 700)
{
    widget.init();
    widget.resize(1000, height);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return QImage();
    SafeWebView *view = widget.webView();
    QSignalSpy loaded(view, &SafeWebView::loadFinished);
    widget.setHtml(html, QStringLiteral("file:///"));
    if (!TestSupport::waitUntil([&]() { return loaded.count() > 0; }, 30000))
        return QImage();
    if (font == 0)
        widget.setFontSansSerif();
    else if (font == 1)
        widget.setFontSerif();
    else
        widget.setFontEasyReading();
    auto js = [&](const QString &script) { return widget.runScript(script); };
    if (!TestSupport::waitUntil([&]() { return js("!!(window.MathJax && MathJax.Hub && MathJax.isReady)").toBool(); },
                                30000))
        return QImage();
    js("MathJax.Hub.Queue(function () { window.typesetDone = true; });");
    if (!TestSupport::waitUntil([&]() { return js("window.typesetDone === true").toBool(); }, 30000))
        return QImage();
    QImage shot = render(view);
    if (!TestSupport::waitUntil(
            [&]() {
                const QImage next = render(view);
                const bool same = next == shot;
                shot = next;
                return same;
            },
            10000))
        return QImage();
    return shot;
}

// The boxes of the page's probes, in document order.
QJsonArray probeBoxes(RichtextMainWidget &widget)
{
    return QJsonDocument::fromJson(
               widget
                   .runScript("JSON.stringify([].map.call(document.querySelectorAll('.probe'), function (e) {"
                              "  var r = e.getBoundingClientRect();"
                              "  return {text: e.textContent, left: r.left, top: r.top, width: r.width, height: "
                              "r.height}; }))")
                   .toString()
                   .toUtf8())
        .array();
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
    const QImage shot = showInFont(widget, html, font);
    QVERIFY(!shot.isNull());
    auto js = [&](const QString &script) { return widget.runScript(script); };
    TestSupport::saveForLooking(shot, QStringLiteral("article-fonts-%1").arg(QTest::currentDataTag()));

    // Each accent: its ink stands inside the letter's ink columns, and its
    // middle over the letter's middle.
    const QJsonArray probes = probeBoxes(widget);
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

// An accented letter takes its plain letter's place: its letter (the lowest
// run of ink rows) starts as far into its box as the plain letter's does,
// and its box is not much wider than the plain letter's, or than its accent
// where that is wider. A letter drawn off to the right of a wide box reads
// as a space before it ("cos \u00ec").
void TestArticleFonts::accentedLettersKeepTheirPlace()
{
    QFETCH(int, font);
    RichtextMainWidget widget;
    const QImage shot = showInFont(widget, articlePage(pairsBody()), font, 1400);
    QVERIFY(!shot.isNull());
    TestSupport::saveForLooking(shot, QStringLiteral("article-letters-%1").arg(QTest::currentDataTag()));

    struct Letter {
        QString text;
        double width = 0;
        int bodyLeft = 0;    // from the box's left edge
        int accentWidth = 0; // the ink above the letter, 0 for none
    };
    // The ink of a probe: its box, widened a little for the slant of the
    // italic, which the space beside it leaves free.
    auto measure = [&shot](const QJsonObject &probe, Letter *out) {
        const QRect letterBox = rectOf(probe);
        const QRect box = letterBox.adjusted(-6, 0, 6, 0).intersected(shot.rect());
        out->text = probe.value("text").toString();
        out->width = probe.value("width").toDouble();
        QList<QPair<int, int>> runs; // rows with ink, top down
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const auto cols = inkColumns(shot, box, y, y);
            if (cols.first > cols.second)
                continue;
            if (!runs.isEmpty() && runs.last().second == y - 1)
                runs.last().second = y;
            else
                runs.append({y, y});
        }
        if (runs.isEmpty())
            return false;
        const auto body = inkColumns(shot, box, runs.last().first, runs.last().second);
        out->bodyLeft = body.first - letterBox.left();
        if (runs.size() > 1) {
            const auto accent = inkColumns(shot, box, runs.first().first, runs.at(runs.size() - 2).second);
            out->accentWidth = accent.second - accent.first + 1;
        }
        return true;
    };

    const QJsonArray probes = probeBoxes(widget);
    const int perStyle = QString::fromUtf8(kPairs).size();
    QCOMPARE(probes.size(), 3 * perStyle);
    const QStringList styles{QStringLiteral("upright"), QStringLiteral("italic"), QStringLiteral("bold")};
    QStringList wrong;
    for (int i = 0; i + 1 < probes.size(); i += 2) {
        Letter accented, plain;
        QVERIFY(measure(probes.at(i).toObject(), &accented));
        QVERIFY(measure(probes.at(i + 1).toObject(), &plain));
        const double slack = 0.15 * plain.width + 2;
        const double widest = qMax(plain.width, double(accented.accentWidth));
        if (qAbs(accented.bodyLeft - plain.bodyLeft) > slack || accented.width > widest + 2 * slack)
            wrong << QStringLiteral("%1 %2: box %3 px, letter from %4 px; %5: box %6 px, letter from %7 px")
                         .arg(styles.at(i / perStyle), accented.text)
                         .arg(accented.width, 0, 'f', 1)
                         .arg(accented.bodyLeft)
                         .arg(plain.text)
                         .arg(plain.width, 0, 'f', 1)
                         .arg(plain.bodyLeft);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

APP_TEST_CLASS(TestArticleFonts)
#include "tst_articlefonts.moc"
