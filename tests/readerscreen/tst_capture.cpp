/*
 * Exercises the return button and the widgets of the screen capture flow by sending them synthetic
 * input and comparing geometry, colours and emitted signals with exact values. Each test builds
 * its own widgets, so no state passes from one to the next. Signals are observed through spies or
 * lambdas connected before the input is sent, since earlier emissions would not be counted. A
 * failed check returns from its test at once, so later steps can rely on the earlier ones.
 */
#include "tst_readerscreen.h"

#include "testsupport/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRubberBand>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/blackbarbutton.h"
#include "readerscreen/readerpagelinkreturnbutton.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/rubberband.h"
#include "readerscreen/screencapturepopup.h"

void TestCapture::returnButton()
{
    QWidget screen;
    auto *layout = new QVBoxLayout(&screen);
    // Owned by screen, which becomes its parent through the layout, so it is not deleted here.
    auto *button = new ReaderPageLinkReturnButton;
    layout->addWidget(button);
    screen.resize(600, 400);
    screen.show();
    // The layout has 600 x 400 to give, yet the button keeps its own size.
    QCOMPARE(button->size(), QSize(48, 29));
    QCOMPARE(button->getReturnPage(), -1);
    QCOMPARE(button->palette().color(QPalette::Window), QColor("#414042"));
    // Sent directly, the enter and leave events do not depend on where the real cursor is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    QCOMPARE(button->palette().color(QPalette::Window), QColor("#545355"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QCOMPARE(button->palette().color(QPalette::Window), QColor("#414042"));

    button->setReturnPage(4);
    // The later page replaces the earlier one: the signal below carries 9, not 4.
    button->setReturnPage(9);
    QSignalSpy back(button, &ReaderPageLinkReturnButton::returnToPreviousPage);
    // A right click is enough to emit the signal, and the button stays visible afterwards.
    QTest::mouseClick(button, Qt::RightButton);
    QCOMPARE(back.count(), 1);
    QCOMPARE(back.at(0).at(0).toInt(), 9);
    QVERIFY(button->isVisible());
    QVERIFY(!button->findChild<QLabel *>()->pixmap(Qt::ReturnByValue).isNull());
}

void TestCapture::rubberBandDrag()
{
    QWidget view;
    view.resize(800, 600);
    auto *frame = new RubberBand(&view);
    view.show();
    // An ordinary child created before its parent is shown would appear with it; this one stays
    // hidden until shown explicitly.
    QVERIFY(frame->isHidden());
    frame->setGeometry(100, 100, 200, 150);
    frame->show();
    // Moving without a pressed button moves nothing.
    QTest::mouseMove(frame, QPoint(100, 70));
    QCOMPARE(frame->pos(), QPoint(100, 100));
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, QPoint(100, 70));
    // Positions are local to the frame. The grab point was (100, 70), so (160, 40) is a shift of
    // (60, -30), taking the frame from (100, 100) to (160, 70).
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QCOMPARE(frame->pos(), QPoint(160, 70));
    // The shift is again measured from the grab point: (-400, -400) less (100, 70) is (-500,
    // -470). The frame ends at (-340, -400), not held inside its parent.
    QMouseEvent far(QEvent::MouseMove, QPointF(-400, -400), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &far);
    QCOMPARE(frame->pos(), QPoint(160 - 500, 70 - 470));
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, QPoint(100, 70));
    // Without the release this would shift the frame by (-90, -60); it must now stay put.
    QMouseEvent after(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &after);
    QCOMPARE(frame->pos(), QPoint(160 - 500, 70 - 470));
}

