/*
 * Shows a real article tool bar in a known state and judges what a reader would see: one test asks
 * whether the icon buttons read against the bar, the other measures the zoom and font texts
 * against the room their widgets leave for text. Both start from showBar, and the second then
 * applies the zoom and font of its data row.
 */
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include "articles/richtexttoolbar.h"
#include "foundation/textfit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// How the article tool bar looks: every icon reads against the bar, and the
// zoom and font texts fit their fixed-width fields.
class TestArticleLooks : public QObject
{
    Q_OBJECT
private slots:
    void iconsStandOutFromTheBar();
    void textsFitTheirFields_data();
    void textsFitTheirFields();
};

namespace {

void showBar(RichtextToolBar &bar)
{
    bar.resize(1000, 44);
    bar.setEasyReading();
    bar.setNormalcase();
    bar.setZoomValue(100);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
}

} // namespace

void TestArticleLooks::iconsStandOutFromTheBar()
{
    RichtextToolBar bar;
    showBar(bar);
    int iconButtons = 0;
    const QStringList unreadable =
        TestSupport::unreadableIconButtons(&bar, QStringLiteral("article-toolbar"), false, &iconButtons);
    QVERIFY2(
        unreadable.isEmpty(),
        qPrintable(QStringLiteral("icons of the buttons at x %1 do not read on the bar").arg(unreadable.join(", "))));
    // The list of unreadable buttons is also empty when no button was looked at, so this count
    // proves that the check had something to judge.
    QCOMPARE(iconButtons, 2); // zoom down and zoom up
}

void TestArticleLooks::textsFitTheirFields_data()
{
    // The font number is the index expected in the combo box below: 0 for Sans-serif, 1 for Serif,
    // 2 for Easy-Reading.
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("font");
    QTest::newRow("100 % Easy-Reading") << 100 << 2;
    QTest::newRow("600 % Sans-serif") << 600 << 0;
    QTest::newRow("20 % Serif") << 20 << 1;
}

void TestArticleLooks::textsFitTheirFields()
{
    QFETCH(int, zoom);
    QFETCH(int, font);
    RichtextToolBar bar;
    showBar(bar);
    bar.setZoomValue(zoom);
    // Font 2 needs no call, because showBar has already chosen Easy-Reading.
    if (font == 0)
        bar.setSansSerif();
    else if (font == 1)
        bar.setSerif();
    // Lets events queued by the setters run before the widths are measured.
    QApplication::processEvents();

    auto *field = bar.findChild<QLineEdit *>();
    QVERIFY(field);
    QCOMPARE(field->text(), QString::number(zoom) + QLatin1Char('%'));
    QVERIFY(field->width() <= 50);
    QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) <= TextFit::textWidth(field),
             qPrintable(QStringLiteral("%1 is %2 px in a %3 px field")
                            .arg(field->text())
                            .arg(field->fontMetrics().horizontalAdvance(field->text()))
                            .arg(TextFit::textWidth(field))));

    auto *combo = bar.findChild<QComboBox *>();
    QVERIFY(combo);
    QVERIFY(combo->width() <= 100);
    QCOMPARE(combo->currentIndex(), font);
    QCOMPARE(combo->toolTip(), combo->currentText());
    QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->currentText()) <= TextFit::textWidth(combo),
             qPrintable(combo->currentText()));
}

APP_TEST_CLASS(TestArticleLooks)
#include "tst_articlelooks.moc"
