// The reader screen's forwarders to its children, its right-hand panels,
// the tool popup bars, the lateral bars, the content-search panel and the
// windows of search results and issue tools.

#include "readerscreen/readermainwidget.h"

#include "foundation/constants.h"
#include "foundation/filemanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/pathguard.h"
#include "foundation/popupplacement.h"
#include "foundation/safewebview.h"
#include "foundation/transparentwidget.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/bars/readerlateralbar.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/gallerywidget.h"
#include "readerscreen/iconextracontent.h"
#include "readerscreen/indexes/indexpopupmainwidget.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readercontentsearch.h"
#include "readerscreen/readerpagelinkreturnbutton.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/searchlistpopup.h"
#include "usercontents/archivedbmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

// ---- Forwarders ------------------------------------------------------------

void ReaderMainWidget::setPageLinkReturnPage(int page) { pageLinkReturnButton->setReturnPage(page); }

// Null before init, so an early call does nothing; the page it goes back to is set apart, through
// setPageLinkReturnPage.
void ReaderMainWidget::showPageLinkReturnButton()
{
    if (pageLinkReturnButton)
        pageLinkReturnButton->show();
}

void ReaderMainWidget::hidePageLinkReturnButton()
{
    if (pageLinkReturnButton && pageLinkReturnButton->isVisible())
        pageLinkReturnButton->hide();
}

void ReaderMainWidget::hideTransparentOverlay()
{
    if (transparentOverlay)
        transparentOverlay->hide();
}

// Precondition for the forwarders that go straight to readerView, here and below: init has run.
// They use the pointer without a check, and it is null until then.
void ReaderMainWidget::addExtrasPageIcon(PagePosition position) { readerView->addExtrasPageIcon(position); }

void ReaderMainWidget::deleteExtrasPageIcons(PagePosition position) { readerView->deleteExtrasPageIcons(position); }

void ReaderMainWidget::deleteAreas(PagePosition position) { readerView->deleteAreas(position); }

// Adds to what the page already has, in list order; clearing a side is a separate call,
// deleteAreas. A position other than left counts as right.
void ReaderMainWidget::addAreas(PagePosition position, const QList<QVariantMap> &areas)
{
    for (const QVariantMap &area : areas) {
        if (position == PagePositionLeft)
            readerView->addLeftArea(area);
        else
            readerView->addRightArea(area);
    }
}

// One single-shot timer serves all calls, and starting it again restarts the wait. Calls at 0 ms
// and 60 ms therefore give a single read at about 160 ms, with the areas of the second call.
void ReaderMainWidget::prepareAreasAhead(std::function<QList<QVariantMap>()> areas)
{
    // Well after the turn's paint and the page images it asks for, and long
    // before a person turns again.
    constexpr int IdleMs = 100;
    // The copy has to come before the move on the next line, which leaves the parameter in an
    // unspecified state. The copy outlives the timeout, so that prepareAreasAheadAgain can ask for
    // the same spread again.
    lastAheadAreas = areas;
    aheadAreas = std::move(areas);
    if (!aheadTimer) {
        aheadTimer = new QTimer(this);
        aheadTimer->setSingleShot(true);
        connect(aheadTimer, &QTimer::timeout, this, [this] {
            // Taken out of the member before it is run, so that a request made while it runs can
            // store a new function without destroying the one being executed.
            const std::function<QList<QVariantMap>()> areas = std::move(aheadAreas);
            // A moved-from std::function need not be empty, so the member is cleared explicitly;
            // otherwise a later timeout might run the old request again.
            aheadAreas = nullptr;
            // Calling an empty std::function throws, so a request made with none ends here.
            if (!areas)
                return;
            // The list is made now, not when prepareAreasAhead was called, so it reflects the
            // state after the idle wait.
            const QList<QVariantMap> ahead = areas();
            // At the size they will have on their pages, at the zoom of now
            // (which stays until the turn).
            GalleryPictures::prepare(
                ahead,
                [this](const QVariantMap &area) {
                    return GalleryPictures::Drawing{readerView->areaSizeOnItsPage(area),
                                                    readerView->devicePixelsPerUnit()};
                },
                galleriesAhead);
            // Areas shown as icons get a step of their own, by id and extra type. The view mode
            // must be exactly "icon", in lower case.
            for (const QVariantMap &area : ahead)
                if (area.value(QStringLiteral("view_mode")).toString() == QLatin1String("icon"))
                    IconExtraContent::prepareIcon(area.value(QStringLiteral("id")).toString(),
                                                  area.value(QStringLiteral("extra_type")).toString());
        });
    }
    aheadTimer->start(IdleMs);
}