void TestCapture::rubberBandResize()
{
    QWidget view;
    view.resize(800, 600);
    auto *frame = new RubberBand(&view);
    frame->setGeometry(10, 10, 200, 100);
    frame->show();
    view.show();
    QCOMPARE(frame->findChildren<QSizeGrip *>().size(), 4);
    // The inner band fills the frame and has to follow each resize, as the second check shows.
    QCOMPARE(frame->band()->geometry(), QRect(0, 0, 200, 100));
    frame->resize(320, 240);
    QCOMPARE(frame->band()->geometry(), QRect(0, 0, 320, 240));
    QImage img(frame->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Empty flags leave the child widgets out of the rendering, so the pixel checked comes from
    // the frame's own painting and not from a size grip in that corner.
    frame->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    // Two pixels in from the bottom right corner (319, 239). rgb() drops the alpha, so only the
    // colour is compared.
    QCOMPARE(img.pixelColor(317, 237).rgb(), QColor(190, 190, 190).rgb());
}

void TestCapture::captureBars()
{
    for (PagePosition pos : {PagePositionLeft, PagePositionRight}) {
        ReaderScreenCaptureToolPopupBar bar(pos);
        bar.show();
        // Width is 1 + 40 + 1 + 60 + 1 = 103 and height 1 + 60 + 1 = 62: one pixel around and
        // between the buttons. The right page's bar swaps the two buttons and keeps the same gaps.
        QCOMPARE(bar.size(), QSize(103, 62));
        auto *closeButton = bar.findChild<BlackBarButton *>("closeButton");
        auto *saveButton = bar.findChild<BlackBarButton *>("saveButton");
        // Stops the test before a button that was not found is dereferenced.
        QVERIFY(closeButton && saveButton);
        if (pos == PagePositionLeft) {
            QCOMPARE(closeButton->geometry(), QRect(1, 1, 40, 60));
            QCOMPARE(saveButton->geometry(), QRect(42, 1, 60, 60));
        } else {
            QCOMPARE(saveButton->geometry(), QRect(1, 1, 60, 60));
            QCOMPARE(closeButton->geometry(), QRect(62, 1, 40, 60));
        }
        QList<int> saved;
        int closed = 0;
        connect(&bar, &ReaderScreenCaptureToolPopupBar::saveScreenCaptureClicked, &bar,
                [&](PagePosition p) { saved << int(p); });
        connect(&bar, &ReaderScreenCaptureToolPopupBar::closePopupClicked, &bar, [&] { ++closed; });
        QTest::mousePress(saveButton, Qt::LeftButton);
        QTest::mouseRelease(saveButton, Qt::LeftButton);
        // Checks in one go that a single signal came and that it carried the bar's own position.
        QCOMPARE(saved, QList<int>({int(pos)}));
        QTest::mousePress(closeButton, Qt::LeftButton);
        QTest::mouseRelease(closeButton, Qt::LeftButton);
        QCOMPARE(closed, 1);
    }
}

void TestCapture::savePopup()
{
    QTemporaryDir dir;
    const QString big = dir.filePath("big.png");
    const QString small = dir.filePath("small.png");
    // Only sizes are compared later, so the pixels are left unfilled.
    QImage(800, 200, QImage::Format_RGB32).save(big);
    QImage(50, 100, QImage::Format_RGB32).save(small);

    QWidget window;
    window.setGeometry(0, 0, 1000, 800);
    // Declared after its parent, the popup is destroyed first and window never tries to delete it.
    ScreenCapturePopup popup(&window);
    popup.alignPopup();
    // Centred in the window: (1000 - 400) / 2 = 300 and (800 - 400) / 2 = 200.
    QCOMPARE(popup.geometry(), QRect(300, 200, 400, 400));
    QCOMPARE(popup.pagePosition, PagePositionBoth);
    auto *preview = popup.findChild<QLabel *>();
    popup.setImageFile(big);
    // Scaled to fit 400 x 400 with its proportions kept: 800 x 200 is halved.
    QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(400, 100));
    // An empty path is stored, but the preview keeps the last picture.
    popup.setImageFile(QString());
    QCOMPARE(popup.imageFile, QString());
    QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(400, 100));
    popup.setImageFile(small);
    // Small pictures are enlarged too: 50 x 100 grows four times, until its height reaches 400.
    QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(200, 400));

    QPushButton *save = nullptr;
    QPushButton *cancel = nullptr;
    for (QPushButton *b : popup.findChildren<QPushButton *>())
        (b->text() == "Save" ? save : cancel) = b;
    auto *title = popup.findChild<QLineEdit *>();
    QCOMPARE(title->placeholderText(), QString("Insert title"));
    QVERIFY(!save->isEnabled());
    // Spaces alone do not count as a title, so saving stays disabled.
    title->setText("   ");
    QVERIFY(!save->isEnabled());
    title->setText("  a ");
    QVERIFY(save->isEnabled());
    QSignalSpy saved(&popup, &ScreenCapturePopup::saveScreenCapture);
    QSignalSpy disposed(&popup, &ScreenCapturePopup::disposePopup);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    // The title is passed on as typed, its surrounding spaces included, along with the last file
    // set.
    QCOMPARE(saved.at(0), QVariantList({"  a ", small}));
    // Saving does not ask for the popup to be disposed of; only the cancel click below does.
    QCOMPARE(disposed.count(), 0);
    popup.setTitle(QString());
    QVERIFY(!save->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(disposed.count(), 1);
    QCOMPARE(saved.count(), 1);
}

APP_TEST_CLASS(TestCapture)
