#pragma once

#include "foundation/annotationtypes.h"
#include "foundation/contentrecordtypes.h"
#include "issuedata/termhit.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

#include <functional>

class IndexPopupMainWidget;
class QResizeEvent;
class QTimer;
class ReaderContentSearch;
class ReaderDrawSubToolPopupBar;
class ReaderDrawToolPopupBar;
class ReaderLateralBar;
class ReaderPageLinkReturnButton;
class ReaderScreenCaptureToolPopupBar;
class ReaderToolPopupBar;
class ReaderView;
class SearchListPopup;
class SliderMainWidget;
class TransparentWidget;
class VitrinMainWidget;
struct ExtrasSection;

// The page-reading screen. It owns the page scene between two lateral bars,
// the page tool bars of both pages (tools, drawing, screen capture), the
// page slider, the preview grid, the index popup, the word-search results,
// the page-link return button, the content-search panel and its backdrop.
//
// A switchboard: nearly every user action on a child comes out unchanged as
// a signal of this screen, and the reader controller answers by calling the
// functions below, which pass on to the children. The controller reaches the
// page scene directly only through getReaderView.
//
// Nothing is built before init(), which the controller calls when it sets up
// an issue; later calls do nothing. What the first page does not show, the
// page tool bars of both pages, is left by init for prepareTools (a quiet
// moment once the page is drawn) or for its first use, whichever comes
// first; the screen-capture and draw bars are made at their first opening.
// The content-search panel comes from the
// layer above through ReaderContentSearch (no panel while no provider is
// installed).
class ReaderMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ReaderMainWidget(QWidget *parent = nullptr);
    ~ReaderMainWidget() override;

    ReaderView *getReaderView() const { return readerView; }
    // The width left for the pages: the screen's width less both lateral
    // bars, whether they are shown or not.
    int getViewWidth() const;
    // The room getViewWidth and the screen's height give the pages on a
    // screen of the given size, before the screen is made or laid out.
    static QSize viewSizeFor(const QSize &screenSize);
    void hideAllPopups();
    // Makes now what init left for its first use: the page tool bars,
    // hidden (the screen-capture and draw bars wait for their first
    // opening). Nothing before init; later calls do nothing.
    void prepareTools();

    // ---- Forwarders to the children ---------------------------------------
    void setPageLinkReturnPage(int page);
    void showPageLinkReturnButton();
    void hideTransparentOverlay();
    void addExtrasPageIcon(PagePosition position);
    void deleteExtrasPageIcons(PagePosition position);
    void deleteAreas(PagePosition position);
    void addAreas(PagePosition position, const QList<QVariantMap> &areas);
    // The areas of the spread a turn shows next, asked for once the reader
    // has been idle a moment after a turn: what their galleries draw first
    // is read then, so that the turn to them only draws it, and, once
    // prepareAreasAheadAgain has been called, the galleries themselves are
    // made. A later call replaces an earlier one still waiting.
    void prepareAreasAhead(std::function<QList<QVariantMap>()> areas);
    // Reads ahead again, as above, for the spread last asked for: what was
    // read lies in Qt's shared pixmap cache, and emptying it drops it. From
    // this call on, the next spread's galleries are made ahead too: the
    // shell calls it at the first input after the first page, which then,
    // untouched, holds only what it shows.
    void prepareAreasAheadAgain();
    void addLeftAreas(const QList<QVariantMap> &areas);
    void addRightAreas(const QList<QVariantMap> &areas);
    void deleteNotesInplace(PagePosition position);
    // Leaves out the notes whose sync id the archive lists as deleted.
    void addNotesInplace(const QList<QVariantMap> &notes, PagePosition position);
    void addNotesInplace(const NoteRecords &notes, PagePosition position);
    void addOverlayTexts(const OverlayTextRecords &texts, PagePosition position);
    void deleteOverlayTexts(PagePosition position);
    void removeNoteInplace(int noteId, PagePosition position);
    void deleteDrawAreas(PagePosition position);
    void createDrawAreas(const PathRecords &paths, PagePosition position, const QVariantMap &drawState);
    void setDrawAreaState(PagePosition position, const QVariantMap &drawState, DrawToolPopupBarStatus status);
    void addOverlayText(const QString &id, int pageId, PagePosition position, const QString &text, double x, double y,
                        double width, double height);
    void updateOverlayTextItem(const QVariantMap &data);
    void removeOverlayText(const QString &syncId);
    void setDisplayMode(DisplayMode mode);
    void setPageLabel(PagePosition position, const QString &label);
    void setLeftPageLabel(const QString &label);
    void setRightPageLabel(const QString &label);
    void setPreviousPageButtonEnabled(bool enabled);
    void setNextPageButtonEnabled(bool enabled);
    void setBookmarkButtonChecked(PagePosition position, bool checked);
    void selectPreview(int pagePosition);
    void loadPreviews();
    void loadGeneralIndex(const QString &indexPath, const QMap<int, QString> &pageLabels,
                          const QMap<int, QString> &pageIds);
    void loadMultimediaIndex(const QString &indexPath, const QMap<int, QString> &pageLabels,
                             const QMap<int, QString> &pageIds);
    void loadBookmarksIndex(const QList<QVariantMap> &bookmarks);
    // Leaves out the notes whose sync id the archive lists as deleted.
    void loadNotesIndex(const QList<QVariantMap> &notes);
    void checkGeneralIndexButton();
    void showGeneralIndexPage();
    void showSearchResults(const QList<QVariantMap> &results);
    void showSearchHits(const TermHits &hits);

    // ---- Page images of a side (through setLeftImage and its kin) ----------
    void setPageImage(PagePosition position, const QPixmap &image, double width);
    void deletePageImage(PagePosition position);

    // ---- Lateral bars -------------------------------------------------------
    // A hidden bar takes the page's tool bar and the screen-capture bars
    // with it.
    void setLateralBarShown(PagePosition position, bool shown);
    void showLeftLateralBar();
    void hideLeftLateralBar();
    void showRightLateralBar();
    void hideRightLateralBar();

    // A window of its own showing html, relative links resolved against
    // baseUrl; nothing keeps or closes it.
    static void openHtmlWindow(const QByteArray &html, const QString &baseUrl,
                               const QStringList &folders = QStringList());

    // ---- Read access for tests ----------------------------------------------
    ReaderLateralBar *getLeftLateralBar() const { return leftLateralBar; }
    ReaderLateralBar *getRightLateralBar() const { return rightLateralBar; }
    // These make the bars (the last two the draw sub-bars too) if they are
    // not there yet.
    ReaderToolPopupBar *getToolPopupBar(PagePosition position);
    ReaderScreenCaptureToolPopupBar *getScreenCaptureBar(PagePosition position);
    ReaderDrawToolPopupBar *getDrawToolPopupBar(PagePosition position);
    ReaderDrawSubToolPopupBar *getDrawSubToolPopupBar(PagePosition position);
    SliderMainWidget *getSlider() const { return slider; }
    VitrinMainWidget *getVitrinWidget() const { return vitrinWidget; }
    IndexPopupMainWidget *getIndexPopup() { return ensureIndexPopup(); }
    SearchListPopup *getSearchListPopup() const { return searchListPopup; }
    ReaderPageLinkReturnButton *getPageLinkReturnButton() const { return pageLinkReturnButton; }
    QWidget *getVitrinSearchWidget() const { return vitrinSearchWidget; }
    TransparentWidget *getTransparentOverlay() const { return transparentOverlay; }
    bool isVitrinExpanded() const { return vitrinExpanded; }

