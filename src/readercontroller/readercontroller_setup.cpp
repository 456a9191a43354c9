// Construction, wiring, issue set-up and leaving the reader.
#include "readercontroller/readercontroller.h"

#include "accounts/trackinghandler.h"
#include "extras/extrasmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "foundation/transparentwidget.h"
#include "issuedata/issuemanager.h"
#include "reader/pagerenderer.h"
#include "reader/renderqueueelement.h"
#include "readercontroller/digitaltestview.h"
#include "readercontroller/pdfdownload.h"
#include "readercontroller/readerbookmarks.h"
#include "readercontroller/readercaptures.h"
#include "readercontroller/readerdrawings.h"
#include "readercontroller/readernotes.h"
#include "readercontroller/readeroverlaytexts.h"
#include "readerscreen/groupextracontentpopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "sync/sync.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

ReaderController::ReaderController(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PagePosition>("PagePosition");
    qRegisterMetaType<DisplayMode>("DisplayMode");
    qRegisterMetaType<DrawToolPopupBarStatus>("DrawToolPopupBarStatus");

    mainWidget = new ReaderMainWidget();
    m_toolBarMadeForIssue = IssueManager::getInstance()->getIssueCode();
    toolBar = new ReaderToolBar();

    // The reader screen.
    connect(mainWidget, &ReaderMainWidget::nextPage, this, &ReaderController::showNextPage);
    // A zoomed page scrolled beyond the part drawn sharp is drawn anew there.
    // (The screen's view is made later, by its init: the screen passes the
    // view's signal on.)
    connect(
        mainWidget, &ReaderMainWidget::partsNeeded, this, [this]() { requestPageImages(currentPage); },
        Qt::QueuedConnection);
    connect(mainWidget, &ReaderMainWidget::previousPage, this, &ReaderController::showPreviousPage);
    connect(mainWidget, &ReaderMainWidget::pageSelectedByPreview, this,
            qOverload<int>(&ReaderController::pageSelectedByPreview));
    connect(mainWidget, qOverload<int>(&ReaderMainWidget::pageSelected), this,
            qOverload<int>(&ReaderController::pageSelectedByReader));
    connect(mainWidget, qOverload<const QString &>(&ReaderMainWidget::pageSelected), this,
            qOverload<QString>(&ReaderController::pageSelectedByReader));
    connect(mainWidget, &ReaderMainWidget::leftImageClicked, this, &ReaderController::leftImageClicked);
    connect(mainWidget, &ReaderMainWidget::rightImageClicked, this, &ReaderController::rightImageClicked);
    connect(mainWidget, &ReaderMainWidget::noteSelectedFromIndex, this, &ReaderController::noteSelectedFromIndex);
    connect(mainWidget, &ReaderMainWidget::clearReaderToolbarSearchText, this,
            &ReaderController::clearReaderToolbarSearchTextSlot);
    connect(mainWidget, &ReaderMainWidget::readerMainWidgetChangeSize, this, &ReaderController::alignAllPopups);
    connect(mainWidget, &ReaderMainWidget::showReaderInfoPopup, this, &ReaderController::showReaderInfoPopupSlot);
    connect(mainWidget, &ReaderMainWidget::returnToPreviousPage, this, &ReaderController::returnToPreviousPage);
    connect(mainWidget, &ReaderMainWidget::unselectToolbarIndexButton, this,
            &ReaderController::unselectToolbarIndexButtonSlot);
    connect(mainWidget, &ReaderMainWidget::areaClicked, this, &ReaderController::areaClicked);
    connect(mainWidget, &ReaderMainWidget::videoStartToTracker, this, &ReaderController::playStartToTracker);
    connect(mainWidget, &ReaderMainWidget::extraDownloaded, this, &ReaderController::extraItemDownloaded);
    connect(mainWidget, &ReaderMainWidget::extraDeleted, this, &ReaderController::extraItemDeleted);

    // The tool bar, to the controller and straight to the screen.
    connect(toolBar, &ReaderToolBar::dashboardClicked, this, &ReaderController::showDashboardSlot);
    connect(toolBar, &ReaderToolBar::previousPageClicked, this, &ReaderController::showPreviousPage);
    connect(toolBar, &ReaderToolBar::pageSelected, this, &ReaderController::pageSelectedByToolbar);
    connect(toolBar, &ReaderToolBar::nextPageClicked, this, &ReaderController::showNextPage);
    connect(toolBar, &ReaderToolBar::handToggled, mainWidget, &ReaderMainWidget::setDrag);
    connect(toolBar, &ReaderToolBar::zoomDownClicked, this, &ReaderController::zoomDown);
    connect(toolBar, &ReaderToolBar::zoomUpClicked, this, &ReaderController::zoomUp);
    connect(toolBar, &ReaderToolBar::zoomValueChanged, this, [this](int value) { setZoomValue(value); });
    connect(toolBar, &ReaderToolBar::displayModeChanged, this, &ReaderController::setDisplayMode);
    // The panels that list what openIssue loads after the first page find
    // it loaded.
    for (auto toggled : {&ReaderToolBar::sliderToggled, &ReaderToolBar::vitrinToggled, &ReaderToolBar::indexToggled})
        connect(toolBar, toggled, this, &ReaderController::finishOpening);
    connect(toolBar, &ReaderToolBar::sliderToggled, mainWidget, &ReaderMainWidget::displaySlider);
    connect(toolBar, &ReaderToolBar::vitrinToggled, mainWidget, &ReaderMainWidget::displayVitrin);
    connect(toolBar, &ReaderToolBar::indexToggled, mainWidget, &ReaderMainWidget::displayIndex);
    connect(toolBar, &ReaderToolBar::closeSearchPopup, mainWidget, &ReaderMainWidget::hideAndClearSearchPopup);
    connect(toolBar, &ReaderToolBar::searchNewWord, this, &ReaderController::searchWordSlot);
    // The issue's words are read into memory from the first letter typed,
    // while the rest of the word is typed.
    connect(toolBar, &ReaderToolBar::searchTyped, this, [] { IssueManager::getInstance()->prepareSearch(); });
    connect(toolBar, &ReaderToolBar::richTextButtonClicked, this, &ReaderController::openArticlesListPopup);
    connect(toolBar, &ReaderToolBar::vitrinSearchToggled, mainWidget, &ReaderMainWidget::showVitrinSearch);
    connect(toolBar, &ReaderToolBar::showIssueTool, mainWidget, &ReaderMainWidget::showIssueTool);

    // What the reader stores reaches the synchronisation and the archive
    // screen through `UserContents::contentChanged`; this signal is only for
    // a request to synchronise that stores nothing.
    connect(this, &ReaderController::mustSync, Sync::getInstance(), &Sync::mustSync);

    // The helpers of the separate jobs; those of the user's contents hear
    // the screen's signals of their kinds.
    notes = new ReaderNotes(helperContext, this);
    bookmarks = new ReaderBookmarks(helperContext, this);
    drawings = new ReaderDrawings(helperContext, this);
    overlayTexts = new ReaderOverlayTexts(helperContext, this);
    captures = new ReaderCaptures(helperContext, this);
    digitalTests = new DigitalTestView(this);

    // Analytics.
    TrackingHandler *tracking = TrackingHandler::getInstance();
    connect(this, &ReaderController::trackViewerPage, tracking, &TrackingHandler::trackViewerPage_slot);
    connect(this, &ReaderController::trackPreviewPage, tracking, &TrackingHandler::trackPreviewPage_slot);
    connect(this, &ReaderController::trackSearch, tracking, &TrackingHandler::trackSearch_slot);
    connect(this, &ReaderController::trackIssueIndex_sig, tracking, &TrackingHandler::trackIssueIndex_slot);
    connect(mainWidget, &ReaderMainWidget::trackIssueIndex, this, &ReaderController::trackIssueIndex);
    connect(mainWidget, &ReaderMainWidget::trackViewerTool, this, &ReaderController::trackViewerTool);
    connect(this, &ReaderController::trackViewerTool_sig, tracking, &TrackingHandler::trackViewerTool_slot);
    connect(this, &ReaderController::trackRichtext_sig, tracking, &TrackingHandler::trackRichtext_slot);
    connect(this, &ReaderController::trackMultimedia_sig, tracking, &TrackingHandler::trackMultimedia_slot);

    searchTimer = new QTimer(this);
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(500);
    connect(searchTimer, &QTimer::timeout, this, &ReaderController::actualSearchWordSlot);

    pdfDownload = new PdfDownload(mainWidget, this);
}

