#pragma once

#include "foundation/annotationtypes.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class NoteListPopup;
class NotePopup;
class ReaderContext;
class ReaderMainWidget;
class ReaderToolBar;
class VocalNotePopup;

// The text, hyperlink and vocal notes of the reader's pages: the note popup,
// the vocal-note popup and their two list popups, each made on first use
// over the main window, and the storing, editing, moving and deleting of
// notes.
//
// The reader controller owns it; the screen's note signals reach it
// directly. What a note needs of the pages on screen (the page of a side,
// the dimming overlay, the notes index, the tool reports) it asks of the
// reader through `ReaderContext`; what it stores, `UserContents` announces.
class ReaderNotes : public QObject
{
    Q_OBJECT
public:
    ReaderNotes(ReaderContext &reader, QObject *parent);

public slots:
    // Text and hyperlink notes.
    void showTextNoteListPopup(PagePosition edge, QString noteType);
    void addNewTextNote(QString pageId, QString type);
    void openNoteFromList(QString noteId, QString noteType);
    void showNoteInplace(int noteId, QString noteType);
    void openNote(QVariantMap noteInplaceInfo);
    void saveNewTextNote(QString pageId, QString text, QString type);
    void saveNewTextNoteInplace(QString pageId, QString text, QString type);
    void updateTextNote(int noteId, QString noteText);
    void deleteNote(int noteId, bool isInplace);
    void noteInplaceUpdatePosition(int noteId, double x, double y);
    void textNotePopupClosed();
    void textNoteListPopupClosed();
    // Vocal notes.
    void showVocalNoteListPopup(PagePosition pagePosition);
    void addNewVocalNote(QString pageId, QString p_type);
    void openVocalNote(QVariantMap noteInplaceInfo);
    void saveNewVocalNote(QVariantMap noteInfo, QString pageId);
    void saveNewVocalNoteInplace(QVariantMap noteInfo, QString pageId);
    void vocalNotePopupClosed();
    void vocalNoteListPopupClosed();

private:
    void showTextNotePopup();
    // The list popup of a kind of note, made on first use with its add and
    // close handlers; then filled with the page's notes and shown.
    NoteListPopup *noteListPopup(NoteListPopup *popup, void (ReaderNotes::*add)(QString, QString),
                                 void (ReaderNotes::*closed)());
    void showNoteList(NoteListPopup *popup, const QString &pageId, const QList<QVariantMap> &notes);
    void showVocalNotePopup();
    // The side for the icon of a new note of the page.
    PagePosition noteSideOfPage(const QString &pageId);
    // Places the icon of the note just stored under the sync id.
    void addNewNoteIcon(const QString &syncId, const QString &pageId);

    ReaderContext &reader;
    ReaderMainWidget *const mainWidget;
    ReaderToolBar *const toolBar;
    NotePopup *textNotePopup = nullptr;
    VocalNotePopup *vocalNotePopup = nullptr;
    NoteListPopup *textNoteListPopup = nullptr;
    NoteListPopup *vocalNoteListPopup = nullptr;
};
