#include "foundation/popupplacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace PopupPlacement {

void centreOver(QWidget *popup, const QWidget *over)
{
    if (!popup)
        return;
    QRect area;
    if (over && over->isVisible()) {
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isEmpty())
        return;
    // A window that was never given a size takes the one showing it would
    // give it, so that it is centred at the size it opens with.
    if (popup->isWindow() && !popup->testAttribute(Qt::WA_Resized))
        popup->adjustSize();
    const QSize size = popup->size();
    QPoint topLeft(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    if (!popup->isWindow() && popup->parentWidget())
        topLeft = popup->parentWidget()->mapFromGlobal(topLeft);
    popup->move(topLeft);
}

QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

void centreOverMainWindow(QWidget *popup) { centreOver(popup, mainWindow()); }

} // namespace PopupPlacement
