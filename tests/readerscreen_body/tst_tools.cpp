// The page tools run by the reader screen: which bars show and hide on each
// step, where the draw sub-bar goes, what reaches the page scene and which
// signals go to the controller.

#include "bodyfixture.h"

#include "annotations/drawwidget.h"
#include "annotations/readerdrawsubtoolpopupbar.h"
#include "annotations/readerdrawtoolpopupbar.h"
#include "annotations/whitebarbutton.h"
#include "foundation/blackbarbutton.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/wholefile.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/rubberband.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace BodyFixture;

namespace {

// Clicks the middle of the widget. QTest delivers the press and release before it returns, so the
// checks after a call can look at the result at once without running an event loop.
void press(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
}

// Takes the picture from the button's first QLabel child, so the button must have one. It is
// turned into a QImage because images compare by their pixels, which lets a test tell whether the
// icon changed.
QImage shownIcon(QWidget *button) { return button->findChild<QLabel *>()->pixmap(Qt::ReturnByValue).toImage(); }

// A screen in double-page mode with both pages and their drawing layers.
std::unique_ptr<ReaderMainWidget> screenWithPages(int w = 1200, int h = 800)
{
    // The size matters to the placement tests, which work out expected positions from 1200 and
    // 800.
    auto screen = makeScreen(w, h);
    screen->setDisplayMode(DisplayModeDouble);
    const QPixmap page = renderedPage(3, 50);
    // A warning and not a QVERIFY: that macro leaves the function with a bare return, which does
    // not compile in a function that returns a value. initTestCase makes the hard check on the
    // same page and zoom.
    if (page.isNull())
        qWarning() << "screenWithPages() The sample page was not drawn";
    // Page 3 goes on both sides. These tests look at bars, layers and signals, so the two pages
    // need not differ.
    emit screen->setLeftImage(page, pageWidth(3));
    emit screen->setRightImage(page, pageWidth(3));
    // The first argument is the list of stored paths. It is empty here, so both layers start
    // without drawings; deleteAllAsksFirst builds its own layer when it needs one with a path.
    screen->createDrawAreas({}, PagePositionLeft, {});
    screen->createDrawAreas({}, PagePositionRight, {});
    if (!screen->getReaderView()->getDrawArea(PagePositionRight))
        qWarning() << "screenWithPages() No drawing layer";
    return screen;
}

} // namespace

