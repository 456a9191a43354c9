#pragma once

#include <QList>
#include <QPalette>
#include <QScrollArea>
#include <QStringList>

class BookThumb;
class QHBoxLayout;

// A horizontal strip of book tiles in a scroll area, on the book-info
// pattern.
class BookList : public QScrollArea
{
    Q_OBJECT
public:
    explicit BookList(QWidget *parent = nullptr);
    BookList(const QList<QStringList> &books, QWidget *parent = nullptr);

    void clear();
    void updateIssueThumb(const QString &issueCode);
    void addStretch();

    QHBoxLayout *rowLayout() const { return m_row; }

signals:
    void thumbClicked(QString issueCode);

private:
    QList<BookThumb *> m_tiles;
    QStringList m_codes;
    QPalette m_palette;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_inner = nullptr;
};
