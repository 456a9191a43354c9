#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One tile of the article slider under the page: the article's title; a
// click opens the article.
class RichtextArticleSliderElement : public QWidget
{
    Q_OBJECT
public:
    RichtextArticleSliderElement(const QString &articleId, const QString &title, QWidget *parent = nullptr);

    QString articleId() const { return m_article_id; }
    QLabel *titleLabel() const { return m_title; }

signals:
    void clicked(QString);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_article_id;
    QLabel *m_title = nullptr;
};
