/*
 * Lets the user write, read, change or delete a note in one fixed-size dialog. Loading a new or
 * existing note fills the editor and sets the state; setNewNoteState, setViewState and
 * setUpdateState choose the visible buttons, and commitNote picks its signal from the state.
 * setNoteType must come before setPageNote or setArticleNote, which read it to choose between the
 * plain editor and the link viewer. The text sent out is read from the editor, even for a
 * hyperlink note, so the viewer's HTML is not stored.
 */
#include "readerscreen/notepopup.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegExp>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

NotePopup::NotePopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    setMinimumSize(400, 200);
    setMaximumSize(400, 200);

    editor = new QTextEdit(this);
    // Pasted text loses its formatting here, which toPlainText would drop on saving anyway.
    editor->setAcceptRichText(false);
    viewer = new QTextBrowser(this);
    viewer->setOpenLinks(true);
    viewer->setOpenExternalLinks(true);
    viewer->hide();

    saveButton = new QPushButton(tr("Save note"), this);
    placeButton = new QPushButton(tr("Place on the page"), this);
    saveChangesButton = new QPushButton(tr("Save changes"), this);
    deleteButton = new QPushButton(tr("Delete note"), this);
    changeButton = new QPushButton(tr("Change"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(editor);
    layout->addWidget(viewer);
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(5, 5, 5, 5);
    row->addWidget(cancelButton);
    row->addWidget(deleteButton);
    row->addWidget(changeButton);
    row->addWidget(saveChangesButton);
    row->addWidget(placeButton);
    row->addWidget(saveButton);
    layout->addLayout(row);

    connect(cancelButton, &QPushButton::clicked, this, &NotePopup::closePopup);
    connect(saveButton, &QPushButton::clicked, this, &NotePopup::saveButtonClicked);
    connect(placeButton, &QPushButton::clicked, this, &NotePopup::positionNoteButtonClicked);
    connect(deleteButton, &QPushButton::clicked, this, &NotePopup::deleteNoteClicked);
    connect(saveChangesButton, &QPushButton::clicked, this, &NotePopup::updateNoteClicked);
    connect(changeButton, &QPushButton::clicked, this, &NotePopup::setUpdateState);
    // Connected before any note is loaded, so that filling the editor or the viewer also updates
    // the commit buttons.
    connect(editor, &QTextEdit::textChanged, this, &NotePopup::checkTextEditContent);
    connect(viewer, &QTextBrowser::textChanged, this, &NotePopup::checkTextBrowserContent);
}

NotePopup::~NotePopup() = default;

void NotePopup::setNewPageNote(const QString &pageId)
{
    parentId = pageId;
    // Emptying the editor runs checkTextEditContent, which disables the commit buttons until
    // something other than blanks is typed.
    editor->setPlainText(QString());
    state = NewPageNote;
    setNewNoteState();
}

void NotePopup::setNewArticleNote(const QString &articleId)
{
    parentId = articleId;
    editor->setPlainText(QString());
    state = NewArticleNote;
    setNewNoteState();
}

void NotePopup::setPageNote(int id, const QString &text, bool inplace)
{
    noteId = id;
    editor->setPlainText(text);
    state = PageNote;
    isInplace = inplace;
    // The viewer is filled only for a hyperlink note; for other types it keeps its old content,
    // hidden by setViewState.
    if (noteType == QLatin1String("hyperlink"))
        viewer->setHtml(linkify(text));
    setViewState();
}

void NotePopup::setArticleNote(int id, const QString &text)
{
    noteId = id;
    editor->setPlainText(text);
    state = ArticleNote;
    if (noteType == QLatin1String("hyperlink"))
        viewer->setHtml(linkify(text));
    setViewState();
}

void NotePopup::setNoteType(const QString &type) { noteType = type; }

// The flag is kept for setNewNoteState, but the button also changes at once whatever the state, so
// call this before loading a note.
void NotePopup::setInplaceEnabled(bool enabled)
{
    inplaceEnabled = enabled;
    placeButton->setVisible(enabled);
}

void NotePopup::setSaveButtonVisible(bool visible)
{
    saveButtonVisible = visible;
    saveButton->setVisible(visible);
}

// Only moves the window and, unlike the list popup, does not show it. Without a parent nothing
// happens.
void NotePopup::alignPopup()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    setGeometry(p->pos().x() + p->width() / 2 - 200, p->pos().y() + p->height() / 2 - 100, 400, 200);
}

