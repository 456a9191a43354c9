#pragma once

#include "foundation/annotationtypes.h"
#include "readercontroller/readercontext.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ArticlesListPopup;
class DigitalTestView;
class GroupExtraContentPopup;
class IndepthPopup;
class InfoWidget;
class IssueDownloadManager;
class PageRenderer;
class PdfDownload;
class QEvent;
class QImage;
class QMainWindow;
class QTimer;
class QWidget;
class ReaderBookmarks;
class ReaderCaptures;
class ReaderDrawings;
class ReaderMainWidget;
class ReaderNotes;
class ReaderOverlayTexts;
class ReaderToolBar;
class TransparentWidget;
struct ExtrasSection;
struct RenderQueueElement;

// The controller of the page reader. It builds the reader screen and its
// tool bar, shows the open issue's pages one at a time or as two-page
// spreads, zooms them, moves between them, asks the page renderer for their
// images and keeps the user's contents on the pages.
//
// One controller serves the whole run: the shell hands it the renderer once,
// may have it build its screen ahead (prepareScreen) and, for every issue it
// opens, calls askFirstPage before the issue's data is read, then
// setMainWindow and, with the screen shown, openIssue. openIssue ends where
// the step-by-step sequence reset, fitZoomToView, extendSceneRect and
// loadPreviews ends, which stays for callers that drive the steps one by one.
//
// The user's contents on the pages are kept by helpers it owns, one for
// each kind: the notes and their popups (ReaderNotes), the bookmarks
// (ReaderBookmarks), the drawings (ReaderDrawings), the overlay texts
// (ReaderOverlayTexts) and the screen captures (ReaderCaptures). The
// screen's signals of those kinds reach them directly; what they need of
// the reader they ask through `ReaderContext`. Two more jobs are done by
// helpers of their own: the digital tests in their web view
// (DigitalTestView) and the personalised PDF download (PdfDownload). The
// controller's slots of every helper's job hand on to it.
class ReaderController : public QObject
{
    Q_OBJECT

public:
    explicit ReaderController(QObject *parent = nullptr);
    ~ReaderController() override;

    // Issue set-up, called by the shell.
    // Builds the screen's widgets before the first issue is opened, so that
    // the first opening finds them made. Shows nothing.
    void prepareScreen();
    // Builds what the first page does not need and is otherwise made on its
    // first use: the screen's page tool bars and the PDF download's wait
    // box. For a quiet moment once the first page is shown; shows nothing.
    void prepareTools();
    // Once Qt's shared pixmap cache has been emptied: what the next turn
    // draws first is read again.
    void prepareNextTurnAgain();
    // Empties the renderer's queue and cache and asks for the first page of
    // the issue about to be opened, so that it is drawn while the issue's
    // data is read and the screen set up. The reset that follows for the
    // same issue keeps that request. Given the size the screen will have
    // once shown, the page is asked for at the zoom the opening fits it to.
    void askFirstPage(const QString &issueCode, const QSize &screenSize = QSize());
    // The issue IssueManager holds, on the screen already shown: the reset,
    // the zoom that fits the first page, that page shown once and the scene
    // rectangle widened; the index lists and the previews, which the page
    // does not show, are loaded right after.
    void openIssue();
    void setMainWindow(QMainWindow *window);
    void loadPreviews();
    void loadBookmarksIndex();
    void loadNotesIndex();
    // The zoom that fits the first page into the view, then the scene
    // rectangle widened once to the left.
    void fitZoomToView();
    void extendSceneRect();
    // The dimming layer behind the reader's popups, made once over the
    // main window.
    void createPopupOverlay();
    // Opens the digital test of the area in the test web view.
    void openQuizoraTest(const QString &areaId);

    ReaderMainWidget *getMainWidget() const { return mainWidget; }
    ReaderToolBar *getToolBar() const { return toolBar; }
    // Sets the current page without showing anything.
    void setCurrentPage(int page) { currentPage = page; }
    // The id of the page shown on a side; empty when that side has no page.
    QString getCurrentPageId(PagePosition side);
    QString pageIdAtPosition(PagePosition side) { return getCurrentPageId(side); }

