#include "notebook/notebookitemtile.h"

#include "foundation/syncrestype.h"
#include "usercontents/note.h"

#include <QEvent>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

NotebookItemTile::NotebookItemTile(Synchronizable *item, bool notebookInsertMode, QWidget *parent)
    : QFrame(parent), m_item(item), m_insertMode(notebookInsertMode)
{
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *label = new QLabel(item ? item->getLabel() : QString(), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    if (!item)
        return;
    const QString type = item->getType();
    if (item->getKelType() == SYNC_RES_TYPE_NOTE
        && (type == QLatin1String("text") || type == QLatin1String("hyperlink"))) {
        m_excerpt = new QTextEdit(this);
        m_excerpt->setReadOnly(true);
        m_excerpt->setFixedHeight(60);
        m_excerpt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (auto *note = dynamic_cast<Note *>(item))
            m_excerpt->setPlainText(note->getBody());
        m_excerpt->viewport()->installEventFilter(this);
        m_excerpt->installEventFilter(this);
        layout->addWidget(m_excerpt);
    } else {
        auto *file = new QLabel(item->getAssociatedFile().section(QLatin1Char('/'), -1), this);
        layout->addWidget(file);
    }
}

QWidget *NotebookItemTile::watchedChild() const
{
    return m_excerpt ? m_excerpt->viewport() : nullptr;
}

bool NotebookItemTile::eventFilter(QObject *watched, QEvent *event)
{
    if (m_excerpt && (watched == m_excerpt || watched == m_excerpt->viewport())) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (m_insertMode)
                emit addItemToNotebook(m_item);
            else
                emit showArchiveItem(m_item);
            return true;
        }
        if (event->type() == QEvent::Wheel)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}
