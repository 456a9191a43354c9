// The reader screen body: building once, the geometry of its children, the
// relays of child signals and the forwarders to the children.

#include "bodyfixture.h"

#include "annotations/readerdrawsubtoolpopupbar.h"
#include "annotations/readerdrawtoolpopupbar.h"
#include "foundation/blackbarbutton.h"
#include "foundation/transparentwidget.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/bars/readerlateralbar.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/indexes/indexpopupmainwidget.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/readerpagelinkreturnbutton.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/rubberband.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/searchlistpopup.h"
#include "testsupport/testsupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace BodyFixture;

namespace {
// Counts the paint events of every widget while it lives.
struct PaintCounter : QObject {
    // A filter on the application object sees the events of every widget, so a repaint anywhere in
    // the window is counted, not only one of the bars.
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the event go on to its widget; true would swallow the paint.
        return false;
    }
    int count = 0;
};

// Clicks the middle of the widget with real mouse events, so hidden wiring between the button and
// the screen is exercised too.
void press(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
}

// The screen's page tool, screen-capture, draw and draw sub-bars, in
// stacking order (lowest first).
QList<QWidget *> pageBars(const ReaderMainWidget &screen)
{
    QList<QWidget *> all;
    // Looks through the direct children instead of calling the screen's getters, because a getter
    // makes its bar on first use and would spoil a test that no bar exists yet. Qt keeps child
    // widgets in stacking order, which is why the result can be compared as an order.
    for (QWidget *w : screen.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<ReaderToolPopupBar *>(w) || qobject_cast<ReaderScreenCaptureToolPopupBar *>(w)
            || qobject_cast<ReaderDrawToolPopupBar *>(w) || qobject_cast<ReaderDrawSubToolPopupBar *>(w))
            all << w;
    }
    return all;
}
} // namespace

