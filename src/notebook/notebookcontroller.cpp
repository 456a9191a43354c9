/*
 * Creates the editor screen and stands between it and the shell: most calls go straight through to
 * the screen, and its signals come back out as the controller's. Two places decide something by an
 * item's resource type: which insert list it joins, and whether an attachment is announced as a
 * note or as a screen capture.
 */
#include "notebook/notebookcontroller.h"

#include "foundation/syncrestype.h"
#include "notebook/notebookmainwidget.h"
#include "usercontents/note.h"
#include "usercontents/screencapture.h"

#include <QDebug>

NotebookController::NotebookController(QObject *parent)
    : QObject(parent)
{
    m_mainWidget = new NotebookMainWidget;
    connect(m_mainWidget, &NotebookMainWidget::archiveContentsUpdated, this,
            &NotebookController::archiveContentsUpdated);
    connect(m_mainWidget, &NotebookMainWidget::showNotebookAttachment, this,
            &NotebookController::showNotebookAttachment);
}

// The screen has no parent widget unless the shell put it into a layout.
NotebookController::~NotebookController()
{
    if (m_mainWidget && !m_mainWidget->parent())
        delete m_mainWidget;
}

void NotebookController::newNotebook() { m_mainWidget->newNotebook(); }

void NotebookController::openNotebook(const QString &id, const QString &title, const QString &html)
{
    m_mainWidget->openNotebook(id, title, html);
}

void NotebookController::hideInsertElementWidget() { m_mainWidget->hideInsertElementWidget(); }
void NotebookController::clearArchiveItemsList() { m_mainWidget->clearArchiveItemsList(); }
void NotebookController::addStretchToLists() { m_mainWidget->addStretchToLists(); }

// Sorts by resource type first, and a note then by its type text, compared with regard to case. A
// note of type "audio" joins the vocal list; an unknown type is logged and joins no list, and null
// is dropped silently.
void NotebookController::addArchiveItemToList(Synchronizable *p_item)
{
    if (!p_item)
        return;
    const int kelType = p_item->getKelType();
    if (kelType == SYNC_RES_TYPE_SCREENSHOT) {
        m_mainWidget->addScreenCaptureToList(p_item);
    } else if (kelType == SYNC_RES_TYPE_NOTE) {
        const QString type = p_item->getType();
        if (type == QLatin1String("text"))
            m_mainWidget->addTextualNoteToList(p_item);
        else if (type == QLatin1String("hyperlink"))
            m_mainWidget->addHyperlinkNoteToList(p_item);
        else if (type == QLatin1String("vocal") || type == QLatin1String("audio"))
            m_mainWidget->addVocalNoteToList(p_item);
        else
            qWarning().nospace() << "NotebookController::addArchiveItemToList() Invalid note type " << type;
    } else {
        qWarning().nospace() << "NotebookController::addArchiveItemToList() Invalid resource type " << kelType;
    }
}

void NotebookController::showNotebookAttachment(Synchronizable *p_data)
{
    if (!p_data)
        return;
    // Whatever is not a screenshot is cast to Note without a check, so the argument must be of one
    // of the two kinds that addArchiveItemToList lets into the lists.
    if (p_data->getKelType() == SYNC_RES_TYPE_SCREENSHOT)
        emit showScreenCapture(static_cast<ScreenCapture *>(p_data), true);
    else
        emit showNote(static_cast<Note *>(p_data), true);
}
