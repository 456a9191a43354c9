/*
 * Shows an article title centred on a light tile and reports a mouse release with the article's
 * id. The label is placed by hand, without a layout, so each resize has to set its size again.
 */
#include "articles/richtextarticlesliderelement.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOption>

RichtextArticleSliderElement::RichtextArticleSliderElement(const QString &articleId, const QString &title,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_article_id(articleId)
{
    setMinimumSize(300, 80);
    setMaximumSize(300, 100);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#fefefe")));
    setPalette(pal);

    m_title = new QLabel(title, this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->move(10, 10);
    // 20 is the 10-pixel margin on both sides, so a height of 80 leaves 60; qMax stops at zero on
    // smaller tiles.
    m_title->setFixedSize(qMax(0, width() - 20), qMax(0, height() - 20));
}

void RichtextArticleSliderElement::mouseReleaseEvent(QMouseEvent *) { emit clicked(m_article_id); }

void RichtextArticleSliderElement::paintEvent(QPaintEvent *)
{
    // A QWidget subclass must draw PE_Widget itself for a style sheet background to appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void RichtextArticleSliderElement::resizeEvent(QResizeEvent *)
{
    m_title->setFixedSize(qMax(0, width() - 20), qMax(0, height() - 20));
}
