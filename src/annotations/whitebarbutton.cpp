#include "annotations/whitebarbutton.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QVBoxLayout>

WhiteBarButton::WhiteBarButton(bool enabled, QWidget *parent)
    : QWidget(parent)
    , m_disabledStyle(QStringLiteral("WhiteBarButton{ background-color:#414042; border: 1px solid #F4F4F4; }"))
    , m_normalStyle(QStringLiteral("WhiteBarButton{ background-color:#FFFFFF; border: 1px solid #F4F4F4; }"))
    , m_hoverStyle(QStringLiteral("WhiteBarButton{background-color:#DEDEDE; border: 1px solid #F4F4F4}"))
    , m_id(QStringLiteral("-1"))
{
    setEnabled(enabled);
    init();
}

void WhiteBarButton::init()
{
    setMouseTracking(true);
    setAutoFillBackground(true);
    if (isEnabled())
        setCursor(Qt::PointingHandCursor);
    setStyleSheet(m_normalStyle);
    m_label = new QLabel();
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label->setStyleSheet(QStringLiteral("color: black; font-weight: bold"));
    auto *layout = new QVBoxLayout();
    layout->addWidget(m_label);
    setLayout(layout);
}

void WhiteBarButton::setId(const QString &id) { m_id = id; }
QString WhiteBarButton::getId() const { return m_id; }

void WhiteBarButton::setIcon(const QString &path)
{
    m_normalIcon = path;
    m_disabledIcon = path;
    showIcon(path);
}

void WhiteBarButton::setNormalIcon(const QString &path) { m_normalIcon = path; }
void WhiteBarButton::setCheckedIcon(const QString &path) { m_checkedIcon = path; }
void WhiteBarButton::setDisabledIcon(const QString &path) { m_disabledIcon = path; }

void WhiteBarButton::setCheckable(bool checkable, const QString &checkedIconPath)
{
    m_checkable = checkable;
    m_checkedIcon = checkedIconPath;
}

void WhiteBarButton::showChecked(bool checked)
{
    showIcon(checked ? m_checkedIcon : m_normalIcon);
}

void WhiteBarButton::toggle()
{
    if (!m_checkable)
        return;
    m_checked = !m_checked;
    showIcon(m_checked ? m_checkedIcon : m_normalIcon);
    emit toggled(m_checked);
}

bool WhiteBarButton::isChecked() const { return m_checked; }

void WhiteBarButton::setText(const QString &text)
{
    if (m_label)
        m_label->setText(text);
}

void WhiteBarButton::clearText() { setText(QString()); }

void WhiteBarButton::clearIcon()
{
    if (m_label)
        m_label->setPixmap(QPixmap());
    m_shownIcon.clear();
}

void WhiteBarButton::showIcon(const QString &path)
{
    if (!m_label)
        return;
    m_shownIcon = path;
    if (path.isEmpty()) {
        m_label->setPixmap(QPixmap());
        return;
    }
    const QPixmap pixmap(path);
    const int h = width() / 2;
    if (pixmap.width() < h)
        m_label->setPixmap(pixmap);
    else
        m_label->setPixmap(pixmap.scaled(h - 1, h - 1, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void WhiteBarButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_normalStyle);
    emit clicked(m_id);
}

void WhiteBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_hoverStyle);
}

void WhiteBarButton::enterEvent(QEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_hoverStyle);
}

void WhiteBarButton::leaveEvent(QEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_normalStyle);
}

void WhiteBarButton::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void WhiteBarButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            unsetCursor();
            setStyleSheet(m_disabledStyle);
            showIcon(m_disabledIcon);
        } else {
            setCursor(Qt::PointingHandCursor);
            setStyleSheet(m_normalStyle);
            showIcon(m_normalIcon);
        }
    }
    QWidget::changeEvent(event);
}
