/*
 * Assembles the reader screen: the page view between two lateral bars in a layout, with panels,
 * tool bars and popups floating above them as children placed by hand. init builds the permanent
 * children and has to run first; the ensure functions make the tool bars, draw bars, capture bars
 * and index popup on first demand, and make nothing before init. Children made late are restacked
 * to fit among the earlier ones, and layoutChildren places whatever exists after each resize. Many
 * signals of the children are passed on as this widget's own.
 */
#include "readerscreen/readermainwidget.h"

#include "annotations/readerdrawsubtoolpopupbar.h"
#include "annotations/readerdrawtoolpopupbar.h"
#include "foundation/transparentwidget.h"
#include "readerscreen/bars/readerlateralbar.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/indexes/indexpopupmainwidget.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readercontentsearch.h"
#include "readerscreen/readerpagelinkreturnbutton.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/searchlistpopup.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPalette>
#include <QResizeEvent>

#include <algorithm>

namespace {
// Puts a hidden child under a sibling without a repaint: a restacked child's
// place is redrawn, shown or not, unless it lies outside its parent.
void stackHiddenUnder(QWidget *child, QWidget *sibling)
{
    // A child of 300 by 40 goes to (-300, -40), wholly outside the parent's top left corner, is
    // restacked there, and then gets its old position back.
    const QPoint at = child->pos();
    child->move(-child->width(), -child->height());
    child->stackUnder(sibling);
    child->move(at);
}
} // namespace

ReaderMainWidget::ReaderMainWidget(QWidget *parent)
    : QWidget(parent)
{}

ReaderMainWidget::~ReaderMainWidget() = default;

