// Text, hyperlink and vocal notes on pages.
#include "readercontroller/readernotes.h"

#include "annotations/contentsave.h"
#include "annotations/vocalnotepopup.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/pathguard.h"
#include "issuedata/issuemanager.h"
#include "reader/pagespread.h"
#include "readercontroller/readercontext.h"
#include "readercontroller/readercontrollerlog.h"
#include "readerscreen/notelistpopup.h"
#include "readerscreen/notepopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMainWindow>
#include <QSet>

namespace {

// New notes are placed in the middle of their page.
constexpr double NewNoteX = 0.5;
constexpr double NewNoteY = 0.5;

// Removes the audio file of a deleted vocal note, only inside the issue's
// own folder (the path is read from the user contents).
void removeNoteAudio(const QString &path)
{
    // A text or hyperlink note without an "associated_file" value arrives here with an empty path
    // and has nothing to remove.
    if (path.isEmpty())
        return;
    // Checked before the file system is asked to delete anything. A path that fails the check
    // leaves its file on disk and is only logged; the caller is not told.
    if (!PathGuard::isInside(FileManager::getIssueFolder(IssueManager::getInstance()->getIssueCode()), path)) {
        qCWarning(lcReaderController) << "Audio of a deleted note outside the issue's folder kept:" << path;
        return;
    }
    // A file that is already gone is not an error; only a removal that fails is logged.
    if (QFile::exists(path) && !QFile::remove(path))
        qCWarning(lcReaderController) << "Unable to remove the audio file of a deleted note" << path;
}

// The notes less those whose archive record is marked deleted.
QList<QVariantMap> withoutDeletedNotes(const QList<QVariantMap> &notes)
{
    // The deleted ids are fetched once and put in a set, so the loop does one hash lookup per note
    // instead of scanning the list for each of them.
    const QStringList deleted = ArchiveDbManager::getInstance()->getDeletedSyncIds();
    const QSet<QString> deletedSet(deleted.cbegin(), deleted.cend());
    QList<QVariantMap> kept;
    for (const QVariantMap &note : notes) {
        // A note without a "sync_id" is looked up as an empty string. The notes that are kept stay
        // in their original order.
        if (!deletedSet.contains(note.value("sync_id").toString()))
            kept << note;
    }
    return kept;
}

} // namespace

// The screen and the tool bar are read from the context once and kept, so both must exist before
// this object is built and must not be replaced later. The popups, in contrast, are made on first
// use.
ReaderNotes::ReaderNotes(ReaderContext &reader, QObject *parent)
    : QObject(parent)
    , reader(reader)
    , mainWidget(reader.screen())
    , toolBar(reader.toolBar())
{
    connect(mainWidget, &ReaderMainWidget::insertNote, this, &ReaderNotes::showTextNoteListPopup);
    connect(mainWidget, &ReaderMainWidget::recordNewVocalNote, this, &ReaderNotes::showVocalNoteListPopup);
    connect(mainWidget, &ReaderMainWidget::noteInplaceChangePosition, this, &ReaderNotes::noteInplaceUpdatePosition);
    connect(mainWidget, &ReaderMainWidget::noteInplaceOpen, this, &ReaderNotes::showNoteInplace);
}

// ---- Shared helpers -------------------------------------------------------------

PagePosition ReaderNotes::noteSideOfPage(const QString &pageId)
{
    // With a single page shown, the answer is the left side without any lookup; only a spread
    // needs the page id to tell left from right.
    return PageSpread::isDoublePage(reader.displayMode()) ? reader.pagePositionOfPageId(pageId) : PagePositionLeft;
}

// Puts the icon of a note just stored on the visible page, in two lookups: the sync id gives the
// database id, and that id gives the in-place record the screen needs. Whenever a lookup finds
// nothing or the page is not on view, it returns quietly; the note itself is already stored.
void ReaderNotes::addNewNoteIcon(const QString &syncId, const QString &pageId)
{
    // Read back by its own sync id, so a note of the same second cannot be
    // taken for it.
    IssueManager *issue = IssueManager::getInstance();
    const QString noteId = issue->getNoteBySyncId(syncId).value("id").toString();
    if (noteId.isEmpty())
        return;
    const QVariantMap note = issue->getInPlaceNoteById(noteId);
    if (note.isEmpty())
        return;
    // Only a page of the current page or spread carries icons.
    const QString leftId = reader.pageIdAtPosition(PagePositionLeft);
    const QString rightId = reader.pageIdAtPosition(PagePositionRight);
    if (pageId != leftId && pageId != rightId)
        return;
    mainWidget->addNotesInplace(QList<QVariantMap>{note}, noteSideOfPage(pageId));
}

