#include "foundation/waitingwidget.h"

#include "foundation/iconpaths.h"

#include <QLabel>
#include <QMovie>
#include <QPalette>
#include <QVBoxLayout>

WaitingWidget::WaitingWidget(QSize size, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setMinimumSize(size);
    setMaximumSize(size);

    QPalette white;
    white.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white));
    setPalette(white);

    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);

    auto *label = new QLabel(this);
    label->setAutoFillBackground(true);
    label->setPalette(white);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(size);
    label->setMaximumSize(size);

    m_movie = new QMovie(IconPaths::getWaitingAnimation());
    label->setMovie(m_movie);

    layout->addWidget(label, 1, Qt::AlignCenter);
    setLayout(layout);
}

WaitingWidget::~WaitingWidget() { delete m_movie; }

void WaitingWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_movie->start();
}

void WaitingWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_movie->stop();
}
