/*
 * Draws one button as an icon and a text over a brush it paints itself. The normal and selected
 * looks set background, text colour and icon together, while the pointer handlers swap only the
 * background through applyPalette(). Two flags steer the mouse: m_selectable lets a press or
 * select() take the selected look, and m_checkable decides whether a release keeps it. A release
 * ends by emitting the button's id; other buttons are not touched here.
 */
#include "shell/dashboard/barbutton.h"

#include "foundation/labellook.h"
#include "shell/dashboard/dashboardimages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMovie>
#include <QPainter>
#include <QPixmap>

namespace {

const QColor kNormalText(0x3f, 0x3f, 0x3f);
const QColor kSelectedText(Qt::white);
const int kTextPixels = 12;

QPalette windowPalette(const QPalette &base, const QBrush &brush)
{
    QPalette p(base);
    p.setBrush(QPalette::Window, brush);
    return p;
}

} // namespace

BarButton::BarButton(const QString &text, const QString &iconPath, const QString &activeIconPath,
                     const QString &buttonId, bool checkable, QWidget *parent)
    : QWidget(parent)
    , m_id(buttonId)
    , m_iconPath(iconPath)
    , m_activeIconPath(activeIconPath)
    , m_checkable(checkable)
{
    // Eight hex digits are read as #AARRGGBB, so the leading 00 is the alpha: fully transparent,
    // and what lies behind shows through.
    m_normal = windowPalette(palette(), QBrush(QColor(QStringLiteral("#00FFFFFF"))));
    QLinearGradient gradient(0, 0, 0, 45);
    gradient.setColorAt(0.0, QColor(QStringLiteral("#ffdd00")));
    gradient.setColorAt(1.0, QColor(QStringLiteral("#ffdd00")));
    m_selectedPalette = windowPalette(palette(), QBrush(gradient));
    m_hover = windowPalette(palette(), QBrush(QColor(QStringLiteral("#e3e3e3"))));
    setAutoFillBackground(false);

    setFixedSize(250, 45);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    m_icon = new QLabel;
    m_icon->setFixedSize(45, 45);
    m_icon->setAlignment(Qt::AlignCenter);
    QFont iconFont = m_icon->font();
    iconFont.setPixelSize(10);
    m_icon->setFont(iconFont);

    m_text = new QLabel;
    m_text->setFixedHeight(45);
    m_text->setAlignment(Qt::AlignVCenter);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 1, Qt::AlignVCenter);

    m_text->setText(text);
    // Comes last because it writes to both labels, which must exist by then.
    setNormalLook();
}

BarButton::~BarButton() = default;

void BarButton::showIcon(const QString &path)
{
    m_shownIcon = path;
    // Fits the picture into 30x30 without distorting it: 60x40 becomes 30x20.
    m_icon->setPixmap(DashboardImages::pixmap(path).scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void BarButton::setNormalLook()
{
    applyPalette(m_normal);
    LabelLook::apply(m_text, kNormalText, kTextPixels);
    showIcon(m_iconPath);
}

void BarButton::setSelectedLook()
{
    applyPalette(m_selectedPalette);
    LabelLook::apply(m_text, kSelectedText, kTextPixels);
    showIcon(m_activeIconPath);
}

QBrush BarButton::background() const { return m_background; }

// The look's palette, and the brush the button paints itself with: a style
// sheet on an enclosing widget may replace the palette when it polishes.
void BarButton::applyPalette(const QPalette &look)
{
    setPalette(look);
    m_background = look.brush(QPalette::Window);
    // m_background is our own field, so its change has to ask for the repaint itself.
    update();
}

void BarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

QString BarButton::text() const { return m_text->text(); }

void BarButton::setSelectable(bool selectable) { m_selectable = selectable; }

void BarButton::setIconPixmap(const QString &path)
{
    m_icon->setMovie(nullptr);
    // The constructor's paths stay as they were, so the next normal or selected look brings its
    // own icon back.
    m_shownIcon = path;
    m_icon->setPixmap(DashboardImages::pixmap(path).scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void BarButton::showSyncingAnimation()
{
    m_icon->clear();
    // While the animation runs, shownIconPath() is empty.
    m_shownIcon.clear();
    // Only the sync button ever plays it: made at its first turn.
    if (!m_syncing) {
        m_syncing = new QMovie(QStringLiteral(":/sync/icons/sync/cloud_syncing_dashboard.gif"), QByteArray(), this);
        m_syncing->start();
    }
    m_icon->setMovie(m_syncing);
}

void BarButton::setText(const QString &text) { m_text->setText(text); }

void BarButton::select()
{
    if (!m_selectable)
        return;
    m_selected = true;
    setSelectedLook();
}

void BarButton::deselect()
{
    m_selected = false;
    setNormalLook();
}

void BarButton::mousePressEvent(QMouseEvent *)
{
    // Only the look changes on a press; m_selected waits for the release or for select().
    if (m_selectable)
        setSelectedLook();
}

void BarButton::mouseReleaseEvent(QMouseEvent *)
{
    if (m_checkable) {
        applyPalette(m_selectedPalette);
        m_selected = true;
    } else {
        setNormalLook();
    }
    // Emitted last, so a receiver sees the final state and may call deselect() on this button.
    emit buttonClicked(m_id);
}

// Text colour and icon stay as they are. Only a button both checkable and selected keeps its
// yellow under the pointer.
void BarButton::enterEvent(QEvent *) { applyPalette(m_checkable && m_selected ? m_selectedPalette : m_hover); }

void BarButton::leaveEvent(QEvent *) { applyPalette(m_checkable && m_selected ? m_selectedPalette : m_normal); }
