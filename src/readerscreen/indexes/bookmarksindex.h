#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The bookmark list of the index popup; a row leads to its page.
class BookmarksIndex : public QWidget
{
    Q_OBJECT
public:
    explicit BookmarksIndex(QWidget *parent = nullptr);

    void loadBookmarks(const QList<QVariantMap> &bookmarks);

    QLabel *emptyLabel() const { return m_emptyLabel; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QVBoxLayout *listLayout() const { return m_listLayout; }

signals:
    void pageSelected(const QString &pageId);
    void closeIndexPopup();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_emptyLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};
