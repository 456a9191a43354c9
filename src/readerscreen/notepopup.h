/*
 * Describes a note dialog driven by one state value, which decides the signal sent on saving or
 * deleting.
 */
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class QTextEdit;

// The New states create a note under parentId, the Update states change the note noteId, and the
// plain ones only show it.
enum NotePopupState {
    NewPageNote = 0,
    UpdatePageNote = 1,
    PageNote = 2,
    NewArticleNote = 3,
    UpdateArticleNote = 4,
    ArticleNote = 5
};

// Editor and viewer of one text note, on a page or on an article. It stores
// nothing: every action ends in a signal, then closePopup.
class NotePopup : public QWidget
{
    Q_OBJECT
public:
    explicit NotePopup(QWidget *parent = nullptr);
    ~NotePopup() override;

    void setNewPageNote(const QString &pageId);
    void setNewArticleNote(const QString &articleId);
    void setPageNote(int noteId, const QString &text, bool isInplace);
    void setArticleNote(int noteId, const QString &text);
    void setNoteType(const QString &type);
    void setInplaceEnabled(bool enabled);
    void setSaveButtonVisible(bool visible);
    void alignPopup();

    NotePopupState getState() const { return state; }

    // Turns plain note text into HTML with clickable addresses for the viewer.
    static QString linkify(const QString &text);

signals:
    // Serves page and article notes alike; the receiver gets only the id to tell them apart.
    void updateNote(int noteId, const QString &text);
    // isInplace comes back as it was given to setPageNote.
    void deletePageNote(int noteId, bool isInplace);
    void deleteArticleNote(int noteId);
    void newArticleNote(const QString &articleId, const QString &text, const QString &type);
    void newPageNote(const QString &pageId, const QString &text, const QString &type);
    void closePopup();
    void newPageNoteInplace(const QString &pageId, const QString &text, const QString &type);

private slots:
    void saveButtonClicked();
    void positionNoteButtonClicked();
    void deleteNoteClicked();
    void updateNoteClicked();
    void setUpdateState();
    void checkTextEditContent();
    void checkTextBrowserContent();

private:
    void setNewNoteState();
    void setViewState();
    void commitNote();
    void setCommitEnabled(bool enabled);

    // Whether a new note offers the place button.
    bool inplaceEnabled = false;
    // Written only by setPageNote, so it has meaning just for page notes.
    bool isInplace = false;
    // Set when an existing note is loaded; a new note leaves the old value, which its signals do
    // not use.
    int noteId = 0;
    NotePopupState state = NewPageNote;
    // Page or article id for a new note, depending on the state.
    QString parentId;
    QString noteType;
    bool saveButtonVisible = true;

    QTextEdit *editor = nullptr;
    QTextBrowser *viewer = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *placeButton = nullptr;
    QPushButton *saveChangesButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *changeButton = nullptr;
    QPushButton *cancelButton = nullptr;
};