    // Read access for the shell and for tests.
    int getCurrentPage() const { return currentPage; }
    DisplayMode getDisplayMode() const { return displayMode; }
    int getZoom() const { return zoom; }
    PageRenderer *getPageRenderer() const { return pageRenderer; }

protected:
    bool event(QEvent *event) override;

signals:
    void pageRenderReady(int number, int zoom, QString pathToImage);
    void pageRenderNotReady(int number, QString pathToTempImage);
    void pagePdfReady(int number);
    void pagePdfNotReady(int number, QString pathToTempImage);
    void showDashboard();
    void showRichtext(QString articleId, QString fragment = QString());
    void inhibitRichText(bool inhibited);
    void showNoteInplaceByPage(int page);
    // No longer sent: the archive screen follows `UserContents::contentChanged`.
    // Declared still, so that the methods after it keep their places in the
    // meta-object.
    void archiveContentsUpdated();
    // A request to synchronise that no stored content announces (an erasing
    // of a page without paths); what is stored is announced by
    // `UserContents::contentChanged`.
    void mustSync();
    void trackViewerPage(bool p_single_page, QString p_title, int p_page);
    void trackPreviewPage(bool p_single_page, QString p_title, int p_page);
    void trackSearch(QString p_issue_title, QString p_string);
    void trackIssueIndex_sig(QString p_issue_title);
    void trackViewerTool_sig(QString p_issue_title, QString p_tool_name);
    void trackRichtext_sig(QString p_title, QString p_name);
    void trackMultimedia_sig(QString p_title, QString p_media_type, QString p_media_name);

public slots:
    void setPageRenderer(PageRenderer *value);
    void setIssueDownloadManager(IssueDownloadManager *value);
    void reset();
    void setZoomValue(int value, bool force = false);

private slots:
    // Leaving the reader, keeping the tool bar in step.
    void showDashboardSlot();
    void unselectToolbarIndexButtonSlot();
    void clearReaderToolbarSearchTextSlot();
    // Finished page images.
    void renderComplete(QString id, int zoom);
    void renderUnavaiable(QString id);
    // Page extras.
    void extraItemDownloaded(ExtrasSection *p_item);
    void extraItemDeleted(ExtrasSection *p_item, bool p_some_undeleted);
    // Zoom buttons.
    void zoomUp();
    void zoomDown();
    // Navigation and display mode.
    void showNextPage();
    void showPreviousPage();
    void pageSelected(int pagePosition);
    void pageSelected(QString pageId);
    void pageSelectedByReader(int pagePosition);
    void pageSelectedByReader(QString pageId);
    void pageSelectedByPreview(int pagePosition);
    void pageSelectedByPreview(QString pageId);
    void pageSelectedByToolbar(QString label);
    void setDisplayMode(DisplayMode mode);
    void returnToPreviousPage(int pageNumber);
    void hidePageLinkReturnButton();
    // Clicks on page areas and on the page images.
    void areaClicked(QString areaId);
    void leftImageClicked(QPointF point);
    void rightImageClicked(QPointF point);
    // Group and in-depth popups.
    void openGroupExtraContentElement(QString areaId);
    void hideGroupExtraContentPopup();
    void hideIndepthPopup();
    // A digital test announced its end.
    void alertReceived(QString message);
    // The personalised PDF download.
    void stopPdfDownload();
    void savePdf();
    // The articles of the pages on screen.
    void openArticlesListPopup();
    void hideAndDestructArticlesListPopup();
    void openArticleFromList(QString articleId);
    // Page bookmarks.
    void bookmarkToggled(PagePosition pagePosition, bool checked);
    void bookmarkSaved(QString pageId, QString label);
    void bookmarkPopupClosed(QString pageId);
    // Drawing layers.
    void openDrawArea(PagePosition pagePosition, QVariantMap currentDrawState, DrawToolPopupBarStatus drawToolStatus);
    void deleteAllDrawPaths(PagePosition pagePosition);
    void deleteSingleDrawPath(int pos, PagePosition pagePosition);
    // The reader information popup; popups centred again on a resize.
    void showReaderInfoPopupSlot(QString buttonType);
    void hideReaderInfoPopup();
    void alignAllPopups();
    // Vocal notes.
    void openVocalNote(QVariantMap noteInplaceInfo);
    void vocalNotePopupClosed();
    void vocalNoteListPopupClosed();
    void saveNewVocalNote(QVariantMap noteInfo, QString pageId);
    void saveNewVocalNoteInplace(QVariantMap noteInfo, QString pageId);
    // Drawn paths.
    void saveNewDrawPath(QVariantMap pathInfo, PagePosition pagePosition);
    // Overlay texts.
    void showOverlayTextPopup(PagePosition p_page_pos);
    void saveOverlayText(QVariantMap p_data, int p_page_id, PagePosition p_page_pos, QPointF p_pos, qreal p_width,
                         qreal p_height);
    void deleteOverlayText(QString p_sync_id);
    void closeOverlayTextPopup();
    void alignOverlayTextPopup();
    void updateOverlayInDBSlot(QVariantMap p_data);
    void editOverlayTextContentsSlot(QVariantMap p_data);
    // Word search: the last pattern is searched once the typing pauses.
    void searchWordSlot(QString word);
    void actualSearchWordSlot();
    // Text and hyperlink notes, and the slots shared by every note type.
    void openNoteFromList(QString noteId, QString noteType);
    void deleteNote(int noteId, bool isInplace);
    void noteInplaceUpdatePosition(int noteId, double x, double y);
    void showNoteInplace(int noteId, QString noteType);
    void noteSelectedFromIndex(QString locationId, QString type);
    void openNote(QVariantMap noteInplaceInfo);
    void textNotePopupClosed();
    void textNoteListPopupClosed();
    void saveNewTextNote(QString pageId, QString text, QString type);
    void saveNewTextNoteInplace(QString pageId, QString text, QString type);
    void showTextNoteListPopup(PagePosition edge, QString noteType);
    // Screen captures.
    void saveScreenCaptureNote(QString p_title, QString p_filename);
    void showScreenCapturePopupSlot(PagePosition p_pagepos, QString p_filename);
    void closeScreenCapturePopup();
    // Analytics relays.
    void trackViewTimerElapsed();
    void trackPreviewTimerElapsed();
    void trackIssueIndex();
    void trackViewerTool(QString p_tool_name);
    void playStartToTracker(QString p_name, QString p_title);
    // The rest of the note slots.
    void updateTextNote(int noteId, QString noteText);
    void addNewTextNote(QString pageId, QString type);
    void showVocalNoteListPopup(PagePosition pagePosition);
    void addNewVocalNote(QString pageId, QString p_type);

private:
    // What reset does, the page not shown.
    void prepareIssue();
    // The index lists and previews left by openIssue, when still pending.
    void finishOpening();
    // Sets the mode on the tool bar, the screen and here; true when it
    // changed, the current page then taken from the tool bar's page field.
    bool switchDisplayMode(DisplayMode mode);
    // The zoom at which the first page fits the view in the current mode.
    int fittingZoom() const;
    // The request askFirstPage makes for the issue's first page.
    RenderQueueElement firstPageRequest(const QString &issueCode, const QSize &screenSize) const;
    // Puts the page images the renderer already holds for the pages shown
    // in place of their thumbnails, as their announcements would; with once
    // only their next announcement sets nothing again, else none does.
    void showCachedImages(bool once = false);
    // The same for one side showing the page at position; false when the
    // renderer holds no image of it.
    bool showCachedImage(PagePosition side, int position, bool once);
    // Whether the renderer holds, for every page the spread starting at
    // current shows, the image its plan ends on.
    bool spreadImagesHeld(int current);
    void setupIssue();
    void showPage(int page);
    void showThumbnail(int position, PagePosition side);
    void showPageContents(const QString &pageId, int position, PagePosition side);
    void requestPageImages(int page);
    QList<QVariantMap> filterPageAreas(const QStringList &areaIds);
    void updatePageExtrasIcons();
    bool pageNeedsExtrasIcon(int position);
    QString getRenderId(int page, int zoom);
    // A request for a page of the open issue.
    RenderQueueElement createRenderQueueElement(int page, int zoom, int type);
    void zoomChange(int newZoom);
    // Lays an image of a part of a zoomed page over the side's page image;
    // false (nothing done) for an image of a whole page.
    bool layPagePart(PagePosition side, const QImage &image);
    // The zoom at which the renderer holds the page's zoom image whole, 0
    // when it holds none or a part of the page.
    int wholeZoomOf(int page) const;
    void showLabelOf(int position);
    void selectPosition(int position);
    void imageClicked(int page, QPointF point);
    // The closing step of every area dispatch.
    void finishAreaDispatch(const QString &extraType);
    // Media and web contents.
    bool streamingAllowed(const QVariantMap &area);
    void trackMedia(const QVariantMap &area, const QString &mediaType);
    void openVideo(const QVariantMap &area);
    void openGallery(const QVariantMap &area);
    void openHtml(const QVariantMap &area);
    void openAudio(const QVariantMap &area);
    void openSlide(const QVariantMap &area);
    void openGroup(const QVariantMap &area);
    // Links, attachments and forms.
    void openLink(const QVariantMap &area);
    void openAttachment(const QVariantMap &area);
    void openForm(const QVariantMap &area);
    void followPageLink(const QVariantMap &area);
    void showIndepthPopup(QString text);
    void alignGroupExtraContentPopup();
    void alignReaderInfoPopup();
    void centreOnMainWindow(QWidget *popup);
    void showPopupOverlay();
    void hidePopupOverlay();
    // The side on which the page is shown: left when it is the current page.
    PagePosition pagePositionOfPageId(const QString &pageId);