// ---- Text and hyperlink notes ---------------------------------------------------

void ReaderNotes::showTextNotePopup()
{
    // Made on the first showing rather than in the constructor, because the controller receives
    // its main window only after its helpers are built. The connections belong in this block: made
    // on every showing, they would pile up and one save signal would store the note several times.
    if (!textNotePopup) {
        textNotePopup = new NotePopup(reader.window());
        textNotePopup->setInplaceEnabled(true);
        textNotePopup->setSaveButtonVisible(false);
        textNotePopup->hide();
        connect(textNotePopup, &NotePopup::closePopup, this, &ReaderNotes::textNotePopupClosed);
        connect(textNotePopup, &NotePopup::newPageNote, this, &ReaderNotes::saveNewTextNote);
        connect(textNotePopup, &NotePopup::newPageNoteInplace, this, &ReaderNotes::saveNewTextNoteInplace);
        connect(textNotePopup, &NotePopup::deletePageNote, this, &ReaderNotes::deleteNote);
        connect(textNotePopup, &NotePopup::updateNote, this, &ReaderNotes::updateTextNote);
    }
    // The list may be what led here, so it is hidden before the editor appears. The editor is
    // raised last, after the overlay has been shown, so that it ends up on top.
    if (textNoteListPopup)
        textNoteListPopup->hide();
    reader.showPopupOverlay();
    textNotePopup->alignPopup();
    textNotePopup->show();
    textNotePopup->raise();
}

// Entry point for the text and hyperlink tools. It collects the page's notes of the wanted kind,
// then shows them in a list or, when there are none, goes straight to the editor for a new one.
void ReaderNotes::showTextNoteListPopup(PagePosition edge, QString noteType)
{
    mainWidget->hideAllPopups();
    toolBar->deselectAllPanels();
    IssueManager *issue = IssueManager::getInstance();
    const QString pageId = reader.pageIdAtPosition(edge);
    QList<QVariantMap> notes;
    if (noteType == QLatin1String("text")) {
        notes = issue->getTextNotesByPage(pageId);
        reader.trackViewerTool(QStringLiteral("nota"));
    } else {
        // Any type other than "text" is handled as a hyperlink here, both for the query and for
        // the tracking.
        notes = issue->getHyperlinkNotesByPage(pageId);
        reader.trackViewerTool(QStringLiteral("nota_hyperlink"));
    }
    // Filtered before the empty check: a page whose two notes are both marked deleted in the
    // archive counts as empty and opens the editor instead of an empty list.
    notes = withoutDeletedNotes(notes);
    if (notes.isEmpty()) {
        addNewTextNote(pageId, noteType);
        return;
    }
    // The result must be assigned back, because the helper gets the pointer by value and creates
    // the popup when it is null.
    textNoteListPopup =
        noteListPopup(textNoteListPopup, &ReaderNotes::addNewTextNote, &ReaderNotes::textNoteListPopupClosed);
    // Set on every showing, since text and hyperlink notes share this one popup and the previous
    // use may have been for the other kind.
    textNoteListPopup->setNoteType(noteType);
    showNoteList(textNoteListPopup, pageId, notes);
}

// Reached directly for a page without notes and through the list's addNote signal. The popup has
// to be shown first, because showing it is what creates it on first use; the calls below use the
// pointer unchecked.
void ReaderNotes::addNewTextNote(QString pageId, QString type)
{
    showTextNotePopup();
    textNotePopup->setNoteType(type);
    textNotePopup->setNewPageNote(pageId);
}

// One slot serves the text and the vocal lists, so the type passed along decides which popup
// opens. A type other than the three named here does nothing.
void ReaderNotes::openNoteFromList(QString noteId, QString noteType)
{
    const QVariantMap note = IssueManager::getInstance()->getNoteById(noteId);
    if (noteType == QLatin1String("text") || noteType == QLatin1String("hyperlink"))
        openNote(note);
    else if (noteType == QLatin1String("vocal"))
        openVocalNote(note);
}

