/*
 * Turns bookmark records into rows that show a label and a page number, and passes the rows' page
 * choice and close request on as its own signals.
 */
#include "readerscreen/indexes/bookmarksindex.h"

#include "foundation/iconpaths.h"
#include "foundation/indexlistelement.h"

BookmarksIndex::BookmarksIndex(QWidget *parent)
    : RecordListIndex(tr("No Bookmarks Found"), parent)
{}

void BookmarksIndex::loadBookmarks(const QList<QVariantMap> &bookmarks)
{
    // When beginRows answers false, no rows are made and endRows is not called.
    if (!beginRows(!bookmarks.isEmpty()))
        return;
    for (const QVariantMap &bookmark : bookmarks) {
        // A key absent from the record gives an empty text, so the row is still made.
        auto *row = new IndexListElement(
            QStringLiteral("bookmark"), bookmark.value(QStringLiteral("page_id")).toString(),
            IconPaths::getBookmarkBlackIcon(), bookmark.value(QStringLiteral("label")).toString(),
            QStringLiteral("pag. ") + bookmark.value(QStringLiteral("page_label")).toString(), QString());
        addRow(row);
        connect(row, &IndexListElement::pageSelected, this, &BookmarksIndex::pageSelected);
        connect(row, &IndexListElement::closeIndexPopup, this, &BookmarksIndex::closeIndexPopup);
    }
    endRows();
}