signals:
    void nextPage();
    void previousPage();
    void pageSelectedByPreview(int pageNumber);
    void pageSelected(int pageNumber);
    void pageSelected(const QString &pageId);
    void noteSelectedFromIndex(const QString &locationId, const QString &type);
    void scaleChanged(double scale);
    void setLeftImage(const QPixmap &image, double width);
    void setRightImage(const QPixmap &image, double width);
    void deleteLeftImage();
    void deleteRightImage();
    void areaClicked(const QString &areaId);
    void openGroupExtraContentElement(const QString &areaId);
    void leftImageClicked(QPointF point);
    void rightImageClicked(QPointF point);
    void bookmarkToggled(PagePosition position, bool checked);
    void insertNote(PagePosition position, QString noteType);
    void recordNewVocalNote(PagePosition position);
    void noteInplaceChangePosition(int noteId, double x, double y);
    void noteInplaceOpen(int noteId, const QString &noteType);
    void openDrawArea(PagePosition pagePosition, QVariantMap currentDrawState, DrawToolPopupBarStatus drawToolStatus);
    void saveNewDrawPath(const QVariantMap &path, PagePosition position);
    void deleteAllDrawPaths(PagePosition pagePosition);
    void deleteSingleDrawPath(int index, PagePosition position);
    void clearReaderToolbarSearchText();
    void readerMainWidgetChangeSize();
    void showReaderInfoPopup(QString kind);
    void returnToPreviousPage(int page);
    void unselectToolbarIndexButton();
    void showScreenCapturePopup(PagePosition p_pos, QString p_filename);
    // The page view, zoomed in, was scrolled beyond the part drawn sharp.
    void partsNeeded();
    void trackIssueIndex();
    void trackViewerTool(QString p_tool_name);
    void videoStartToTracker(const QString &kind, const QString &title);
    void showOverlayTextPopup(PagePosition p_pos);
    void editOverlayTextContents(const QVariantMap &p_data);
    void updateOverlayTextInDB(const QVariantMap &p_data);
    void vitrinSearchClosed();
    void extrasMenuClosed();
    void extraDownloaded(ExtrasSection *p_item);
    void extraDeleted(ExtrasSection *p_item, bool p_some_undeleted);
    void closeVitrinAndSlider();