class TestReaderBody : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the other tests, and when it fails Qt Test skips them. The screens below read
    // their pages from the issue opened here.
    void initTestCase() { QVERIFY(!openSampleBook().isEmpty()); }

    void beforeInitNothingExists()
    {
        ReaderMainWidget screen;
        QVERIFY(!screen.getReaderView());
        // The constructor makes no children; they all come with init(). Code that runs earlier,
        // such as a resize, therefore has to cope with null children.
        QVERIFY(screen.children().isEmpty());
        // A resize before the issue set-up places nothing and does not fail.
        QSignalSpy changed(&screen, &ReaderMainWidget::readerMainWidgetChangeSize);
        screen.resize(800, 600);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // At least one, because the window system may send more than one resize while showing a
        // window. The size is announced even though there is nothing to lay out.
        QVERIFY(changed.count() >= 1);
        QSignalSpy unselect(&screen, &ReaderMainWidget::unselectToolbarIndexButton);
        // With no popup to hide, the call must still go through and tell the toolbar to release
        // its index button.
        screen.hideAllPopups();
        QCOMPARE(unselect.count(), 1);
    }

    void secondInitChangesNothing()
    {
        ReaderMainWidget screen;
        QSignalSpy changed(&screen, &ReaderMainWidget::readerMainWidgetChangeSize);
        screen.init();
        QCOMPARE(changed.count(), 1);
        // A copy of the child pointers in order. Comparing it after the second init() shows that
        // nothing was added, replaced or restacked.
        const QObjectList first = screen.children();
        ReaderView *view = screen.getReaderView();
        QVERIFY(view);
        screen.init();
        QCOMPARE(screen.children(), first);
        QCOMPARE(screen.getReaderView(), view);
        QCOMPARE(changed.count(), 1);
        // One set of connections: a relayed signal comes out once.
        QSignalSpy areas(&screen, &ReaderMainWidget::areaClicked);
        // Emitted on the view as a click on an area would do. If the second init() had connected
        // again, the screen would pass the signal on twice.
        emit view->areaClicked(QStringLiteral("5001"));
        QCOMPARE(areas.count(), 1);
    }

    void childrenAfterInit()
    {
        auto screen = makeScreen(1000, 800);
        QCOMPARE(screen->palette().color(QPalette::Window), QColor("#222222"));
        QVERIFY(screen->autoFillBackground());
        QCOMPARE(screen->focusPolicy(), Qt::WheelFocus);
        QVERIFY(screen->getReaderView()->isVisible());
        QVERIFY(screen->getLeftLateralBar()->isVisible());
        QVERIFY(screen->getRightLateralBar()->isVisible());
        // Some of these bars don't exist until their getter is called, so building the list makes
        // them. The loop then checks that bars made this way are hidden children of the screen
        // just like those made by init().
        const QList<QWidget *> hidden = {screen->getIndexPopup(),
                                         screen->getSlider(),
                                         screen->getVitrinWidget(),
                                         screen->getToolPopupBar(PagePositionLeft),
                                         screen->getToolPopupBar(PagePositionRight),
                                         screen->getDrawToolPopupBar(PagePositionLeft),
                                         screen->getDrawSubToolPopupBar(PagePositionRight),
                                         screen->getScreenCaptureBar(PagePositionLeft),
                                         screen->getSearchListPopup(),
                                         screen->getPageLinkReturnButton(),
                                         screen->getTransparentOverlay()};
        for (QWidget *w : hidden) {
            QVERIFY(w);
            QVERIFY2(!w->isVisible(), w->metaObject()->className());
            QCOMPARE(w->parentWidget(), screen.get());
        }
        // Layout: bars 42 wide around the page scene.
        QCOMPARE(screen->getLeftLateralBar()->geometry(), QRect(0, 0, 42, 800));
        // What is left between the two bars: 1000 - 2 * 42 = 916, starting at 42. The return
        // button sits one pixel further right, at 43.
        QCOMPARE(screen->getReaderView()->geometry(), QRect(42, 0, 916, 800));
        QCOMPARE(screen->getRightLateralBar()->geometry(), QRect(958, 0, 42, 800));
        QCOMPARE(screen->getViewWidth(), 916);
        QCOMPARE(screen->getPageLinkReturnButton()->pos(), QPoint(43, 0));
        // The content-search panel is there, hidden, from the start.
        QVERIFY(screen->getVitrinSearchWidget());
        // No provider is installed in this test, so the panel found here is the one the screen
        // gets without any.
        QVERIFY(!screen->getVitrinSearchWidget()->isVisible());
    }

    // The page tool bars are left out of init: prepareTools (a quiet moment
    // after the first page) or their first use makes them, hidden, in the
    // places and the stacking init gave them, with the bookmark state the
    // pages set meanwhile. The screen-capture and draw bars, with their many
    // icons, wait for their first opening.
    void pageToolBarsAreMadeAfterInit()
    {
        // From here on the getters of the page bars must be avoided until prepareTools() has run,
        // since calling one would make the bar; pageBars() is used instead.
        auto screen = makeScreen(1000, 800);
        QVERIFY(pageBars(*screen).isEmpty());
        // A bookmark state set before the bars is announced once per change,
        // as the bar's button would announce it.
        QSignalSpy toggled(screen.get(), &ReaderMainWidget::bookmarkToggled);
        // There is no button yet to hold this state, so the screen has to remember it and also
        // notice that the second, equal call changes nothing.
        screen->setBookmarkButtonChecked(PagePositionRight, true);
        screen->setBookmarkButtonChecked(PagePositionRight, true);
        QCOMPARE(toggled.count(), 1);
        // Neither hiding the popups nor showing a lateral bar may make the bars; both touch them
        // only when they exist.
        screen->hideAllPopups();
        screen->setLateralBarShown(PagePositionLeft, true);
        QVERIFY(pageBars(*screen).isEmpty());

        // Made in a quiet moment, they repaint nothing of the window.
        PaintCounter paints;
        // Lets the paints left over from showing the window run out. The counter is then set back
        // to 0, so that it holds only what prepareTools() causes.
        QTest::qWait(20);
        paints.count = 0;
        screen->prepareTools();
        // Paints are posted, not done at once, so the event loop has to run for a while before a
        // count of 0 means anything.
        QTest::qWait(50);
        QCOMPARE(paints.count, 0);
        const QList<QWidget *> made = pageBars(*screen);
        QCOMPARE(made.size(), 2);
        for (QWidget *bar : made)
            QVERIFY2(qobject_cast<ReaderToolPopupBar *>(bar), bar->metaObject()->className());
        // Handing the remembered bookmark to the new button must stay silent: the change was
        // announced when it was set, and a second signal would report it twice.
        QCOMPARE(toggled.count(), 1);
        QVERIFY(screen->getToolPopupBar(PagePositionRight)->bookmark()->isChecked());
        QVERIFY(!screen->getToolPopupBar(PagePositionLeft)->bookmark()->isChecked());
        // Hiding everything makes nothing more.
        screen->hideAllPopups();
        screen->prepareTools();
        // The same pointers in the same order: a second prepareTools() keeps the bars it finds.
        QCOMPARE(pageBars(*screen), made);
    }

    void barsMadeAtFirstOpening_data()
    {
        QTest::addColumn<bool>("drawFirst");
        QTest::newRow("drawing first") << true;
        QTest::newRow("screen capture first") << false;
    }

    // The first press on the pen or the capture button makes that tool's
    // bars and shows the bar at once; whichever comes first, every bar ends
    // in the place and the stacking it would have had made with the others.
    void barsMadeAtFirstOpening()
    {
        QFETCH(bool, drawFirst);
        auto screen = makeScreen(1000, 800);
        // Makes the two page tool bars first, as happens on a running screen, so that the counts
        // below start from 2.
        screen->prepareTools();
        ReaderToolPopupBar *leftTools = screen->getToolPopupBar(PagePositionLeft);
        ReaderToolPopupBar *rightTools = screen->getToolPopupBar(PagePositionRight);
        const auto openDrawing = [&] {
            leftTools->show();
            press(leftTools->buttons().at(2)); // pen
            // Two tool bars plus a draw bar and a sub-bar for each side make 6. It is "at least"
            // because the two capture bars are there already when capture was opened first.
            QVERIFY(pageBars(*screen).size() >= 6);
            // findChild() gives the first match in child order, and the left draw bar is stacked
            // before the right one, so this is the bar of the pressed side.
            auto *draw = screen->findChild<ReaderDrawToolPopupBar *>();
            QVERIFY(draw && draw->isVisible() && !leftTools->isVisible());
            // QRect's bottom is the last row inside, so a bar resting on the lower edge of an
            // 800-pixel screen ends at 799.
            QCOMPARE(draw->geometry().bottomLeft(), QPoint(0, 799));
            screen->hideAllPopups();
        };
        const auto openCapture = [&] {
            rightTools->show();
            press(rightTools->buttons().at(6)); // capture
            QVERIFY(pageBars(*screen).size() >= 4);
            QWidget *capture = nullptr;
            // Both sides' capture bars are made together, so the one that was opened has to be
            // picked out by its visibility.
            for (auto *bar : screen->findChildren<ReaderScreenCaptureToolPopupBar *>())
                if (bar->isVisible())
                    capture = bar;
            QVERIFY(capture && !rightTools->isVisible());
            QCOMPARE(capture->geometry().bottomRight(), QPoint(999, 799));
            screen->hideAllPopups();
        };
        if (drawFirst) {
            openDrawing();
            // Exactly 6, so opening the drawing tools has not made the capture bars as well. In
            // the other order the count is 4: two tool bars and two capture bars.
            QCOMPARE(pageBars(*screen).size(), 6);
            openCapture();
        } else {
            openCapture();
            QCOMPARE(pageBars(*screen).size(), 4);
            openDrawing();
        }
        // The stacking from lowest to highest. By now the eight bars exist, so the getters only
        // return them, and the comparison must hold for both orders of opening.
        const QList<QWidget *> expected = {leftTools,
                                           rightTools,
                                           screen->getScreenCaptureBar(PagePositionLeft),
                                           screen->getScreenCaptureBar(PagePositionRight),
                                           screen->getDrawSubToolPopupBar(PagePositionLeft),
                                           screen->getDrawSubToolPopupBar(PagePositionRight),
                                           screen->getDrawToolPopupBar(PagePositionLeft),
                                           screen->getDrawToolPopupBar(PagePositionRight)};
        QCOMPARE(pageBars(*screen), expected);
        // A widget made late lands on top of its siblings unless it is put in place. These
        // positions show that the late bars were moved under the search results instead of
        // covering them.
        const QObjectList children = screen->children();
        for (QWidget *bar : expected) {
            QVERIFY2(!bar->isVisible(), bar->metaObject()->className());
            // Over the previews, under the word-search results and all after.
            QVERIFY(children.indexOf(bar) > children.indexOf(screen->getVitrinWidget()));
            QVERIFY(children.indexOf(bar) < children.indexOf(screen->getSearchListPopup()));
        }
        // The list type is spelled out because the pointers are of different classes and the
        // compiler can't deduce a common one. The sub-bars are not part of this check.
        for (QWidget *bar : std::initializer_list<QWidget *>{leftTools, screen->getScreenCaptureBar(PagePositionLeft),
                                                             screen->getDrawToolPopupBar(PagePositionLeft)})
            QCOMPARE(bar->geometry().bottomLeft(), QPoint(0, 799));
        for (QWidget *bar : std::initializer_list<QWidget *>{rightTools, screen->getScreenCaptureBar(PagePositionRight),
                                                             screen->getDrawToolPopupBar(PagePositionRight)})
            QCOMPARE(bar->geometry().bottomRight(), QPoint(999, 799));
    }

    void panelsByWidth_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<QRect>("index");
        QTest::addColumn<QRect>("search");
        // Panels end where the right bar begins, here at 1000 - 42 = 958: the grid starts at 958 -
        // 370 = 588, the index at 958 - 650 = 308 and the search list at 958 - 252 = 706.
        QTest::newRow("1000") << 1000 << QRect(588, 0, 370, 800) << QRect(308, 0, 650, 800) << QRect(706, 0, 252, 800);
        QTest::newRow("2000") << 2000 << QRect(2000 - 705 - 42, 0, 705, 800) << QRect(1308, 0, 650, 800)
                              << QRect(2000 - 252 - 42, 0, 252, 800);
        // On a narrow screen the grid and the search list shrink, but the index keeps its 650
        // pixels. Its left edge is then 458 - 650 = -192, so it runs out of the window on the left
        // rather than under the right bar.
        QTest::newRow("500") << 500 << QRect(500 - 185 - 42, 0, 185, 800) << QRect(500 - 692, 0, 650, 800)
                             << QRect(500 - 225 - 42, 0, 225, 800);
    }

    void panelsByWidth()
    {
        QFETCH(int, w);
        QFETCH(QRect, grid);
        QFETCH(QRect, index);
        QFETCH(QRect, search);
        auto screen = makeScreen(w, 800);
        QCOMPARE(screen->getVitrinWidget()->geometry(), grid);
        QCOMPARE(screen->getIndexPopup()->geometry(), index);
        QCOMPARE(screen->getSearchListPopup()->geometry(), search);
        // The slider takes the whole width, lateral bars included, and the overlay covers
        // everything.
        QCOMPARE(screen->getSlider()->geometry(), QRect(0, 0, w, 205));
        QCOMPARE(screen->getTransparentOverlay()->geometry(), QRect(0, 0, w, 800));
        // Bottom bars in the corners, whether shown or not.
        QWidget *leftBar = screen->getToolPopupBar(PagePositionLeft);
        // Made by this very call, long after the screen was laid out, so a bar has to be placed
        // when it is made and not only on the next resize. Its own size is used, which keeps the
        // check free of fixed bar sizes.
        QWidget *rightBar = screen->getToolPopupBar(PagePositionRight);
        QCOMPARE(leftBar->pos(), QPoint(0, 800 - leftBar->height()));
        QCOMPARE(rightBar->pos(), QPoint(w - rightBar->width(), 800 - rightBar->height()));
        QWidget *rightDraw = screen->getDrawToolPopupBar(PagePositionRight);
        QCOMPARE(rightDraw->pos(), QPoint(w - rightDraw->width(), 800 - rightDraw->height()));
        QWidget *leftCapture = screen->getScreenCaptureBar(PagePositionLeft);
        QCOMPARE(leftCapture->pos(), QPoint(0, 800 - leftCapture->height()));
    }

    void expandedGridAndHiddenBars()
    {
        auto screen = makeScreen(1000, 800);
        VitrinMainWidget *grid = screen->getVitrinWidget();
        QSignalSpy changed(screen.get(), &ReaderMainWidget::readerMainWidgetChangeSize);
        // Stands in for a press on the grid's expand button. The same signal both expands and
        // shrinks, so sending it again below must undo this.
        emit grid->expandClicked();
        QVERIFY(screen->isVitrinExpanded());
        QCOMPARE(grid->geometry(), QRect(42, 0, 916, 800));
        screen->hideRightLateralBar();
        // One announcement, from hiding the bar. The expansion above came after the spy was set up
        // and added none.
        QCOMPARE(changed.count(), 1);
        // An expanded grid follows the bars at once: with the right one gone it reaches the edge,
        // 1000 - 42 = 958 wide, and with both gone it fills the window.
        QCOMPARE(grid->geometry(), QRect(42, 0, 958, 800));
        screen->hideLeftLateralBar();
        QCOMPARE(grid->geometry(), QRect(0, 0, 1000, 800));
        // Hiding the bars leaves the page width for the fit-to-width zoom.
        QCOMPARE(screen->getViewWidth(), 916);
        screen->showLeftLateralBar();
        screen->showRightLateralBar();
        // Two hides and two shows, each announced once.
        QCOMPARE(changed.count(), 4);
        emit grid->expandClicked();
        QVERIFY(!screen->isVitrinExpanded());
        QCOMPARE(grid->geometry(), QRect(588, 0, 370, 800));
    }

    void hiddenRightBarMovesPanelsFlushRight()
    {
        // Has to come before makeScreen(), because the screen asks the provider for its panel
        // while it is built. Declared first, it also outlives the screen.
        FakeContentSearchProvider provider;
        auto screen = makeScreen(1000, 800);
        QWidget *panel = screen->getVitrinSearchWidget();
        QVERIFY(panel);
        // The panel is centred in the width left of the right bar, not between the two bars: (958
        // - 500) / 2 = 229, and (800 - 400) / 2 = 200 down.
        QCOMPARE(panel->pos(), QPoint(229, 200));
        screen->hideRightLateralBar();
        // Without the right bar the panels move by its full 42 pixels, so the grid goes from 588
        // to 630. The centred search panel moves by half of that, from 229 to (1000 - 500) / 2 =
        // 250.
        QCOMPARE(screen->getVitrinWidget()->geometry(), QRect(630, 0, 370, 800));
        QCOMPARE(screen->getIndexPopup()->pos(), QPoint(350, 0));
        QCOMPARE(screen->getSearchListPopup()->pos(), QPoint(748, 0));
        QCOMPARE(panel->pos(), QPoint(250, 200));
    }

    void everyLayoutPassAnnouncesOnce()
    {
        auto screen = makeScreen(1000, 800);
        QSignalSpy changed(screen.get(), &ReaderMainWidget::readerMainWidgetChangeSize);
        screen->resize(1100, 700);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(screen->getTransparentOverlay()->size(), QSize(1100, 700));
        // Qt sends no resize event when the size stays the same, so there is no new layout and
        // nothing to announce.
        screen->resize(1100, 700);
        QCOMPARE(changed.count(), 1);
    }

    void hideAllPopups()
    {
        auto screen = makeScreen(1000, 800);
        QSignalSpy unselect(screen.get(), &ReaderMainWidget::unselectToolbarIndexButton);
        // Nothing is open, yet the signal comes: it is sent for each call, not for each popup that
        // gets hidden.
        screen->hideAllPopups();
        QCOMPARE(unselect.count(), 1);

        // Opens a bit of everything, spread over both sides, so that one call has to reach each
        // kind of popup. Page bars that don't exist yet are made here.
        screen->getToolPopupBar(PagePositionLeft)->show();
        screen->getScreenCaptureBar(PagePositionRight)->show();
        screen->getDrawToolPopupBar(PagePositionRight)->showPopupBar(PEN);
        // A pressed tool in the draw bar is state of its own, which hiding the bar alone would
        // leave behind; it must be released as well.
        screen->getDrawToolPopupBar(PagePositionRight)->button(4)->setChecked(true);
        screen->getDrawSubToolPopupBar(PagePositionLeft)->show();
        screen->displayIndex(true);
        screen->displayVitrin(true);
        screen->displaySlider(true);
        screen->showSearchResults({{{"page_id", "1001"}, {"word", "casa"}, {"page_label", "i"}}});
        screen->showPageLinkReturnButton();
        screen->getReaderView()->showRubberBand();
        screen->hideAllPopups();
        // One more for the whole call, although the index was among eight kinds of popup open this
        // time.
        QCOMPARE(unselect.count(), 2);
        for (QWidget *w : std::initializer_list<QWidget *>{
                 screen->getToolPopupBar(PagePositionLeft), screen->getScreenCaptureBar(PagePositionRight),
                 screen->getDrawToolPopupBar(PagePositionRight), screen->getDrawSubToolPopupBar(PagePositionLeft),
                 screen->getIndexPopup(), screen->getVitrinWidget(), screen->getSlider(), screen->getSearchListPopup()})
            QVERIFY2(!w->isVisible(), w->metaObject()->className());
        QVERIFY(!screen->getDrawToolPopupBar(PagePositionRight)->button(4)->isChecked());
        QVERIFY(!screen->getReaderView()->getRubberBand()->isVisible());
        // The search rows and the return button stay.
        QCOMPARE(screen->getSearchListPopup()->rows().size(), 1);
        QVERIFY(screen->getPageLinkReturnButton()->isVisible());
    }

    void lateralBarsTurnPagesAndOpenTools()
    {
        auto screen = makeScreen(1000, 800);
        QSignalSpy next(screen.get(), &ReaderMainWidget::nextPage);
        QSignalSpy previous(screen.get(), &ReaderMainWidget::previousPage);
        // The left bar goes back and the right bar forward; checking both counters after the first
        // press shows the two are not crossed.
        press(screen->getLeftLateralBar()->changePage());
        QCOMPARE(previous.count(), 1);
        QCOMPARE(next.count(), 0);
        press(screen->getRightLateralBar()->changePage());
        QCOMPARE(next.count(), 1);

        ReaderToolPopupBar *left = screen->getToolPopupBar(PagePositionLeft);
        ReaderToolPopupBar *right = screen->getToolPopupBar(PagePositionRight);
        // Shown by hand so that the press on the tool button has something to replace: a side's
        // tool bar and its capture bar must not be open together.
        screen->getScreenCaptureBar(PagePositionLeft)->show();
        press(screen->getLeftLateralBar()->tool());
        QVERIFY(left->isVisible());
        QVERIFY(!screen->getScreenCaptureBar(PagePositionLeft)->isVisible());
        press(screen->getRightLateralBar()->tool());
        QVERIFY(right->isVisible());
        // Opening the tools of one side closes those of the other.
        QVERIFY(!left->isVisible());
        press(right->buttons().at(0)); // close
        QVERIFY(!right->isVisible());
    }

    void toolBarRelays()
    {
        auto screen = makeScreen(1000, 800);
        // The screen passes on what its bars send. The presses below go to the right bar, so the
        // position in each signal shows that the side survives the relay.
        QSignalSpy bookmark(screen.get(), &ReaderMainWidget::bookmarkToggled);
        QSignalSpy note(screen.get(), &ReaderMainWidget::insertNote);
        QSignalSpy vocal(screen.get(), &ReaderMainWidget::recordNewVocalNote);
        QSignalSpy info(screen.get(), &ReaderMainWidget::showReaderInfoPopup);
        ReaderToolPopupBar *right = screen->getToolPopupBar(PagePositionRight);
        right->show();
        press(right->bookmark());
        // Indexes follow buttons(): 4 is the note and 5 the vocal note, as in the rows of
        // TestToolPopupBar.
        press(right->buttons().at(4));
        press(right->buttons().at(5));
        // Goes to the left bar, which is hidden, so both bars must be connected to the same relay.
        QVERIFY(QMetaObject::invokeMethod(screen->getToolPopupBar(PagePositionLeft), "shareClickedSlot"));
        QCOMPARE(bookmark.count(), 1);
        QCOMPARE(bookmark.at(0).at(0).value<PagePosition>(), PagePositionRight);
        QCOMPARE(bookmark.at(0).at(1).toBool(), true);
        QCOMPARE(note.count(), 1);
        QCOMPARE(note.at(0).at(0).value<PagePosition>(), PagePositionRight);
        QCOMPARE(note.at(0).at(1).toString(), QStringLiteral("text"));
        QCOMPARE(vocal.count(), 1);
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.at(0).at(0).toString(), QStringLiteral("share"));
    }

    void sceneRelays()
    {
        auto screen = makeScreen(1000, 800);
        ReaderView *view = screen->getReaderView();
        // Each relay writes a tagged line with its arguments into one list. Comparing that list at
        // the end checks the values, the order, that nothing arrives twice and that no signal
        // comes out under another's name.
        QStringList seen;
        ReaderMainWidget *s = screen.get();
        connect(s, &ReaderMainWidget::areaClicked, this, [&](const QString &id) { seen << "area " + id; });
        connect(s, &ReaderMainWidget::scaleChanged, this, [&](double f) { seen << "scale " + QString::number(f); });
        // The left handler records x and the right one y, so between them both coordinates are
        // seen to arrive unchanged.
        connect(s, &ReaderMainWidget::leftImageClicked, this,
                [&](QPointF p) { seen << QString("left %1").arg(p.x()); });
        connect(s, &ReaderMainWidget::rightImageClicked, this,
                [&](QPointF p) { seen << QString("right %1").arg(p.y()); });
        connect(s, &ReaderMainWidget::noteInplaceChangePosition, this,
                [&](int id, double x, double y) { seen << QString("move %1 %2 %3").arg(id).arg(x).arg(y); });
        connect(s, &ReaderMainWidget::noteInplaceOpen, this,
                [&](int id, const QString &t) { seen << QString("open %1 %2").arg(id).arg(t); });
        connect(s, &ReaderMainWidget::saveNewDrawPath, this, [&](const QVariantMap &m, PagePosition p) {
            // The position prints as its number, 0 for left and 1 for right, which gives the last
            // figure in "path 1,2,3 1" and "delete 3 0".
            seen << QString("path %1 %2").arg(m.value("color").toString()).arg(p);
        });
        connect(s, &ReaderMainWidget::deleteSingleDrawPath, this,
                [&](int i, PagePosition p) { seen << QString("delete %1 %2").arg(i).arg(p); });
        connect(s, &ReaderMainWidget::videoStartToTracker, this,
                [&](const QString &k, const QString &t) { seen << "video " + k + " " + t; });
        connect(s, &ReaderMainWidget::updateOverlayTextInDB, this,
                [&](const QVariantMap &m) { seen << "update " + m.value("id").toString(); });
        connect(s, &ReaderMainWidget::editOverlayTextContents, this,
                [&](const QVariantMap &m) { seen << "edit " + m.value("id").toString(); });
        emit view->areaClicked("5001");
        emit view->scaleChanged(1.5);
        emit view->leftPageClicked(QPointF(0.25, 0.5));
        emit view->rightPageClicked(QPointF(0.25, 0.75));
        emit view->noteInplaceChangePosition(7, 0.5, 0.25);
        emit view->noteInplaceOpen(7, "vocal");
        emit view->saveNewDrawPath({{"color", "1,2,3"}}, PagePositionRight);
        emit view->deleteSingleDrawPath(3, PagePositionLeft);
        emit view->videoStartToTracker("video", "Film");
        emit view->updateOverlayTextInDB({{"id", "abc"}});
        emit view->editOverlayTextContents({{"id", "def"}});
        // Has no entry in the expected list: it must pass without setting off any of the relays
        // recorded above.
        emit view->unexistingFile();
        QCOMPARE(seen,
                 (QStringList{"area 5001", "scale 1.5", "left 0.25", "right 0.75", "move 7 0.5 0.25", "open 7 vocal",
                              "path 1,2,3 1", "delete 3 0", "video video Film", "update abc", "edit def"}));
    }

    void panelRelays()
    {
        auto screen = makeScreen(1000, 800);
        QSignalSpy byPreview(screen.get(), &ReaderMainWidget::pageSelectedByPreview);
        // pageSelected is overloaded, so the version taking a page id has to be named for the spy
        // to compile.
        QSignalSpy byId(screen.get(), QOverload<const QString &>::of(&ReaderMainWidget::pageSelected));
        QSignalSpy note(screen.get(), &ReaderMainWidget::noteSelectedFromIndex);
        QSignalSpy unselect(screen.get(), &ReaderMainWidget::unselectToolbarIndexButton);
        QSignalSpy back(screen.get(), &ReaderMainWidget::returnToPreviousPage);
        // The slider and the grid share one outgoing signal; a listener gets the position but
        // can't tell which of them was clicked.
        emit screen->getSlider()->previewClicked(4);
        emit screen->getVitrinWidget()->previewClicked(9);
        QCOMPARE(byPreview.count(), 2);
        QCOMPARE(byPreview.at(0).at(0).toInt(), 4);
        QCOMPARE(byPreview.at(1).at(0).toInt(), 9);

        IndexPopupMainWidget *index = screen->getIndexPopup();
        // Opened first so that closing it below has a visible effect.
        screen->displayIndex(true);
        emit index->pageSelected("1012");
        emit index->noteSelected("1012", "pageNote");
        emit index->closeIndexPopup();
        QCOMPARE(byId.count(), 1);
        QCOMPARE(byId.at(0).at(0).toString(), QStringLiteral("1012"));
        QCOMPARE(note.count(), 1);
        QCOMPARE(note.at(0), (QVariantList{"1012", "pageNote"}));
        QVERIFY(!index->isVisible());
        // One in total: choosing a page or a note didn't release the toolbar button, closing the
        // index did.
        QCOMPARE(unselect.count(), 1);

        // Search results leave by the same signal as the index, so the count goes on from 1.
        emit screen->getSearchListPopup()->pageSelected("1020");
        QCOMPARE(byId.count(), 2);
        QCOMPARE(byId.at(1).at(0).toString(), QStringLiteral("1020"));

        // The button keeps the page it was given and hands it back when clicked, so the page has
        // to be set before the click.
        screen->setPageLinkReturnPage(12);
        screen->showPageLinkReturnButton();
        QTest::mouseClick(screen->getPageLinkReturnButton(), Qt::LeftButton);
        QCOMPARE(back.count(), 1);
        QCOMPARE(back.at(0).at(0).toInt(), 12);
        screen->hidePageLinkReturnButton();
        QVERIFY(!screen->getPageLinkReturnButton()->isVisible());
    }

    void pageImagesReachTheScene()
    {
        auto screen = makeScreen(1000, 800);
        const QPixmap page = renderedPage(3, 50);
        QVERIFY(!page.isNull());
        // The width goes along with the image because the image was rendered at zoom 50, so its
        // pixel size doesn't tell how wide the page is in the scene.
        emit screen->setLeftImage(page, pageWidth(3));
        QVERIFY(screen->getReaderView()->getLeftPage());
        emit screen->setRightImage(page, pageWidth(3));
        QVERIFY(screen->getReaderView()->getRightPage());
        // Removed one at a time, and the getter must return null afterwards rather than an old
        // page.
        emit screen->deleteRightImage();
        QVERIFY(!screen->getReaderView()->getRightPage());
        emit screen->deleteLeftImage();
        QVERIFY(!screen->getReaderView()->getLeftPage());
    }

    void forwardersToBarsAndScene()
    {
        auto screen = makeScreen(1000, 800);
        screen->setLeftPageLabel("iv");
        screen->setRightPageLabel("v");
        QCOMPARE(screen->getLeftLateralBar()->pageLabel()->findChild<QLabel *>()->text(), QStringLiteral("iv"));
        QCOMPARE(screen->getRightLateralBar()->pageLabel()->findChild<QLabel *>()->text(), QStringLiteral("v"));
        // One direction off and the other on, so a call that reached the wrong bar would show in
        // both checks.
        screen->setPreviousPageButtonEnabled(false);
        screen->setNextPageButtonEnabled(true);
        QVERIFY(!screen->getLeftLateralBar()->changePage()->isEnabled());
        QVERIFY(screen->getRightLateralBar()->changePage()->isEnabled());

        // With a single page there is nothing on the right to use tools on, so that button is
        // switched off and loses its icon. Going back to double must bring it back.
        screen->setDisplayMode(DisplayModeSingle);
        QVERIFY(!screen->getRightLateralBar()->tool()->isEnabled());
        QVERIFY(screen->getRightLateralBar()->tool()->findChild<QLabel *>()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(screen->getReaderView()->getDisplayMode(), DisplayModeSingle);
        screen->setDisplayMode(DisplayModeDouble);
        QVERIFY(screen->getRightLateralBar()->tool()->isEnabled());
        QCOMPARE(screen->getReaderView()->getDisplayMode(), DisplayModeDouble);

        screen->setZoom(120);
        // The percentage is turned into a float: 120 becomes 1.2f, which as a double is
        // 1.2000000476837158. QCOMPARE allows doubles a relative difference of about 1e-12, so a
        // plain 1.2 would fail here.
        QCOMPARE(screen->getReaderView()->getScale(), double(1.2f));
        QCOMPARE(screen->getReaderView()->getScale(), 1.2000000476837158);
        screen->setDrag(true);
        QCOMPARE(screen->getReaderView()->dragMode(), QGraphicsView::ScrollHandDrag);
        screen->setDrag(false);
        QCOMPARE(screen->getReaderView()->dragMode(), QGraphicsView::NoDrag);
    }

    // A lateral bar shown again on a turn (the spread before had no page on
    // its side) paints once, with the turn; one whose state stays paints
    // nothing.
    void lateralBarShownAgainPaintsOnce()
    {
        auto screen = makeScreen(1000, 800);
        ReaderLateralBar *bar = screen->getLeftLateralBar();
        screen->setLateralBarShown(PagePositionLeft, false);
        // Lets the paints caused by hiding the bar finish before counting starts.
        QTest::qWait(50);
        // Unlike PaintCounter this one counts a single widget, so the window and the scene may
        // repaint freely.
        struct BarPaints : QObject {
            QWidget *bar = nullptr;
            int count = 0;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && watched == bar)
                    ++count;
                return false;
            }
        } paints;
        paints.bar = bar;
        qApp->installEventFilter(&paints);
        screen->setLateralBarShown(PagePositionLeft, true);
        // The window repaints first (as after a turn, whose repaint is
        // asked before the bar is shown), then the rest of the queue goes.
        QCoreApplication::sendPostedEvents(screen.get(), QEvent::UpdateRequest);
        // Already painted together with the window. A bar that waited for its own update would
        // still be at 0 here and reach 1 later, seen by the user as a flicker.
        QCOMPARE(paints.count, 1);
        QTest::qWait(80);
        // The wait would bring out a second paint left in the queue.
        QCOMPARE(paints.count, 1);
        // The bar is shown already, so this call must not ask for an update at all.
        screen->setLateralBarShown(PagePositionLeft, true);
        QTest::qWait(50);
        QCOMPARE(paints.count, 1);
        qApp->removeEventFilter(&paints);
    }

    void bookmarkForwarder()
    {
        auto screen = makeScreen(1000, 800);
        QSignalSpy toggled(screen.get(), &ReaderMainWidget::bookmarkToggled);
        // A bookmark belongs to one side, so "both" is ignored: no signal is sent and neither
        // button changes.
        screen->setBookmarkButtonChecked(PagePositionBoth, true);
        QCOMPARE(toggled.count(), 0);
        // These getters make the bars, so the changes below go through real buttons;
        // pageToolBarsAreMadeAfterInit() covers the case without them.
        QVERIFY(!screen->getToolPopupBar(PagePositionLeft)->bookmark()->isChecked());
        QVERIFY(!screen->getToolPopupBar(PagePositionRight)->bookmark()->isChecked());
        // Setting the toggle is announced like a click.
        screen->setBookmarkButtonChecked(PagePositionLeft, true);
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).value<PagePosition>(), PagePositionLeft);
        screen->setBookmarkButtonChecked(PagePositionRight, true);
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled.at(1).at(0).value<PagePosition>(), PagePositionRight);
    }

    void previewsOfTheBook()
    {
        auto screen = makeScreen(1000, 800);
        screen->loadPreviews();
        const int pages = IssueManager::getInstance()->getPagePreviews().size();
        // The number of pages the sample book is written with in openSampleBook(); the two have to
        // change together.
        QCOMPARE(pages, 37);
        QVERIFY(!screen->getSlider()->tiles().isEmpty());
        // The slider and the grid are filled from the same previews, so they must end up with
        // equally many tiles.
        QCOMPARE(screen->getSlider()->tiles().size(), screen->getVitrinWidget()->tiles().size());
        // No result is compared: the call only has to get through with the previews loaded.
        screen->selectPreview(5);
    }

    void areasReachTheScene()
    {
        auto screen = makeScreen(1000, 800);
        IssueManager *issue = IssueManager::getInstance();
        // A page of the book with areas.
        int position = -1;
        QList<QVariantMap> areas;
        // The areas are loaded before the search below asks for them by page.
        issue->loadAreas();
        // Stops at the first page that has areas. position is set in each round, so it ends as the
        // page they came from and the rendered image matches them.
        for (int p = 1; p <= 37 && areas.isEmpty(); ++p) {
            for (const QString &id : issue->getAreaIdsByPosition(p))
                areas << issue->getArea(id);
            position = p;
        }
        QVERIFY(!areas.isEmpty());
        const QPixmap page = renderedPage(position, 50);
        // The same page goes on both sides, with the same areas, so the two sides must end up with
        // equal counts.
        emit screen->setLeftImage(page, pageWidth(position));
        emit screen->setRightImage(page, pageWidth(position));
        screen->addLeftAreas(areas);
        screen->addRightAreas(areas);
        ReaderView *view = screen->getReaderView();
        QCOMPARE(view->getAreas(PagePositionLeft).size(), view->getAreas(PagePositionRight).size());
        QVERIFY(!view->getAreas(PagePositionLeft).isEmpty());
        // Takes away one side only; the other must keep its areas until "both" is asked for, which
        // here, unlike for bookmarks, does stand for the two sides.
        screen->deleteAreas(PagePositionLeft);
        QVERIFY(view->getAreas(PagePositionLeft).isEmpty());
        QVERIFY(!view->getAreas(PagePositionRight).isEmpty());
        screen->deleteAreas(PagePositionBoth);
        QVERIFY(view->getAreas(PagePositionRight).isEmpty());
    }
};

APP_TEST_CLASS(TestReaderBody)

#include "tst_body.moc"
