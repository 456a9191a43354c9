/*
 * Drives GraphicsButton and GraphicsSlider with hand-made scene mouse events and checks the state,
 * images and signals that follow. Input goes from click() through sendMouse() straight to the
 * QGraphicsScene, which finds the item under the point, so no view is needed. The item that takes
 * a press grabs the mouse, and later moves and the release reach it even outside its bounds.
 * Slider positions are pixels, counted from 0 to its width less one.
 */
#include "tst_readerscreen.h"

#include "testsupport/testsupport.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>

#include "readerscreen/graphicsbutton.h"

// One flat colour, so a single pixel is enough to tell which of a button's images is showing.
static QPixmap filled(const QColor &c)
{
    QPixmap pm(24, 24);
    pm.fill(c);
    return pm;
}

static void sendMouse(QGraphicsScene &scene, QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setButton(button);
    event.setButtons(buttons);
    event.setButtonDownScenePos(button, scenePos);
    QApplication::sendEvent(&scene, &event);
}

// Without a releasePos the release falls where the press did: click(scene, (5, 5)) releases at (5,
// 5). Only a negative x marks the default, so a release to the left of x = 0 can't be asked for.
static void click(QGraphicsScene &scene, const QPointF &pos, Qt::MouseButton b = Qt::LeftButton,
                  const QPointF &releasePos = QPointF(-1, -1))
{
    sendMouse(scene, QEvent::GraphicsSceneMousePress, pos, b, b);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, releasePos.x() < 0 ? pos : releasePos, b, Qt::NoButton);
}

