#include "readerscreen/previews/slidermainwidget.h"

#include <QHBoxLayout>
#include <QScrollArea>

SliderMainWidget::SliderMainWidget(QWidget *parent)
    : PreviewPanel(new QHBoxLayout, parent)
{
    scrollArea()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    container()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // One row of tiles, which the panel's height holds whole above the
    // horizontal scroll bar: no margin above or below it, and nothing to
    // scroll up or down.
    QMargins margins = container()->layout()->contentsMargins();
    margins.setTop(0);
    margins.setBottom(0);
    container()->layout()->setContentsMargins(margins);
    scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