// The counterpart of openNoteFromList for an icon on the page. It reads the in-place record
// instead of the general one, and turns the numeric id into the string the issue manager looks
// notes up by.
void ReaderNotes::showNoteInplace(int noteId, QString noteType)
{
    const QVariantMap note = IssueManager::getInstance()->getInPlaceNoteById(QString::number(noteId));
    if (noteType == QLatin1String("text") || noteType == QLatin1String("hyperlink"))
        openNote(note);
    else if (noteType == QLatin1String("vocal"))
        openVocalNote(note);
}

// Fills the editor from a note record. Keys missing from the map turn into an empty string, 0 or
// false, so an empty record would open the editor with id 0 and no text.
void ReaderNotes::openNote(QVariantMap noteInplaceInfo)
{
    showTextNotePopup();
    textNotePopup->setNoteType(noteInplaceInfo.value("type").toString());
    textNotePopup->setPageNote(noteInplaceInfo.value("id").toInt(), noteInplaceInfo.value("text").toString(),
                               noteInplaceInfo.value("inplace").toBool());
}

// Stores a note that has no place on the page, so no icon is added: the callback that the in-place
// variant uses for this is left empty, and just the notes index is reloaded.
void ReaderNotes::saveNewTextNote(QString pageId, QString text, QString type)
{
    const UserContentWriter::Result saved = UserContents::savePageNote(pageId, text, type);
    ContentSave::settle(saved, QStringLiteral("ReaderController::saveNewTextNote() Unable to save note in local db"),
                        QStringLiteral("ReaderController::saveNewTextNote() Unable to save note in archive db"), {},
                        [this] { reader.loadNotesIndex(); });
}

// Stores the note at 0.5, 0.5 and then adds its icon, found through the sync id in the save
// result. The icon callback captures that result and the page id by reference, so it is valid only
// while this method runs and must not be kept for later.
void ReaderNotes::saveNewTextNoteInplace(QString pageId, QString text, QString type)
{
    const UserContentWriter::Result saved = UserContents::savePageNoteInPlace(pageId, text, type, NewNoteX, NewNoteY);
    ContentSave::settle(
        saved, QStringLiteral("ReaderController::saveNewTextNoteInplace() Unable to save note in local db"),
        QStringLiteral("ReaderController::saveNewTextNoteInplace() Unable to save note in archive db"),
        [&] { addNewNoteIcon(saved.syncId, pageId); }, [this] { reader.loadNotesIndex(); });
}

// Changes the text alone. The note keeps its id and place, so no icon needs to be added or
// removed, and the index is reloaded to show the new text.
void ReaderNotes::updateTextNote(int noteId, QString noteText)
{
    const UserContentWriter::Result saved = UserContents::updateNoteText(QString::number(noteId), noteText);
    ContentSave::settle(
        saved, QStringLiteral("ReaderController::updateTextNote() Unable to update note in local db"),
        QStringLiteral("ReaderController::updateTextNote() Unable to update note timestamp in archive db"), {}, [this] {
            reader.hidePopupOverlay();
            reader.loadNotesIndex();
        });
}

// Shared by the text and the vocal popups. Nothing is read or changed until the question is
// answered with yes.
void ReaderNotes::deleteNote(int noteId, bool isInplace)
{
    if (!showQuestionBox(QCoreApplication::translate("ReaderController", "Confirm delete"),
                         QCoreApplication::translate("ReaderController", "Are you sure you want to delete this note?"),
                         QCoreApplication::translate("ReaderController", "Yes"),
                         QCoreApplication::translate("ReaderController", "No")))
        return;
    IssueManager *issue = IssueManager::getInstance();
    const QString id = QString::number(noteId);
    // Read before the removal, because the audio path and the page id needed further down come
    // from this record and can no longer be looked up once it is gone.
    const QVariantMap note = issue->getNoteById(id);
    const QString audio = note.value(QStringLiteral("associated_file")).toString();
    const UserContentWriter::Result removed = UserContents::removeNote(id);
    ContentSave::settle(
        removed, QStringLiteral("ReaderController::deleteNote() Unable to delete note from local db"),
        QStringLiteral("ReaderController::deleteNote() Unable to delete note from archive db"),
        [&] {
            // A vocal note's audio and its icon go with the note, and only then.
            removeNoteAudio(audio);
            // Only a note placed on the page has an icon to take away. Its side is found from the
            // page id in the record read earlier.
            if (isInplace)
                mainWidget->removeNoteInplace(
                    noteId, reader.pagePositionOfPageId(QString::number(note.value("page_id").toInt())));
        },
        [this] {
            reader.hidePopupOverlay();
            reader.loadNotesIndex();
        });
}

