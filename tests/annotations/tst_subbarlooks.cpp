/*
 * Shows a draw sub-bar in a real window for one tool and one popup status, then judges its look
 * from pixels. One test grabs the whole bar once and cuts each visible button out of that picture;
 * the other loads the icon file of the chosen colour and works out where the label puts it. The
 * data slots carry the enums as plain ints, which showSubBar casts back. The bar has to be shown
 * before its buttons are collected, because hidden ones are left out.
 */
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include "annotations/readerdrawsubtoolpopupbar.h"
#include "annotations/whitebarbutton.h"

#include <QLabel>
#include <QPixmap>
#include <QtTest>

// How the draw sub-bars look: every icon, chosen or not, reads on its white
// button, and the chosen colour's ring is drawn whole inside its button.
class TestSubBarLooks : public QObject
{
    Q_OBJECT
private slots:
    void iconsStandOutFromTheirButtons_data();
    void iconsStandOutFromTheirButtons();
    void chosenColourRingIsWhole_data();
    void chosenColourRingIsWhole();
};

namespace {

QList<WhiteBarButton *> visibleButtons(QWidget &bar)
{
    QList<WhiteBarButton *> out;
    for (WhiteBarButton *b : bar.findChildren<WhiteBarButton *>())
        if (b->isVisible())
            out << b;
    return out;
}

// Returns nothing because a failing QVERIFY leaves the function with a plain return.
void showSubBar(ReaderDrawSubToolPopupBar &bar, int tool, int status)
{
    bar.setCurrentDrawTool(static_cast<DrawTool>(tool));
    bar.setPopupBarStatus(static_cast<DrawToolPopupBarStatus>(status));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
}

} // namespace

void TestSubBarLooks::iconsStandOutFromTheirButtons_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("status");
    QTest::newRow("line mode") << int(DrawToolLineMode) << int(MARKER);
    QTest::newRow("marker weights") << int(DrawToolLineWeight) << int(MARKER);
    QTest::newRow("pen weights") << int(DrawToolLineWeight) << int(PEN);
    QTest::newRow("marker colours") << int(DrawToolLineColor) << int(MARKER);
    QTest::newRow("pen colours") << int(DrawToolLineColor) << int(PEN);
}

void TestSubBarLooks::iconsStandOutFromTheirButtons()
{
    QFETCH(int, tool);
    QFETCH(int, status);
    ReaderDrawSubToolPopupBar bar(PagePositionLeft);
    showSubBar(bar, tool, status);
    const QImage shot = bar.grab().toImage();
    TestSupport::saveForLooking(shot, QStringLiteral("draw-subbar-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    const QList<WhiteBarButton *> buttons = visibleButtons(bar);
    // Guards the loop below, which would pass without checking a thing if the list were empty.
    QVERIFY(buttons.size() >= 2);
    for (WhiteBarButton *button : buttons) {
        const QImage picture = TestSupport::grabOf(shot, &bar, button);
        const QRgb ground = TestSupport::dominantColor(picture);
        QCOMPARE(QColor(ground), QColor(Qt::white));
        QVERIFY2(
            TestSupport::pixelsStandingOut(picture, ground) >= 25,
            qPrintable(QStringLiteral("%1 (%2) does not read on white").arg(button->getId(), button->shownIconPath())));
    }
}

void TestSubBarLooks::chosenColourRingIsWhole_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("marker") << int(MARKER);
    QTest::newRow("pen") << int(PEN);
}

void TestSubBarLooks::chosenColourRingIsWhole()
{
    QFETCH(int, status);
    ReaderDrawSubToolPopupBar bar(PagePositionLeft);
    showSubBar(bar, DrawToolLineColor, status);
    int chosen = 0;
    for (WhiteBarButton *button : visibleButtons(bar)) {
        // The chosen state is read from the icon's file name; there is no other sign of it here.
        if (!button->shownIconPath().endsWith(QLatin1String("-on.png")))
            continue;
        ++chosen;
        QLabel *label = button->label();
        const QPixmap pixmap(button->shownIconPath());
        QVERIFY(!pixmap.isNull());
        // The label centres the picture; every drawn pixel must fall inside it.
        const QRect drawn = TestSupport::opaqueBounds(pixmap.toImage());
        // The offset is negative when the picture is taller than the label. With a 40 px label and
        // a 48 px picture it is -4, so drawn rows 4..43 land on 0..39 and pass, while a first
        // drawn row of 3 gives -1 and fails. QRect::bottom() is the last row itself, hence the
        // strict comparison.
        const int top = (label->height() - pixmap.height()) / 2 + drawn.top();
        const int bottom = (label->height() - pixmap.height()) / 2 + drawn.bottom();
        QVERIFY2(
            top >= 0 && bottom < label->height(),
            qPrintable(QStringLiteral("ring rows %1..%2 in a %3 px label").arg(top).arg(bottom).arg(label->height())));
    }
    // Also proves that the checks in the loop ran.
    QCOMPARE(chosen, 1);
}

APP_TEST_CLASS(TestSubBarLooks)
#include "tst_subbarlooks.moc"