// If no spread has been asked for yet, only the flag changes, and it takes effect with the first
// request to come.
void ReaderMainWidget::prepareAreasAheadAgain()
{
    // Set before the timer starts again, and read when the timeout fires rather than when the
    // request is made, so a request already waiting takes it too.
    galleriesAhead = true;
    // prepareAreasAhead takes its argument by value, which matters here: it assigns to
    // lastAheadAreas, the very member passed in.
    if (lastAheadAreas)
        prepareAreasAhead(lastAheadAreas);
}

void ReaderMainWidget::addLeftAreas(const QList<QVariantMap> &areas) { addAreas(PagePositionLeft, areas); }

void ReaderMainWidget::addRightAreas(const QList<QVariantMap> &areas) { addAreas(PagePositionRight, areas); }

void ReaderMainWidget::deleteNotesInplace(PagePosition position) { readerView->deleteNotesInplace(position); }

QList<QVariantMap> ReaderMainWidget::withoutDeletedNotes(const QList<QVariantMap> &notes)
{
    // Fetched once, before the loop, so that all notes are checked against the same list and the
    // archive is not asked again for each note.
    const QStringList deleted = ArchiveDbManager::getInstance()->getDeletedSyncIds();
    QList<QVariantMap> kept;
    for (const QVariantMap &note : notes) {
        // The ids must match in case as well: with "A1" deleted, "A1" is dropped and "a1" stays. A
        // note without the field is compared as an empty id.
        if (!deleted.contains(note.value(QStringLiteral("sync_id")).toString(), Qt::CaseSensitive))
            kept.append(note);
    }
    return kept;
}

void ReaderMainWidget::addNotesInplace(const QList<QVariantMap> &notes, PagePosition position)
{
    for (const QVariantMap &note : withoutDeletedNotes(notes))
        readerView->addNoteInplace(note, position);
}

// The check of withoutDeletedNotes again, made on the record's own field, since that function
// takes maps. A change to the rule has to be made in both places.
void ReaderMainWidget::addNotesInplace(const NoteRecords &notes, PagePosition position)
{
    // A page without notes spares the question to the archive.
    if (notes.isEmpty())
        return;
    const QStringList deleted = ArchiveDbManager::getInstance()->getDeletedSyncIds();
    for (const NoteRecord &note : notes) {
        if (!deleted.contains(note.syncId, Qt::CaseSensitive))
            readerView->addStoredNoteInplace(note, position);
    }
}

// Unlike the notes, these are not compared with the archive's deleted sync ids: each text in the
// list is added.
void ReaderMainWidget::addOverlayTexts(const OverlayTextRecords &texts, PagePosition position)
{
    for (const OverlayTextRecord &text : texts)
        readerView->addStoredOverlayText(text, position);
}

void ReaderMainWidget::deleteOverlayTexts(PagePosition position) { readerView->deleteOverlayTexts(position); }

void ReaderMainWidget::removeNoteInplace(int noteId, PagePosition position)
{
    readerView->removeNoteInplace(noteId, position);
}

void ReaderMainWidget::deleteDrawAreas(PagePosition position) { readerView->deleteDrawAreas(position); }

void ReaderMainWidget::createDrawAreas(const PathRecords &paths, PagePosition position, const QVariantMap &drawState)
{
    readerView->createDrawAreas(paths, position, drawState);
}

