/*
 * Draws a fixed-size tab from two child labels, an icon above a caption, and recolours them
 * whenever the checked state changes. The toggled signal drives setButtonStyle, which swaps the
 * icon and the style sheets, and paintEvent then draws the frame those sheets describe.
 */
#include "readerscreen/indexes/indexpopupbutton.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

IndexPopupButton::IndexPopupButton(const QString &text, const QString &offIconPath, const QString &onIconPath,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_onIconPath(onIconPath)
    , m_offIconPath(offIconPath)
{
    setCheckable(true);
    setMinimumSize(120, 100);
    setMaximumSize(120, 100);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setGeometry(0, 0, 120, 53);
    m_iconLabel->setMinimumHeight(53);
    m_iconLabel->setMaximumHeight(53);
    m_iconLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);

    m_textLabel = new QLabel(this);
    // The caption starts at 54, just under the 53 pixel icon, and its 46 pixels end at the
    // button's height of 100.
    m_textLabel->setGeometry(0, 54, 120, 46);
    m_textLabel->setMinimumHeight(46);
    m_textLabel->setMaximumHeight(46);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setText(text);
    // A disabled label lets the clicks through to the button.
    m_textLabel->setEnabled(false);

    connect(this, &IndexPopupButton::toggled, this, &IndexPopupButton::setButtonStyle);
    setChecked(false);
    // setChecked(false) on a new button changes nothing and so emits no toggled; without this
    // direct call the tab would start without icon and colours.
    setButtonStyle(false);
}

void IndexPopupButton::setButtonStyle(bool checked)
{
    if (checked) {
        m_iconLabel->setPixmap(QPixmap(m_onIconPath));
        m_textLabel->setStyleSheet(QStringLiteral("QLabel{color: #0073cf;}"));
        setStyleSheet(QStringLiteral("IndexPopupButton{border-bottom : 1px solid #79b5e6; background-color: #f2f8fd}"));
    } else {
        m_iconLabel->setPixmap(QPixmap(m_offIconPath));
        m_textLabel->setStyleSheet(QStringLiteral("QLabel{color: #444444;}"));
        setStyleSheet(QStringLiteral("IndexPopupButton{border-bottom : 1px solid #cccccc; background-color: white}"));
    }
    m_iconLabel->setProperty("iconPath", checked ? m_onIconPath : m_offIconPath);
}

void IndexPopupButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QAbstractButton subclass paints itself, so the style sheet's border and background show
    // only because PE_Widget is drawn here.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
