#pragma once

#include "notebook/notebookimagebar.h"
#include "notebook/notebooktoolbar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QVariant>
#include <QWidget>

class InsertElementWidget;
class LoggingWebPage;
class Note;
class NotebookTitleBar;
class SafeWebView;
#include "usercontents/synchronizable.h"

// The notebook editor screen: title bar, formatting bar, image bar, the
// editor page in a web view and the insert panel with the archive items.
// The screen drives the page only through page calls and learns about it
// only through the page's alert reports.
//
// A notebook is edited in the one editing folder (notebooks folder +
// "tmp/"); a save writes "index.html", "descriptor.json" and
// "archive.json" there, drops what the page no longer shows, records the
// notebook in the archive and replaces the notebook folder (notebooks
// folder + id) with a copy of the editing folder.
class NotebookMainWidget : public QWidget
{
    Q_OBJECT
public:
    static const QString DEFAULT_TITLE;

    explicit NotebookMainWidget(QWidget *parent = nullptr);

    // Evaluates method + "(" + args + ");" in the page.
    QVariant invokeJavascript(const QString &method, const QString &args);
    void setTitle(const QString &title);

    void updateToolbarFromSelection(const QString &json);
    void updateImageBarFromSelection(const QString &json);

    void hideInsertElementWidget();
    void clearArchiveItemsList();
    void addTextualNoteToList(Synchronizable *item);
    void addHyperlinkNoteToList(Synchronizable *item);
    void addVocalNoteToList(Synchronizable *item);
    void addScreenCaptureToList(Synchronizable *item);
    void addStretchToLists();

    // Notebook folder.
    // Opens the stored notebook `id` in the editor, with the text of its
    // "index.html" once a save that a kill cut short is completed; `html`
    // is shown only when nothing is stored under the id.
    void openNotebook(const QString &id, const QString &title, const QString &html);
    void newNotebook();
    bool saveNotebook(const QString &folder);
    // False when a file could not be written whole.
    bool saveNotebookJson(const QString &folder);
    void removeUnreferencedAttachments(const QString &folder);
    void removeUnreferencedImages(const QString &folder);
    bool createArchiveJson(const QString &folder, const QJsonDocument &document);
    bool copyAllNotebookFiles(const QString &from, const QString &to);
    void clearEditingFolder();
    void loadArchiveJson(const QString &path);
    void addArchiveEntry(const QString &id, const QString &contentType, int creationDate, const QString &text,
                         const QString &issueLabel, const QJsonArray &files);
    void removeArchiveEntry(const QString &id);
    // A new note for the entry with that content id (the caller owns it),
    // or null.
    Note *createItemFromArchiveEntry(const QString &contentID);

    // State, for the controller and tests.
    QString notebookId() const { return m_notebookId; }
    bool hasNotebookId() const { return m_hasNotebookId; }
    QList<QJsonObject> archiveEntries() const { return m_archiveEntries; }
    SafeWebView *webView() const { return m_webView; }
    LoggingWebPage *webPage() const { return m_webPage; }
    NotebookToolBar *toolBar() const { return m_toolBar; }
    NotebookTitleBar *titleBar() const { return m_titleBar; }
    NotebookImageBar *imageBar() const { return m_imageBar; }
    InsertElementWidget *insertElementWidget() const { return m_insertElementWidget; }

    // Runs a save as the title bar's "Salva" does.
    void save() { saveSlot(); }

signals:
    void alert(QString message);
    void archiveContentsUpdated();
    void showNotebookAttachment(Synchronizable *item);

private slots:
    void saveSlot();
    void alertSlot(const QString &message);
    void setWebviewFocus();
    void showTextualNotes();
    void showHyperlinkNotes();
    void showVocalNotes();
    void showScreenCaptures();
    void addItemToNotebook(Synchronizable *p_item);
    void routeToolbarRequests(ActionType action, const QString &methodArgs);
    void routeImageToolbarRequests(ImageActionType action, const QString &methodArgs);
    void showScreenCaptureWidget(const QString &screenCaptureFilename);

private:
    bool pageList(const QString &function, const QString &key, QJsonArray *out);
    QString insertionIndex();

    SafeWebView *m_webView = nullptr;
    LoggingWebPage *m_webPage = nullptr;
    NotebookToolBar *m_toolBar = nullptr;
    NotebookTitleBar *m_titleBar = nullptr;
    NotebookImageBar *m_imageBar = nullptr;
    InsertElementWidget *m_insertElementWidget = nullptr;
    QList<QJsonObject> m_archiveEntries;
    QString m_notebookId;
    bool m_hasNotebookId = false;
};