void ReaderMainWidget::setDrawAreaState(PagePosition position, const QVariantMap &drawState,
                                        DrawToolPopupBarStatus status)
{
    readerView->setDrawAreaState(position, drawState, status);
}

void ReaderMainWidget::setFrontDrawAreaEnabled(PagePosition pagePosition, bool enabled)
{
    readerView->setFrontDrawAreaEnabled(pagePosition, enabled);
}

void ReaderMainWidget::changeFrontDrawAreaToolState(QString state, PagePosition pagePosition)
{
    readerView->changeFrontDrawAreaToolState(state, pagePosition);
}

void ReaderMainWidget::addOverlayText(const QString &id, int pageId, PagePosition position, const QString &text,
                                      double x, double y, double width, double height)
{
    readerView->addOverlayText(id, pageId, position, text, x, y, width, height);
}

void ReaderMainWidget::updateOverlayTextItem(const QVariantMap &data) { readerView->updateOverlayTextItem(data); }

void ReaderMainWidget::removeOverlayText(const QString &syncId) { readerView->removeOverlayText(syncId); }

void ReaderMainWidget::setDrag(bool enabled) { readerView->setDrag(enabled); }

// Turns a percentage into a factor, 150 into 1.5 and 50 into 0.5. No limits are applied here; the
// value goes to the page scene as it comes.
void ReaderMainWidget::setZoom(int percent)
{
    // Single precision on purpose: 120 gives 1.2000000476837158.
    const float factor = float(percent) / 100.0f;
    readerView->setScale(double(factor));
}

void ReaderMainWidget::setDisplayMode(DisplayMode mode)
{
    readerView->setDisplayMode(mode);
    // The right page's tools exist only in double-page mode.
    rightLateralBar->setToolButtonEnabled(mode != DisplayModeSingle);
}

void ReaderMainWidget::setPageLabel(PagePosition position, const QString &label)
{
    lateralBar(position)->setPageLabel(label);
}

void ReaderMainWidget::setLeftPageLabel(const QString &label) { setPageLabel(PagePositionLeft, label); }

void ReaderMainWidget::setRightPageLabel(const QString &label) { setPageLabel(PagePositionRight, label); }

// The page-turning buttons are split between the bars: the left bar has the one for going back,
// the right bar the one for going on.
void ReaderMainWidget::setPreviousPageButtonEnabled(bool enabled)
{
    leftLateralBar->setChangePageButtonEnabled(enabled);
}

void ReaderMainWidget::setNextPageButtonEnabled(bool enabled) { rightLateralBar->setChangePageButtonEnabled(enabled); }

void ReaderMainWidget::setBookmarkButtonChecked(PagePosition position, bool checked)
{
    // The position is used below as an index into bookmarkChecked, which has two entries, so other
    // values must be turned away first.
    if (position != PagePositionLeft && position != PagePositionRight)
        return;
    // Once the bar exists it holds the state itself: bookmarkChecked is no longer written here,
    // and announcing the change is left to the bar.
    if (ReaderToolPopupBar *bar = position == PagePositionLeft ? leftToolPopupBar : rightToolPopupBar) {
        bar->setBookmarkButtonChecked(checked);
        return;
    }
    // A bar not made yet keeps the state for when it is, and a change is
    // announced as the bar's button announces it.
    if (bookmarkChecked[position] == checked)
        return;
    // Stored before the signal goes out, so that a slot calling back with the same value finds
    // nothing changed and the exchange ends. From false, a first call with true is announced and a
    // second one is not.
    bookmarkChecked[position] = checked;
    emit bookmarkToggled(position, checked);
}

// Both preview panels are told, whether in sight or not, so that they agree on the current page
// whichever is opened next.
void ReaderMainWidget::selectPreview(int pagePosition)
{
    slider->selectPreview(pagePosition);
    vitrinWidget->selectPreview(pagePosition);
}

void ReaderMainWidget::loadPreviews()
{
    // Asked for once and given to both panels, so that the slider and the grid show the same list.
    const QList<PagePreview> previews = IssueManager::getInstance()->getPagePreviews();
    slider->loadPreviews(previews);
    vitrinWidget->loadPreviews(previews);
}