void ReaderMainWidget::init()
{
    // The layout set further down marks init as done. A second call would otherwise make every
    // child again and connect a second set of signals.
    if (layout())
        return;

    auto *mainLayout = new QHBoxLayout();

    // These three have no parent yet; setLayout below makes them children of this widget.
    leftLateralBar = new ReaderLateralBar(0, nullptr);
    rightLateralBar = new ReaderLateralBar(1, nullptr);
    readerView = new ReaderView(nullptr);

    connect(readerView, &ReaderView::videoStartToTracker, this, &ReaderMainWidget::videoStartToTracker);
    connect(readerView, &ReaderView::focused, this, &ReaderMainWidget::closeSearchAndVitrin);
    connect(readerView, &ReaderView::partsNeeded, this, &ReaderMainWidget::partsNeeded);

    setFocusPolicy(Qt::WheelFocus);

    mainLayout->addWidget(leftLateralBar);
    mainLayout->addWidget(readerView);
    mainLayout->addWidget(rightLateralBar);
    mainLayout->setMargin(0);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    // Lateral bars, page images and the relays of the page scene.
    connect(leftLateralBar, &ReaderLateralBar::changePageButtonClicked, this, &ReaderMainWidget::previousPage);
    connect(rightLateralBar, &ReaderLateralBar::changePageButtonClicked, this, &ReaderMainWidget::nextPage);
    connect(leftLateralBar, &ReaderLateralBar::toolButtonClicked, this, &ReaderMainWidget::showLeftToolPopupBar);
    connect(rightLateralBar, &ReaderLateralBar::toolButtonClicked, this, &ReaderMainWidget::showRightToolPopupBar);
    // These four connections run the other way: the signals are emitted by this widget and handled
    // by the page view.
    connect(this, &ReaderMainWidget::setLeftImage, readerView, &ReaderView::setLeftImage);
    connect(this, &ReaderMainWidget::setRightImage, readerView, &ReaderView::setRightImage);
    connect(this, &ReaderMainWidget::deleteLeftImage, readerView, &ReaderView::deleteLeftImage);
    connect(this, &ReaderMainWidget::deleteRightImage, readerView, &ReaderView::deleteRightImage);
    connect(readerView, &ReaderView::areaClicked, this, &ReaderMainWidget::areaClicked);
    connect(readerView, &ReaderView::scaleChanged, this, &ReaderMainWidget::scaleChanged);
    connect(readerView, &ReaderView::leftPageClicked, this, &ReaderMainWidget::leftImageClicked);
    connect(readerView, &ReaderView::rightPageClicked, this, &ReaderMainWidget::rightImageClicked);
    connect(readerView, &ReaderView::noteInplaceChangePosition, this, &ReaderMainWidget::noteInplaceChangePosition);
    connect(readerView, &ReaderView::noteInplaceOpen, this, &ReaderMainWidget::noteInplaceOpen);
    connect(readerView, &ReaderView::saveNewDrawPath, this, &ReaderMainWidget::saveNewDrawPath);
    connect(readerView, &ReaderView::deleteSingleDrawPath, this, &ReaderMainWidget::deleteSingleDrawPath);
    connect(readerView, &ReaderView::unexistingFile, this, &ReaderMainWidget::unexistingFile);
    connect(readerView, &ReaderView::updateOverlayTextInDB, this, &ReaderMainWidget::updateOverlayTextInDB);
    connect(readerView, &ReaderView::editOverlayTextContents, this, &ReaderMainWidget::editOverlayTextContents);

    setLayout(mainLayout);

    // A new child goes on top of its siblings, so the order of creation from here on is the
    // stacking order: slider, grid, word-search list, return button, content-search panel,
    // overlay. The ensure functions restack late children relative to the slider and the
    // word-search list, so moving either one changes where those end up.
    slider = new SliderMainWidget(this);
    connect(slider, &SliderMainWidget::previewClicked, this, &ReaderMainWidget::previewClickedSlot);
    // The explicit hide is needed although nothing is on screen yet: a child that was never hidden
    // is shown together with its parent.
    slider->hide();

    vitrinWidget = new VitrinMainWidget(this);
    connect(vitrinWidget, &VitrinMainWidget::previewClicked, this, &ReaderMainWidget::previewClickedSlot);
    connect(vitrinWidget, &VitrinMainWidget::expandClicked, this, &ReaderMainWidget::switchVitrinWidth);
    vitrinWidget->hide();

    if (!searchListPopup) {
        searchListPopup = new SearchListPopup(this);
        connect(searchListPopup, &SearchListPopup::pageSelected, this,
                QOverload<const QString &>::of(&ReaderMainWidget::pageSelected));
        searchListPopup->hide();
    }

    pageLinkReturnButton = new ReaderPageLinkReturnButton(this);
    connect(pageLinkReturnButton, &ReaderPageLinkReturnButton::returnToPreviousPage, this,
            &ReaderMainWidget::returnToPreviousPage);
    pageLinkReturnButton->move(leftLateralBar->width() + 1, 0);
    pageLinkReturnButton->hide();

    // The content-search panel and its engine come from the layer above.
    contentSearch = ReaderContentSearch::create(this);
    // A replacement factory may return null, and an implementation may have no panel. The screen
    // then works without one, and placeVitrinSearch finds nothing to place.
    if (contentSearch) {
        vitrinSearchWidget = contentSearch->panel();
        if (vitrinSearchWidget)
            vitrinSearchWidget->hide();
        connect(contentSearch, &ReaderContentSearch::closeVitrinSearch, this, &ReaderMainWidget::hideVitrinSearch);
        connect(contentSearch, &ReaderContentSearch::searchReady, this, &ReaderMainWidget::showVitrinSearchResult);
    }

    // Made last, so that it covers the panels above. It is outside the layout and gets its size
    // here and in layoutChildren.
    transparentOverlay = new TransparentWidget(QStringLiteral("background-color: rgba(65,64,66,87%)"), this);
    transparentOverlay->resize(size());
    transparentOverlay->hide();

    // The widget may already have its final size, in which case no resize event would follow to
    // place the new children. This also emits readerMainWidgetChangeSize once during init.
    layoutChildren();

    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(QStringLiteral("#222222"))));
    setAutoFillBackground(true);
    setPalette(palette);
}

