/*
 * Draws one of four icons: m_state picks the expand (1) or collapse (0) pair, and the hover flag
 * picks the look within the pair. The constructor, the mouse release and the enter and leave
 * events all go through updateIcon(), which keeps m_currentPath and the shown pixmap in step.
 */
#include "extras/vitrinexpandbutton.h"

#include "foundation/iconpaths.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {
// The plain and the hover look of a button icon, whichever flag of the icon
// table names which.
void iconPair(const QString &name, QString *plain, QString *hover)
{
    const QString a = IconPaths::getVitrinIcon(name, false);
    const QString b = IconPaths::getVitrinIcon(name, true);
    // The file name decides: if the path for false ends in "_hover.png" the two are swapped,
    // otherwise they keep their order.
    const bool aIsHover = a.endsWith(QLatin1String("_hover.png"));
    *plain = aIsHover ? b : a;
    *hover = aIsHover ? a : b;
}
} // namespace

VitrinExpandButton::VitrinExpandButton(QWidget *parent)
    : QWidget(parent)
{
    iconPair(QStringLiteral("expand"), &m_expandPath, &m_expandHoverPath);
    iconPair(QStringLiteral("collapse"), &m_collapsePath, &m_collapseHoverPath);

    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::transparent);
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(18, 18);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(18, 18);
    m_iconLabel->move(0, 0);
    updateIcon(false);
}

void VitrinExpandButton::updateIcon(bool hover)
{
    if (m_state == 1)
        m_currentPath = hover ? m_expandHoverPath : m_expandPath;
    else
        m_currentPath = hover ? m_collapseHoverPath : m_collapsePath;
    const QPixmap pixmap(m_currentPath);
    m_iconLabel->setPixmap(pixmap.scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Accepting the press keeps it from passing to the parent, as QWidget's default would let it, so
// the matching release arrives here.
void VitrinExpandButton::mousePressEvent(QMouseEvent *event) { event->accept(); }

void VitrinExpandButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Emitted before the flip, so a directly connected receiver reads the old state(): 1 on the
    // first click, 0 on the second.
    emit vitrinButtonClicked();
    m_state = m_state == 1 ? 0 : 1;
    updateIcon(false);
}

void VitrinExpandButton::enterEvent(QEvent *event)
{
    Q_UNUSED(event)
    updateIcon(true);
}

void VitrinExpandButton::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    updateIcon(false);
}
