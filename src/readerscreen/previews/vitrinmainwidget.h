#pragma once

#include "readerscreen/previews/previewpanel.h"

// The page-preview grid: spread tiles that flow into as many rows as the
// width allows, in a vertically scrolling area, with an expand button at the
// left edge (centred vertically) by which the screen widens the grid.
class VitrinMainWidget : public PreviewPanel
{
    Q_OBJECT
public:
    explicit VitrinMainWidget(QWidget *parent = nullptr);

    QWidget *expandButton() const { return m_expandButton; }

signals:
    void expandClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeExpandButton();

    QWidget *m_expandButton = nullptr;
};
