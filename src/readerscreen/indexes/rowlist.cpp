/*
 * Empties a box layout so that it can be filled again.
 */
#include "readerscreen/indexes/rowlist.h"

#include <QBoxLayout>
#include <QWidget>

namespace RowList {

void clear(QBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so the old row could stay visible beside the new
            // ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace RowList
