#pragma once

#include "foundation/annotationtypes.h"

#include <QObject>
#include <QString>

class BookmarkPopup;
class ReaderContext;

// The bookmarks of the reader's pages: the page's bookmark toggle, the
// popup that names a new bookmark, made on first use over the main window,
// and the storing and removing of bookmarks, with the bookmarks index read
// again after each.
//
// The reader controller owns it; the screen's bookmark toggle reaches it
// directly. What it stores, `UserContents` announces.
class ReaderBookmarks : public QObject
{
    Q_OBJECT
public:
    ReaderBookmarks(ReaderContext &reader, QObject *parent);

public slots:
    void bookmarkToggled(PagePosition pagePosition, bool checked);
    void bookmarkSaved(QString pageId, QString label);
    void bookmarkPopupClosed(QString pageId);

private:
    // The side a page of the current page or spread is shown on.
    PagePosition sideOf(const QString &pageId) const;

    ReaderContext &m_reader;
    BookmarkPopup *m_popup = nullptr;
};
