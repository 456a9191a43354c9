#pragma once

#include <QWidget>

#include "foundation/annotationtypes.h"

// The close/save bar of a screen capture, one for each page of the spread.
class ReaderScreenCaptureToolPopupBar : public QWidget
{
    Q_OBJECT
public:
    explicit ReaderScreenCaptureToolPopupBar(PagePosition pagePosition, QWidget *parent = nullptr);

signals:
    void closePopupClicked();
    void saveScreenCaptureClicked(PagePosition pagePosition);

private slots:
    void saveScreenCapture();

private:
    PagePosition m_pagePosition;
};
