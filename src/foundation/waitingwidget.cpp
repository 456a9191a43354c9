#include "foundation/waitingwidget.h"

#include "foundation/iconpaths.h"

#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

WaitingWidget::WaitingWidget(QSize size, QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(size);
    setMaximumSize(size);

    QPalette white;
    white.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white));
    setPalette(white);

    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);

    // The white ground is painted by the box itself (see paintEvent); the
    // animation's label is drawn over it.
    auto *label = new QLabel(this);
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

void WaitingWidget::paintEvent(QPaintEvent *)
{
    // Painted rather than filled automatically: a box with an automatic
    // background counts as opaque, and inside a widget drawn through a
    // graphics effect (a book tile's shadow) an opaque child is drawn anew
    // over a popup's dimming whenever its parent is, the dimming left out.
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
}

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