ReaderController::~ReaderController()
{
    delete digitalTests;
    digitalTests = nullptr;
}

void ReaderController::setPageRenderer(PageRenderer *value)
{
    if (pageRenderer)
        disconnect(pageRenderer, &PageRenderer::renderComplete, this, &ReaderController::renderComplete);
    pageRenderer = value;
    if (pageRenderer)
        connect(pageRenderer, &PageRenderer::renderComplete, this, &ReaderController::renderComplete);
}

void ReaderController::setIssueDownloadManager(IssueDownloadManager *value) { issueDownloadManager = value; }

void ReaderController::setMainWindow(QMainWindow *window)
{
    zoom = 1;
    mainWindow = window;
    if (mainWindow) {
        mainWindow->setWindowTitle(IssueManager::getInstance()->getIssueLabel() + QStringLiteral(" - ")
                                   + EditionConfig::getAppTitle());
    }
}

namespace {

// The renderer's queue and image cache emptied before any image of a new
// issue is asked for: the clearing runs to its end on the renderer's thread
// while this one waits.
void clearRenderer(PageRenderer *renderer)
{
    if (!renderer)
        return;
    auto clear = [renderer]() {
        renderer->clearRenderQueue(true);
        renderer->clearRenderMap(true);
    };
    QThread *rendererThread = renderer->thread();
    if (rendererThread == QThread::currentThread() || !rendererThread || !rendererThread->isRunning())
        clear();
    else
        QMetaObject::invokeMethod(renderer, clear, Qt::BlockingQueuedConnection);
}

QEvent::Type finishOpeningEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

void ReaderController::prepareScreen()
{
    mainWidget->init();
    // The style's and the style sheets' polish of every child, which the
    // first showing would do.
    mainWidget->ensurePolished();
    toolBar->ensurePolished();
}

void ReaderController::prepareTools()
{
    mainWidget->prepareTools();
    pdfDownload->prepare();
}

void ReaderController::prepareNextTurnAgain() { mainWidget->prepareAreasAheadAgain(); }

void ReaderController::askFirstPage(const QString &issueCode, const QSize &screenSize)
{
    clearRenderer(pageRenderer);
    m_aheadImageKeys[PagePositionLeft] = m_aheadImageKeys[PagePositionRight] = 0;
    m_firstPageAskedFor = issueCode;
    m_firstPageZoom = 0;
    // A code the issue manager refuses opens nothing, and names no file.
    if (!pageRenderer || issueCode.isEmpty() || !PathGuard::isSafeComponent(issueCode))
        return;
    const RenderQueueElement request = firstPageRequest(issueCode, screenSize);
    if (request.type == RenderQueueElement::TypeZoom)
        m_firstPageZoom = request.zoom;
    pageRenderer->addToRenderQueue({request}, true);
}

void ReaderController::reset()
{
    prepareIssue();
    loadBookmarksIndex();
    loadNotesIndex();
    setDisplayMode(DisplayModeDouble);
}

void ReaderController::openIssue()
{
    prepareIssue();
    switchDisplayMode(DisplayModeDouble);
    // Shows the page once, at the zoom it is shown at: its thumbnails first
    // even where the renderer holds its images, for the scene rectangle below.
    m_thumbnailsFirst = true;
    zoomChange(fittingZoom());
    m_thumbnailsFirst = false;
    // The scene rectangle of the thumbnails, as when the images come later.
    extendSceneRect();
    // The first page asked for ahead is drawn by now, as a rule: it goes up
    // before the first paint instead of after the thumbnail's.
    showCachedImages();
    // The lateral bars the page hid or showed take their room before the
    // paint, not in a second one.
    if (QLayout *layout = mainWidget->layout())
        layout->activate();
    // Posted behind the repaint the page asked for, which is posted at the
    // same low priority: the lists are loaded after the page is painted.
    m_openingPending = true;
    QCoreApplication::postEvent(this, new QEvent(finishOpeningEvent()), Qt::LowEventPriority);
}

bool ReaderController::event(QEvent *event)
{
    if (event->type() == finishOpeningEvent()) {
        finishOpening();
        return true;
    }
    return QObject::event(event);
}

void ReaderController::finishOpening()
{
    if (!m_openingPending)
        return;
    m_openingPending = false;
    loadBookmarksIndex();
    loadNotesIndex();
    loadPreviews();
}

void ReaderController::prepareIssue()
{
    // A request askFirstPage made for this issue stays; any other image goes.
    if (m_firstPageAskedFor.isEmpty() || m_firstPageAskedFor != IssueManager::getInstance()->getIssueCode()) {
        clearRenderer(pageRenderer);
        m_firstPageZoom = 0;
    }
    m_firstPageAskedFor.clear();
    m_openingPending = false;
    if (!m_toolBarPageFieldSet) {
        m_toolBarPageFieldSet = true;
        IssueManager *issue = IssueManager::getInstance();
        if (issue->getIssueCode() != m_toolBarMadeForIssue)
            toolBar->setCurrentPageNumber(issue->getPageLabelByPosition(1));
    }
    toolBar->deselectHandButton();
    toolBar->reset();
    mainWidget->hideTransparentOverlay();
    setupIssue();
}

void ReaderController::setupIssue()
{
    IssueManager *issue = IssueManager::getInstance();
    mainWidget->init();
    const QString code = issue->getIssueCode();
    if (FileManager::issueToolsJsonExists(code))
        toolBar->setIssueToolsJson(FileManager::getToolsFolder(code) + QStringLiteral("tools.json"));
    const QString indexPath = FileManager::getIssueIndexJsonPath(code);
    const QMap<int, QString> labels = issue->getPageLabelsByPosition();
    const QMap<int, QString> ids = issue->getPageIdsByPosition();
    mainWidget->loadGeneralIndex(indexPath, labels, ids);
    mainWidget->loadMultimediaIndex(indexPath, labels, ids);
    mainWidget->checkGeneralIndexButton();
    currentPage = 1;
}

void ReaderController::loadBookmarksIndex()
{
    mainWidget->loadBookmarksIndex(IssueManager::getInstance()->getAllBookmarks());
}

void ReaderController::loadNotesIndex() { mainWidget->loadNotesIndex(IssueManager::getInstance()->getAllNotes()); }

void ReaderController::loadPreviews() { mainWidget->loadPreviews(); }

void ReaderController::showDashboardSlot()
{
    if (groupExtraContentPopup && groupExtraContentPopup->isVisible()) {
        groupExtraContentPopup->hide();
        if (popupOverlay)
            popupOverlay->hide();
    }
    toolBar->setCurrentPageNumber(IssueManager::getInstance()->getPageLabelByPosition(1));
    mainWidget->hideAllPopups();
    toolBar->deselectAllPanels();
    mainWidget->hidePageLinkReturnButton();
    mainWidget->showGeneralIndexPage();
    emit showDashboard();
}

void ReaderController::unselectToolbarIndexButtonSlot() { toolBar->deselectAllPanels(); }

void ReaderController::clearReaderToolbarSearchTextSlot() { toolBar->clearSearchText(); }
