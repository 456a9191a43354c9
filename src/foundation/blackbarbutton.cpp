#include "foundation/blackbarbutton.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
const char normalStyleText[] = "BlackBarButton{ background-color:#414042; border: 1px solid #545355; }";
const char hoverStyleText[] = "BlackBarButton{background-color:#545355; border: 1px solid #656566}";
const char labelStyleText[] = "color: white; font-weight: bold; font-size: 8px";
} // namespace

BlackBarButton::BlackBarButton(bool enabled, QWidget *parent)
    : QWidget(parent)
    , m_disabledStyle(QLatin1String(normalStyleText))
    , m_normalStyle(QLatin1String(normalStyleText))
    , m_hoverStyle(QLatin1String(hoverStyleText))
    , m_id(QString::number(-1))
{
    setEnabled(enabled);

    setMouseTracking(true);
    setAutoFillBackground(true);
    if (enabled)
        setCursor(Qt::PointingHandCursor);
    setStyleSheet(m_normalStyle);

    m_label = new QLabel();
    m_label->setStyleSheet(QLatin1String(labelStyleText));
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout();
    layout->addWidget(m_label);
    setLayout(layout);
}

QString BlackBarButton::getId() const
{
    return m_id;
}

void BlackBarButton::setId(const QString &id)
{
    m_id = id;
}

void BlackBarButton::setText(const QString &text)
{
    m_label->setText(text);
}

void BlackBarButton::clearText()
{
    m_label->setText(QString());
}

void BlackBarButton::setIcon(const QString &path)
{
    m_iconPath = path;
    m_disabledIconPath = path;
    showIcon(path);
}

void BlackBarButton::setEnabledIcon(const QString &path)
{
    m_iconPath = path;
}

void BlackBarButton::setDisabledIcon(const QString &path)
{
    m_disabledIconPath = path;
}

void BlackBarButton::clearIcon()
{
    showIcon(QString());
}

void BlackBarButton::setCheckable(bool checkable, const QString &checkedIconPath)
{
    m_checkable = checkable;
    m_checkedIconPath = checkedIconPath;
}

void BlackBarButton::toggle()
{
    if (!m_checkable)
        return;
    m_checked = !m_checked;
    showIcon(m_checked ? m_checkedIconPath : m_iconPath);
    emit toggled(m_checked);
}

void BlackBarButton::setChecked(bool checked)
{
    if (checked != m_checked)
        toggle();
}

bool BlackBarButton::isChecked() const
{
    return m_checked;
}

void BlackBarButton::showIcon(const QString &path)
{
    if (!m_label)
        return;
    if (path.isEmpty()) {
        m_label->setPixmap(QPixmap());
        return;
    }
    const QPixmap picture(path);
    const int half = width() / 2;
    if (picture.width() >= half)
        m_label->setPixmap(picture.scaled(half - 1, half - 1, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_label->setPixmap(picture);
}

void BlackBarButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_normalStyle);
    toggle();
    emit clicked();
}

void BlackBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_hoverStyle);
}

void BlackBarButton::enterEvent(QEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_hoverStyle);
}

void BlackBarButton::leaveEvent(QEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_normalStyle);
}

void BlackBarButton::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void BlackBarButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            setCursor(Qt::PointingHandCursor);
            setStyleSheet(m_normalStyle);
            showIcon(m_iconPath);
        } else {
            unsetCursor();
            setStyleSheet(m_disabledStyle);
            showIcon(m_disabledIconPath);
        }
    }
    // The base class repaints on style, palette and font changes; the hover
    // look depends on it.
    QWidget::changeEvent(event);
}
