/*
 * Builds a fixed-width bar of two stacked buttons and passes their clicks on as the bar's own
 * signals, so the owner can connect to the bar alone. The side given to the constructor picks the
 * icons and decides whether the tool button keeps a checked state or merely reports clicks; that
 * choice is made once and later calls rely on it.
 */
#include "articles/richtextlateralbar.h"

#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"

#include <QVBoxLayout>

RichtextLateralBar::RichtextLateralBar(int side, bool hideToolButton, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
{
    // The 42 pixels are the 40-pixel buttons plus the layout's 1-pixel margin on either side, so
    // these values have to change together.
    setMinimumWidth(42);
    setMaximumWidth(42);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#222222")));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(1, 1, 1, 1);

    m_change_article_button = new BlackBarButton(true, this);
    m_change_article_button->setMaximumWidth(40);
    m_change_article_button->setMinimumSize(40, 200);
    m_change_article_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_change_article_button->setIcon(side == 0 ? IconPaths::getRichtextArrowLeftIcon()
                                               : IconPaths::getRichtextArrowRightIcon());
    m_change_article_button->setDisabledIcon(QString());
    connect(m_change_article_button, &BlackBarButton::clicked, this, &RichtextLateralBar::changeArticleButtonClicked);

    m_tool_button = new BlackBarButton(true, this);
    m_tool_button->setFixedSize(40, 60);
    m_tool_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (side == 0) {
        m_tool_button->setIcon(IconPaths::getRichtextSliderOpenIcon());
        m_tool_button->setCheckable(true, IconPaths::getRichtextSliderCloseIcon());
        connect(m_tool_button, &BlackBarButton::toggled, this, &RichtextLateralBar::toolButtonToggled);
    } else {
        m_tool_button->setIcon(IconPaths::getRichtextToolsOpenIcon());
        connect(m_tool_button, &BlackBarButton::clicked, this, &RichtextLateralBar::toolButtonClicked);
    }

    layout->addWidget(m_change_article_button);
    layout->addWidget(m_tool_button);
    // The button is built and connected even when hidden, so toolButton() and
    // setToolButtonChecked() find it in both cases.
    if (hideToolButton)
        m_tool_button->hide();
}

void RichtextLateralBar::setChangeArticleButtonEnabled(bool enabled) { m_change_article_button->setEnabled(enabled); }

void RichtextLateralBar::setToolButtonChecked(bool checked)
{
    // With side 1 the tool button was not made checkable, so the request is dropped.
    if (m_side != 1)
        m_tool_button->setChecked(checked);
}
