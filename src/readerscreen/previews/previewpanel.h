#pragma once

#include "issuedata/issuemanager.h"
#include "readerscreen/previews/previewtiles.h"

#include <QList>
#include <QWidget>

class PreviewElement;
class QLayout;
class QScrollArea;

// A panel of page-preview tiles, the grid or the slider: the tiles in a
// container inside a scroll area that fills the panel, on the light ground of
// the panels. A hidden panel makes its tiles when it is first shown or asked
// for them. How the tiles are placed is the container layout's business.
class PreviewPanel : public QWidget
{
    Q_OBJECT
public:
    void loadPreviews(const QList<PagePreview> &previews);
    void selectPreview(int pagePosition);

    // The tiles and their container; a load that waited is made first.
    QList<PreviewElement *> tiles();
    QScrollArea *scrollArea() const { return m_lazy.scrollArea; }
    QWidget *container();

signals:
    void previewClicked(int pagePosition);

protected:
    // containerLayout places the tiles; the panel takes it over.
    PreviewPanel(QLayout *containerLayout, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void makeWaitingTiles();

    PreviewTiles::LazyTiles m_lazy;
};