// Stores the new place of a moved icon and reloads the index. Nothing is done to the icon itself
// here.
void ReaderNotes::noteInplaceUpdatePosition(int noteId, double x, double y)
{
    const UserContentWriter::Result saved = UserContents::updateNotePosition(QString::number(noteId), x, y);
    ContentSave::settle(
        saved, QStringLiteral("ReaderController::noteInplaceUpdatePosition() Unable to update note in local db"),
        QStringLiteral("ReaderController::noteInplaceUpdatePosition() Unable to update note timestamp in archive db"),
        {}, [this] { reader.loadNotesIndex(); });
}

void ReaderNotes::textNotePopupClosed()
{
    if (textNotePopup)
        textNotePopup->hide();
    reader.hidePopupOverlay();
}

void ReaderNotes::textNoteListPopupClosed()
{
    if (textNoteListPopup)
        textNoteListPopup->hide();
    reader.hidePopupOverlay();
}

// ---- Vocal notes ------------------------------------------------------------------

void ReaderNotes::showVocalNotePopup()
{
    // Hides the list that may have opened this popup, so that the two are not on view together.
    if (vocalNoteListPopup)
        vocalNoteListPopup->hide();
    if (!vocalNotePopup) {
        vocalNotePopup = new VocalNotePopup(reader.window());
        connect(vocalNotePopup, &VocalNotePopup::closePopup, this, &ReaderNotes::vocalNotePopupClosed);
        connect(vocalNotePopup, &VocalNotePopup::saveVocalNote, this, &ReaderNotes::saveNewVocalNote);
        connect(vocalNotePopup, &VocalNotePopup::saveVocalNoteInplace, this, &ReaderNotes::saveNewVocalNoteInplace);
        connect(vocalNotePopup, &VocalNotePopup::deleteVocalNote, this, &ReaderNotes::deleteNote);
    }
    // Set on every showing and not just at creation, because the popup is kept and reused while
    // the controller may have opened another issue since.
    vocalNotePopup->setIssueCode(IssueManager::getInstance()->getIssueCode());
    reader.showPopupOverlay();
    vocalNotePopup->centerInParent();
    vocalNotePopup->show();
    vocalNotePopup->raise();
}

// Follows the same path as the text notes: close the other panels, drop the notes marked deleted,
// then show the list, or start a new recording when nothing is left.
void ReaderNotes::showVocalNoteListPopup(PagePosition pagePosition)
{
    reader.trackViewerTool(QStringLiteral("nota_vocale"));
    mainWidget->hideAllPopups();
    toolBar->deselectAllPanels();
    const QString pageId = reader.pageIdAtPosition(pagePosition);
    const QList<QVariantMap> notes = withoutDeletedNotes(IssueManager::getInstance()->getVocalNotesByPage(pageId));
    if (notes.isEmpty()) {
        addNewVocalNote(pageId, QString());
        return;
    }
    vocalNoteListPopup =
        noteListPopup(vocalNoteListPopup, &ReaderNotes::addNewVocalNote, &ReaderNotes::vocalNoteListPopupClosed);
    showNoteList(vocalNoteListPopup, pageId, notes);
}

void ReaderNotes::addNewVocalNote(QString pageId, QString p_type)
{
    // The type is there only for the signature: noteListPopup() takes a pointer to a method with
    // two strings, and addNewTextNote needs both. The direct call for an empty page passes an
    // empty string.
    Q_UNUSED(p_type)
    showVocalNotePopup();
    // The popup is reused, so it may still hold an earlier note; the page id, the start page and
    // the preparation for a new note replace that state.
    vocalNotePopup->setPageId(pageId);
    vocalNotePopup->showStartPage();
    vocalNotePopup->prepareForNewNote();
}

