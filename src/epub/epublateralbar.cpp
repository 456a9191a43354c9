/*
 * Builds the narrow bar whose tall button reports clicks through changeArticleButtonClicked, and
 * the proxy style that marks widgets as not animated before drawing them. The bar turns no page
 * itself; its owner decides what a click means.
 */
#include "epub/epublateralbar.h"

#include "foundation/iconpaths.h"

#include <QIcon>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

// Side 0 gets the left arrow; any other value gets the right one.
EPubLateralBar::EPubLateralBar(int side, bool hideToolButton, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(42);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(QStringLiteral("#222222")), Qt::SolidPattern));
    setPalette(pal);

    m_change_button = new QPushButton;
    m_change_button->setFixedWidth(40);
    m_change_button->setMinimumHeight(200);
    m_change_button->setFlat(true);
    m_change_button->setIcon(
        QIcon(side == 0 ? IconPaths::getRichtextArrowLeftIcon() : IconPaths::getRichtextArrowRightIcon()));
    connect(m_change_button, &QPushButton::clicked, this, &EPubLateralBar::changeArticleButtonClicked);

    m_tool_button = new QToolButton;
    m_tool_button->setVisible(!hideToolButton);

    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    // One pixel on each side plus the 40-pixel button makes up the fixed width of 42.
    layout->setContentsMargins(1, 0, 1, 0);
    layout->addStretch(1);
    layout->addWidget(m_change_button, 0, Qt::AlignHCenter);
    layout->addWidget(m_tool_button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setLayout(layout);
}

EPubWebStyle::EPubWebStyle()
    : QProxyStyle()
{}

void EPubWebStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    if (widget && (element == CE_ProgressBarContents || element == CE_PushButtonBevel)) {
        // The property has to be set before the base call, as the wrapped style draws within it.
        // Drawing receives a const widget, hence the cast.
        const_cast<QWidget *>(widget)->setProperty("_q_no_animation", true);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
