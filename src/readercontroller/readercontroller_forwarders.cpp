// The slots of the jobs the controller's helpers do, handed on to them.
#include "readercontroller/readercontroller.h"

#include "readercontroller/digitaltestview.h"
#include "readercontroller/pdfdownload.h"
#include "readercontroller/readernotes.h"

// ---- Notes --------------------------------------------------------------------------

void ReaderController::showTextNoteListPopup(PagePosition edge, QString noteType)
{
    notes->showTextNoteListPopup(edge, noteType);
}

void ReaderController::addNewTextNote(QString pageId, QString type) { notes->addNewTextNote(pageId, type); }

void ReaderController::openNoteFromList(QString noteId, QString noteType) { notes->openNoteFromList(noteId, noteType); }

void ReaderController::showNoteInplace(int noteId, QString noteType) { notes->showNoteInplace(noteId, noteType); }

void ReaderController::openNote(QVariantMap noteInplaceInfo) { notes->openNote(noteInplaceInfo); }

void ReaderController::saveNewTextNote(QString pageId, QString text, QString type)
{
    notes->saveNewTextNote(pageId, text, type);
}

void ReaderController::saveNewTextNoteInplace(QString pageId, QString text, QString type)
{
    notes->saveNewTextNoteInplace(pageId, text, type);
}

void ReaderController::updateTextNote(int noteId, QString noteText) { notes->updateTextNote(noteId, noteText); }

void ReaderController::deleteNote(int noteId, bool isInplace) { notes->deleteNote(noteId, isInplace); }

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

// ---- Digital tests --------------------------------------------------------------------

void ReaderController::openQuizoraTest(const QString &areaId) { digitalTests->openQuizoraTest(areaId); }

void ReaderController::alertReceived(QString message) { digitalTests->alertReceived(message); }

// ---- The personalised PDF download ------------------------------------------------------

void ReaderController::stopPdfDownload() { pdfDownload->stopPdfDownload(); }

void ReaderController::savePdf() { pdfDownload->savePdf(); }
