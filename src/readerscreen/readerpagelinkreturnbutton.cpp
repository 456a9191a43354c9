/*
 * Remembers one page number and sends it out on mouse release, while two palettes prepared in the
 * constructor are swapped as the pointer enters and leaves.
 */
#include "readerscreen/readerpagelinkreturnbutton.h"

#include <QLabel>
#include <QPixmap>

#include "foundation/iconpaths.h"

ReaderPageLinkReturnButton::ReaderPageLinkReturnButton(QWidget *parent)
    : QWidget(parent)
{
    normalPalette = palette();
    normalPalette.setColor(QPalette::All, QPalette::Window, QColor(normalColor));
    hoverPalette = palette();
    hoverPalette.setColor(QPalette::All, QPalette::Window, QColor(hoverColor));
    // A child widget does not paint its Window colour by default, so without this the palette
    // swaps would not show.
    setAutoFillBackground(true);
    setPalette(normalPalette);
    setMinimumSize(48, 29);
    setMaximumSize(48, 29);
    setCursor(Qt::PointingHandCursor);

    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(IconPaths::getPreviousPageIcon()));
    icon->setGeometry(1, 1, 48, 29);
}

void ReaderPageLinkReturnButton::setReturnPage(int page) { returnPage = page; }

// Sends the number last given to setReturnPage, or -1 if none was set.
void ReaderPageLinkReturnButton::mouseReleaseEvent(QMouseEvent *) { emit returnToPreviousPage(returnPage); }

void ReaderPageLinkReturnButton::enterEvent(QEvent *) { setPalette(hoverPalette); }

void ReaderPageLinkReturnButton::leaveEvent(QEvent *) { setPalette(normalPalette); }
