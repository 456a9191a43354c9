/*
 * Shows the real tool bar in a window and checks its look: icons by their contrast with the bar,
 * texts by measuring them against the room in their fields. showBar() gives each test the same
 * starting state, and the text test then sets its own zoom and font.
 */
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include "epub/epubtoolbar.h"
#include "foundation/textfit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// How the EPUB tool bar looks: every icon reads against the bar, checked or
// not, and the zoom and font texts fit their fixed-width fields.
class TestEPubLooks : public QObject
{
    Q_OBJECT
private slots:
    void iconsStandOutFromTheBar();
    void textsFitTheirFields_data();
    void textsFitTheirFields();
};

namespace {

// The window has to be exposed before anything is measured. A failing QVERIFY here leaves only
// this helper, and the calling test goes on.
void showBar(EPubToolBar &bar)
{
    bar.resize(1000, 40);
    bar.setZoom(100);
    bar.setFontType(EasyReadingFont);
    bar.setFontCase(NormalCase);
    bar.setFontMode(DayMode);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
}

} // namespace

void TestEPubLooks::iconsStandOutFromTheBar()
{
    EPubToolBar bar;
    showBar(bar);
    int iconButtons = 0;
    const QStringList unreadable =
        TestSupport::unreadableIconButtons(&bar, QStringLiteral("epub-toolbar"), true, &iconButtons);
    QVERIFY2(
        unreadable.isEmpty(),
        qPrintable(QStringLiteral("icons of the buttons at x %1 do not read on the bar").arg(unreadable.join(", "))));
    // An empty list of unreadable icons would also come from a bar where no icon was found; the
    // count rules that out.
    QCOMPARE(iconButtons, 6); // back, index, zoom down, zoom up, day, night
}

// The rows vary the length of the zoom text from three characters, "20%", to five, "1000%".
void TestEPubLooks::textsFitTheirFields_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("font");
    QTest::newRow("100 % Easy-Reading") << 100 << int(EasyReadingFont);
    QTest::newRow("1000 % Sans-serif") << 1000 << int(SansSerifFont);
    QTest::newRow("20 % Normal") << 20 << int(DefaultFont);
}

void TestEPubLooks::textsFitTheirFields()
{
    QFETCH(int, zoom);
    QFETCH(int, font);
    EPubToolBar bar;
    showBar(bar);
    bar.setZoom(zoom);
    bar.setFontType(font);
    // Lets pending layout and update events run before widths are read.
    QApplication::processEvents();

    auto *field = bar.findChild<QLineEdit *>();
    QVERIFY(field);
    QCOMPARE(field->text(), QString::number(zoom) + QLatin1Char('%'));
    QVERIFY(field->width() <= 50);
    // The width limit above and this check work together: the text must fit without the field
    // growing past 50 pixels.
    QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) <= TextFit::textWidth(field),
             qPrintable(field->text()));

    auto *combo = bar.findChild<QComboBox *>();
    QVERIFY(combo);
    QVERIFY(combo->width() <= 100);
    QCOMPARE(combo->toolTip(), combo->currentText());
    QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->currentText()) <= TextFit::textWidth(combo),
             qPrintable(combo->currentText()));
}

APP_TEST_CLASS(TestEPubLooks)
#include "tst_looks.moc"
