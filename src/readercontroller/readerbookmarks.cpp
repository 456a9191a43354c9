// Page bookmarks.
#include "readercontroller/readerbookmarks.h"

#include "annotations/contentsave.h"
#include "foundation/messagebox.h"
#include "issuedata/issuemanager.h"
#include "readercontroller/readercontext.h"
#include "readercontroller/readercontrollerlog.h"
#include "readerscreen/bookmarkpopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "usercontents/usercontents.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace {

// Takes a bookmark toggle from the screen and either opens the naming popup or asks before
// removing. A new bookmark is stored only when the popup's save signal reaches bookmarkSaved();
// its close signal reaches bookmarkPopupClosed(), which takes the toggle back. The toggle changes
// before the store does, so each path that ends without the change sets the button back to match
// the store. The popup carries the page id between these steps, and the side is worked out again
// from it.
QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

ReaderBookmarks::ReaderBookmarks(ReaderContext &reader, QObject *parent)
    : QObject(parent)
    , m_reader(reader)
{
    connect(reader.screen(), &ReaderMainWidget::bookmarkToggled, this, &ReaderBookmarks::bookmarkToggled);
}

// An id that is not the left page's counts as the right page's, without a further check. With "12"
// on the left and "13" on the right, "13" gives the right side, and so would "40".
PagePosition ReaderBookmarks::sideOf(const QString &pageId) const
{
    return pageId == m_reader.pageIdAtPosition(PagePositionLeft) ? PagePositionLeft : PagePositionRight;
}

// Setting the button from code can bring the signal back here, and the comparison with the store
// ends that round. After a cancelled naming the button goes off while the count is 0, which equals
// false, so nothing more happens. A kept bookmark has count 1, which equals true.
void ReaderBookmarks::bookmarkToggled(PagePosition pagePosition, bool checked)
{
    IssueManager *issue = IssueManager::getInstance();
    ReaderMainWidget *screen = m_reader.screen();
    const QString pageId = m_reader.pageIdAtPosition(pagePosition);
    // A toggle that agrees with the store is the echo of a call.
    if (issue->countPageBookmarks(pageId) == checked)
        return;
    screen->hideAllPopups();
    m_reader.toolBar()->deselectAllPanels();
    if (checked) {
        m_reader.trackViewerTool(QStringLiteral("segnalibro"));
        // The popup is made and connected once, so each signal reaches its slot once. A reused
        // popup still holds the last label, which is cleared.
        if (!m_popup) {
            m_popup = new BookmarkPopup(m_reader.window());
            connect(m_popup, &BookmarkPopup::close, this, &ReaderBookmarks::bookmarkPopupClosed);
            connect(m_popup, &BookmarkPopup::save, this, &ReaderBookmarks::bookmarkSaved);
        } else {
            m_popup->clearLabel();
        }
        m_popup->setPageId(pageId);
        m_reader.showPopupOverlay();
        m_popup->showPopup();
        m_popup->raise();
    } else {
        // The translation contexts are named outright, since tr() in this class would look the
        // texts up under ReaderBookmarks.
        const bool yes = showQuestionBox(
            QCoreApplication::translate("ReaderController", "Confirm delete"),
            QCoreApplication::translate("ReaderController", "Are you sure you want to delete this bookmark?"),
            QCoreApplication::translate("QObject", "Yes"), QCoreApplication::translate("QObject", "No"));
        if (yes) {
            const UserContentWriter::Result removed = UserContents::removePageBookmark(pageId);
            // The closure captures local variables by reference, so it has to run before this
            // method returns.
            ContentSave::settle(lcReaderController(), removed,
                                QStringLiteral("Unable to remove the bookmark from local db"),
                                QStringLiteral("Unable to remove the bookmark in ArchiveDb"), {}, [&] {
                                    // A bookmark that stays keeps the page's toggle on.
                                    if (!removed.written())
                                        screen->setBookmarkButtonChecked(pagePosition, true);
                                    m_reader.loadBookmarksIndex();
                                });
            // The index reload belongs to the closure above; going on to the end of the method
            // would read the index again.
            return;
        } else {
            // The click has already switched the button off, so a No must switch it on again.
            screen->setBookmarkButtonChecked(pagePosition, true);
        }
    }
    m_reader.loadBookmarksIndex();
}

// The popup and its overlay are put away whether or not the bookmark was stored; only the button
// depends on the result.
void ReaderBookmarks::bookmarkSaved(QString pageId, QString label)
{
    const UserContentWriter::Result saved = UserContents::saveBookmark(pageId, label);
    ContentSave::settle(
        saved, "ReaderController::bookmarkSaved() Unable to save " + quoted(saved.syncId) + " in local db",
        "ReaderController::bookmarkSaved() Unable to save " + quoted(saved.syncId) + " in ArchiveDb", {}, [&] {
            // Nothing stored: the page's toggle goes off, as on Cancel.
            if (!saved.written())
                m_reader.screen()->setBookmarkButtonChecked(sideOf(pageId), false);
            if (m_popup)
                m_popup->hide();
            m_reader.hidePopupOverlay();
            m_reader.loadBookmarksIndex();
        });
}

// The button went on before a label was given, and nothing has been stored yet, so it goes off.
// The index needs no reload for the same reason.
void ReaderBookmarks::bookmarkPopupClosed(QString pageId)
{
    m_reader.screen()->setBookmarkButtonChecked(sideOf(pageId), false);
    if (m_popup)
        m_popup->hide();
    m_reader.hidePopupOverlay();
}
