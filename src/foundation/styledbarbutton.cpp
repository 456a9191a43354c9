/*
 * Draws a button whose look comes from three style sheets and whose content sits in one child
 * label. Mouse and enabled-state events swap the sheet, while pictures go through showIcon, which
 * scales them and records the path. Checked state changes in toggle, which setChecked also uses.
 * Subclasses supply pressed and checkedChanged, called once the look or flag is already updated.
 */
#include "foundation/styledbarbutton.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QVBoxLayout>

StyledBarButton::StyledBarButton(const Style &style, bool enabled, QWidget *parent)
    : QWidget(parent)
    , m_disabledStyle(QLatin1String(style.disabled))
    , m_normalStyle(QLatin1String(style.normal))
    , m_hoverStyle(QLatin1String(style.hover))
    , m_id(QString::number(-1))
{
    // Disabling here sends an EnabledChange event at once, so changeEvent runs while m_label is
    // still null.
    setEnabled(enabled);

    setMouseTracking(true);
    setAutoFillBackground(true);
    // Enabling an already enabled widget raises no change event, so the hand cursor is set here
    // directly.
    if (isEnabled())
        setCursor(Qt::PointingHandCursor);
    setStyleSheet(m_normalStyle);

    m_label = new QLabel();
    m_label->setStyleSheet(QLatin1String(style.label));
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout();
    layout->addWidget(m_label);
    setLayout(layout);
}

QString StyledBarButton::getId() const { return m_id; }

void StyledBarButton::setId(const QString &id) { m_id = id; }

// A label shows either text or a picture, so a non-empty text takes the picture's place.
void StyledBarButton::setText(const QString &text) { m_label->setText(text); }

void StyledBarButton::clearText() { m_label->setText(QString()); }

void StyledBarButton::setIcon(const QString &path)
{
    m_normalIcon = path;
    m_disabledIcon = path;
    showIcon(path);
}

void StyledBarButton::setNormalIcon(const QString &path) { m_normalIcon = path; }

void StyledBarButton::setCheckedIcon(const QString &path) { m_checkedIcon = path; }

void StyledBarButton::setDisabledIcon(const QString &path) { m_disabledIcon = path; }

// Empties only what is shown. The stored paths remain, so the next toggle or enabled-state change
// brings a picture back.
void StyledBarButton::clearIcon() { showIcon(QString()); }

void StyledBarButton::setCheckable(bool checkable, const QString &checkedIconPath)
{
    m_checkable = checkable;
    m_checkedIcon = checkedIconPath;
}

void StyledBarButton::toggle()
{
    if (!m_checkable)
        return;
    // The flag and picture change before the hook runs, so an override that calls isChecked() sees
    // the new state.
    m_checked = !m_checked;
    showChecked(m_checked);
    checkedChanged(m_checked);
}

void StyledBarButton::setChecked(bool checked)
{
    // Going through toggle means that checkedChanged also fires for changes made in code, and that
    // a button that is not checkable keeps its flag.
    if (checked != m_checked)
        toggle();
}

bool StyledBarButton::isChecked() const { return m_checked; }

void StyledBarButton::showChecked(bool checked) { showIcon(checked ? m_checkedIcon : m_normalIcon); }

void StyledBarButton::showIcon(const QString &path)
{
    // Reached with no label when the constructor disables the button.
    if (!m_label)
        return;
    m_shownIcon = path;
    if (path.isEmpty()) {
        m_label->setPixmap(QPixmap());
        return;
    }
    const QPixmap picture(path);
    // Pictures at least half the button's width are shrunk to fit a square one pixel smaller than
    // that half. On a button 60 wide, half is 30: a 64x32 picture becomes 29x14, and one 20 wide
    // keeps its size. The width is the one at the time of the call; a later resize does not scale
    // again.
    const int half = width() / 2;
    if (picture.width() >= half)
        m_label->setPixmap(picture.scaled(half - 1, half - 1, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_label->setPixmap(picture);
}

void StyledBarButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        // An ignored press passes on to the parent widget.
        event->ignore();
        return;
    }
    setStyleSheet(m_normalStyle);
    pressed();
}

void StyledBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // The press applied the normal look, and no enter event follows while the pointer stays on the
    // button, so hover is restored here.
    setStyleSheet(m_hoverStyle);
}

void StyledBarButton::enterEvent(QEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_hoverStyle);
}

void StyledBarButton::leaveEvent(QEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    setStyleSheet(m_normalStyle);
}

void StyledBarButton::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass gets its style sheet background and border only if its paint event draws
    // this primitive.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void StyledBarButton::changeEvent(QEvent *event)
{
    // Also arrives when a parent is enabled or disabled. Setting the sheet below re-enters this
    // method with a style change, which skips this branch.
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            setCursor(Qt::PointingHandCursor);
            setStyleSheet(m_normalStyle);
            showIcon(m_normalIcon);
        } else {
            unsetCursor();
            setStyleSheet(m_disabledStyle);
            showIcon(m_disabledIcon);
        }
    }
    // The base class repaints on style, palette and font changes; the hover
    // look depends on it.
    QWidget::changeEvent(event);
}