// Opens a stored recording for review. All its data is handed over before the review page is
// shown, so that the page does not appear with the values of the note opened before.
void ReaderNotes::openVocalNote(QVariantMap noteInplaceInfo)
{
    showVocalNotePopup();
    vocalNotePopup->setDuration(noteInplaceInfo.value("recording_duration").toInt());
    vocalNotePopup->setFileName(noteInplaceInfo.value("associated_file").toString());
    // The id passes through an int, so a record without one gives "0" rather than an empty string.
    vocalNotePopup->setNoteId(QString::number(noteInplaceInfo.value("id").toInt()));
    vocalNotePopup->setInplace(noteInplaceInfo.value("inplace").toBool());
    vocalNotePopup->showReviewPage();
    vocalNotePopup->prepareForExistingNote();
}

// Stores the file name and duration found in the map, not the audio itself. A missing key gives an
// empty name or a duration of 0. No icon is added, as the note has no place on the page.
void ReaderNotes::saveNewVocalNote(QVariantMap noteInfo, QString pageId)
{
    const UserContentWriter::Result saved = UserContents::savePageVocalNote(
        pageId, noteInfo.value("filename").toString(), noteInfo.value("duration").toInt());
    ContentSave::settle(saved, QStringLiteral("ReaderController::saveNewVocalNote() Unable to insert note in local db"),
                        QStringLiteral("ReaderController::saveNewVocalNote() Unable to insert note in archive db"), {},
                        [this] { reader.loadNotesIndex(); });
}

// The same as above, but placed at 0.5, 0.5 with an icon added afterwards. As in the text variant,
// the icon callback refers to local variables and must run before this method returns.
void ReaderNotes::saveNewVocalNoteInplace(QVariantMap noteInfo, QString pageId)
{
    const UserContentWriter::Result saved = UserContents::savePageVocalNoteInPlace(
        pageId, noteInfo.value("filename").toString(), noteInfo.value("duration").toInt(), NewNoteX, NewNoteY);
    ContentSave::settle(
        saved, QStringLiteral("ReaderController::saveNewVocalNoteInplace() Unable to insert note in local db"),
        QStringLiteral("ReaderController::saveNewVocalNoteInplace() Unable to insert note in archive db"),
        [&] { addNewNoteIcon(saved.syncId, pageId); }, [this] { reader.loadNotesIndex(); });
}

void ReaderNotes::vocalNotePopupClosed()
{
    reader.hidePopupOverlay();
    if (vocalNotePopup)
        vocalNotePopup->hide();
}

void ReaderNotes::vocalNoteListPopupClosed()
{
    reader.hidePopupOverlay();
    if (vocalNoteListPopup)
        vocalNoteListPopup->hide();
}

// Creates a list popup on first use and otherwise returns the one given. The two handlers are
// connected only at creation and ignored later, so each popup must keep being requested with the
// same pair: asking for an existing text list with the vocal handlers would still run the text
// ones.
NoteListPopup *ReaderNotes::noteListPopup(NoteListPopup *popup, void (ReaderNotes::*add)(QString, QString),
                                          void (ReaderNotes::*closed)())
{
    if (popup)
        return popup;
    popup = new NoteListPopup(reader.window());
    popup->hide();
    connect(popup, &NoteListPopup::addNote, this, add);
    connect(popup, &NoteListPopup::closePopup, this, closed);
    // Every list uses the same slot here, which tells the kinds apart by the type sent with the
    // click.
    connect(popup, &NoteListPopup::noteClicked, this, &ReaderNotes::openNoteFromList);
    return popup;
}

// Common last step for both kinds of list. The page id is set anew each time because the popup
// outlives a page turn, and the handlers behind its addNote signal expect a page id as their first
// argument.
void ReaderNotes::showNoteList(NoteListPopup *popup, const QString &pageId, const QList<QVariantMap> &notes)
{
    popup->setParentId(pageId);
    popup->loadNotes(notes);
    // The overlay comes before the popup is raised; the other way round, it could cover the list.
    reader.showPopupOverlay();
    popup->alignPopup();
    popup->raise();
}
