#pragma once

#include <QFrame>

#include "usercontents/synchronizable.h"
class QTextEdit;

// A small tile for one archive item in the notebook's insert panel: the
// item's label and, for text and hyperlink notes, an excerpt of the text.
// A double-click on the excerpt asks for the item to be embedded (insert
// mode) or shown. The tile does not own its item.
class NotebookItemTile : public QFrame
{
    Q_OBJECT
public:
    NotebookItemTile(Synchronizable *item, bool notebookInsertMode, QWidget *parent = nullptr);

    Synchronizable *item() const { return m_item; }
    // The child that answers a double-click; null for vocal notes and captures.
    QWidget *watchedChild() const;

signals:
    void addItemToNotebook(Synchronizable *item);
    void showArchiveItem(Synchronizable *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Synchronizable *m_item;
    bool m_insertMode;
    QTextEdit *m_excerpt = nullptr;
};
