#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

// One row of the article list: the article's title, lit up under the mouse.
class ArticlesListElement : public QLabel
{
    Q_OBJECT
public:
    ArticlesListElement(const QString &articleId, QWidget *parent = nullptr);

    QString articleId() const { return m_article_id; }

    static const QString NORMAL_STYLE;
    static const QString HOVER_STYLE;

signals:
    void articleClicked(QString articleId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_article_id;
};

// The page reader's "Choose article" dialog: a titled, scrollable list of
// article titles with a "Close" button.
class ArticlesListPopup : public QWidget
{
    Q_OBJECT
public:
    ArticlesListPopup(const QStringList &articleIds, QWidget *parent = nullptr);
    ~ArticlesListPopup() override;

    // The widget that carries the rows; none after "Close".
    QWidget *listWidget() const { return m_list_widget; }

signals:
    void closePopup();
    void openArticle(QString articleId);

private slots:
    void closePopupSlot();

private:
    QWidget *m_list_widget = nullptr;
};
