#include "readerscreen/indexes/bookmarksindex.h"

#include "foundation/iconpaths.h"
#include "readerscreen/indexes/rowlist.h"
#include "readerscreen/indexlistelement.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

BookmarksIndex::BookmarksIndex(QWidget *parent)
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

    m_emptyLabel = new QLabel(tr("No Bookmarks Found"), this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setGeometry(0, 0, int(width() * 0.9), 200);
}

void BookmarksIndex::loadBookmarks(const QList<QVariantMap> &bookmarks)
{
    RowList::clear(m_listLayout);
    if (bookmarks.isEmpty()) {
        m_emptyLabel->show();
        return;
    }
    m_emptyLabel->hide();
    for (const QVariantMap &bookmark : bookmarks) {
        auto *row = new IndexListElement(
            QStringLiteral("bookmark"), bookmark.value(QStringLiteral("page_id")).toString(),
            IconPaths::getBookmarkBlackIcon(), bookmark.value(QStringLiteral("label")).toString(),
            QStringLiteral("pag. ") + bookmark.value(QStringLiteral("page_label")).toString(), QString());
        m_listLayout->addWidget(row, 0);
        connect(row, &IndexListElement::pageSelected, this, &BookmarksIndex::pageSelected);
        connect(row, &IndexListElement::closeIndexPopup, this, &BookmarksIndex::closeIndexPopup);
    }
    m_listLayout->addStretch();
}

void BookmarksIndex::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    m_emptyLabel->resize(int(size.width() * 0.9), 200);
    m_scrollArea->resize(size);
}
