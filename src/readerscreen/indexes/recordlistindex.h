#pragma once

#include <QWidget>

class IndexListElement;
class QLabel;
class QScrollArea;
class QString;
class QVBoxLayout;

// A page of the index popup that lists saved records (bookmarks, notes) as
// rows in a scroll area, with a centred text when there is none. The list is
// rebuilt whole on every load.
class RecordListIndex : public QWidget
{
    Q_OBJECT
public:
    QLabel *emptyLabel() const { return m_emptyLabel; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QVBoxLayout *listLayout() const { return m_listLayout; }

protected:
    RecordListIndex(const QString &emptyText, QWidget *parent);

    // Drops the current rows; shows the empty text when there will be none.
    // Returns whether rows follow.
    bool beginRows(bool hasRows);
    void addRow(IndexListElement *row);
    // Closes the list after the last row.
    void endRows();

    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_emptyLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};
