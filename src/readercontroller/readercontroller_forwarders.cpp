// The controller's side of its helpers: what they ask of it, and the slots
// of the jobs they do, handed on to them.
#include "readercontroller/readercontroller.h"

#include "readercontroller/digitaltestview.h"
#include "readercontroller/pdfdownload.h"
#include "readercontroller/readerbookmarks.h"
#include "readercontroller/readercaptures.h"
#include "readercontroller/readerdrawings.h"
#include "readercontroller/readernotes.h"
#include "readercontroller/readeroverlaytexts.h"

// ---- What the helpers ask of the controller ---------------------------------------

QMainWindow *ReaderController::HelperContext::window() const { return reader.mainWindow; }

// The accessors of this context read the controller's member at the moment of the call, so a
// helper that asks again later gets the present value and not one kept from its creation.
ReaderMainWidget *ReaderController::HelperContext::screen() const { return reader.mainWidget; }

ReaderToolBar *ReaderController::HelperContext::toolBar() const { return reader.toolBar; }

// Returned by value: a helper that stores the mode keeps the old one after switchDisplayMode() has
// run, so it has to ask each time it needs it.
DisplayMode ReaderController::HelperContext::displayMode() const { return reader.displayMode; }

// Goes from a side to a page id, the opposite way to pagePositionOfPageId(). The answer holds for
// the moment of the call.
QString ReaderController::HelperContext::pageIdAtPosition(PagePosition side) const
{
    return reader.getCurrentPageId(side);
}

// For callers that hold a page id and need to know the side it is on now.
PagePosition ReaderController::HelperContext::pagePositionOfPageId(const QString &pageId) const
{
    return reader.pagePositionOfPageId(pageId);
}

// The overlay is one widget shared by the popups, and showing it also raises it. A helper
// therefore calls this first and raises its own popup afterwards, or the popup ends up beneath the
// overlay.
void ReaderController::HelperContext::showPopupOverlay() { reader.showPopupOverlay(); }

// Openers are not counted: a single call hides the overlay, however many times it was shown
// before.
void ReaderController::HelperContext::hidePopupOverlay() { reader.hidePopupOverlay(); }

void ReaderController::HelperContext::loadBookmarksIndex() { reader.loadBookmarksIndex(); }

void ReaderController::HelperContext::loadNotesIndex() { reader.loadNotesIndex(); }

void ReaderController::HelperContext::trackViewerTool(const QString &toolName) { reader.trackViewerTool(toolName); }

// The signal belongs to the controller, so listeners connect to the controller alone and need not
// know which helper asked.
void ReaderController::HelperContext::requestSync() { emit reader.mustSync(); }

// ---- Notes --------------------------------------------------------------------------

void ReaderController::showTextNoteListPopup(PagePosition edge, QString noteType)
{
    // The helper pointer is used without a check here and in the other forwarders, so the helpers
    // have to exist before a signal or a caller can reach these slots.
    notes->showTextNoteListPopup(edge, noteType);
}

void ReaderController::addNewTextNote(QString pageId, QString type) { notes->addNewTextNote(pageId, type); }

// The note id is a string here, while showNoteInplace(), updateTextNote() and deleteNote() take it
// as a number. The forwarder converts nothing, so the helper's signature has to follow the same
// split.
void ReaderController::openNoteFromList(QString noteId, QString noteType) { notes->openNoteFromList(noteId, noteType); }

void ReaderController::showNoteInplace(int noteId, QString noteType) { notes->showNoteInplace(noteId, noteType); }

void ReaderController::openNote(QVariantMap noteInplaceInfo) { notes->openNote(noteInplaceInfo); }

// The three arguments are all strings, so the compiler does not notice a swapped order: page id,
// then text, then type.
void ReaderController::saveNewTextNote(QString pageId, QString text, QString type)
{
    notes->saveNewTextNote(pageId, text, type);
}

// Kept apart from saveNewTextNote(), with the same argument order, so that the helper knows from
// the call alone which of the two ways of saving was used.
void ReaderController::saveNewTextNoteInplace(QString pageId, QString text, QString type)
{
    notes->saveNewTextNoteInplace(pageId, text, type);
}

void ReaderController::updateTextNote(int noteId, QString noteText) { notes->updateTextNote(noteId, noteText); }

// The flag goes on unchanged; telling in-place notes from the others is left to the helper.
void ReaderController::deleteNote(int noteId, bool isInplace) { notes->deleteNote(noteId, isInplace); }

// The coordinates pass through as doubles, with no rounding or change of scale on the way.
void ReaderController::noteInplaceUpdatePosition(int noteId, double x, double y)
{
    notes->noteInplaceUpdatePosition(noteId, x, y);
}

void ReaderController::textNotePopupClosed() { notes->textNotePopupClosed(); }

void ReaderController::textNoteListPopupClosed() { notes->textNoteListPopupClosed(); }

void ReaderController::showVocalNoteListPopup(PagePosition pagePosition)
{
    notes->showVocalNoteListPopup(pagePosition);
}

