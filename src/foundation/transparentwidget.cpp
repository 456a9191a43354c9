/*
 * Paints a style-sheet backdrop that keeps presses to itself and emits closePopup on release; its
 * slots let the owner resize and centre it.
 */
#include "foundation/transparentwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

TransparentWidget::TransparentWidget(const QString &styleSheet, QWidget *parent)
    : QWidget(parent)
    , m_styleSheet(styleSheet)
{
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(m_styleSheet);
}

TransparentWidget::~TransparentWidget() = default;

void TransparentWidget::setPixmap(const QString &imagePath)
{
    // The widget takes ownership of the layout; QWidget refuses a second one while the first is in
    // place.
    auto *layout = new QHBoxLayout();
    auto *label = new QLabel(this);
    label->setPixmap(QPixmap(imagePath));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    layout->addWidget(label);
    setLayout(layout);
}

// Uses the current size, so resize first: a 200x100 widget in an 800x600 area moves to (300, 250).
void TransparentWidget::moveWidget(QSize s) { move(s.width() / 2 - width() / 2, s.height() / 2 - height() / 2); }

void TransparentWidget::resizeWidget(QSize s) { resize(s); }

void TransparentWidget::mousePressEvent(QMouseEvent *)
{
    // Kept accepted: the press stays here and the release follows.
}

void TransparentWidget::mouseReleaseEvent(QMouseEvent *) { emit closePopup(); }

void TransparentWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Without this, the style sheet's background would not appear on a QWidget subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