void ReaderMainWidget::loadGeneralIndex(const QString &indexPath, const QMap<int, QString> &pageLabels,
                                        const QMap<int, QString> &pageIds)
{
    // The call may wait until the popup is made, long after this function has returned. Capturing
    // by value copies the path and both maps; references to the parameters would dangle by then.
    withIndexPopup([=](IndexPopupMainWidget *popup) { popup->loadGeneralIndex(indexPath, pageLabels, pageIds); });
}

void ReaderMainWidget::loadMultimediaIndex(const QString &indexPath, const QMap<int, QString> &pageLabels,
                                           const QMap<int, QString> &pageIds)
{
    withIndexPopup([=](IndexPopupMainWidget *popup) { popup->loadMultimediaIndex(indexPath, pageLabels, pageIds); });
}

void ReaderMainWidget::loadBookmarksIndex(const QList<QVariantMap> &bookmarks)
{
    withIndexPopup([=](IndexPopupMainWidget *popup) { popup->loadBookmarksIndex(bookmarks); });
}

void ReaderMainWidget::loadNotesIndex(const QList<QVariantMap> &notes)
{
    // Filtered at the time of the call, not when a waiting popup takes it over: the list that is
    // kept is the one that held at this moment.
    const QList<QVariantMap> shown = withoutDeletedNotes(notes);
    withIndexPopup([=](IndexPopupMainWidget *popup) { popup->loadNotesIndex(shown); });
}

void ReaderMainWidget::checkGeneralIndexButton()
{
    // Goes through the same queue as the loads, so it also takes its turn after any load asked for
    // before it, even when the popup does not exist yet.
    withIndexPopup([](IndexPopupMainWidget *popup) { popup->checkGeneralIndexButton(); });
}

void ReaderMainWidget::showGeneralIndexPage()
{
    withIndexPopup([](IndexPopupMainWidget *popup) { popup->showGeneral(); });
}

void ReaderMainWidget::showSearchResults(const QList<QVariantMap> &results)
{
    // Filled before it is shown, so that the list does not come into sight with the results of an
    // earlier search.
    searchListPopup->loadElements(results);
    // Placed only when it comes into sight: a list already open takes the new results and stays
    // where it is.
    if (searchListPopup->isHidden()) {
        searchListPopup->show();
        placeSearchList();
    }
}

void ReaderMainWidget::showSearchHits(const TermHits &hits)
{
    // The same order as in showSearchResults, for hits: fill, then show and place if the list was
    // hidden. Both share one popup, so keep the two functions in step.
    searchListPopup->loadHits(hits);
    if (searchListPopup->isHidden()) {
        searchListPopup->show();
        placeSearchList();
    }
}

// ---- Right-hand panels -------------------------------------------------------

void ReaderMainWidget::displaySlider(bool show)
{
    if (!show) {
        if (slider)
            slider->hide();
        return;
    }
    if (!slider)
        return;
    // Placed before it is shown, since the size of the screen or the bars in sight may have
    // changed while it was hidden.
    placeSlider();
    slider->show();
    // Asked for after show, because a hidden widget does not get the keyboard focus at once.
    slider->setFocus(Qt::OtherFocusReason);
}

void ReaderMainWidget::displayVitrin(bool show)
{
    if (!show) {
        if (vitrinWidget)
            vitrinWidget->hide();
        return;
    }
    if (!vitrinWidget)
        return;
    // As with the slider: place, show, then focus. The width in use is the one last chosen through
    // switchVitrinWidth, as hiding the grid here or in hideVitrin leaves vitrinExpanded alone.
    placeVitrin();
    vitrinWidget->show();
    vitrinWidget->setFocus(Qt::OtherFocusReason);
}

