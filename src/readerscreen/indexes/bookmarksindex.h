#pragma once

#include "readerscreen/indexes/recordlistindex.h"

#include <QList>
#include <QVariantMap>

// The bookmark list of the index popup; a row leads to its page.
class BookmarksIndex : public RecordListIndex
{
    Q_OBJECT
public:
    explicit BookmarksIndex(QWidget *parent = nullptr);

    void loadBookmarks(const QList<QVariantMap> &bookmarks);

signals:
    void pageSelected(const QString &pageId);
    void closeIndexPopup();
};
