#pragma once

#include <QObject>
#include <QString>

class Note;
class NotebookMainWidget;
class ScreenCapture;
#include "usercontents/synchronizable.h"

// Facade of the notebook editor held by the application shell: owns the
// editor screen, sorts archive items into its insert lists and relays its
// requests to show an attachment.
class NotebookController : public QObject
{
    Q_OBJECT
public:
    explicit NotebookController(QObject *parent = nullptr);
    ~NotebookController() override;

    void newNotebook();
    void openNotebook(const QString &id, const QString &title, const QString &html);
    void hideInsertElementWidget();
    NotebookMainWidget *getMainWidget() const { return m_mainWidget; }

signals:
    void archiveContentsUpdated();
    // The bool tells that the item is shown from a notebook.
    void showNote(Note *note, bool fromNotebook);
    void showScreenCapture(ScreenCapture *capture, bool fromNotebook);

public slots:
    void clearArchiveItemsList();
    void addArchiveItemToList(Synchronizable *p_item);
    void addStretchToLists();
    void showNotebookAttachment(Synchronizable *p_data);

private:
    NotebookMainWidget *m_mainWidget = nullptr;
};
