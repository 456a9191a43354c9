#include "readerscreen/previews/slidermainwidget.h"

#include <QHBoxLayout>
#include <QScrollArea>

SliderMainWidget::SliderMainWidget(QWidget *parent)
    : PreviewPanel(new QHBoxLayout, parent)
{
    scrollArea()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    container()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
