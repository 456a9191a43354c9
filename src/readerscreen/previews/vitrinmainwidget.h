#pragma once

#include "issuedata/issuemanager.h"
#include "readerscreen/previews/previewtiles.h"

#include <functional>

#include <QList>
#include <QWidget>

class PreviewElement;
class QScrollArea;

// The page-preview grid: spread tiles that flow into as many rows as the
// width allows, in a vertically scrolling area, with an expand button at the
// left edge (centred vertically) by which the screen widens the grid.
class VitrinMainWidget : public QWidget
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

    void loadPreviews(const QList<PagePreview> &previews);
    void selectPreview(int pagePosition);

    // The tiles and their container; a load that waited is made first.
    QList<PreviewElement *> tiles();
    QScrollArea *scrollArea() const { return m_lazy.scrollArea; }
    QWidget *container();
    QWidget *expandButton() const { return m_expandButton; }

signals:
    void previewClicked(int pagePosition);
    void expandClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeWaitingTiles();

    void placeExpandButton();

    PreviewTiles::LazyTiles m_lazy;
    QWidget *m_expandButton = nullptr;
};