void ReaderController::addNewVocalNote(QString pageId, QString p_type) { notes->addNewVocalNote(pageId, p_type); }

void ReaderController::openVocalNote(QVariantMap noteInplaceInfo) { notes->openVocalNote(noteInplaceInfo); }

// The map comes first and the page id second, the reverse of saveNewTextNote(), where the page id
// leads.
void ReaderController::saveNewVocalNote(QVariantMap noteInfo, QString pageId)
{
    notes->saveNewVocalNote(noteInfo, pageId);
}

void ReaderController::saveNewVocalNoteInplace(QVariantMap noteInfo, QString pageId)
{
    notes->saveNewVocalNoteInplace(noteInfo, pageId);
}

void ReaderController::vocalNotePopupClosed() { notes->vocalNotePopupClosed(); }

void ReaderController::vocalNoteListPopupClosed() { notes->vocalNoteListPopupClosed(); }

// ---- Bookmarks ----------------------------------------------------------------------

void ReaderController::bookmarkToggled(PagePosition pagePosition, bool checked)
{
    bookmarks->bookmarkToggled(pagePosition, checked);
}

// Page id first, label second; both are strings, so only the order tells them apart.
void ReaderController::bookmarkSaved(QString pageId, QString label) { bookmarks->bookmarkSaved(pageId, label); }

void ReaderController::bookmarkPopupClosed(QString pageId) { bookmarks->bookmarkPopupClosed(pageId); }

// ---- Drawings -----------------------------------------------------------------------

void ReaderController::openDrawArea(PagePosition pagePosition, QVariantMap currentDrawState,
                                    DrawToolPopupBarStatus drawToolStatus)
{
    drawings->openDrawArea(pagePosition, currentDrawState, drawToolStatus);
}

// The path map and the side travel together, because the controller keeps no record here of which
// page is being drawn on.
void ReaderController::saveNewDrawPath(QVariantMap pathInfo, PagePosition pagePosition)
{
    drawings->saveNewDrawPath(pathInfo, pagePosition);
}

void ReaderController::deleteAllDrawPaths(PagePosition pagePosition) { drawings->deleteAllDrawPaths(pagePosition); }

// The first number picks the path and the second argument the page; neither is checked for range
// before the helper gets it.
void ReaderController::deleteSingleDrawPath(int pos, PagePosition pagePosition)
{
    drawings->deleteSingleDrawPath(pos, pagePosition);
}

// ---- Overlay texts ------------------------------------------------------------------

void ReaderController::showOverlayTextPopup(PagePosition p_page_pos) { overlayTexts->showOverlayTextPopup(p_page_pos); }

// The page id is a number here, although the other slots of this group that need a page find it as
// an entry of their map. The signature has to fit the editor's saveOverlayText signal, which is
// connected to it.
void ReaderController::saveOverlayText(QVariantMap p_data, int p_page_id, PagePosition p_page_pos, QPointF p_pos,
                                       qreal p_width, qreal p_height)
{
    overlayTexts->saveOverlayText(p_data, p_page_id, p_page_pos, p_pos, p_width, p_height);
}

void ReaderController::deleteOverlayText(QString p_sync_id) { overlayTexts->deleteOverlayText(p_sync_id); }

void ReaderController::closeOverlayTextPopup() { overlayTexts->closeOverlayTextPopup(); }

void ReaderController::alignOverlayTextPopup() { overlayTexts->alignOverlayTextPopup(); }

// Takes one map and nothing else, so the id of the text has to be among its entries.
void ReaderController::updateOverlayInDBSlot(QVariantMap p_data) { overlayTexts->updateOverlayInDBSlot(p_data); }

void ReaderController::editOverlayTextContentsSlot(QVariantMap p_data)
{
    overlayTexts->editOverlayTextContentsSlot(p_data);
}

// ---- Screen captures ----------------------------------------------------------------

void ReaderController::saveScreenCaptureNote(QString p_title, QString p_filename)
{
    captures->saveScreenCaptureNote(p_title, p_filename);
}

// The file name is passed as it comes; whether the file exists is looked at when the capture is
// saved.
void ReaderController::showScreenCapturePopupSlot(PagePosition p_pagepos, QString p_filename)
{
    captures->showScreenCapturePopupSlot(p_pagepos, p_filename);
}

void ReaderController::closeScreenCapturePopup() { captures->closeScreenCapturePopup(); }

// ---- Digital tests --------------------------------------------------------------------

void ReaderController::openQuizoraTest(const QString &areaId) { digitalTests->openQuizoraTest(areaId); }

// Goes to the same helper whose web view openHtml() borrows, so that helper is needed for plain
// web contents as well as for tests.
void ReaderController::alertReceived(QString message) { digitalTests->alertReceived(message); }

// ---- The personalised PDF download ------------------------------------------------------

void ReaderController::stopPdfDownload() { pdfDownload->stopPdfDownload(); }

// Takes no arguments: what is to be saved has to be known to the helper already.
void ReaderController::savePdf() { pdfDownload->savePdf(); }