// Subtracts the width of both bars whether they are shown or not, unlike the panel placement
// below, which ignores a bar the screen has hidden. Before init there are no bars and the full
// width is returned.
int ReaderMainWidget::getViewWidth() const
{
    int bars = 0;
    if (leftLateralBar)
        bars += leftLateralBar->width();
    if (rightLateralBar)
        bars += rightLateralBar->width();
    return width() - bars;
}

// Works from the bars' constant width instead of the bars themselves, so the size of the page view
// can be computed before any of it exists.
QSize ReaderMainWidget::viewSizeFor(const QSize &screenSize)
{
    return {screenSize.width() - 2 * ReaderLateralBar::Width, screenSize.height()};
}

void ReaderMainWidget::resizeEvent(QResizeEvent *) { layoutChildren(); }

namespace {
// A lateral bar counts as shown unless the screen hid it: before the screen
// itself is first shown no child is visible yet, and the panels must still
// keep clear of the bars.
int widthUnlessHidden(const QWidget *bar)
{
    // isHidden() alone is not enough, as a widget that was never shown reports true as well. The
    // attribute is set by an explicit show or hide, so both together mean that the bar was hidden
    // on purpose.
    if (!bar || (bar->isHidden() && bar->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        return 0;
    return bar->width();
}
} // namespace

int ReaderMainWidget::rightBarWidthIfVisible() const { return widthUnlessHidden(rightLateralBar); }

int ReaderMainWidget::leftBarWidthIfVisible() const { return widthUnlessHidden(leftLateralBar); }

void ReaderMainWidget::placeSlider()
{
    if (!slider)
        return;
    // Spans the whole width, over the lateral bars as well. The height is 19 pixels more than the
    // 186 of a tile, which leaves room for the horizontal scroll bar.
    slider->move(0, 0);
    slider->resize(width(), 205);
}

void ReaderMainWidget::placeVitrin()
{
    if (!vitrinWidget)
        return;
    const int w = width();
    // Expanded, the grid takes all the space between the shown bars. Otherwise it takes 37% of the
    // width, rounded down, and at most 705 pixels: a width of 1366 gives 505, while 1920 would
    // give 710 and is cut to 705.
    const int g =
        vitrinExpanded ? w - leftBarWidthIfVisible() - rightBarWidthIfVisible() : std::min(705, int(w * 0.37));
    vitrinWidget->resize(g, height());
    // The right edge touches the right bar, or the screen's edge when that bar is hidden. For the
    // expanded grid x comes out as the width of the left bar.
    vitrinWidget->move(w - g - rightBarWidthIfVisible(), 0);
}

void ReaderMainWidget::placeIndexPopup()
{
    if (!indexPopup)
        return;
    // The width is fixed and does not follow the screen: at a width of 1920 with the right bar
    // hidden, the popup starts at x = 1270.
    indexPopup->resize(650, height());
    indexPopup->move(width() - 650 - rightBarWidthIfVisible(), 0);
}

void ReaderMainWidget::placeSearchList()
{
    if (!searchListPopup)
        return;
    // 45% of the width up to 252 pixels: a width of 500 gives 225, and 1000 gives 252.
    const int s = std::min(252, int(width() * 0.45));
    searchListPopup->resize(s, height());
    searchListPopup->move(width() - s - rightBarWidthIfVisible(), 0);
}

void ReaderMainWidget::placeVitrinSearch()
{
    if (!vitrinSearchWidget)
        return;
    // The panel keeps its own size and is only moved. It is centred in the space left of the right
    // bar; the left bar is not taken into account. With a width of 1920, a panel of 600 and a
    // right bar of 60, x is 630.
    vitrinSearchWidget->move((width() - vitrinSearchWidget->width() - rightBarWidthIfVisible()) / 2,
                             (height() - vitrinSearchWidget->height()) / 2);
}

// Puts the page, draw and capture bars into the bottom corners. The left page bar stands for all
// of them in the first check, because the other kinds are made only after it. The draw and capture
// bars can still be missing, hence the check on each one.
void ReaderMainWidget::placePageToolBars()
{
    // Before they are made there is nothing to place.
    if (!leftToolPopupBar)
        return;
    const int w = width();
    const int h = height();
    for (QWidget *bar : std::initializer_list<QWidget *>{leftToolPopupBar, leftDrawToolPopupBar, leftScreenCaptureBar})
        if (bar)
            bar->move(0, h - bar->height());
    for (QWidget *bar :
         std::initializer_list<QWidget *>{rightToolPopupBar, rightDrawToolPopupBar, rightScreenCaptureBar})
        if (bar)
            bar->move(w - bar->width(), h - bar->height());
}

// Runs at the end of init and on every resize. Each step skips a child that does not exist yet, so
// a resize may come before init or before a popup is first used; the function that makes a popup
// or bar later places it itself.
void ReaderMainWidget::layoutChildren()
{
    const int w = width();
    const int h = height();
    placePageToolBars();
    placeSlider();
    placeVitrin();
    placeIndexPopup();
    placeSearchList();
    placeVitrinSearch();
    if (transparentOverlay)
        transparentOverlay->resize(w, h);
    // Emitted after everything is placed, so a listener that reads the geometry of the panels gets
    // the new one.
    emit readerMainWidgetChangeSize();
}

void ReaderMainWidget::hideAllPopups()
{
    // Bars not made yet have nothing to hide.
    if (leftToolPopupBar) {
        // Bars are made in sets, so one pointer answers for its set: the left page bar for the
        // right one, and the left draw bar for the other draw bar and both sub-bars. The getters
        // are avoided here because they would make the bars just to hide them.
        hideScreenCaptureBars();
        leftToolPopupBar->hide();
        rightToolPopupBar->hide();
        if (leftDrawToolPopupBar) {
            leftDrawToolPopupBar->hidePopupBar();
            rightDrawToolPopupBar->hidePopupBar();
            leftDrawSubToolPopupBar->hide();
            rightDrawSubToolPopupBar->hide();
        }
    }
    if (readerView)
        readerView->hideRubberBand();
    if (indexPopup)
        indexPopup->hide();
    // Sent even when no index popup was ever made, so the state of the button is reset in any
    // case.
    emit unselectToolbarIndexButton();
    if (vitrinWidget)
        vitrinWidget->hide();
    if (slider)
        slider->hide();
    if (searchListPopup)
        searchListPopup->hide();
}

void ReaderMainWidget::previewClickedSlot(int pagePosition) { emit pageSelectedByPreview(pagePosition); }

void ReaderMainWidget::unexistingFile() {}

// Makes the two page tool bars ahead of their first use. The draw and capture bars still wait
// until they are asked for.
void ReaderMainWidget::prepareTools() { ensurePageToolBars(); }

// Makes the bars if needed, so the result is null only before init. Any position other than
// PagePositionLeft gets the right bar.
ReaderToolPopupBar *ReaderMainWidget::getToolPopupBar(PagePosition position)
{
    ensurePageToolBars();
    return position == PagePositionLeft ? leftToolPopupBar : rightToolPopupBar;
}

ReaderDrawToolPopupBar *ReaderMainWidget::getDrawToolPopupBar(PagePosition position)
{
    // A draw bar shown from outside must find its sub-bar there to take the
    // tool's defaults.
    ensureDrawSubToolPopupBars();
    return position == PagePositionLeft ? leftDrawToolPopupBar : rightDrawToolPopupBar;
}

ReaderDrawSubToolPopupBar *ReaderMainWidget::getDrawSubToolPopupBar(PagePosition position)
{
    ensureDrawSubToolPopupBars();
    return position == PagePositionLeft ? leftDrawSubToolPopupBar : rightDrawSubToolPopupBar;
}

// Returns the popup, making it on the first call. The slider is the sibling it is stacked under,
// so before init, when there is no slider, the result is null and the queued calls go on waiting.
IndexPopupMainWidget *ReaderMainWidget::ensureIndexPopup()
{
    if (indexPopup || !slider)
        return indexPopup;
    indexPopup = new IndexPopupMainWidget(this);
    connect(indexPopup, &IndexPopupMainWidget::noteSelected, this, &ReaderMainWidget::noteSelectedFromIndex);
    connect(indexPopup, &IndexPopupMainWidget::pageSelected, this,
            QOverload<const QString &>::of(&ReaderMainWidget::pageSelected));
    connect(indexPopup, &IndexPopupMainWidget::closeIndexPopup, this, &ReaderMainWidget::hideIndexPopup);
    indexPopup->hide();
    // Among the panels it stands where init would have put it: under the
    // previews and every bar made after them.
    indexPopup->stackUnder(slider);
    placeIndexPopup();
    // The queue is moved to a local list before it runs, so the loop does not depend on the
    // member. A queued call that uses withIndexPopup itself finds the popup set and runs directly.
    // The signals are already connected at this point, so whatever the calls trigger is passed on.
    const QVector<std::function<void(IndexPopupMainWidget *)>> calls = std::move(pendingIndexCalls);
    pendingIndexCalls.clear();
    for (const auto &call : calls)
        call(indexPopup);
    return indexPopup;
}

// Runs call now if the popup exists, else queues it without making the popup. Queued calls run
// later in the order they came, so a call must not capture references to locals of its caller.
void ReaderMainWidget::withIndexPopup(std::function<void(IndexPopupMainWidget *)> call)
{
    if (indexPopup)
        call(indexPopup);
    else
        pendingIndexCalls.append(std::move(call));
}

void ReaderMainWidget::ensurePageToolBars()
{
    // The word-search list exists once init has built the panels, and the new bars are stacked
    // under it. Without it nothing is made, and callers have to expect null bars.
    if (leftToolPopupBar || !searchListPopup)
        return;
    leftToolPopupBar = new ReaderToolPopupBar(PagePositionLeft, this);
    rightToolPopupBar = new ReaderToolPopupBar(PagePositionRight, this);
    // What the pages shown so far said of their bookmarks, before the bars
    // are heard: no echo reaches the controller.
    leftToolPopupBar->setBookmarkButtonChecked(bookmarkChecked[PagePositionLeft]);
    rightToolPopupBar->setBookmarkButtonChecked(bookmarkChecked[PagePositionRight]);
    connect(leftToolPopupBar, &ReaderToolPopupBar::closeButtonClicked, this, &ReaderMainWidget::hideLeftToolPopupBar);
    connect(rightToolPopupBar, &ReaderToolPopupBar::closeButtonClicked, this, &ReaderMainWidget::hideRightToolPopupBar);
    for (ReaderToolPopupBar *bar : {leftToolPopupBar, rightToolPopupBar}) {
        connect(bar, &ReaderToolPopupBar::bookmarkButtonToggled, this, &ReaderMainWidget::bookmarkToggled);
        connect(bar, &ReaderToolPopupBar::noteButtonClicked, this, &ReaderMainWidget::insertNote);
        connect(bar, &ReaderToolPopupBar::vocalNoteButtonClicked, this, &ReaderMainWidget::recordNewVocalNote);
        connect(bar, &ReaderToolPopupBar::showDrawTools, this, &ReaderMainWidget::showDrawToolPopupBarSlot);
        connect(bar, &ReaderToolPopupBar::showOverlayTextTools, this, &ReaderMainWidget::showOverlayTextToolsSlot);
        connect(bar, &ReaderToolPopupBar::showScreenCaptureTools, this, &ReaderMainWidget::showScreenCaptureToolsSlot);
        connect(bar, &ReaderToolPopupBar::showReaderInfoPopup, this, &ReaderMainWidget::showReaderInfoPopup);
    }
    // Among the panels they stand where init would have put them: above the
    // previews, under the word-search results and every panel made after
    // those.
    for (QWidget *bar : std::initializer_list<QWidget *>{leftToolPopupBar, rightToolPopupBar})
        prepareHiddenBar(bar, searchListPopup);
    // Without this the new bars would stay in the top left corner until the next resize.
    placePageToolBars();
}

// Readies a bar that was just made: hidden, directly below the sibling under, and polished. The
// hide comes first because the restacking trick is meant for a hidden child.
void ReaderMainWidget::prepareHiddenBar(QWidget *bar, QWidget *under)
{
    bar->hide();
    stackHiddenUnder(bar, under);
    // The polish their first showing would do.
    bar->ensurePolished();
}

void ReaderMainWidget::ensureScreenCaptureBars()
{
    ensurePageToolBars();
    // After the call above, a missing page bar means that init has not run. An existing left
    // capture bar means that both were made before.
    if (leftScreenCaptureBar || !leftToolPopupBar)
        return;
    leftScreenCaptureBar = new ReaderScreenCaptureToolPopupBar(PagePositionLeft, this);
    rightScreenCaptureBar = new ReaderScreenCaptureToolPopupBar(PagePositionRight, this);
    for (ReaderScreenCaptureToolPopupBar *bar : {leftScreenCaptureBar, rightScreenCaptureBar}) {
        connect(bar, &ReaderScreenCaptureToolPopupBar::closePopupClicked, this,
                &ReaderMainWidget::hideScreenCaptureControls);
        connect(bar, &ReaderScreenCaptureToolPopupBar::saveScreenCaptureClicked, this,
                &ReaderMainWidget::saveScreenCaptureAndShowPopup);
    }
    // Over the page tool bars and under the draw bars, made before them or
    // not: the lowest of the draw bars is the left sub-bar.
    QWidget *above = leftDrawSubToolPopupBar ? static_cast<QWidget *>(leftDrawSubToolPopupBar) : searchListPopup;
    // Each bar goes directly below the sibling above, so the right bar ends up between the left
    // one and that sibling.
    for (QWidget *bar : std::initializer_list<QWidget *>{leftScreenCaptureBar, rightScreenCaptureBar})
        prepareHiddenBar(bar, above);
    placePageToolBars();
}

// Makes the draw bars together with their sub-bars, never one without the other. Other methods
// rely on this when they test a single one of the four pointers.
void ReaderMainWidget::ensureDrawSubToolPopupBars()
{
    ensurePageToolBars();
    if (leftDrawToolPopupBar || !leftToolPopupBar)
        return;
    leftDrawToolPopupBar = new ReaderDrawToolPopupBar(PagePositionLeft, this);
    rightDrawToolPopupBar = new ReaderDrawToolPopupBar(PagePositionRight, this);

    using DrawBar = ReaderDrawToolPopupBar;
    for (DrawBar *bar : {leftDrawToolPopupBar, rightDrawToolPopupBar}) {
        connect(bar, &DrawBar::closeButtonClicked, this, &ReaderMainWidget::hideDrawToolPopupBarSlot);
        connect(bar, &DrawBar::singleDeleteButtonClicked, this, &ReaderMainWidget::toggleDrawAreaMode);
        connect(bar, &DrawBar::deleteAllButtonClicked, this, &ReaderMainWidget::deleteAllDrawPathsSlot);
        // Mode, weight and colour buttons share one slot, which opens the sub-bar.
        connect(bar, &DrawBar::lineModeButtonClicked, this, &ReaderMainWidget::showDrawSubToolPopupBarSlot);
        connect(bar, &DrawBar::lineWeightButtonClicked, this, &ReaderMainWidget::showDrawSubToolPopupBarSlot);
        connect(bar, &DrawBar::lineColorButtonClicked, this, &ReaderMainWidget::showDrawSubToolPopupBarSlot);
    }
    // Over the page tool bars and the screen-capture bars.
    for (QWidget *bar : std::initializer_list<QWidget *>{leftDrawToolPopupBar, rightDrawToolPopupBar})
        prepareHiddenBar(bar, searchListPopup);
    // Places the two draw bars only. The sub-bars made next are not among the bars it moves.
    placePageToolBars();

    leftDrawSubToolPopupBar = new ReaderDrawSubToolPopupBar(PagePositionLeft, this);
    rightDrawSubToolPopupBar = new ReaderDrawSubToolPopupBar(PagePositionRight, this);
    leftDrawSubToolPopupBar->hide();
    rightDrawSubToolPopupBar->hide();
    // Just under the draw tool bars.
    stackHiddenUnder(leftDrawSubToolPopupBar, leftDrawToolPopupBar);
    // Both sub-bars go under the left draw bar, which is the lower of the two. From bottom to top
    // the order is left sub-bar, right sub-bar, left draw bar, right draw bar, word-search list.
    // ensureScreenCaptureBars counts on the left sub-bar being the lowest.
    stackHiddenUnder(rightDrawSubToolPopupBar, leftDrawToolPopupBar);

    // Draw tool bars to their sub-bars: the default colour and weight of the
    // tool that opens. The sub-bar keeps these slots private, so they are
    // reached by name; a failed connection is logged.
    using SubBar = ReaderDrawSubToolPopupBar;
    // Each row joins a draw bar to the sub-bar of its own side. The names are matched as text at
    // run time, so renaming a signal or slot still compiles and shows up only as a warning in the
    // loop below.
    const struct {
        DrawBar *bar;
        SubBar *sub;
        const char *signal;
        const char *slot;
    } defaults[] = {
        {leftDrawToolPopupBar, leftDrawSubToolPopupBar, SIGNAL(enabledMarkerDefaultColor()),
         SLOT(enabledMarkerDefaultColor())},
        {leftDrawToolPopupBar, leftDrawSubToolPopupBar, SIGNAL(enabledPenDefaultColor()),
         SLOT(enabledPenDefaultColor())},
        {rightDrawToolPopupBar, rightDrawSubToolPopupBar, SIGNAL(enabledMarkerDefaultColor()),
         SLOT(enabledMarkerDefaultColor())},
        {rightDrawToolPopupBar, rightDrawSubToolPopupBar, SIGNAL(enabledPenDefaultColor()),
         SLOT(enabledPenDefaultColor())},
        {leftDrawToolPopupBar, leftDrawSubToolPopupBar, SIGNAL(enabledMarkerDefaultWeight()),
         SLOT(enabledMarkerDefaultWeight())},
        {leftDrawToolPopupBar, leftDrawSubToolPopupBar, SIGNAL(enabledPenDefaultWeight()),
         SLOT(enabledPenDefaultWeight())},
        {rightDrawToolPopupBar, rightDrawSubToolPopupBar, SIGNAL(enabledMarkerDefaultWeight()),
         SLOT(enabledMarkerDefaultWeight())},
        {rightDrawToolPopupBar, rightDrawSubToolPopupBar, SIGNAL(enabledPenDefaultWeight()),
         SLOT(enabledPenDefaultWeight())},
    };
    for (const auto &d : defaults) {
        // A failed row is logged and the loop goes on, so one bad name does not cost the other
        // connections.
        if (!connect(d.bar, d.signal, d.sub, d.slot))
            qWarning() << "ReaderMainWidget::ensureDrawSubToolPopupBars() Cannot connect" << d.signal << "to" << d.slot;
    }
    // One choice on a sub-bar first changes the draw bar's icon, then the
    // page's drawing tool.
    for (SubBar *bar : {leftDrawSubToolPopupBar, rightDrawSubToolPopupBar})
        connect(bar, &SubBar::changeFrontDrawAreaToolState, this, &ReaderMainWidget::changeDrawToolIcon);
    // Qt calls the slots of a signal in the order they were connected, so this loop has to stay
    // after the one that connects the icon change.
    for (SubBar *bar : {leftDrawSubToolPopupBar, rightDrawSubToolPopupBar})
        connect(bar, &SubBar::changeFrontDrawAreaToolState, this, &ReaderMainWidget::changeFrontDrawAreaToolState);
}

// Like the other getters it makes the bars on demand, the page tool bars included, and returns
// null before init.
ReaderScreenCaptureToolPopupBar *ReaderMainWidget::getScreenCaptureBar(PagePosition position)
{
    ensureScreenCaptureBars();
    return position == PagePositionLeft ? leftScreenCaptureBar : rightScreenCaptureBar;
}
