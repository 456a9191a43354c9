/*
 * Places a fixed-size marker on a page from a map of page metrics and fractions, then paints it
 * with a shared, cached icon. The position is worked out once, in the constructor, so a change of
 * page scale or offset does not move it.
 */
#include "readerscreen/extraspageicon.h"

#include "foundation/iconpaths.h"
#include "readerscreen/programicons.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>

ExtrasPageIcon::ExtrasPageIcon(const QVariantMap &data, QGraphicsItem *parent)
    : QGraphicsWidget(parent, Qt::WindowFlags())
{
    QPalette pal;
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent, Qt::SolidPattern));
    setPalette(pal);
    setAutoFillBackground(true);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    setMinimumSize(24, 24);
    setMaximumSize(24, 24);

    // A key absent from the map reads as 0.
    m_pageScale = data.value(QStringLiteral("pageScale")).toDouble();
    m_pageXOffset = data.value(QStringLiteral("pageXOffset")).toDouble();
    m_pageYOffset = data.value(QStringLiteral("pageYOffset")).toDouble();
    m_pageWidth = data.value(QStringLiteral("pageCurrentWidth")).toDouble();
    m_pageHeight = data.value(QStringLiteral("pageCurrentHeight")).toDouble();
    const double x = data.value(QStringLiteral("x")).toDouble();
    const double y = data.value(QStringLiteral("y")).toDouble();

    // Offsets are in unscaled page units, added before scaling: scale 0.5, x 0.5, width 800 and
    // offset 20 give 0.5 * (400 + 20) = 210. The item itself starts one unit further, at 211,
    // while position() returns 210.
    m_position =
        QPointF(m_pageScale * (x * m_pageWidth + m_pageXOffset), m_pageScale * (y * m_pageHeight + m_pageYOffset));
    m_startPosition = m_position;
    setGeometry(QRectF(m_position.x() + 1, m_position.y() + 1, 24, 24));
}

void ExtrasPageIcon::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    // The program's icon at the item's size: read and scaled once.
    const QString path = IconPaths::getExtraContentSmallImage();
    // The side is part of the key, so copies of the same icon at other sizes stay apart.
    painter->drawPixmap(0, 0, ProgramIcons::kept(path + QStringLiteral("|24"), [&path] {
                            return QPixmap(path).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                        }));
}
