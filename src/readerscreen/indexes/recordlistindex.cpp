/*
 * Keeps a scrolling column of rows and a text for the empty case, both sized by hand because the
 * widget itself has no layout. A load runs beginRows, then addRow for each row, then endRows.
 */
#include "readerscreen/indexes/recordlistindex.h"

#include "foundation/indexlistelement.h"
#include "readerscreen/indexes/rowlist.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

RecordListIndex::RecordListIndex(const QString &emptyText, QWidget *parent)
    : QWidget(parent)
{
    m_scrollArea = new QScrollArea(this);
    auto *content = new QWidget;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setWidget(content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->resize(size());

    m_listLayout = new QVBoxLayout(content);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(1);

    // Created after the scroll area, the label lies above it and stays readable over the empty
    // list.
    m_emptyLabel = new QLabel(emptyText, this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setGeometry(0, 0, int(width() * 0.9), 200);
}

bool RecordListIndex::beginRows(bool hasRows)
{
    RowList::clear(m_listLayout);
    m_emptyLabel->setVisible(!hasRows);
    return hasRows;
}

void RecordListIndex::addRow(IndexListElement *row) { m_listLayout->addWidget(row, 0); }

// The stretch takes the spare height and keeps short lists at the top; a row added after it would
// sink to the bottom.
void RecordListIndex::endRows() { m_listLayout->addStretch(); }

void RecordListIndex::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    // The text gets nine tenths of the width: 360 of 400 pixels.
    m_emptyLabel->resize(int(size.width() * 0.9), 200);
    m_scrollArea->resize(size);
}