void TestSceneButtons::checkableToggles()
{
    GraphicsButton b(filled(Qt::red));
    b.setCheckable(true, filled(Qt::blue));
    QSignalSpy toggled(&b, &GraphicsButton::toggled);
    QGraphicsScene scene;
    scene.addItem(&b);
    b.setGeometry(0, 0, 24, 24);
    click(scene, QPointF(5, 5));
    QVERIFY(b.isChecked());
    QCOMPARE(b.currentPixmap().toImage().pixelColor(1, 1), QColor(Qt::blue));
    click(scene, QPointF(5, 5));
    QVERIFY(!b.isChecked());
    QCOMPARE(b.currentPixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    QCOMPARE(toggled.at(1).at(0).toBool(), false);
    // The scene is destroyed before b and deletes the items it still holds, and b lives on the
    // stack, so it has to be taken out first.
    scene.removeItem(&b);
}

void TestSceneButtons::nonCheckableKeepsImage()
{
    GraphicsButton b(filled(Qt::red));
    b.setCheckedPixmap(filled(Qt::blue));
    // While the button isn't checkable this must change neither isChecked() nor the image. The
    // last check expects true with no second setChecked(), once setCheckable(true) has been
    // called.
    b.setChecked();
    QVERIFY(!b.isChecked());
    QCOMPARE(b.currentPixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
    b.setCheckable(false, filled(Qt::green));
    b.setCheckable(true);
    // setCheckable(true) with no image replaces the checked image by a null one.
    QVERIFY(b.isChecked());
}

void TestSceneButtons::radioIds()
{
    QGraphicsScene scene;
    QList<GraphicsButton *> buttons;
    for (int i = 0; i < 3; ++i) {
        auto *b = new GraphicsButton(filled(Qt::red));
        b->setCheckable(true, filled(Qt::blue));
        b->setId(i == 2 ? QString() : QString::number(i));
        b->setGeometry(30 * i, 0, 24, 24);
        scene.addItem(b);
        buttons << b;
    }
    // Each button also listens to itself. A checkable button alone turns off on a second click, as
    // in checkableToggles(); here its own id comes back to it and it must stay checked.
    for (GraphicsButton *from : buttons)
        for (GraphicsButton *to : buttons)
            QObject::connect(from, &GraphicsButton::sendButtonId, to, &GraphicsButton::checkButtonId);
    click(scene, QPointF(35, 5));
    QCOMPARE(buttons[0]->isChecked(), false);
    QCOMPARE(buttons[1]->isChecked(), true);
    QCOMPARE(buttons[2]->isChecked(), false);
    click(scene, QPointF(35, 5)); // clicking the checked one keeps it checked
    QCOMPARE(buttons[1]->isChecked(), true);
    QCOMPARE(buttons[0]->isChecked(), false);
    buttons[0]->checkButtonId(QString());
    QCOMPARE(buttons[0]->isChecked(), false);
    // An empty id matches like any other: this button has none, so the empty string checks it,
    // while button "0" ignored the same call.
    buttons[2]->checkButtonId(QString());
    QCOMPARE(buttons[2]->isChecked(), true);
}

void TestSceneButtons::sceneClicks()
{
    QGraphicsScene scene;
    auto *b = new GraphicsButton(filled(Qt::red));
    b->setGeometry(0, 0, 24, 24);
    scene.addItem(b);
    QSignalSpy clicked(b, &GraphicsButton::clicked);
    QSignalSpy ids(b, &GraphicsButton::sendButtonId);
    click(scene, QPointF(5, 5), Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    // Released far outside the 24-pixel button, the left click still counts once, and the empty id
    // is sent although none was set.
    click(scene, QPointF(5, 5), Qt::LeftButton, QPointF(300, 300));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(ids.count(), 1);
    QCOMPARE(ids.at(0).at(0).toString(), QString());
}

void TestSceneButtons::sliderFromPlayer()
{
    GraphicsSlider s;
    QCOMPARE(s.getPosition(), qint64(-1));
    QCOMPARE(s.minimumHeight(), 35.0);
    // The minimum height wins over the 10 asked for, and a width of 201 gives positions 0 to 200.
    s.resize(201, 10);
    QCOMPARE(s.size().height(), 35.0);
    QCOMPARE(s.getMaximum(), qint64(200));
    QSignalSpy changed(&s, &GraphicsSlider::valueChange);
    s.setValue(500); // no duration yet
    QCOMPARE(s.getPosition(), qint64(-1));
    s.setVideoDuration(0);
    s.setValue(500);
    QCOMPARE(s.getPosition(), qint64(-1));
    // With a duration known, time maps onto pixels: 1000 of 1000 lands on 200. Without one, or
    // with 0, there is nothing to divide by and the position stays -1.
    s.setVideoDuration(1000);
    s.setValue(0);
    QCOMPARE(s.getPosition(), qint64(0));
    s.setValue(1000);
    QCOMPARE(s.getPosition(), qint64(200));
    // Values set by code are not announced; a listener that seeks on valueChange would otherwise
    // react to plain progress.
    QCOMPARE(changed.count(), 0);
    GraphicsSlider one;
    one.resize(1, 35);
    QCOMPARE(one.getMaximum(), qint64(0));
}

void TestSceneButtons::sliderMouse()
{
    QGraphicsScene scene;
    auto *s = new GraphicsSlider;
    s->setGeometry(0, 0, 101, 35);
    scene.addItem(s);
    QSignalSpy changed(s, &GraphicsSlider::valueChange);
    // The fraction is dropped, 40.7 giving 40, and the right button works too. The moves below are
    // held to the ends, 500 giving 100 and -50 giving 0.
    sendMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(40.7, 10), Qt::RightButton, Qt::RightButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toLongLong(), 40LL);
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(500, 10), Qt::NoButton, Qt::RightButton);
    QCOMPARE(changed.last().at(0).toLongLong(), 100LL);
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(-50, 10), Qt::NoButton, Qt::RightButton);
    QCOMPARE(changed.last().at(0).toLongLong(), 0LL);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(-50, 10), Qt::RightButton, Qt::NoButton);
}

APP_TEST_CLASS(TestSceneButtons)
