#pragma once

#include "readerscreen/previews/previewpanel.h"

// The page-preview slider: the spread tiles in one horizontally scrolling row.
class SliderMainWidget : public PreviewPanel
{
    Q_OBJECT
public:
    explicit SliderMainWidget(QWidget *parent = nullptr);
};
