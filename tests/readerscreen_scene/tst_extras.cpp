// The extras icons of the page scene.

#include "scenefixture.h"

#include "readerscreen/extraspageicon.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/testsupport.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QtTest>

using namespace SceneFixture;

// Adds extras icons to a ReaderView's page scene and checks which side they land on, where they
// sit, and when they are destroyed. Icons are kept per side and need a page image on that side, so
// the tests set the images first. No window is shown, because the checks use scene coordinates.
// Adding takes position 2 as the right side, while deleting takes it as both.
class TestSceneExtras : public QObject
{
    Q_OBJECT
private slots:
    void cornerPerSide_data();
    void cornerPerSide();
    void twoIconsOneDelete();
    void deleteBothSides();
    void noPageNoIcon();
};

void TestSceneExtras::cornerPerSide_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QPointF>("corner");
    // 1000 x 1400 pages at scale 0.6 in double-page mode.
    QTest::newRow("left") << 0 << true << QPointF(0.6 * (5 - 1000) + 1, 0.6 * (7 - 700) + 1);
    // 945 of 1000 pixels to the right gives x = 568. The icon, 24 units wide at this scale, then
    // ends at 592, inside the page edge at 600.
    QTest::newRow("right") << 1 << false << QPointF(0.6 * 945 + 1, 0.6 * (7 - 700) + 1);
    QTest::newRow("both is right") << 2 << false << QPointF(0.6 * 945 + 1, 0.6 * (7 - 700) + 1);
}

void TestSceneExtras::cornerPerSide()
{
    QFETCH(int, position);
    QFETCH(bool, left);
    QFETCH(QPointF, corner);
    ReaderView view;
    view.setLeftImage(solid(1000, 1400), 600);
    view.setRightImage(solid(1000, 1400), 600);
    view.addExtrasPageIcon(PagePosition(position));
    const QList<ExtrasPageIcon *> icons = view.getExtrasIcons(left ? PagePositionLeft : PagePositionRight);
    QCOMPARE(icons.size(), 1);
    QCOMPARE(view.getExtrasIcons(left ? PagePositionRight : PagePositionLeft).size(), 0);
    const QRectF g = icons.first()->geometry();
    // The corner fractions are single-precision floats.
    QVERIFY2(qAbs(g.x() - corner.x()) < 1e-3 && qAbs(g.y() - corner.y()) < 1e-3,
             qPrintable(QStringLiteral("%1 %2").arg(g.x()).arg(g.y())));
    QCOMPARE(g.size(), QSizeF(24, 24));
    QCOMPARE(icons.first()->zValue(), 300.0);
    QCOMPARE(icons.first()->scene(), view.scene());
}

void TestSceneExtras::twoIconsOneDelete()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.setRightImage(solid(100, 140), 100);
    view.addExtrasPageIcon(PagePositionLeft);
    view.addExtrasPageIcon(PagePositionLeft);
    view.addExtrasPageIcon(PagePositionRight);
    const QList<ExtrasPageIcon *> icons = view.getExtrasIcons(PagePositionLeft);
    QCOMPARE(icons.size(), 2);
    // A second icon neither replaces the first nor moves aside; both lie at the same place.
    QCOMPARE(icons.at(0)->geometry(), icons.at(1)->geometry());
    QPointer<ExtrasPageIcon> a = icons.at(0), b = icons.at(1);
    view.deleteExtrasPageIcons(PagePositionLeft);
    // The guarded pointers are null at once, so the icons are deleted within the call, and plain
    // pointers from getExtrasIcons dangle after it.
    QVERIFY(a.isNull() && b.isNull());
    QCOMPARE(view.getExtrasIcons(PagePositionRight).size(), 1);
    // A position outside the enum's values is ignored.
    view.deleteExtrasPageIcons(PagePosition(5));
    QCOMPARE(view.getExtrasIcons(PagePositionRight).size(), 1);
}

void TestSceneExtras::deleteBothSides()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.setRightImage(solid(100, 140), 100);
    view.addExtrasPageIcon(PagePositionLeft);
    view.addExtrasPageIcon(PagePositionRight);
    view.deleteExtrasPageIcons(PagePositionBoth);
    QVERIFY(view.getExtrasIcons(PagePositionLeft).isEmpty());
    QVERIFY(view.getExtrasIcons(PagePositionRight).isEmpty());
    // The two page images are what remains in the scene.
    QCOMPARE(view.scene()->items().size(), 2);
}

void TestSceneExtras::noPageNoIcon()
{
    ReaderView view;
    view.addExtrasPageIcon(PagePositionLeft);
    view.addExtrasPageIcon(PagePositionRight);
    QVERIFY(view.getExtrasIcons(PagePositionLeft).isEmpty());
    QVERIFY(view.getExtrasIcons(PagePositionRight).isEmpty());
}

APP_TEST_CLASS(TestSceneExtras)
#include "tst_extras.moc"
