/*
 * Checks the zoom arithmetic on plain numbers, with the limits 20 and 600 passed in by the tests.
 * Steps move by 20 and stop at a limit, fits relate a page's size to the view's, and the scene
 * rectangle is widened to one side.
 */
#include "testsupport/testsupport.h"

#include "reader/zoomfit.h"

#include <cmath>

#include <QtTest>

// Zoom steps, the fit of the first page and the widened scene rectangle.
class TestZoomFit : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("expected");

        QTest::newRow("up at 600 stays") << true << 600 << 600;
        // A full step would give 610, so the result stops at the limit.
        QTest::newRow("up at 590") << true << 590 << 600;
        QTest::newRow("up from a fitted 137") << true << 137 << 157;
        // The start is not raised to 20 first: 1 + 20 gives 21. Downwards 35 - 20 would be 15, and
        // the lower limit makes it 20.
        QTest::newRow("up from below the limits") << true << 1 << 21;
        QTest::newRow("down at 20 stays") << false << 20 << 20;
        QTest::newRow("down at 30") << false << 30 << 20;
        QTest::newRow("down at 35") << false << 35 << 20;
        QTest::newRow("down from a fitted 137") << false << 137 << 117;
        QTest::newRow("down from below the limits") << false << 1 << 20;
    }
    void steps()
    {
        QFETCH(bool, up);
        QFETCH(int, zoom);
        QTEST(up ? ZoomFit::stepUp(zoom, 600) : ZoomFit::stepDown(zoom, 20), "expected");
    }

    void fit_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("heightFit");
        QTest::addColumn<int>("widthFit");
        QTest::addColumn<int>("zoom");

        // The fits come out a little below the plain ratios: 900 / 800 is 112.5 % and gives 110,
        // 1200 / 600 is 200 % and gives 196. In double mode two pages share the width, which
        // halves the width fit to 98.
        QTest::newRow("1200x900 single") << 600.0 << 800.0 << 0 << 1200 << 900 << 110 << 196 << 110;
        QTest::newRow("1200x900 double") << 600.0 << 800.0 << 1 << 1200 << 900 << 110 << 98 << 98;
        QTest::newRow("1200x700 double") << 600.0 << 800.0 << 1 << 1200 << 700 << 86 << 98 << 86;
        // Single mode follows the height even where the width fit is smaller: 86 is chosen over
        // 81. Double mode takes the smaller of the two, as the rows above show.
        QTest::newRow("500x700 single") << 600.0 << 800.0 << 0 << 500 << 700 << 86 << 81 << 86;
        QTest::newRow("1000x300 single") << 600.0 << 800.0 << 0 << 1000 << 300 << 36 << 163 << 36;
        // A size of zero, below zero or not a number has no usable ratio; the fits then are the
        // upper limit.
        QTest::newRow("page without a size") << 0.0 << 0.0 << 1 << 1200 << 900 << 600 << 600 << 600;
        QTest::newRow("tiny view") << 600.0 << 800.0 << 0 << 10 << 10 << 20 << 20 << 20;
        QTest::newRow("page of negative size") << -12.0 << -12.0 << 0 << 1200 << 900 << 600 << 600 << 600;
        QTest::newRow("size not a number") << double(NAN) << double(NAN) << 0 << 1200 << 900 << 600 << 600 << 600;
    }
    void fit()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, mode);
        QFETCH(int, viewWidth);
        QFETCH(int, viewHeight);
        const ZoomFit::Fits f = ZoomFit::fits(width, height, mode, viewWidth, viewHeight, 20, 600);
        QTEST(f.heightFit, "heightFit");
        QTEST(f.widthFit, "widthFit");
        QTEST(ZoomFit::fitZoom(width, height, mode, viewWidth, viewHeight, 20, 600), "zoom");
    }

    void sceneRect()
    {
        // The rectangle grows to the left by its own width: 100 - 600 = -500, and the width
        // doubles to 1200. The right edge stays at 700, and so do top and height.
        QCOMPARE(ZoomFit::extendedSceneRect(QRectF(100, -50, 600, 400)), QRectF(-500, -50, 1200, 400));
        QVERIFY(ZoomFit::extendedSceneRect(QRectF()).isNull());
    }
};

APP_TEST_CLASS(TestZoomFit)
#include "tst_zoomfit.moc"
