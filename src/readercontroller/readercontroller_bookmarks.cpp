// Page bookmarks, the drawing layers and the drawn paths.
#include "readercontroller/readercontroller.h"

#include "annotations/contentsave.h"
#include "foundation/messagebox.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/bookmarkpopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <QDebug>
#include <QMainWindow>

namespace {

// Quotes make an empty sync id visible in the failure messages as "".
QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

// ---- Bookmarks ----------------------------------------------------------------

void ReaderController::bookmarkToggled(PagePosition pagePosition, bool checked)
{
    // Reacts to a change of a page's bookmark toggle. Switching on stores nothing yet: it opens
    // the label popup, whose save and close signals lead to bookmarkSaved and bookmarkPopupClosed.
    // Switching off asks first, then removes the bookmark.
    IssueManager *issue = IssueManager::getInstance();
    const QString pageId = getCurrentPageId(pagePosition);
    // A toggle that agrees with the store is the echo of a call.
    if (issue->countPageBookmarks(pageId) == checked)
        return;
    mainWidget->hideAllPopups();
    toolBar->deselectAllPanels();
    if (checked) {
        trackViewerTool(QStringLiteral("segnalibro"));
        // The popup is made and connected once. When it is reused, the label typed for an earlier
        // page has to be cleared.
        if (!bookmarkPopup) {
            bookmarkPopup = new BookmarkPopup(mainWindow);
            connect(bookmarkPopup, &BookmarkPopup::close, this, &ReaderController::bookmarkPopupClosed);
            connect(bookmarkPopup, &BookmarkPopup::save, this, &ReaderController::bookmarkSaved);
        } else {
            bookmarkPopup->clearLabel();
        }
        // The popup carries the page id and hands it back with its signals, so saving and closing
        // work on the page that was toggled.
        bookmarkPopup->setPageId(pageId);
        showPopupOverlay();
        bookmarkPopup->showPopup();
        bookmarkPopup->raise();
    } else {
        // The toggle is already off while the question is shown. On No it is set on again; if that
        // call comes back as a toggle, one stored bookmark equals checked and the echo test ends
        // it.
        const bool yes = showQuestionBox(tr("Confirm delete"), tr("Are you sure you want to delete this bookmark?"),
                                         QObject::tr("Yes"), QObject::tr("No"));
        if (yes) {
            // The removal comes first and its result is settled afterwards. The closing lambda
            // holds references to locals of this method, so it is valid only during this call.
            const UserContentWriter::Result removed = UserContents::removePageBookmark(pageId);
            ContentSave::settle(
                removed,
                QStringLiteral("ReaderController::bookmarkToggled() Unable to remove the bookmark from local db"),
                QStringLiteral("ReaderController::bookmarkToggled() Unable to remove the bookmark in ArchiveDb"), {},
                [&] {
                    // A bookmark that stays keeps the page's toggle on.
                    if (!removed.written())
                        mainWidget->setBookmarkButtonChecked(pagePosition, true);
                    loadBookmarksIndex();
                });
            // The closing step has already read the index again; returning avoids a second reading
            // below.
            return;
        } else {
            mainWidget->setBookmarkButtonChecked(pagePosition, true);
        }
    }
    loadBookmarksIndex();
}

void ReaderController::bookmarkSaved(QString pageId, QString label)
{
    // The store is written before the popup is touched, because the closing step needs the result
    // to decide whether the toggle may stay on. The popup and the dimming layer go in either case,
    // and the index is read again.
    const UserContentWriter::Result saved = UserContents::saveBookmark(pageId, label);
    ContentSave::settle(
        saved, "ReaderController::bookmarkSaved() Unable to save " + quoted(saved.syncId) + " in local db",
        "ReaderController::bookmarkSaved() Unable to save " + quoted(saved.syncId) + " in ArchiveDb", {}, [&] {
            // Nothing stored: the page's toggle goes off, as on Cancel.
            if (!saved.written())
                mainWidget->setBookmarkButtonChecked(
                    pageId == getCurrentPageId(PagePositionLeft) ? PagePositionLeft : PagePositionRight, false);
            if (bookmarkPopup)
                bookmarkPopup->hide();
            hidePopupOverlay();
            loadBookmarksIndex();
        });
}

void ReaderController::bookmarkPopupClosed(QString pageId)
{
    // Any id other than the left page's counts as the right side: with 12 on the left and 13 on
    // the right, 13 gives right. Nothing was stored, so the toggle goes back off.
    const PagePosition side = pageId == getCurrentPageId(PagePositionLeft) ? PagePositionLeft : PagePositionRight;
    mainWidget->setBookmarkButtonChecked(side, false);
    if (bookmarkPopup)
        bookmarkPopup->hide();
    hidePopupOverlay();
}

// ---- Drawing layers -----------------------------------------------------------

void ReaderController::openDrawArea(PagePosition pagePosition, QVariantMap currentDrawState,
                                    DrawToolPopupBarStatus drawToolStatus)
{
    // MARKER is reported as the marker; every other status is reported as the pen.
    trackViewerTool(drawToolStatus == MARKER ? QStringLiteral("evidenziatore") : QStringLiteral("penna"));
    // The count is used as a yes or no. The areas are created from an empty list only for a page
    // without stored paths; doing so for a page that has some would hand over a list that lacks
    // them.
    if (IssueManager::getInstance()->countPathsOfPage(getCurrentPageId(pagePosition))) {
        mainWidget->setFrontDrawAreaEnabled(pagePosition, true);
        mainWidget->setDrawAreaState(pagePosition, currentDrawState, drawToolStatus);
    } else {
        mainWidget->createDrawAreas(QList<QVariantMap>(), pagePosition, currentDrawState);
        mainWidget->setDrawAreaState(pagePosition, currentDrawState, drawToolStatus);
        mainWidget->setFrontDrawAreaEnabled(pagePosition, true);
    }
}

void ReaderController::deleteAllDrawPaths(PagePosition pagePosition)
{
    const QString pageId = getCurrentPageId(pagePosition);
    // Counted before the removal, as the number to compare the result with. With 5 paths and 3
    // removed, the failure is shown; with 5 of 5 it is not; with none, 0 < 0 is false, so a
    // synchronisation is requested and no failure appears.
    const int paths = IssueManager::getInstance()->getPathSyncIdsOfPage(pageId).size();
    const int removed = UserContents::removeDrawingPathsOfPage(pageId);
    // Even with nothing to erase the contents are synchronised, as asked
    // (each path removed is announced by `UserContents::contentChanged`);
    // not when every path stays.
    if (paths == 0)
        emit mustSync();
    if (removed < paths) {
        // The paths that stay are kept whole and shown again with the page.
        qWarning() << "ReaderController::deleteAllDrawPaths() Unable to remove every path of page" << pageId;
        ContentSave::showFailure();
    }
}

void ReaderController::deleteSingleDrawPath(int pos, PagePosition pagePosition)
{
    // The side is turned into a page id, and the position is passed on unchanged for the store to
    // find the path. No closing step is given to settle, so nothing on screen is changed from
    // here.
    const QString pageId = getCurrentPageId(pagePosition);
    const UserContentWriter::Result removed = UserContents::removeDrawingPath(pageId, pos);
    ContentSave::settle(
        removed, QStringLiteral("ReaderController::deleteSingleDrawPath() Unable to remove the path from local db"),
        QStringLiteral("ReaderController::deleteSingleDrawPath() Unable to remove the path in archive db"));
}

// ---- Drawn paths --------------------------------------------------------------

void ReaderController::saveNewDrawPath(QVariantMap pathInfo, PagePosition pagePosition)
{
    // The path arrives as a map from the drawing layer. A key that is absent reads as an empty
    // text, or as 0 for the weight, and is passed on like that without a check here.
    const UserContentWriter::Result saved =
        UserContents::saveDrawingPath(pageIdAtPosition(pagePosition), pathInfo.value("path_type").toString(),
                                      pathInfo.value("color").toString(), pathInfo.value("alpha_channel").toString(),
                                      pathInfo.value("weight").toInt(), pathInfo.value("points").toString());
    // The result goes to settle with one message for the local database and one for the archive,
    // so the log tells which of the two stores failed.
    ContentSave::settle(saved, QStringLiteral("ReaderController::saveNewDrawPath() Unable to insert note in local db"),
                        QStringLiteral("ReaderController::saveNewDrawPath() Unable to insert note in archive db"));
}
