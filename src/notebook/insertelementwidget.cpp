/*
 * Builds a panel 350 pixels wide whose four tile lists are the pages of one stack inside a scroll
 * area. The add methods put a tile into a page's layout, the show methods bring one page forward,
 * and a tile's signals are passed on as the panel's own. Hidden pages keep an Ignored size policy,
 * so the scroll range follows the page on show. A refill runs in the order clearLists, the add
 * calls, addStretchToLists.
 */
#include "notebook/insertelementwidget.h"

#include "notebook/notebookitemtile.h"

#include <QDebug>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

InsertElementWidget::InsertElementWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
    setMinimumWidth(350);
    setMaximumWidth(350);

    m_stack = new QStackedWidget;
    m_stack->setContentsMargins(0, 15, 0, 15);

    m_scrollArea = new QScrollArea;
    m_scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(m_stack);
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Addresses of the members, so that one loop can fill them. Both arrays must keep the order of
    // listLayout's cases: i = 2 sets m_vocalLayout and m_vocalPage and makes stack page 2.
    QVBoxLayout **layouts[] = {&m_textLayout, &m_hyperlinkLayout, &m_vocalLayout, &m_captureLayout};
    QWidget **pages[] = {&m_textPage, &m_hyperlinkPage, &m_vocalPage, &m_capturePage};
    for (int i = 0; i < 4; ++i) {
        auto *l = new QVBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(10);
        auto *page = new QWidget;
        page->setContentsMargins(0, 0, 0, 0);
        // The stack's size hint is the largest of its pages' hints, and an Ignored page counts as
        // zero in it.
        page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        page->setLayout(l);
        m_stack->addWidget(page);
        *layouts[i] = l;
        *pages[i] = page;
    }
    layout->addWidget(m_scrollArea);
}

QVBoxLayout *InsertElementWidget::listLayout(int index) const
{
    switch (index) {
    case 0:
        return m_textLayout;
    case 1:
        return m_hyperlinkLayout;
    case 2:
        return m_vocalLayout;
    case 3:
        return m_captureLayout;
    default:
        return nullptr;
    }
}

QWidget *InsertElementWidget::listPage(int index) const { return m_stack->widget(index); }

void InsertElementWidget::addTile(QVBoxLayout *layout, Synchronizable *item)
{
    auto *tile = new NotebookItemTile(item, true);
    connect(tile, &NotebookItemTile::addItemToNotebook, this, &InsertElementWidget::addItemToNotebook);
    connect(tile, &NotebookItemTile::showArchiveItem, this, &InsertElementWidget::showNotebookAttachmentSlot);
    layout->addWidget(tile, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    layout->update();
}

void InsertElementWidget::addTextualNote(Synchronizable *item) { addTile(m_textLayout, item); }
void InsertElementWidget::addHyperlinkNote(Synchronizable *item) { addTile(m_hyperlinkLayout, item); }
void InsertElementWidget::addVocalNote(Synchronizable *item) { addTile(m_vocalLayout, item); }
void InsertElementWidget::addScreenCapture(Synchronizable *item) { addTile(m_captureLayout, item); }

void InsertElementWidget::clearLayout(QLayout *layout)
{
    if (!layout)
        return;
    // Taken out first, so the layout holds no pointer to the item when its widget dies. Deleting
    // an item does not delete its widget, hence the two deletes; a stretch has a null widget,
    // which delete accepts.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->update();
}

void InsertElementWidget::clearLists()
{
    for (QLayout *l : {m_textLayout, m_hyperlinkLayout, m_vocalLayout, m_captureLayout})
        clearLayout(l);
}

// Call it once the tiles are in: the stretch takes the spare height below them, and a tile added
// later would land under it. clearLists removes it too.
void InsertElementWidget::addStretchToLists()
{
    for (QVBoxLayout *l : {m_textLayout, m_hyperlinkLayout, m_vocalLayout, m_captureLayout})
        l->addStretch(0);
}

void InsertElementWidget::showPage(QWidget *page)
{
    // Done before the new page is sized: when page is already the current one, the reverse order
    // would leave it Ignored.
    if (QWidget *current = m_stack->currentWidget())
        current->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_stack->setCurrentWidget(page);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_stack->adjustSize();
}

void InsertElementWidget::showTextualNotes() { showPage(m_textPage); }
void InsertElementWidget::showHyperlinkNotes() { showPage(m_hyperlinkPage); }
void InsertElementWidget::showVocalNotes() { showPage(m_vocalPage); }
void InsertElementWidget::showScreenCaptures() { showPage(m_capturePage); }

// Takes the current page out of the stack's size hint as well, until showPage sizes a page again.
void InsertElementWidget::shrinkCurrentList()
{
    if (QWidget *current = m_stack->currentWidget())
        current->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_stack->adjustSize();
}

void InsertElementWidget::showNotebookAttachmentSlot(Synchronizable *p_item)
{
    if (!p_item) {
        qWarning() << " InsertElementWidget::showNotebookAttachmentSlot() NULL p_item!!";
        return;
    }
    emit showNotebookAttachment(p_item);
}
