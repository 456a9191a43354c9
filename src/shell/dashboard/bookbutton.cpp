#include "shell/dashboard/bookbutton.h"

#include "foundation/labellook.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

QPalette windowPalette(const QPalette &base, const QString &colorName)
{
    QColor color;
    color.setNamedColor(colorName);
    QPalette p(base);
    p.setColor(QPalette::Window, color);
    return p;
}

} // namespace

BookButton::BookButton(const QString &text, QSize size, const QString &color, const QString &pressedColor,
                       const QString &hoverColor, QWidget *parent)
    : QWidget(parent)
{
    m_text = new QLabel;
    LabelLook::apply(m_text, Qt::white, 12);
    m_text->setAlignment(Qt::AlignVCenter);
    m_text->setFixedHeight(20);

    m_normal = windowPalette(palette(), color);
    m_pressed = windowPalette(palette(), pressedColor);
    m_hover = windowPalette(palette(), hoverColor);
    setPalette(m_normal);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_text->setText(text);
    setFixedSize(size);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text, 0, Qt::AlignCenter);
}

QString BookButton::text() const { return m_text->text(); }

void BookButton::mousePressEvent(QMouseEvent *) { setPalette(m_pressed); }

void BookButton::mouseReleaseEvent(QMouseEvent *)
{
    setPalette(m_normal);
    emit buttonClicked();
}

void BookButton::enterEvent(QEvent *) { setPalette(m_hover); }

void BookButton::paintEvent(QPaintEvent *)
{
    // Filled here rather than as an automatic background: a widget with one
    // counts as opaque, and inside a tile (drawn through its shadow effect)
    // an opaque child is drawn anew over a popup's dimming whenever the tile
    // is, with the dimming left out over it.
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
}

void BookButton::leaveEvent(QEvent *) { setPalette(m_normal); }