void ReaderMainWidget::displayIndex(bool show)
{
    // Hiding looks at the member and not at ensureIndexPopup, which would build the whole popup
    // just to hide it.
    if (!show) {
        if (indexPopup)
            indexPopup->hide();
        return;
    }
    // The first opening makes the popup and hands over the loads that waited for it. Before init
    // there is none, and nothing is shown or tracked.
    if (!ensureIndexPopup())
        return;
    placeIndexPopup();
    indexPopup->show();
    // Sent at each call that shows the popup, also when it was already open, so repeated calls
    // count repeatedly.
    emit trackIssueIndex();
    indexPopup->setFocus(Qt::OtherFocusReason);
}

void ReaderMainWidget::hideIndexPopup()
{
    if (indexPopup)
        indexPopup->hide();
    // This is what sets the function apart from displayIndex(false): the tool bar is told to
    // release its index button. It is sent even if no popup has been made.
    emit unselectToolbarIndexButton();
}

void ReaderMainWidget::hideVitrin()
{
    if (vitrinWidget)
        vitrinWidget->hide();
}

void ReaderMainWidget::hideSlider()
{
    if (slider)
        slider->hide();
}

void ReaderMainWidget::switchVitrinWidth()
{
    // Changed before placing, so that the new state is in force when the grid gets its geometry.
    vitrinExpanded = !vitrinExpanded;
    placeVitrin();
}

// Closes the index popup and the slider along with the search list, but leaves the preview grid
// alone. The toolbar's search text is cleared by signal, and only if the search list exists; the
// index button is released in any case.
void ReaderMainWidget::hideAndClearSearchPopup()
{
    if (searchListPopup) {
        searchListPopup->clearElements();
        searchListPopup->hide();
        emit clearReaderToolbarSearchText();
    }
    if (indexPopup)
        indexPopup->hide();
    emit unselectToolbarIndexButton();
    if (slider)
        slider->hide();
}

void ReaderMainWidget::closeSearchAndVitrin()
{
    hideAndClearSearchPopup();
    // The preview grid is not hidden here directly: closing it is left to whoever receives this
    // signal.
    emit closeVitrinAndSlider();
}

// ---- Page tool popup bars ----------------------------------------------------

void ReaderMainWidget::hideScreenCaptureBars()
{
    // Bars not made yet are not in sight.
    if (!leftScreenCaptureBar)
        return;
    // The bars of both pages are made together, so the check of the left one covers the right one
    // too.
    leftScreenCaptureBar->hide();
    rightScreenCaptureBar->hide();
}

void ReaderMainWidget::showToolPopupBar(PagePosition position)
{
    hideScreenCaptureBars();
    // The other side goes first, so that the tool bars of both pages are not in sight together.
    // getToolPopupBar makes the bars if needed, which is why this first use may take longer.
    getToolPopupBar(position == PagePositionLeft ? PagePositionRight : PagePositionLeft)->hide();
    getToolPopupBar(position)->show();
}

void ReaderMainWidget::hideToolPopupBar(PagePosition position)
{
    // The screen-capture bars of both pages go, not just those of the given side: closing the left
    // tool bar also ends a capture choice open on the right. The tool bar of the other side stays.
    hideScreenCaptureBars();
    // Read from the members, not through getToolPopupBar, so that a request to hide does not build
    // bars.
    if (ReaderToolPopupBar *bar = position == PagePositionLeft ? leftToolPopupBar : rightToolPopupBar)
        bar->hide();
}

void ReaderMainWidget::showLeftToolPopupBar() { showToolPopupBar(PagePositionLeft); }

void ReaderMainWidget::hideLeftToolPopupBar() { hideToolPopupBar(PagePositionLeft); }

void ReaderMainWidget::showRightToolPopupBar() { showToolPopupBar(PagePositionRight); }

void ReaderMainWidget::hideRightToolPopupBar() { hideToolPopupBar(PagePositionRight); }

// ---- Page images ---------------------------------------------------------------

void ReaderMainWidget::setPageImage(PagePosition position, const QPixmap &image, double width)
{
    // The image is passed on by signal, so it reaches a page only through what is connected to
    // setLeftImage or setRightImage. The width goes along unchanged.
    if (position == PagePositionLeft)
        emit setLeftImage(image, width);
    else
        emit setRightImage(image, width);
}