// Each test builds its own screen, drives it by clicking a button or emitting a bar's signal, then
// reads bar visibility, the page's drawing layer and the screen's outgoing signals. What outlives
// a test is the open sample book, the captures folder on disk and the writer set in WholeFile, so
// a test that touches the last two has to clean up after itself.
class TestReaderTools : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests, and a failure here keeps them from running. The page is drawn
    // here as a check because screenWithPages can only warn when it comes out null.
    void initTestCase()
    {
        QVERIFY(!openSampleBook().isEmpty());
        QVERIFY(!renderedPage(3, 50).isNull());
    }

    // position is cast to PagePosition, 0 for left and 1 for right. button is the index in the
    // tool bar's button list: 2 opens the pen and 3 the marker, on both sides.
    void openingTheDrawTools_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("status");
        QTest::newRow("left pen") << 0 << 2 << int(PEN);
        QTest::newRow("left marker") << 0 << 3 << int(MARKER);
        QTest::newRow("right pen") << 1 << 2 << int(PEN);
        QTest::newRow("right marker") << 1 << 3 << int(MARKER);
    }

    void openingTheDrawTools()
    {
        QFETCH(int, position);
        QFETCH(int, button);
        QFETCH(int, status);
        const auto side = static_cast<PagePosition>(position);
        auto screen = screenWithPages();
        // The spies must exist before the click, as they record only what is emitted after they
        // are made.
        QSignalSpy open(screen.get(), &ReaderMainWidget::openDrawArea);
        ReaderToolPopupBar *tools = screen->getToolPopupBar(side);
        tools->show();
        // The left capture bar is shown in the right-hand rows too, so opening the draw tools on
        // either page has to hide it.
        screen->getScreenCaptureBar(PagePositionLeft)->show();
        press(tools->buttons().at(button));
        QVERIFY(!tools->isVisible());
        QVERIFY(!screen->getScreenCaptureBar(PagePositionLeft)->isVisible());
        ReaderDrawToolPopupBar *draw = screen->getDrawToolPopupBar(side);
        QVERIFY(draw->isVisible());
        QCOMPARE(draw->getStatus(), status);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).value<PagePosition>(), side);
        // The state sent out is the one held by the sub-bar of the same side, so the receiver can
        // set up the layer without asking the bar.
        const QVariantMap state = open.at(0).at(1).toMap();
        QCOMPARE(state, screen->getDrawSubToolPopupBar(side)->getCurrentDrawState());
        // Two empty maps would also compare equal above, so the keys are checked by name.
        QVERIFY(state.contains("Line_Mode") && state.contains("Line_Weight") && state.contains("Line_Color"));
        QCOMPARE(int(open.at(0).at(2).value<DrawToolPopupBarStatus>()), status);
    }

    void closingTheDrawTools_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("left") << 0;
        QTest::newRow("right") << 1;
    }

    void closingTheDrawTools()
    {
        QFETCH(int, position);
        const auto side = static_cast<PagePosition>(position);
        const auto other = side == PagePositionLeft ? PagePositionRight : PagePositionLeft;
        auto screen = screenWithPages();
        // Shown beforehand so that the closing has something to hide on the other page.
        screen->getToolPopupBar(other)->show();
        press(screen->getToolPopupBar(side)->buttons().at(2));
        // The layer is enabled by hand and checked, so the last line of the test really sees it go
        // from enabled to disabled.
        screen->setFrontDrawAreaEnabled(side, true);
        QVERIFY(screen->getReaderView()->getDrawArea(side)->isEnabled());
        ReaderDrawToolPopupBar *draw = screen->getDrawToolPopupBar(side);
        // Opens the sub-bar first: closing the draw bar has to take its sub-bar along, or it would
        // be left standing alone over the page.
        press(draw->button(1));
        QVERIFY(screen->getDrawSubToolPopupBar(side)->isVisible());
        press(draw->button(0)); // close
        QVERIFY(!draw->isVisible());
        QVERIFY(!screen->getDrawSubToolPopupBar(side)->isVisible());
        // The page's tool bar comes back, the other page's is closed.
        QVERIFY(screen->getToolPopupBar(side)->isVisible());
        QVERIFY(!screen->getToolPopupBar(other)->isVisible());
        QVERIFY(!screen->getReaderView()->getDrawArea(side)->isEnabled());
    }

    // On the left page the sub-bar's x follows the number of the button pressed: -19 + 61 * n.
    // Button 1 gives 42, button 2 gives 103 and button 3 gives 164. Its y puts it directly on top
    // of the draw bar, which stands at the bottom of the screen.
    void subBarPlacement()
    {
        auto screen = screenWithPages(1200, 800);
        press(screen->getToolPopupBar(PagePositionLeft)->buttons().at(3));
        ReaderDrawToolPopupBar *draw = screen->getDrawToolPopupBar(PagePositionLeft);
        ReaderDrawSubToolPopupBar *sub = screen->getDrawSubToolPopupBar(PagePositionLeft);
        // Opening the draw tools alone does not open the sub-bar; it waits for one of the draw
        // bar's buttons.
        QVERIFY(!sub->isVisible());
        // Line weight: the sub-bar opens on its weight page above the button.
        press(draw->button(2));
        QVERIFY(sub->isVisible());
        QCOMPARE(sub->getCurrentDrawTool(), DrawToolLineWeight);
        QCOMPARE(sub->pos(), QPoint(103, 800 - sub->height() - draw->height()));
        // QRect::bottom() is top + height - 1, the last row inside the bar, so one is added to
        // reach the row where the draw bar begins.
        QCOMPARE(sub->geometry().bottom() + 1, draw->geometry().top());
        // The same button again closes it.
        press(draw->button(2));
        QVERIFY(!sub->isVisible());
        // Opened again so that the next step starts from an open bar: pressing a different button
        // must switch its page, not close it as the same button does.
        press(draw->button(2));
        QVERIFY(sub->isVisible());
        // Another button switches the page and moves the bar, still open.
        press(draw->button(3));
        QVERIFY(sub->isVisible());
        QCOMPARE(sub->getCurrentDrawTool(), DrawToolLineColor);
        QCOMPARE(sub->pos(), QPoint(164, 800 - sub->height() - draw->height()));
        press(draw->button(1));
        QCOMPARE(sub->pos().x(), 42);

        // The right page mirrors it from the right edge.
        press(screen->getToolPopupBar(PagePositionRight)->buttons().at(2));
        ReaderDrawToolPopupBar *rightDraw = screen->getDrawToolPopupBar(PagePositionRight);
        ReaderDrawSubToolPopupBar *rightSub = screen->getDrawSubToolPopupBar(PagePositionRight);
        press(rightDraw->button(1));
        QVERIFY(rightSub->isVisible());
        // The mirrored rule for button 1: the bar's far edge is at 1200 + 19 - 61 = 1158, which is
        // 42 from the right edge of the screen, just as the left bar starts at 42.
        QCOMPARE(rightSub->pos(),
                 QPoint(1200 - rightSub->width() + 19 - 61, 800 - rightSub->height() - rightDraw->height()));
        // right() is the last column inside the bar, here 1157. It must line up with the column at
        // offset 59 in the button, so the bar ends where its button does.
        QCOMPARE(rightSub->geometry().right(), rightDraw->button(1)->mapTo(screen.get(), QPoint(59, 0)).x());
    }

    // The signal carries the button's id as text, and the placement is worked out from its number.
    // The signal is emitted by hand because a click would send the button's real id.
    void subBarForAButtonIdThatIsNoNumber()
    {
        auto screen = screenWithPages(1200, 800);
        ReaderDrawSubToolPopupBar *sub = screen->getDrawSubToolPopupBar(PagePositionLeft);
        emit screen->getDrawToolPopupBar(PagePositionLeft)
            ->lineModeButtonClicked("x", DrawToolLineMode, PagePositionLeft, PEN);
        QVERIFY(sub->isVisible());
        // Text that is no number counts as 0, so the left-page rule gives -19 + 61 * 0 = -19. The
        // bar still opens.
        QCOMPARE(sub->pos().x(), -19);
    }

    void chosenValueReachesBarAndLayer()
    {
        auto screen = screenWithPages();
        press(screen->getToolPopupBar(PagePositionLeft)->buttons().at(2)); // pen
        ReaderDrawToolPopupBar *draw = screen->getDrawToolPopupBar(PagePositionLeft);
        ReaderDrawSubToolPopupBar *sub = screen->getDrawSubToolPopupBar(PagePositionLeft);
        DrawWidget *layer = screen->getReaderView()->getDrawArea(PagePositionLeft);
        // Button 2 opens the weight page, so the weight buttons are on show before one of them is
        // clicked.
        press(draw->button(2));
        const QList<WhiteBarButton *> weights = sub->buttonsOf(DrawToolLineWeight);
        QVERIFY(weights.size() >= 3);
        // Kept to compare with the icon after the choice: the draw bar's button takes on the
        // chosen weight, so the user sees it with the sub-bar closed.
        const QImage before = shownIcon(draw->button(2));
        QSignalSpy chosen(sub, &ReaderDrawSubToolPopupBar::changeFrontDrawAreaToolState);
        // The heaviest weight of the pen.
        WhiteBarButton *heaviest = weights.last();
        const int widthBefore = layer->getPen().width();
        press(heaviest);
        QCOMPARE(chosen.count(), 1);
        QVERIFY(shownIcon(draw->button(2)) != before);
        // The choice has to reach the layer's pen itself, not just the bar; the last weight in the
        // pen's list is 4 wide.
        QCOMPARE(layer->getPen().width(), 4);
        QVERIFY(layer->getPen().width() != widthBefore || widthBefore == 4);
    }

    void deleteAllAsksFirst()
    {
        auto screen = screenWithPages();
        QSignalSpy deleted(screen.get(), &ReaderMainWidget::deleteAllDrawPaths);
        DrawWidget *layer = screen->getReaderView()->getDrawArea(PagePositionRight);
        PathRecord path;
        path.type = QStringLiteral("pen");
        path.color = QStringLiteral("255,0,0");
        path.alphaChannel = QStringLiteral("255");
        path.weight = 2;
        path.points = QStringLiteral("0.1,0.1,0.5,0.5");
        // The empty layer from screenWithPages is removed first, so that the new one is built from
        // the list holding the path.
        screen->deleteDrawAreas(PagePositionRight);
        screen->createDrawAreas({path}, PagePositionRight, {});
        // Fetched again because the layer was replaced; a pointer taken before deleteDrawAreas
        // does not lead to the new one.
        layer = screen->getReaderView()->getDrawArea(PagePositionRight);
        QCOMPARE(layer->getPathList().size(), 1);
        press(screen->getToolPopupBar(PagePositionRight)->buttons().at(2));
        ReaderDrawToolPopupBar *draw = screen->getDrawToolPopupBar(PagePositionRight);

        // The recorder answers message boxes from its queue. An answer has to be queued before the
        // click, since the question is asked while the click is being handled.
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::no());
        press(draw->button(5));
        QCOMPARE(answers.count(MessageBox::Kind::Question), 1);
        // This is the English source text, so the comparison holds only while no translation is
        // loaded.
        QCOMPARE(answers.requests().at(0).informativeText,
                 QStringLiteral("Are you sure you want to delete all paths?"));
        // After a no, nothing may change: the signal stays silent and the path is still in the
        // layer.
        QCOMPARE(deleted.count(), 0);
        QCOMPARE(layer->getPathList().size(), 1);

        answers.enqueue(MessageBox::Answer::yes());
        press(draw->button(5));
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).value<PagePosition>(), PagePositionRight);
        // Read through the same pointer as before the question: the deletion empties the layer in
        // place and does not swap it for a new one.
        QVERIFY(layer->getPathList().isEmpty());
    }

    void singleDeleteToggle()
    {
        auto screen = screenWithPages();
        press(screen->getToolPopupBar(PagePositionLeft)->buttons().at(2));
        DrawWidget *layer = screen->getReaderView()->getDrawArea(PagePositionLeft);
        // The starting mode is remembered and not assumed, so the test asks only that one press
        // changes it and a second brings it back.
        const int mode = layer->getDeleteMode();
        press(screen->getDrawToolPopupBar(PagePositionLeft)->button(4));
        QVERIFY(layer->getDeleteMode() != mode);
        press(screen->getDrawToolPopupBar(PagePositionLeft)->button(4));
        QCOMPARE(layer->getDeleteMode(), mode);
    }

    // The slots are called by name through the meta-object. A renamed slot or a changed argument
    // type still compiles, but invokeMethod then returns false, which is why each call is wrapped
    // in QVERIFY.
    void unconnectedDrawSlots()
    {
        auto screen = screenWithPages();
        ReaderDrawToolPopupBar *left = screen->getDrawToolPopupBar(PagePositionLeft);
        ReaderDrawToolPopupBar *right = screen->getDrawToolPopupBar(PagePositionRight);
        QVERIFY(
            QMetaObject::invokeMethod(screen.get(), "showLeftDrawToolPopupBar", Q_ARG(DrawToolPopupBarStatus, PEN)));
        QVERIFY(left->isVisible());
        QCOMPARE(left->getStatus(), int(PEN));
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "showRightDrawToolPopupBar",
                                          Q_ARG(DrawToolPopupBarStatus, MARKER)));
        QVERIFY(right->isVisible());
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "hideLeftDrawToolPopupBar"));
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "hideRightDrawToolPopupBar"));
        QVERIFY(!left->isVisible() && !right->isVisible());
        // Both sides are shown first, so hiding the left one can be seen to leave the right one
        // alone. The capture bars below are checked the same way.
        screen->getDrawSubToolPopupBar(PagePositionLeft)->show();
        screen->getDrawSubToolPopupBar(PagePositionRight)->show();
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "hideLeftDrawSubToolPopupBar"));
        QVERIFY(!screen->getDrawSubToolPopupBar(PagePositionLeft)->isVisible());
        QVERIFY(screen->getDrawSubToolPopupBar(PagePositionRight)->isVisible());
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "hideRightDrawSubToolPopupBar"));
        QVERIFY(!screen->getDrawSubToolPopupBar(PagePositionRight)->isVisible());
        screen->getScreenCaptureBar(PagePositionLeft)->show();
        screen->getScreenCaptureBar(PagePositionRight)->show();
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "hideLeftScreenCaptureBar"));
        QVERIFY(!screen->getScreenCaptureBar(PagePositionLeft)->isVisible());
        QVERIFY(screen->getScreenCaptureBar(PagePositionRight)->isVisible());
        QVERIFY(QMetaObject::invokeMethod(screen.get(), "hideRightScreenCaptureBar"));
        QVERIFY(!screen->getScreenCaptureBar(PagePositionRight)->isVisible());
    }

    // Position 2 stands for both pages and has no bar of its own: the left bar is the one that
    // must hide.
    void overlayTextRequest_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("hiddenBar");
        QTest::newRow("left") << 0 << 0;
        QTest::newRow("right") << 1 << 1;
        QTest::newRow("both is the left page") << 2 << 0;
    }

    void overlayTextRequest()
    {
        QFETCH(int, position);
        QFETCH(int, hiddenBar);
        auto screen = screenWithPages();
        QSignalSpy popup(screen.get(), &ReaderMainWidget::showOverlayTextPopup);
        QSignalSpy tracked(screen.get(), &ReaderMainWidget::trackViewerTool);
        ReaderToolPopupBar *bar = screen->getToolPopupBar(static_cast<PagePosition>(hiddenBar));
        bar->show();
        emit bar->showOverlayTextTools(static_cast<PagePosition>(position));
        QVERIFY(!bar->isVisible());
        QCOMPARE(popup.count(), 1);
        // The position is passed on as it came: in the third row the popup signal still carries 2,
        // although the bar that was hidden is the left one.
        QCOMPARE(int(popup.at(0).at(0).value<PagePosition>()), position);
        QCOMPARE(tracked.count(), 1);
        QCOMPARE(tracked.at(0).at(0).toString(), QStringLiteral("testo_overlay"));
    }

    void screenCapture_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("barSide");
        QTest::newRow("left") << 0 << 0;
        QTest::newRow("right") << 1 << 1;
        QTest::newRow("both is the left page") << 2 << 0;
    }

    // Follows one capture from the tool to its end: the tool bar gives way to the capture bar and
    // the frame, saving writes the file and asks for a title, and discarding removes the file and
    // hides both.
    void screenCapture()
    {
        QFETCH(int, position);
        QFETCH(int, barSide);
        auto screen = screenWithPages();
        const auto side = static_cast<PagePosition>(barSide);
        QSignalSpy tracked(screen.get(), &ReaderMainWidget::trackViewerTool);
        QSignalSpy popup(screen.get(), &ReaderMainWidget::showScreenCapturePopup);
        ReaderToolPopupBar *tools = screen->getToolPopupBar(side);
        tools->show();
        emit tools->showScreenCaptureTools(static_cast<PagePosition>(position));
        QVERIFY(!tools->isVisible());
        ReaderScreenCaptureToolPopupBar *bar = screen->getScreenCaptureBar(side);
        QVERIFY(bar->isVisible());
        QVERIFY(screen->getReaderView()->getRubberBand()->isVisible());
        QCOMPARE(tracked.count(), 1);
        QCOMPARE(tracked.at(0).at(0).toString(), QStringLiteral("cattura_schermata"));

        // Emitted with the bar's own side, so in the row for both pages the popup gets left and
        // not 2.
        emit bar->saveScreenCaptureClicked(side);
        QCOMPARE(popup.count(), 1);
        QCOMPARE(popup.at(0).at(0).value<PagePosition>(), side);
        const QString file = popup.at(0).at(1).toString();
        const QString folder = FileManager::getScreenCapturesFolder(IssueManager::getInstance()->getIssueCode());
        // The folder is escaped because a path may hold characters with a meaning in a pattern,
        // such as a dot. The name follows the folder directly, so the folder text must end with
        // its separator; SC_12.jpg would match and SC_a.jpg would not.
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(folder) + "SC_\\d+\\.jpg$").match(file).hasMatch(),
                 qPrintable(file));
        // The picture is already on disk when the title is asked for, which is why discarding it
        // later has to delete a file.
        QVERIFY(QFile::exists(file));
        QVERIFY(!QImage(file).isNull());
        // Bars and frame stay while the popup asks for a title.
        QVERIFY(bar->isVisible());
        QVERIFY(screen->getReaderView()->getRubberBand()->isVisible());

        // Discarded: the file goes, so do bars and frame.
        screen->doNotSaveScreenCapture(file);
        QVERIFY(!QFile::exists(file));
        QVERIFY(!bar->isVisible());
        QVERIFY(!screen->getReaderView()->getRubberBand()->isVisible());
        // A path where no file is only hides.
        screen->doNotSaveScreenCapture(file);
    }

    // Saves twice with no pause between. The names differ only in their digits, so the number must
    // change even between captures made in immediate succession.
    void capturesNeverReplaceEachOther()
    {
        auto screen = screenWithPages();
        QSignalSpy popup(screen.get(), &ReaderMainWidget::showScreenCapturePopup);
        emit screen->getToolPopupBar(PagePositionLeft)->showScreenCaptureTools(PagePositionLeft);
        ReaderScreenCaptureToolPopupBar *bar = screen->getScreenCaptureBar(PagePositionLeft);
        emit bar->saveScreenCaptureClicked(PagePositionLeft);
        emit bar->saveScreenCaptureClicked(PagePositionLeft);
        QCOMPARE(popup.count(), 2);
        const QString first = popup.at(0).at(1).toString();
        const QString second = popup.at(1).at(1).toString();
        QVERIFY(first != second);
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(second));
        // Saved as a note: the controller hides the controls, the file stays.
        screen->hideScreenCaptureControls();
        QVERIFY(!bar->isVisible());
        QVERIFY(!screen->getReaderView()->getRubberBand()->isVisible());
        // Hiding the controls differs from doNotSaveScreenCapture in just this: the file is kept.
        QVERIFY(QFile::exists(first));
        // Nothing else deletes these two, so the test does, to leave the shared folder as it was.
        QFile::remove(first);
        QFile::remove(second);
    }

    // A capture is stored only whole: a disk that takes the file's start and
    // reports all of it written (a full disk) or refuses it leaves no file,
    // asks for no title and says so. A capture stored is owner-only, and so
    // is its folder.
    void aCaptureIsStoredOnlyWhole_data()
    {
        // A negative value makes the writer below pass on the whole data; 300 passes on the first
        // 300 bytes and 0 none.
        QTest::addColumn<int>("kept"); // bytes that reach the disk; -1 for all
        QTest::addColumn<bool>("stored");
        QTest::newRow("whole") << -1 << true;
        QTest::newRow("full disk, 300 bytes kept") << 300 << false;
        QTest::newRow("nothing kept") << 0 << false;
    }
    void aCaptureIsStoredOnlyWhole()
    {
        QFETCH(int, kept);
        QFETCH(bool, stored);
        auto screen = screenWithPages();
        const QString folder = FileManager::getScreenCapturesFolder(IssueManager::getInstance()->getIssueCode());
        // Starts from an empty folder, so that the listing taken afterwards holds only what this
        // capture left there.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        // Opens the folder to group and others (0755) on purpose, so the final check for 0700
        // shows that taking a capture tightens a folder that already exists.
        QVERIFY(QFile::setPermissions(folder,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther));
        // The previous writer is kept because the setting is shared by the whole program and has
        // to be put back.
        const WholeFile::Writer previous =
            WholeFile::setWriterForTests([kept](QFileDevice &file, const QByteArray &bytes) -> qint64 {
                // Writes only the kept part but reports the full size. With 300 kept, the caller
                // is told that all went well, so it can find the loss only by looking at the file
                // itself.
                file.write(kept < 0 ? bytes : bytes.left(kept));
                return bytes.size();
            });
        // Catches the notice about a failed save, which would otherwise wait for a user.
        MessageBox::Recorder answers;
        QSignalSpy popup(screen.get(), &ReaderMainWidget::showScreenCapturePopup);
        emit screen->getToolPopupBar(PagePositionLeft)->showScreenCaptureTools(PagePositionLeft);
        ReaderScreenCaptureToolPopupBar *bar = screen->getScreenCaptureBar(PagePositionLeft);
        emit bar->saveScreenCaptureClicked(PagePositionLeft);
        // Put back before the first check that follows: a failing QCOMPARE returns from the test
        // at once, and the short writer would then stay in place for the later tests.
        WholeFile::setWriterForTests(previous);

        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // be noticed.
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (stored) {
            QCOMPARE(popup.count(), 1);
            QCOMPARE(answers.count(), 0);
            const QString file = popup.at(0).at(1).toString();
            // The folder holds the finished capture and nothing beside it.
            QCOMPARE(left, QStringList{QFileInfo(file).fileName()});
            QVERIFY(!QImage(file).isNull());
            // Octal: read and write for the owner, nothing for group and others.
            QCOMPARE(TestSupport::modeOf(file), 0600);
            // Discards the capture so that its file does not stay in the folder.
            screen->doNotSaveScreenCapture(file);
        } else {
            QCOMPARE(popup.count(), 0);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
            QCOMPARE(answers.count(MessageBox::Kind::Information), 1);
            QCOMPARE(answers.last().text, QStringLiteral("Screen capture not saved"));
            // A failed save also ends the capture: bar and frame go, whereas after a good one they
            // stay while the title is asked for.
            QVERIFY(!bar->isVisible());
            QVERIFY(!screen->getReaderView()->getRubberBand()->isVisible());
        }
        // Checked for both outcomes, so the folder is made private even when no file could be
        // stored in it.
        QCOMPARE(TestSupport::modeOf(folder), 0700);
    }

    // Closing without saving hides the bar and the frame and sends no popup request, so no title
    // is asked for.
    void captureBarCloseButton()
    {
        auto screen = screenWithPages();
        QSignalSpy popup(screen.get(), &ReaderMainWidget::showScreenCapturePopup);
        emit screen->getToolPopupBar(PagePositionRight)->showScreenCaptureTools(PagePositionRight);
        ReaderScreenCaptureToolPopupBar *bar = screen->getScreenCaptureBar(PagePositionRight);
        emit bar->closePopupClicked();
        QVERIFY(!bar->isVisible());
        QVERIFY(!screen->getReaderView()->getRubberBand()->isVisible());
        QCOMPARE(popup.count(), 0);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included at the end, after
// the class it refers to.
APP_TEST_CLASS(TestReaderTools)

#include "tst_tools.moc"