    // What the helpers may ask of the controller, and nothing more.
    class HelperContext final : public ReaderContext
    {
    public:
        explicit HelperContext(ReaderController &reader)
            : reader(reader)
        {}
        QMainWindow *window() const override;
        ReaderMainWidget *screen() const override;
        ReaderToolBar *toolBar() const override;
        DisplayMode displayMode() const override;
        QString pageIdAtPosition(PagePosition side) const override;
        PagePosition pagePositionOfPageId(const QString &pageId) const override;
        void showPopupOverlay() override;
        void hidePopupOverlay() override;
        void loadBookmarksIndex() override;
        void loadNotesIndex() override;
        void trackViewerTool(const QString &toolName) override;
        void requestSync() override;

    private:
        ReaderController &reader;
    };

    QMainWindow *mainWindow = nullptr;
    TransparentWidget *popupOverlay = nullptr;
    PageRenderer *pageRenderer = nullptr;
    IssueDownloadManager *issueDownloadManager = nullptr;
    ReaderMainWidget *mainWidget = nullptr;
    ReaderToolBar *toolBar = nullptr;
    HelperContext helperContext{*this};
    ReaderNotes *notes = nullptr;
    ReaderBookmarks *bookmarks = nullptr;
    ReaderDrawings *drawings = nullptr;
    ReaderOverlayTexts *overlayTexts = nullptr;
    ReaderCaptures *captures = nullptr;
    DigitalTestView *digitalTests = nullptr;
    PdfDownload *pdfDownload = nullptr;
    GroupExtraContentPopup *groupExtraContentPopup = nullptr;
    IndepthPopup *indepthPopup = nullptr;
    InfoWidget *readerInfoPopup = nullptr;
    ArticlesListPopup *articlesListPopup = nullptr;
    int currentPage = -1;
    DisplayMode displayMode = DisplayModeSingle;
    int zoom = -1;
    int pagesBefore100 = 0;
    int pagesBeforeZoom = 0;
    int pagesAfter100 = 1;
    int pagesAfterZoom = 1;
    QTimer *searchTimer = nullptr;
    QString searchWord;
    // The issue open when the tool bar was made, which wrote that issue's
    // first page label into its page field; a controller made ahead of any
    // issue writes it at its first reset.
    QString m_toolBarMadeForIssue;
    bool m_toolBarPageFieldSet = false;
    // The issue whose first page askFirstPage asked for, until its reset.
    QString m_firstPageAskedFor;
    // The zoom askFirstPage asked for page 1 at, whole, until that image is
    // announced; 0 for none (asked for at 100 %).
    int m_firstPageZoom = 0;
    bool m_openingPending = false;
    // The image showCachedImages put up on a side (its cache key) while the
    // side shows it: its announcements set nothing again; 0 for none.
    qint64 m_aheadImageKeys[2] = {0, 0};
    // The page's 100 % image when that image is its sharper one at the
    // zoom: its announcements set nothing either; 0 for none.
    qint64 m_aheadBelowKeys[2] = {0, 0};
    // The keys hold for one announcement only.
    bool m_aheadOnce[2] = {false, false};
    // A side shows its page's thumbnail, no image of the renderer yet.
    bool m_thumbnailShown[2] = {false, false};
    // A page shown puts up its thumbnails even where the renderer holds
    // its images (these then follow at once).
    bool m_thumbnailsFirst = false;
};