void ReaderMainWidget::deletePageImage(PagePosition position)
{
    if (position == PagePositionLeft)
        emit deleteLeftImage();
    else
        emit deleteRightImage();
}

// ---- Lateral bars ------------------------------------------------------------

ReaderLateralBar *ReaderMainWidget::lateralBar(PagePosition position) const
{
    // Anything but left means right. The result is null before init, and the callers here use it
    // without a check.
    return position == PagePositionLeft ? leftLateralBar : rightLateralBar;
}

void ReaderMainWidget::setLateralBarShown(PagePosition position, bool shown)
{
    ReaderLateralBar *bar = lateralBar(position);
    // Must be read before setVisible, which changes the answer. isHidden looks at the bar's own
    // state and not at its parents, so a bar is not taken for hidden just because the screen is
    // not in sight yet. For a bar already shown the result is false and the events below are left
    // alone.
    const bool showing = shown && bar->isHidden();
    bar->setVisible(shown);
    if (showing) {
        // Each widget shown asks, through a posted event, to be drawn: taken
        // now, the asks join the window's repaint of this turn, where the
        // bar is drawn anyway; left in the queue, they could come after that
        // repaint and draw the whole bar a second time.
        QCoreApplication::sendPostedEvents(bar, QEvent::UpdateLater);
        // sendPostedEvents delivers only what was posted to the one object given, not to its
        // children, so each descendant is handled by itself; findChildren goes down through all
        // levels.
        for (QWidget *child : bar->findChildren<QWidget *>())
            QCoreApplication::sendPostedEvents(child, QEvent::UpdateLater);
    }
    if (!shown)
        hideToolPopupBar(position);
    // Runs even when the bar's state did not change, so each call also announces
    // readerMainWidgetChangeSize. It comes last because the room for the panels depends on which
    // bars are in sight by now.
    layoutChildren();
}

void ReaderMainWidget::showLeftLateralBar() { setLateralBarShown(PagePositionLeft, true); }

void ReaderMainWidget::hideLeftLateralBar() { setLateralBarShown(PagePositionLeft, false); }

void ReaderMainWidget::showRightLateralBar() { setLateralBarShown(PagePositionRight, true); }

void ReaderMainWidget::hideRightLateralBar() { setLateralBarShown(PagePositionRight, false); }

// ---- Content search ----------------------------------------------------------

void ReaderMainWidget::showVitrinSearch(bool p_show)
{
    if (!p_show) {
        hideVitrinSearch();
        return;
    }
    // Without a panel the backdrop would cover the screen with nothing on it.
    if (!contentSearch)
        return;
    // The backdrop comes before the panel, which is raised above it further down.
    if (transparentOverlay)
        transparentOverlay->show();
    // Reset while the panel is still hidden, so that it does not open on the previous search.
    contentSearch->resetSearch(true);
    contentSearch->requestCookies();
    if (vitrinSearchWidget) {
        vitrinSearchWidget->show();
        // Showing does not change the stacking order; without this the panel could lie under the
        // backdrop or another child.
        vitrinSearchWidget->raise();
    }
    placeVitrinSearch();
}

// Also the way out for showVitrinSearch(false). The running operation is stopped before the search
// is reset, and the search is reset again at the next opening.
void ReaderMainWidget::hideVitrinSearch()
{
    if (contentSearch)
        contentSearch->stopCurrentOperation();
    if (transparentOverlay)
        transparentOverlay->hide();
    if (contentSearch)
        contentSearch->resetSearch(true);
    if (vitrinSearchWidget)
        vitrinSearchWidget->hide();
    // Sent at each call, even if the panel was not open or there is no provider, so a receiver
    // must not take it as proof that a panel has just closed.
    emit vitrinSearchClosed();
}

