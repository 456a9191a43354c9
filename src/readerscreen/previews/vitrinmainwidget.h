#pragma once

#include "readerscreen/previews/previewpanel.h"

#include <functional>

// The page-preview grid: spread tiles that flow into as many rows as the
// width allows, in a vertically scrolling area, with an expand button at the
// left edge (centred vertically) by which the screen widens the grid.
class VitrinMainWidget : public PreviewPanel
{
    Q_OBJECT
public:
    // The expand button comes from the content-search layer, above this one:
    // the provider, installed at start-up, makes it as a child of parent and
    // calls clicked on every click of it. Without a provider the grid has no
    // expand button.
    using ExpandButtonProvider = std::function<QWidget *(QWidget *parent, std::function<void()> clicked)>;
    static void setExpandButtonProvider(ExpandButtonProvider provider);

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