public slots:
    void init();
    void displaySlider(bool show);
    void displayVitrin(bool show);
    void displayIndex(bool show);
    void setDrag(bool enabled);
    void setZoom(int percent);
    void setFrontDrawAreaEnabled(PagePosition pagePosition, bool enabled);
    void changeFrontDrawAreaToolState(QString state, PagePosition pagePosition);
    void hideAndClearSearchPopup();
    void hidePageLinkReturnButton();
    void hideScreenCaptureControls();
    void doNotSaveScreenCapture(QString p_filename);
    void showVitrinSearch(bool p_show);
    void hideVitrinSearch();
    void showIssueTool(QVariantMap p_tool_info);
    void unexistingFile();
    void closeSearchAndVitrin();

private slots:
    void previewClickedSlot(int pagePosition);
    void showLeftToolPopupBar();
    void hideLeftToolPopupBar();
    void showRightToolPopupBar();
    void hideRightToolPopupBar();
    void switchVitrinWidth();
    void hideLeftDrawToolPopupBar();
    void showLeftDrawToolPopupBar(DrawToolPopupBarStatus drawToolStatus);
    void hideRightDrawToolPopupBar();
    void showRightDrawToolPopupBar(DrawToolPopupBarStatus drawToolStatus);
    void showDrawToolPopupBarSlot(PagePosition pagePosition, DrawToolPopupBarStatus drawToolStatus);
    void hideDrawToolPopupBarSlot(PagePosition pagePosition);
    void deleteAllDrawPathsSlot(PagePosition pagePosition);
    void toggleDrawAreaMode(PagePosition pagePosition);
    void showScreenCaptureToolsSlot(PagePosition p_page_pos);
    void hideLeftScreenCaptureBar();
    void hideRightScreenCaptureBar();
    void showOverlayTextToolsSlot(PagePosition p_page_pos);
    void showDrawSubToolPopupBarSlot(QString buttonId, DrawTool stackLayoutIndex, PagePosition pagePosition,
                                     DrawToolPopupBarStatus drawToolState);
    void hideLeftDrawSubToolPopupBar();
    void hideRightDrawSubToolPopupBar();
    void changeDrawToolIcon(QString state, PagePosition pagePosition);
    void hideIndexPopup();
    void hideVitrin();
    void hideSlider();
    // Whether the framed part of the view was written to the file, whole.
    bool saveScreenCapture(QString p_filename);
    void saveScreenCaptureAndShowPopup(PagePosition p_pagepos);
    void showVitrinSearchResult(QByteArray p_data);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTimer *aheadTimer = nullptr;
    std::function<QList<QVariantMap>()> aheadAreas;
    std::function<QList<QVariantMap>()> lastAheadAreas; // the last ones asked for
    bool galleriesAhead = false;                        // see prepareAreasAheadAgain
    // Places every panel and bar for the current size, then announces it
    // with readerMainWidgetChangeSize.
    void layoutChildren();
    int rightBarWidthIfVisible() const;
    int leftBarWidthIfVisible() const;
    void placeSlider();
    void placeVitrin();
    void placeIndexPopup();
    // The index popup and the page tool bars are not in sight when a book
    // opens and take long to build (a button per index entry, icons), so
    // they are made when first needed. Until then what the popup is told to
    // load waits, in order, and is handed over when it is made; the
    // bookmark buttons take the state last set. Nothing is made before
    // init.
    IndexPopupMainWidget *ensureIndexPopup();
    void withIndexPopup(std::function<void(IndexPopupMainWidget *)> call);
    // The page tool bars of both pages.
    void ensurePageToolBars();
    // The screen-capture bars, or the draw bars with their sub-bars, of
    // both pages (and the page tool bars first): their many icons are
    // decoded and kept only once a page's capture or drawing is opened.
    void ensureScreenCaptureBars();
    void ensureDrawSubToolPopupBars();
    // A bar just made, hidden, stacked under a sibling and polished.
    void prepareHiddenBar(QWidget *bar, QWidget *under);
    void placePageToolBars();
    void placeSearchList();
    void placeVitrinSearch();
    ReaderLateralBar *lateralBar(PagePosition position) const;
    // The page tool bar of a side, the other side's and both screen-capture
    // bars hidden.
    void showToolPopupBar(PagePosition position);
    void hideToolPopupBar(PagePosition position);
    void hideScreenCaptureBars();
    // Sends the notes on, less those whose sync id the archive lists as
    // deleted, in list order.
    static QList<QVariantMap> withoutDeletedNotes(const QList<QVariantMap> &notes);

    ReaderView *readerView = nullptr;
    ReaderLateralBar *leftLateralBar = nullptr;
    ReaderLateralBar *rightLateralBar = nullptr;
    ReaderToolPopupBar *leftToolPopupBar = nullptr;
    ReaderToolPopupBar *rightToolPopupBar = nullptr;
    ReaderDrawToolPopupBar *leftDrawToolPopupBar = nullptr;
    ReaderDrawToolPopupBar *rightDrawToolPopupBar = nullptr;
    ReaderDrawSubToolPopupBar *leftDrawSubToolPopupBar = nullptr;
    ReaderDrawSubToolPopupBar *rightDrawSubToolPopupBar = nullptr;
    ReaderScreenCaptureToolPopupBar *leftScreenCaptureBar = nullptr;
    ReaderScreenCaptureToolPopupBar *rightScreenCaptureBar = nullptr;
    // The bookmark button's state of each page, kept for tool bars not made
    // yet.
    bool bookmarkChecked[2] = {false, false};
    SliderMainWidget *slider = nullptr;
    VitrinMainWidget *vitrinWidget = nullptr;
    IndexPopupMainWidget *indexPopup = nullptr;
    QVector<std::function<void(IndexPopupMainWidget *)>> pendingIndexCalls;
    SearchListPopup *searchListPopup = nullptr;
    ReaderPageLinkReturnButton *pageLinkReturnButton = nullptr;
    // The content-search panel, made by the layer above (see contentSearch).
    QWidget *vitrinSearchWidget = nullptr;
    TransparentWidget *transparentOverlay = nullptr;
    bool vitrinExpanded = false;
    // The content-search panel and its engine.
    ReaderContentSearch *contentSearch = nullptr;
};