void ReaderMainWidget::showVitrinSearchResult(QByteArray p_data)
{
    // Told before the data is looked at, so that an empty answer ends the search as well.
    if (contentSearch)
        contentSearch->searchFinished();
    if (p_data.isEmpty()) {
        qWarning() << "ReaderMainWidget::showVitrinSearchResult() Empty data received.";
        return;
    }
    // No folders are given, so the window gets an empty list of readable folders; relative links
    // resolve against the search address.
    openHtmlWindow(p_data, SEARCH_BASE_URL);
}

// ---- Issue tools -------------------------------------------------------------

void ReaderMainWidget::showIssueTool(QVariantMap p_tool_info)
{
    const QString folder = FileManager::getToolsFolder(IssueManager::getInstance()->getIssueCode());
    // The parts are joined without separators, so the slashes must come with them: "quiz/" and
    // "index.html" give "quiz/index.html" below the tools folder, while "quiz" would give
    // "quizindex.html".
    const QString base = folder + p_tool_info.value(QStringLiteral("path")).toString();
    const QString indexFile = base + p_tool_info.value(QStringLiteral("indexFile")).toString();

    // The names come from the downloaded tools file: a tool may only open a
    // page of the issue's own tools folder, and its page may read only its
    // own folder there (canonical, so that ".." or a link cannot reach the
    // issue's other files).
    const QString tools = PathGuard::canonicalPath(folder);
    const QString index = PathGuard::canonicalPath(indexFile);
    // An empty folder is refused as well, since the path would then be nothing but what the tool's
    // own entries say. The comparison uses both canonical forms; comparing a raw path with a
    // canonical one could fail for the same place.
    if (folder.isEmpty() || index.isEmpty() || !PathGuard::isInside(tools, index)) {
        qWarning() << "ReaderMainWidget::showIssueTool() Refused index file outside the tools folder" << indexFile;
        return;
    }
    // A second check, for the folder and not the page: the result is what the page may read and
    // where its relative links start, so it has to lie inside the tools folder too.
    const QString toolFolder = PathGuard::canonicalFolderInside(folder, base, "ReaderMainWidget::showIssueTool()");
    if (toolFolder.isEmpty())
        return;
    if (!QFileInfo::exists(indexFile)) {
        qWarning().noquote() << "ReaderMainWidget::showIssueTool() Unexisting index file"
                             << QStringLiteral("\"%1\"").arg(indexFile);
        return;
    }
    QFile file(indexFile);
    // Text mode turns CR LF line ends into LF while reading.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "ReaderMainWidget::showIssueTool() Cannot open index file"
                             << QStringLiteral("\"%1\"").arg(indexFile);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Relative links resolve in the tool's folder, as it was written.
    const bool inFolder = base.endsWith(QLatin1Char('/'));
    // The final slash decides how links resolve, because a URL drops what follows its last slash:
    // with base ".../quiz/" the link "a.png" means ".../quiz/a.png", with ".../quiz" it means
    // ".../a.png". It is therefore added back only if the tool's path had one.
    openHtmlWindow(bytes, QStringLiteral("file:///") + toolFolder + (inFolder ? QStringLiteral("/") : QString()),
                   {toolFolder});
}

void ReaderMainWidget::openHtmlWindow(const QByteArray &html, const QString &baseUrl, const QStringList &folders)
{
    // The safe web view: plugins off, developer extras in debug builds only,
    // alerts of foreign pages dropped; a local page reads only the folders
    // given, which the caller has made canonical.
    auto *view = new SafeWebView(nullptr, folders);
    // The view has no parent and no pointer to it is kept, so closing the window is what frees it;
    // without this attribute each opened window would stay in memory.
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Where no window manager maximises it, it opens over the main window.
    PopupPlacement::centreOverMainWindow(view);
    view->showMaximized();
    // The page ends at the first null byte, if there is one: of "<p>a</p>", a null and more bytes,
    // only "<p>a</p>" is shown. Without one, indexOf gives -1 and everything is used.
    const int end = html.indexOf('\0');
    // Read as UTF-8 whatever encoding the page declares, so bytes in another encoding come out as
    // replacement characters.
    const QString text = QString::fromUtf8(end < 0 ? html : html.left(end));
    view->setHtml(text, QUrl(baseUrl));
}
