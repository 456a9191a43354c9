#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The digital tests of the open issue for the index popup: one row per test
// with its title and page; choosing a row leads to the test's page.
class QuizoraIndex : public QWidget
{
    Q_OBJECT
public:
    explicit QuizoraIndex(QWidget *parent = nullptr);

    void loadQuizoras();

    QLabel *noticeLabel() const { return m_noticeLabel; }
    QVBoxLayout *listLayout() const { return m_listLayout; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

signals:
    void pageSelected(QString pageId);
    void closeIndexPopup();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applySizes();

    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLabel *m_noticeLabel = nullptr;
};