void NotePopup::setNewNoteState()
{
    editor->setReadOnly(false);
    editor->show();
    viewer->hide();
    cancelButton->show();
    placeButton->setVisible(inplaceEnabled);
    saveButton->setVisible(saveButtonVisible);
    saveChangesButton->hide();
    deleteButton->hide();
    changeButton->hide();
}

void NotePopup::setViewState()
{
    const bool hyperlink = noteType == QLatin1String("hyperlink");
    editor->setReadOnly(true);
    editor->setVisible(!hyperlink);
    viewer->setVisible(hyperlink);
    cancelButton->show();
    deleteButton->show();
    changeButton->show();
    saveChangesButton->hide();
    placeButton->hide();
    saveButton->hide();
}

// Runs when Change is clicked. The new state makes commitNote send updateNote; a hyperlink note
// switches from the viewer to its raw text in the editor.
void NotePopup::setUpdateState()
{
    saveButton->hide();
    placeButton->hide();
    deleteButton->hide();
    changeButton->hide();
    cancelButton->show();
    saveChangesButton->show();
    if (state == PageNote)
        state = UpdatePageNote;
    else if (state == ArticleNote)
        state = UpdateArticleNote;
    editor->setReadOnly(false);
    editor->show();
    viewer->hide();
}

void NotePopup::setCommitEnabled(bool enabled)
{
    saveButton->setEnabled(enabled);
    placeButton->setEnabled(enabled);
    saveChangesButton->setEnabled(enabled);
}

// Text made only of spaces or line breaks counts as empty.
void NotePopup::checkTextEditContent() { setCommitEnabled(!editor->toPlainText().trimmed().isEmpty()); }

void NotePopup::checkTextBrowserContent() { setCommitEnabled(!viewer->toPlainText().trimmed().isEmpty()); }

void NotePopup::commitNote()
{
    const QString text = editor->toPlainText();
    switch (state) {
    case NewPageNote:
        emit newPageNote(parentId, text, noteType);
        break;
    case UpdatePageNote:
    case UpdateArticleNote:
        emit updateNote(noteId, text);
        break;
    case NewArticleNote:
        emit newArticleNote(parentId, text, noteType);
        break;
    case PageNote:
    case ArticleNote:
        break;
    }
    emit closePopup();
}

void NotePopup::saveButtonClicked() { commitNote(); }

void NotePopup::updateNoteClicked() { commitNote(); }

void NotePopup::deleteNoteClicked()
{
    // setUpdateState hides the delete button, so only the two viewing states matter here.
    if (state == ArticleNote)
        emit deleteArticleNote(noteId);
    else if (state == PageNote)
        emit deletePageNote(noteId, isInplace);
    emit closePopup();
}

void NotePopup::positionNoteButtonClicked()
{
    // Sent without looking at the state: parentId is passed on as a page id, so the place button
    // is meant for new page notes.
    emit newPageNoteInplace(parentId, editor->toPlainText(), noteType);
    emit closePopup();
}

QString NotePopup::linkify(const QString &text)
{
    QString html = text;
    // Line breaks and spaces are converted before the anchors go in; done later, the space inside
    // "<a href" would be replaced too. The added &nbsp; keeps runs of spaces from collapsing.
    html.replace(QLatin1String("\n"), QLatin1String("<br>"));
    html.replace(QLatin1String(" "), QLatin1String(" &nbsp;"));
    html.replace(QLatin1String("www."), QLatin1String("http://www."));
    html.replace(QLatin1String("http://http://"), QLatin1String("http://"));
    html.replace(QLatin1String("https://http://"), QLatin1String("https://"));
    static const QString pattern = QStringLiteral(
        "((([A-Za-z]{3,9}:(?:\\/\\/)?)(?:[\\-;:&=\\+\\$,\\w]+@)?[A-Za-z0-9\\.\\-]+|(?:www\\.|[\\-;:&=\\+\\$,\\w]+@)"
        "[A-Za-z0-9\\.\\-]+)((?:\\/[\\+~%\\/\\.\\w\\-]*)?\\?"
        "?(?:[\\-\\+=&;%@\\.\\w]*)#?(?:[\\.\\!\\/\\\\\\w]*))?)");
    QRegExp rx(pattern);
    // \1 is the whole matched address, used both as the target and as the visible text.
    html.replace(rx, QStringLiteral("<a href=\"\\1\">\\1</a>"));
    return html;
}
